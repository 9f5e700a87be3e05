/*
 * Serves a published ServiceContent through the HttpServer. The constructor installs Answer as the
 * request handler, and Listen refuses to start until Publish has supplied content. Each request is
 * tried as a signature, then as an answer under kAnswerPath, then as an exact file path; anything
 * else gets 404. Files are opened for each request and compared with their recorded stamp, and a
 * mismatch gets 503 and one report per path.
 */
#include "UpdateService.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <thread>

namespace
{
const char* const kAnswerType = "application/json";
const char* const kFileType = "application/octet-stream";
}

std::size_t DefaultServiceThreads()
{
    // hardware_concurrency returns 0 when the count is unknown, so at least one thread is used.
    return std::max(1u, std::thread::hardware_concurrency());
}

// The descriptor goes to the server, which reads the file at the offsets
// asked for and closes it.
void UpdateService::SendFile(const ServedFile& file, HttpReply& reply)
{
    const int descriptor = ::open(file.path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
    {
        reply.status = 404;
        return;
    }
    FileStamp stamp;
    if (!StampOfDescriptor(descriptor, stamp) || stamp != file.stamp)
    {
        ::close(descriptor);
        ReportChanged(file);
        reply.status = 503;
        return;
    }
    reply.contentType = kFileType;
    reply.file = descriptor;
    reply.fileSize = file.size;
}

void UpdateService::ReportChanged(const ServedFile& file)
{
    const std::lock_guard<std::mutex> hold(m_reportLock);
    // insert reports false for a path already in the set, so a changed file is written out once;
    // the lock guards the set because handlers can run on several event loops at once.
    if (m_problems == nullptr || !m_reported.insert(file.path).second)
        return;
    *m_problems << file.path << ": changed since serve started, so it no longer matches its manifest and gets 503; "
                << "restart serve (or export again) to publish it\n"
                << std::flush;
}

UpdateService::UpdateService(std::size_t threads)
    : m_server(threads)
{
    m_server.SetHandler([this](const HttpRequest& request, HttpReply& reply) { Answer(request, reply); });
}

void UpdateService::LogRequestsTo(std::ostream& out)
{
    m_requests = std::make_unique<AccessLog>(out);
    m_server.SetLogger(
        [this](const HttpRequest& request, int status, std::uint64_t length,
               std::chrono::steady_clock::duration taken) { m_requests->Write(request, status, length, taken); });
}

bool UpdateService::Bind(const std::string& host, int port)
{
    // Success requires a positive port from the server, and Port() then returns it, which also
    // reveals the port chosen when 0 was asked for.
    m_port = m_server.Bind(host, port);
    return m_port > 0;
}

void UpdateService::Publish(ServiceContent content)
{
    // Held as a pointer to const that is not replaced while the service runs, so handlers read it
    // without a lock.
    m_content = std::make_shared<const ServiceContent>(std::move(content));
}

bool UpdateService::Listen()
{
    return m_content != nullptr && m_server.Listen();
}

void UpdateService::Answer(const HttpRequest& request, HttpReply& reply)
{
    const std::string& path = request.path;
    if (ServeSignature(m_content->signatures, path, reply))
        return;
    const std::size_t prefix = std::strlen(kAnswerPath);
    if (path.compare(0, prefix, kAnswerPath) == 0)
    {
        reply.text = m_content->AnswerFor(path.substr(prefix));
        reply.contentType = kAnswerType;
        return;
    }
    const auto found = m_content->files.find(path);
    if (found == m_content->files.end())
        reply.status = 404;
    else
        SendFile(found->second, reply);
}
