#ifndef RAVELTO_PUBLISH_HTTPLOOP_H
#define RAVELTO_PUBLISH_HTTPLOOP_H

#include "HttpServer.h"

#include <chrono>
#include <ctime>
#include <list>
#include <string>
#include <vector>

// One thread's share of the server: the connections it accepted, each
// driven as far as its socket allows whenever the socket is ready.
class HttpServer::Loop
{
public:
    explicit Loop(HttpServer& server);
    ~Loop();
    Loop(const Loop&) = delete;
    Loop& operator=(const Loop&) = delete;

    bool Open();
    // Until the server's stop is signalled.
    void Run();

private:
    using Clock = std::chrono::steady_clock;

    enum class State
    {
        Reading,
        Writing,
        // Answered and shut for writing; what the client still sends is
        // read and dropped, so that closing does not reset the connection
        // before the client has read the answer.
        Draining,
    };

    struct Connection
    {
        int socket = -1;
        std::string remote;
        State state = State::Reading;
        std::string input;
        // How much of input was searched for the end of a head.
        std::size_t searched = 0;
        HttpRequest request;
        Clock::time_point started;
        int status = 0;
        std::uint64_t length = 0;
        bool close = false;
        std::string head;
        std::size_t headSent = 0;
        std::string_view text;
        int file = -1;
        std::uint64_t fileOffset = 0;
        std::uint64_t fileLeft = 0;
        Clock::time_point deadline;
        std::list<Connection>::iterator self;
    };

    enum class Progress
    {
        Done,
        Blocked,
        Failed,
    };

    void Accept();
    void PauseAccepting(Clock::duration atLeast);
    void ResumeAccepting();
    void Drive(Connection& connection);
    bool HeadMayBeComplete(Connection& connection);
    void Answer(Connection& connection, std::size_t consumed);
    void Refuse(Connection& connection, int status);
    void StartAnswer(Connection& connection, HttpReply& reply);
    Progress Write(Connection& connection);
    void Finish(Connection& connection);
    void Touch(Connection& connection);
    void Close(Connection& connection);
    void CloseExpired();
    int WaitMilliseconds() const;
    const std::string& Date();

    HttpServer& m_server;
    int m_poll = -1;
    bool m_accepting = false;
    Clock::time_point m_resumeAt;
    // Connections by deadline: every deadline is the last progress plus
    // the same timeout, so the earliest is always in front.
    std::list<Connection> m_connections;
    std::vector<char> m_buffer;
    std::time_t m_dateSecond = 0;
    std::string m_date;
};

#endif
