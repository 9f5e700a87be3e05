#ifndef RAVELTO_PUBLISH_UPDATESERVICE_H
#define RAVELTO_PUBLISH_UPDATESERVICE_H

#include "AccessLog.h"
#include "ServiceContent.h"

#include <httplib.h>

#include <cstddef>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <set>
#include <string>

// Each kept connection holds one thread; connections beyond the pool wait
// in a queue, and under ApacheBench's keep-alive load such waiting
// connections ended with answers cut short. 256 covers such a crowd; the
// threads mostly sleep.
constexpr std::size_t kDefaultServiceThreads = 256;

// The update service over HTTP: the answers under kAnswerPath and the files
// of the manifests under their URL paths, nothing else. Requests are served
// by a pool of threads. A file that no longer matches its manifest entry
// gets 503 instead of bytes that every updater would refuse.
class UpdateService
{
public:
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
    void Stop();
    bool IsRunning() const { return m_server.is_running(); }

private:
    // The library listens with a backlog of 5; a crowd of updaters
    // connecting at once would have its connections dropped and retried
    // after seconds. The socket is reachable only from a derived class.
    class Server : public httplib::Server
    {
    public:
        bool WidenBacklog();
    };

    void Answer(const httplib::Request& request, httplib::Response& response);
    void SendFile(const ServedFile& file, httplib::Response& response);
    void ReportChanged(const ServedFile& file);

    Server m_server;
    std::shared_ptr<const ServiceContent> m_content;
    int m_port = -1;
    std::unique_ptr<AccessLog> m_requests;
    std::ostream* m_problems = nullptr;
    // Each changed file is reported once, not once per request.
    std::mutex m_reportLock;
    std::set<std::string> m_reported;
};

#endif
