#include "LocalServer.h"

#include <chrono>
#include <stdexcept>

LocalServer::LocalServer()
    : m_port(m_server.bind_to_any_port("127.0.0.1"))
{
    if (m_port <= 0)
        throw std::runtime_error("no free loopback port");
    m_thread = std::thread([this] { m_server.listen_after_bind(); });
    // stop() is a no-op until the server runs, so never hand out a server
    // that a quick destructor could fail to stop.
    while (!m_server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LocalServer::~LocalServer()
{
    m_server.stop();
    m_thread.join();
}

std::string LocalServer::HostPort() const
{
    return "127.0.0.1:" + std::to_string(m_port);
}

std::string LocalServer::Url(const std::string& path) const
{
    return "http://" + HostPort() + path;
}
