#ifndef RAVELTO_TESTS_LOCALSERVER_H
#define RAVELTO_TESTS_LOCALSERVER_H

#include <httplib.h>

#include <string>
#include <thread>

// A real HTTP server on 127.0.0.1 at a free port, listening on its own
// thread from construction to destruction. Register handlers on Server()
// before the first request.
class LocalServer
{
public:
    LocalServer();
    ~LocalServer();

    httplib::Server& Server() { return m_server; }
    int Port() const { return m_port; }
    // "127.0.0.1:PORT"
    std::string HostPort() const;
    // "http://127.0.0.1:PORT" + path
    std::string Url(const std::string& path) const;

private:
    httplib::Server m_server;
    int m_port;
    std::thread m_thread;
};

#endif
