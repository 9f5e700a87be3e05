/*
 * Runs one epoll loop of the HttpServer. It accepts from the shared listener, reads request heads,
 * passes GET and HEAD to the server's handler and writes the answers, edge-triggered and
 * non-blocking. Each Connection lives in m_connections, which is kept in deadline order because
 * Touch moves a connection to the back whenever it makes progress; CloseExpired therefore looks
 * only at the front. A connection goes from Reading to Writing and then back to Reading, to
 * Draining after a half-close, or to closed. Accepting pauses at the server-wide connection limit
 * or when the system runs short, and Run takes it up again.
 */
#include "HttpLoop.h"

#include "HttpResponseHead.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace
{
// Tags that tell the listening socket and the stop signal from connections.
char g_listenerTag;
char g_stopTag;

// Most answers go out in one write; a larger file goes in pieces of this.
constexpr std::size_t kBufferSize = 65536;

// How long accepting rests when the system has no descriptor or memory for
// another connection.
constexpr std::chrono::milliseconds kAcceptPause{100};

// Any family other than IPv4 or IPv6 gives an empty string, which the access log shows as "-".
std::string AddressOf(const sockaddr_storage& address)
{
    char text[INET6_ADDRSTRLEN] = "";
    if (address.ss_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(address).sin_addr, text, sizeof text);
    else if (address.ss_family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6&>(address).sin6_addr, text, sizeof text);
    return text;
}

// Setting the descriptor to -1 makes a second call do nothing, so Finish and Close can both call
// it.
void CloseFile(int& file)
{
    if (file >= 0)
        ::close(file);
    file = -1;
}
}

HttpServer::Loop::Loop(HttpServer& server)
    : m_server(server)
    , m_buffer(kBufferSize)
{
}

HttpServer::Loop::~Loop()
{
    while (!m_connections.empty())
        Close(m_connections.front());
    if (m_poll >= 0)
        ::close(m_poll);
}

bool HttpServer::Loop::Open()
{
    m_poll = epoll_create1(EPOLL_CLOEXEC);
    if (m_poll < 0)
        return false;
    epoll_event stop{};
    stop.events = EPOLLIN;
    stop.data.ptr = &g_stopTag;
    if (epoll_ctl(m_poll, EPOLL_CTL_ADD, m_server.m_stop, &stop) != 0)
        return false;
    ResumeAccepting();
    return m_accepting;
}

void HttpServer::Loop::Run()
{
    std::vector<epoll_event> events(256);
    while (true)
    {
        const int ready = epoll_wait(m_poll, events.data(), static_cast<int>(events.size()), WaitMilliseconds());
        // An interrupted wait leaves ready negative, so no events are handled, but expired
        // connections are still checked below.
        if (ready < 0 && errno != EINTR)
            return;
        for (int i = 0; i < ready; ++i)
        {
            void* const tag = events[static_cast<std::size_t>(i)].data.ptr;
            // The stop signal ends the loop at once, even with other events of this batch
            // unhandled.
            if (tag == &g_stopTag)
                return;
            if (tag == &g_listenerTag)
                Accept();
            else
                Drive(*static_cast<Connection*>(tag));
        }
        CloseExpired();
        if (!m_accepting && Clock::now() >= m_resumeAt && m_server.m_openConnections < m_server.m_maxConnections)
            ResumeAccepting();
    }
}

