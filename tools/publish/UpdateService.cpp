#include "UpdateService.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ostream>

namespace
{
const char* const kAnswerType = "application/json";
const char* const kFileType = "application/octet-stream";

// The library applies the requested ranges as they are given, without
// holding them to the length of the content, and then sends a body shorter
// than its Content-Length. So they are clipped here first; false when no
// range is satisfiable. The request is the library's own mutable object.
bool ClipRanges(const httplib::Request& request, std::uint64_t length)
{
    auto& ranges = const_cast<httplib::Request&>(request).ranges;
    if (ranges.empty())
        return true;
    httplib::Ranges clipped;
    const auto last = static_cast<ssize_t>(length) - 1;
    for (auto range : ranges)
    {
        if (range.first == -1)
        {
            // A suffix: the last range.second bytes.
            if (range.second <= 0 || length == 0)
                continue;
            range.first = std::max<ssize_t>(0, last + 1 - range.second);
            range.second = last;
        }
        else if (range.first > last)
            continue;
        else if (range.second == -1 || range.second > last)
            range.second = last;
        clipped.push_back(range);
    }
    ranges = clipped;
    return !ranges.empty();
}

void RefuseRanges(httplib::Response& response, std::uint64_t length)
{
    response.status = 416;
    response.set_header("Content-Range", "bytes */" + std::to_string(length));
}

// When the request on this thread was taken up; the time before it (a kept
// connection waiting for its next request) is no part of its answer.
thread_local std::chrono::steady_clock::time_point t_requestStart;
}

// Reads the file at the offsets asked for; the descriptor lives as long as
// the response.
void UpdateService::SendFile(const ServedFile& file, httplib::Response& response)
{
    const int descriptor = ::open(file.path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
    {
        response.status = 404;
        return;
    }
    FileStamp stamp;
    if (!StampOfDescriptor(descriptor, stamp) || stamp != file.stamp)
    {
        ::close(descriptor);
        ReportChanged(file);
        response.status = 503;
        return;
    }
    if (file.size == 0)
    {
        // The library sends nothing at all for an empty provider.
        ::close(descriptor);
        response.set_content(std::string(), kFileType);
        return;
    }
    response.set_content_provider(
        file.size, kFileType,
        [descriptor](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
            char buffer[65536];
            const ssize_t got =
                ::pread(descriptor, buffer, std::min(length, sizeof buffer), static_cast<off_t>(offset));
            // A file that shrank since the start cannot fill its announced
            // length; ending the connection tells the client so.
            return got > 0 && sink.write(buffer, static_cast<std::size_t>(got));
        },
        [descriptor](bool) { ::close(descriptor); });
}

void UpdateService::ReportChanged(const ServedFile& file)
{
    const std::lock_guard<std::mutex> hold(m_reportLock);
    if (m_problems == nullptr || !m_reported.insert(file.path).second)
        return;
    *m_problems << file.path << ": changed since serve started, so it no longer matches its manifest and gets 503; "
                << "restart serve (or export again) to publish it\n"
                << std::flush;
}

UpdateService::UpdateService(std::size_t threads)
{
    m_server.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    // Headers and body go out in separate writes; with Nagle's algorithm
    // the body then waits for the client's delayed acknowledgement, some
    // 40 ms per request on a kept connection.
    m_server.set_tcp_nodelay(true);
    // Every path is answered here, which spares a pattern match per request.
    m_server.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
        t_requestStart = std::chrono::steady_clock::now();
        if (request.method != "GET" && request.method != "HEAD")
            return httplib::Server::HandlerResponse::Unhandled;
        Answer(request, response);
        return httplib::Server::HandlerResponse::Handled;
    });
}

void UpdateService::LogRequestsTo(std::ostream& out)
{
    m_requests = std::make_unique<AccessLog>(out);
    m_server.set_logger([this](const httplib::Request& request, const httplib::Response& response) {
        // A request refused before it was routed has no start of its own.
        using Clock = std::chrono::steady_clock;
        const Clock::time_point start = t_requestStart;
        t_requestStart = Clock::time_point();
        m_requests->Write(request, response,
                          start == Clock::time_point() ? Clock::duration::zero() : Clock::now() - start);
    });
}

bool UpdateService::Server::WidenBacklog()
{
    // Listening again on a listening socket only changes its backlog.
    return ::listen(svr_sock_, SOMAXCONN) == 0;
}

bool UpdateService::Bind(const std::string& host, int port)
{
    if (port == 0)
        m_port = m_server.bind_to_any_port(host);
    else
        m_port = m_server.bind_to_port(host, port) ? port : -1;
    return m_port > 0 && m_server.WidenBacklog();
}

void UpdateService::Publish(ServiceContent content)
{
    m_content = std::make_shared<const ServiceContent>(std::move(content));
}

bool UpdateService::Listen()
{
    return m_content != nullptr && m_server.listen_after_bind();
}

void UpdateService::Stop()
{
    m_server.stop();
}

void UpdateService::Answer(const httplib::Request& request, httplib::Response& response)
{
    const std::string& path = request.path;
    if (ServeSignature(m_content->signatures, path, response))
        return;
    const std::size_t prefix = std::strlen(kAnswerPath);
    if (path.compare(0, prefix, kAnswerPath) == 0)
    {
        const std::string& body = m_content->AnswerFor(path.substr(prefix));
        if (ClipRanges(request, body.size()))
            response.set_content(body, kAnswerType);
        else
            RefuseRanges(response, body.size());
        return;
    }
    const auto found = m_content->files.find(path);
    if (found == m_content->files.end())
    {
        response.status = 404;
        return;
    }
    if (!ClipRanges(request, found->second.size))
    {
        RefuseRanges(response, found->second.size);
        return;
    }
    SendFile(found->second, response);
}
