#ifndef RAVELTO_PUBLISH_UPDATESERVICE_H
#define RAVELTO_PUBLISH_UPDATESERVICE_H

#include "AccessLog.h"
#include "HttpServer.h"
#include "ServiceContent.h"

#include <cstddef>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <set>
#include <string>

// One event loop per core: each waits on many connections at once.
std::size_t DefaultServiceThreads();

// The update service over HTTP: the answers under kAnswerPath and the files
// of the manifests under their URL paths, nothing else. A file that no
// longer matches its manifest entry gets 503 instead of bytes that every
// updater would refuse.
class UpdateService
{
public:
    // threads: the event loops serving connections.
    explicit UpdateService(std::size_t threads);

    // Port 0 takes any free port. Binding before the manifests are worked
    // out lets a busy port fail at once.
    bool Bind(const std::string& host, int port);
    int Port() const { return m_port; }

    // Before Listen; the content stays as it is while the service runs.
    void Publish(ServiceContent content);

    // Before Listen; by default nothing is logged. Requests: one access-log
    // line each. Problems: what the publisher must act on.
    void LogRequestsTo(std::ostream& out);
    void LogProblemsTo(std::ostream& out) { m_problems = &out; }

    // Blocks until Stop.
    bool Listen();
    void Stop() { m_server.Stop(); }
    bool IsRunning() const { return m_server.IsRunning(); }

private:
    void Answer(const HttpRequest& request, HttpReply& reply);
    void SendFile(const ServedFile& file, HttpReply& reply);
    void ReportChanged(const ServedFile& file);

    HttpServer m_server;
    std::shared_ptr<const ServiceContent> m_content;
    int m_port = -1;
    std::unique_ptr<AccessLog> m_requests;
    std::ostream* m_problems = nullptr;
    // Each changed file is reported once, not once per request.
    std::mutex m_reportLock;
    std::set<std::string> m_reported;
};

#endif
