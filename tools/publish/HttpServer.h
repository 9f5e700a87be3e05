#ifndef RAVELTO_PUBLISH_HTTPSERVER_H
#define RAVELTO_PUBLISH_HTTPSERVER_H

#include "HttpRequest.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// What a handler answers. The server applies the request's range, leaves
// out the body for HEAD and sends the rest.
struct HttpReply
{
    int status = 200;
    const char* contentType = nullptr;
    // The content: text that outlives the server's run, or an open file of
    // fileSize bytes, which the server closes when it is done with it.
    std::string_view text;
    int file = -1;
    std::uint64_t fileSize = 0;
};

// An HTTP/1.1 server for GET and HEAD on event loops: a few threads, each
// waiting on many connections at once, so that a crowd of kept connections
// costs memory, not threads. Other methods get 405.
class HttpServer
{
public:
    using Handler = std::function<void(const HttpRequest&, HttpReply&)>;
    // Called once per answer, when its last byte is sent or its connection
    // is lost. length is the Content-Length sent.
    using Logger =
        std::function<void(const HttpRequest&, int status, std::uint64_t length, std::chrono::steady_clock::duration)>;

    // A connection that makes no progress for this long, reading or
    // writing, is closed.
    static constexpr std::chrono::milliseconds kDefaultTimeout{5000};

    explicit HttpServer(std::size_t threads);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Port 0 takes any free port. Returns the port, or -1.
    int Bind(const std::string& host, int port);

    // Before Listen.
    void SetHandler(Handler handler) { m_handler = std::move(handler); }
    void SetLogger(Logger logger) { m_logger = std::move(logger); }
    void SetTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }
    // At most this many connections at once; more wait in the listening
    // queue. Never more than the limit of open files allows, which is the
    // limit by default.
    void SetConnectionLimit(std::size_t limit) { m_connectionLimit = limit; }

    // Blocks until Stop. A Stop before it makes it return at once.
    bool Listen();
    void Stop();
    bool IsRunning() const { return m_running; }

private:
    class Loop;
    friend class Loop;

    std::size_t m_threads;
    int m_listener = -1;
    // Written once by Stop; every loop watches it.
    int m_stop = -1;
    Handler m_handler;
    Logger m_logger;
    std::chrono::milliseconds m_timeout = kDefaultTimeout;
    std::atomic<bool> m_running{false};
    // Across all loops, against the limit of open files.
    std::atomic<std::size_t> m_openConnections{0};
    std::size_t m_connectionLimit = 0;
    std::size_t m_maxConnections = 0;
};

#endif
