/*
 * Binds an httplib server to a free loopback port in the member initializer and then starts its
 * listening thread; the destructor stops the server and joins that thread.
 */
#include "LocalServer.h"

#include "ServerStart.h"

#include <stdexcept>

LocalServer::LocalServer()
    : m_port(m_server.bind_to_any_port("127.0.0.1"))
{
    if (m_port <= 0)
        throw std::runtime_error("no free loopback port");
    m_thread = StartListening(m_server);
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
