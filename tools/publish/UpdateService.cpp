#include "UpdateService.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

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

// Reads the file at the offsets asked for; the descriptor lives as long as
// the response.
void SendFile(const ServedFile& file, httplib::Response& response)
{
    const int descriptor = ::open(file.path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
    {
        response.status = 404;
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
            const ssize_t got = ::pread(descriptor, buffer, std::min(length, sizeof buffer),
                                        static_cast<off_t>(offset));
            // A file that shrank since the start cannot fill its announced
            // length; ending the connection tells the client so.
            return got > 0 && sink.write(buffer, static_cast<std::size_t>(got));
        },
        [descriptor](bool) { ::close(descriptor); });
}
}

UpdateService::UpdateService(std::size_t threads)
{
    m_server.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    m_server.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
        Answer(request, response);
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

void UpdateService::Answer(const httplib::Request& request, httplib::Response& response) const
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