void HttpServer::Loop::Accept()
{
    // A few at a time, so that the other loops get their share.
    for (int accepted = 0; accepted < 64; ++accepted)
    {
        // The count is shared by all loops; at the limit the pause has no minimum, so Run resumes
        // as soon as a connection anywhere has ended.
        if (m_server.m_openConnections >= m_server.m_maxConnections)
        {
            PauseAccepting(Clock::duration::zero());
            return;
        }
        sockaddr_storage address{};
        socklen_t size = sizeof address;
        const int socket =
            accept4(m_server.m_listener, reinterpret_cast<sockaddr*>(&address), &size, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (socket < 0)
        {
            const int error = errno;
            if (error == EINTR || error == ECONNABORTED)
                continue;
            // Out of descriptors or memory: the waiting connections stay
            // queued for a while, instead of waking us again at once.
            if (error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM)
                PauseAccepting(kAcceptPause);
            // Any other error, including EAGAIN when the queue is empty, ends this round.
            return;
        }
        // An answer's last segment must not wait for the client's delayed
        // acknowledgement of the one before.
        const int on = 1;
        setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        m_connections.emplace_back();
        Connection& connection = m_connections.back();
        // Each connection keeps its own list position, so Touch and Close can move or erase it in
        // constant time; list elements stay in place, so the pointer given to epoll stays valid.
        connection.self = std::prev(m_connections.end());
        connection.socket = socket;
        connection.remote = AddressOf(address);
        ++m_server.m_openConnections;
        Touch(connection);
        epoll_event watch{};
        // Reading and writing are both watched for the connection's whole life; edge triggering
        // reports each change once, so Drive must work until the socket blocks.
        watch.events = EPOLLIN | EPOLLOUT | EPOLLRDHUP | EPOLLET;
        watch.data.ptr = &connection;
        if (epoll_ctl(m_poll, EPOLL_CTL_ADD, socket, &watch) != 0)
            Close(connection);
    }
}

void HttpServer::Loop::PauseAccepting(Clock::duration atLeast)
{
    if (m_accepting)
        epoll_ctl(m_poll, EPOLL_CTL_DEL, m_server.m_listener, nullptr);
    m_accepting = false;
    m_resumeAt = Clock::now() + atLeast;
}

void HttpServer::Loop::ResumeAccepting()
{
    epoll_event listen{};
    // One loop is woken per new connection, not all of them.
    listen.events = EPOLLIN | EPOLLEXCLUSIVE;
    listen.data.ptr = &g_listenerTag;
    m_accepting = epoll_ctl(m_poll, EPOLL_CTL_ADD, m_server.m_listener, &listen) == 0;
}

// Edge-triggered: each state does its reading or writing until the socket
// would block, so that no readiness is missed.
void HttpServer::Loop::Drive(Connection& connection)
{
    while (true)
    {
        if (connection.state == State::Writing)
        {
            const Progress progress = Write(connection);
            if (progress == Progress::Blocked)
                return;
            // The request is logged once its answer is fully sent or has failed.
            Finish(connection);
            // A closing connection with no input left and no body to come is closed at once;
            // otherwise its write side is shut, and Draining reads and drops what it still sends
            // until it closes.
            if (progress == Progress::Failed ||
                (connection.close && connection.input.empty() && !connection.request.hasBody))
            {
                Close(connection);
                return;
            }
            if (connection.close)
            {
                ::shutdown(connection.socket, SHUT_WR);
                connection.state = State::Draining;
            }
            else
                connection.state = State::Reading;
        }
        // Pipelined requests already in input are answered before anything more is read.
        if (connection.state == State::Reading && HeadMayBeComplete(connection))
        {
            std::size_t consumed = 0;
            const HeadParse parse = ParseRequestHead(connection.input, connection.request, consumed);
            if (parse == HeadParse::Complete)
            {
                Answer(connection, consumed);
                continue;
            }
            // A head that reaches kMaxRequestHead bytes without parsing gets 431; Refuse sets
            // close, so the connection ends after that answer.
            if (parse == HeadParse::Bad || connection.input.size() >= kMaxRequestHead)
            {
                Refuse(connection, parse == HeadParse::Bad ? 400 : 431);
                continue;
            }
        }
        // Reached in Reading when more of the head is needed, and in Draining, where bytes are
        // read only to be thrown away.
        const ssize_t got = ::recv(connection.socket, m_buffer.data(), m_buffer.size(), 0);
        if (got > 0)
        {
            // What a closing connection still sends buys it no more time.
            if (connection.state == State::Reading)
            {
                Touch(connection);
                connection.input.append(m_buffer.data(), static_cast<std::size_t>(got));
            }
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        // Only EAGAIN ends the turn; a zero read, meaning the peer closed, or any other error
        // closes the connection.
        if (got < 0 && errno == EAGAIN)
            return;
        Close(connection);
        return;
    }
}

// A head is parsed only once its blank line may have come: a client that
// sends its head a byte at a time must not cost a parse per byte.
bool HttpServer::Loop::HeadMayBeComplete(Connection& connection)
{
    const std::string& input = connection.input;
    // The search restarts two bytes before the last end, so a "\n\r\n" split across reads is still
    // found; e.g. after 100 bytes were searched, the next search starts at 98.
    const std::size_t from = connection.searched > 2 ? connection.searched - 2 : 0;
    connection.searched = input.size();
    return input.find("\n\n", from) != std::string::npos || input.find("\n\r\n", from) != std::string::npos ||
           input.size() >= kMaxRequestHead;
}

void HttpServer::Loop::Answer(Connection& connection, std::size_t consumed)
{
    connection.input.erase(0, consumed);
    // Erasing the head shifts what remains, so the next search starts from the beginning.
    connection.searched = 0;
    HttpRequest& request = connection.request;
    request.remoteAddress = connection.remote;
    connection.started = Clock::now();
    HttpReply reply;
    if (request.method == "GET" || request.method == "HEAD")
        m_server.m_handler(request, reply);
    else
        reply.status = 405;
    // The body is never read, so the connection cannot carry another
    // request after it.
    connection.close = !request.keepAlive || request.hasBody;
    StartAnswer(connection, reply);
}

void HttpServer::Loop::Refuse(Connection& connection, int status)
{
    // Whatever the failed parse left in request is what the log and StartAnswer see; only the
    // address is set here.
    connection.request.remoteAddress = connection.remote;
    connection.started = Clock::now();
    connection.close = true;
    HttpReply reply;
    reply.status = status;
    StartAnswer(connection, reply);
}

void HttpServer::Loop::StartAnswer(Connection& connection, HttpReply& reply)
{
    int status = reply.status;
    // Ranges apply only to a full 200 answer; if RangeOf gives first 0 and last 99 on a 1000-byte
    // answer, the status becomes 206, the length 100 and the Content-Range bytes 0-99/1000.
    const bool whole = status == 200;
    const std::uint64_t size = reply.file >= 0 ? reply.fileSize : reply.text.size();
    std::uint64_t first = 0;
    std::uint64_t length = size;
    ResponseFields fields;
    fields.acceptRanges = whole;
    if (whole && !connection.request.range.empty())
    {
        const ByteRange range = RangeOf(connection.request.range, size);
        if (range.outcome == ByteRange::Unsatisfiable)
        {
            status = 416;
            length = 0;
            fields.contentRange = "bytes */" + std::to_string(size);
        }
        else if (range.outcome == ByteRange::Part)
        {
            status = 206;
            first = range.first;
            length = range.last - range.first + 1;
            fields.contentRange =
                "bytes " + std::to_string(range.first) + "-" + std::to_string(range.last) + "/" + std::to_string(size);
        }
    }
    // Error statuses such as 404 or 416 announce no body, whatever text the handler set.
    if (status != 200 && status != 206)
        length = 0;
    fields.contentType = length > 0 ? reply.contentType : nullptr;
    fields.allowOnlyGetAndHead = status == 405;
    fields.close = connection.close;
    fields.keepAliveNamed = connection.request.version == "HTTP/1.0";

    connection.status = status;
    connection.length = length;
    connection.head.clear();
    connection.headSent = 0;
    AppendResponseHead(connection.head, status, length, fields, Date());
    // HEAD gets the same head, with the full Content-Length, but no body.
    const bool body = length > 0 && connection.request.method != "HEAD";
    connection.text = body && reply.file < 0 ? reply.text.substr(first, length) : std::string_view();
    // The reply's file is owned from here on: it is kept for the body or closed at once.
    if (body && reply.file >= 0)
    {
        connection.file = reply.file;
        connection.fileOffset = first;
        connection.fileLeft = length;
    }
    else
        CloseFile(reply.file);
    connection.state = State::Writing;
}

HttpServer::Loop::Progress HttpServer::Loop::Write(Connection& connection)
{
    while (true)
    {
        iovec pieces[2];
        int count = 0;
        // Head and body go out together in one sendmsg, so a small answer needs one system call.
        if (connection.headSent < connection.head.size())
            pieces[count++] = {connection.head.data() + connection.headSent,
                               connection.head.size() - connection.headSent};
        if (!connection.text.empty())
            pieces[count++] = {const_cast<char*>(connection.text.data()), connection.text.size()};
        else if (connection.fileLeft > 0)
        {
            // Read again from the file each time: what the socket did not
            // take stays in the page cache, not in our memory.
            const ssize_t got =
                ::pread(connection.file, m_buffer.data(), std::min<std::uint64_t>(connection.fileLeft, m_buffer.size()),
                        static_cast<off_t>(connection.fileOffset));
            // A file that shrank cannot fill the length announced; closing
            // the connection tells the client so.
            if (got <= 0)
                return Progress::Failed;
            pieces[count++] = {m_buffer.data(), static_cast<std::size_t>(got)};
        }
        if (count == 0)
            return Progress::Done;
        msghdr message{};
        message.msg_iov = pieces;
        message.msg_iovlen = static_cast<std::size_t>(count);
        // A client gone away must end its connection, not the process.
        ssize_t sent = ::sendmsg(connection.socket, &message, MSG_NOSIGNAL);
        if (sent < 0)
        {
            if (errno == EINTR)
                continue;
            return errno == EAGAIN ? Progress::Blocked : Progress::Failed;
        }
        Touch(connection);
        // Sent bytes count against the head first and the rest against the body; e.g. 300 sent
        // with 200 of head left gives 200 to the head and 100 to the body.
        const std::size_t ofHead =
            std::min<std::size_t>(static_cast<std::size_t>(sent), connection.head.size() - connection.headSent);
        connection.headSent += ofHead;
        const std::size_t ofBody = static_cast<std::size_t>(sent) - ofHead;
        if (!connection.text.empty())
            connection.text.remove_prefix(ofBody);
        else
        {
            connection.fileOffset += ofBody;
            connection.fileLeft -= ofBody;
        }
    }
}

// Releases the body's file and view, then logs the request with the time since its head was
// answered; the logged length is the announced one, even when the send failed.
void HttpServer::Loop::Finish(Connection& connection)
{
    CloseFile(connection.file);
    connection.fileLeft = 0;
    connection.text = std::string_view();
    if (m_server.m_logger)
        m_server.m_logger(connection.request, connection.status, connection.length, Clock::now() - connection.started);
}

void HttpServer::Loop::Touch(Connection& connection)
{
    connection.deadline = Clock::now() + m_server.m_timeout;
    // Moving to the back keeps the list in deadline order, since every deadline is now plus the
    // same timeout.
    m_connections.splice(m_connections.end(), m_connections, connection.self);
}

void HttpServer::Loop::Close(Connection& connection)
{
    CloseFile(connection.file);
    ::close(connection.socket);
    --m_server.m_openConnections;
    // Erasing the list element destroys the Connection, so nothing may use it after this call.
    m_connections.erase(connection.self);
}

void HttpServer::Loop::CloseExpired()
{
    const Clock::time_point now = Clock::now();
    while (!m_connections.empty() && m_connections.front().deadline <= now)
    {
        Connection& connection = m_connections.front();
        // An answer cut short by its deadline is still logged.
        if (connection.state == State::Writing)
            Finish(connection);
        Close(connection);
    }
}

int HttpServer::Loop::WaitMilliseconds() const
{
    // At least once a second, to take up accepting again after a pause at
    // the limit, which ends when a connection of another loop ends.
    const Clock::time_point now = Clock::now();
    Clock::time_point wake = now + std::chrono::seconds(1);
    if (!m_connections.empty())
        wake = std::min(wake, m_connections.front().deadline);
    if (!m_accepting && m_resumeAt > now)
        wake = std::min(wake, m_resumeAt);
    // Rounding up keeps the wait from ending just before a deadline; e.g. 0.3 ms left waits 1 ms,
    // not 0, which would spin.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(wake - now);
    return static_cast<int>(std::max(left, std::chrono::milliseconds(0)).count());
}

const std::string& HttpServer::Loop::Date()
{
    const std::time_t now = std::time(nullptr);
    // The date text is rebuilt at most once a second, and answers within the same second share it.
    if (now != m_dateSecond || m_date.empty())
    {
        m_date = HttpDate(now);
        m_dateSecond = now;
    }
    return m_date;
}
