/*
 * Sets up the listening socket, works out how many connections may be open at once, and runs one
 * event loop per thread until the stop eventfd is written. Bind has to succeed before Listen.
 * Listen opens every loop, runs the first one on the calling thread and the rest on new threads,
 * and returns once all of them have returned. Stop only bumps the eventfd counter, so it may be
 * called from another thread or before Listen starts.
 */
#include "HttpServer.h"

#include "HttpLoop.h"

#include <netdb.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

// Zero threads becomes one. If eventfd fails, m_stop stays negative and Listen refuses to start.
HttpServer::HttpServer(std::size_t threads)
    : m_threads(threads == 0 ? 1 : threads)
    , m_stop(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
}

HttpServer::~HttpServer()
{
    if (m_listener >= 0)
        ::close(m_listener);
    if (m_stop >= 0)
        ::close(m_stop);
}

int HttpServer::Bind(const std::string& host, int port)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0)
        return -1;
    const std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> addresses(found, freeaddrinfo);
    // Tries each address getaddrinfo returns and keeps the first socket that binds, listens and
    // reports its address; each failure closes its socket and moves on.
    for (const addrinfo* address = found; address != nullptr; address = address->ai_next)
    {
        const int socket =
            ::socket(address->ai_family, address->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, address->ai_protocol);
        if (socket < 0)
            continue;
        const int on = 1;
        // SO_REUSEADDR lets a restarted server bind the port while connections from an earlier run
        // still linger.
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_storage bound{};
        socklen_t size = sizeof bound;
        // A crowd of updaters connecting at once waits in a long queue
        // instead of being dropped and retried seconds later.
        if (::bind(socket, address->ai_addr, address->ai_addrlen) == 0 && ::listen(socket, SOMAXCONN) == 0 &&
            getsockname(socket, reinterpret_cast<sockaddr*>(&bound), &size) == 0)
        {
            // The port is read back from getsockname, so port 0 returns the port the system
            // actually chose.
            m_listener = socket;
            char service[NI_MAXSERV];
            if (getnameinfo(reinterpret_cast<sockaddr*>(&bound), size, nullptr, 0, service, sizeof service,
                            NI_NUMERICSERV) != 0)
                return -1;
            return std::stoi(service);
        }
        ::close(socket);
    }
    return -1;
}

bool HttpServer::Listen()
{
    // Needs a bound listener, a working stop eventfd and a handler; without them nothing is
    // started.
    if (m_listener < 0 || m_stop < 0 || !m_handler)
        return false;
    // Each connection may hold a file open besides its socket.
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    const rlim_t spare = 32;
    // Each connection may hold two descriptors, so the limit is half of what remains after 32 are
    // kept spare: a soft limit of 1024 gives (1024 - 32) / 2 = 496. A limit of 64 or less gives
    // 16.
    m_maxConnections = files.rlim_cur > 2 * spare ? static_cast<std::size_t>((files.rlim_cur - spare) / 2) : 16;
    if (m_connectionLimit > 0)
        m_maxConnections = std::min(m_maxConnections, m_connectionLimit);

    std::vector<std::unique_ptr<Loop>> loops;
    // Every loop is opened before any runs, so a failed Open returns false with no thread started.
    for (std::size_t i = 0; i < m_threads; ++i)
    {
        loops.push_back(std::make_unique<Loop>(*this));
        if (!loops.back()->Open())
            return false;
    }
    m_running = true;
    std::vector<std::thread> threads;
    // Each lambda holds a reference into loops, which stays alive until the threads are joined
    // below.
    for (std::size_t i = 1; i < loops.size(); ++i)
        threads.emplace_back([&loop = *loops[i]] { loop.Run(); });
    loops.front()->Run();
    for (std::thread& thread : threads)
        thread.join();
    m_running = false;
    return true;
}

void HttpServer::Stop()
{
    const std::uint64_t one = 1;
    // Writing 1 raises the eventfd counter; a counter left nonzero by a Stop before Listen makes
    // the loops see it as soon as they wait.
    if (m_stop >= 0)
        (void)!::write(m_stop, &one, sizeof one);
}
