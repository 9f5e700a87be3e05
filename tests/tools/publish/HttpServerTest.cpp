/*
 * Tests HttpServer over real loopback sockets, through a client that writes and reads raw bytes,
 * so pipelining, timeouts, limits and closed connections show exactly. HttpServerTest writes a 16
 * MiB file, then Start binds a server to a port the system picks, sets its timeout, connection
 * limit, handler and logger, and runs it on a thread. The handler and logger run on that thread,
 * so the log is kept under a mutex and Log polls it. Each test reads answers with RawClient, then
 * checks the log; the destructor stops the server and joins its thread.
 */
#include "HttpServer.h"
#include "PublishFixtures.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
// The head keeps the status line and fields up to and including the last field's CRLF; the body
// holds only the bytes Read counted.
struct RawResponse
{
    int status = 0;
    std::string head;
    std::string body;

    // The value of a field, or empty.
    std::string Field(const std::string& name) const
    {
        // Searching for CRLF before the name skips the status line; the name must match exactly in
        // case, followed by one space.
        const std::size_t at = head.find("\r\n" + name + ": ");
        if (at == std::string::npos)
            return std::string();
        // Skips the CRLF, the name and ": ": for Content-Length, start = at + 14 + 4.
        const std::size_t start = at + name.size() + 4;
        // The head always ends with CRLF, so the value of the last field also finds its end.
        return head.substr(start, head.find("\r\n", start) - start);
    }
};

// A client that writes and reads raw bytes, to send what no HTTP library
// would and to see exactly what comes back. Every read gives up after five
// seconds, so that a server that hangs fails the test instead.
class RawClient
{
public:
    // receiveBuffer: small, so that a client that stops reading holds the
    // server up soon.
    explicit RawClient(int port, int receiveBuffer = 0)
        : m_socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        // SO_RCVTIMEO makes a blocked recv fail with EAGAIN after five seconds, which Receive
        // treats as a timeout, not an end.
        const timeval wait{5, 0};
        setsockopt(m_socket, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        if (receiveBuffer > 0)
            setsockopt(m_socket, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // A failed connect still leaves the socket to be closed by the destructor.
        m_connected = ::connect(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawClient() { ::close(m_socket); }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool Connected() const { return m_connected; }

    void Send(const std::string& bytes)
    {
        // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE
        // that would end the test process.
        ASSERT_EQ(::send(m_socket, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
    }

    // One response; a body as long as its Content-Length, or none for HEAD.
    // As much as came when the connection ended first.
    RawResponse Read(bool headOnly = false)
    {
        RawResponse response;
        std::size_t end;
        // Receives until a blank line ends the head, or the connection ends or times out.
        while ((end = m_pending.find("\r\n\r\n")) == std::string::npos && Receive())
            ;
        if (end == std::string::npos)
            return response;
        response.head = m_pending.substr(0, end + 2);
        m_pending.erase(0, end + 4);
        // The status code is the three characters after "HTTP/1.1 ", which is nine characters
        // long.
        response.status = std::stoi(response.head.substr(9, 3));
        // A leading "0" makes a missing Content-Length parse as 0, and "12" as 12.
        const std::size_t length = headOnly ? 0 : std::stoul("0" + response.Field("Content-Length"));
        while (m_pending.size() < length && Receive())
            ;
        response.body = m_pending.substr(0, length);
        // Only the body is erased, so bytes of a pipelined next response stay for the next Read.
        m_pending.erase(0, response.body.size());
        return response;
    }

    // True when the server ended the connection with nothing more to read.
    bool EndedByServer()
    {
        while (Receive())
            ;
        // m_ended reflects the last Receive: an orderly close or an error other than a timeout.
        return m_ended && m_pending.empty();
    }

    // True when no byte came within the time; what came is kept.
    bool NothingCameWithin(std::chrono::milliseconds time)
    {
        const auto SetWait = [this](long seconds, long microseconds) {
            const timeval wait{seconds, microseconds};
            setsockopt(m_socket, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        };
        // The wait is given in microseconds, 300 ms as 300000, and the five-second wait comes back
        // afterwards.
        SetWait(0, static_cast<long>(time.count()) * 1000);
        const bool came = Receive();
        SetWait(5, 0);
        // A timeout is neither data nor an end, so only that case counts as silence.
        return !came && !m_ended;
    }

    // Everything until the connection ends.
    std::string ReadToEnd()
    {
        while (Receive())
            ;
        // Hands over all bytes received, including those of responses never read.
        return std::move(m_pending);
    }

private:
    bool Receive()
    {
        char buffer[65536];
        const ssize_t got = ::recv(m_socket, buffer, sizeof buffer, 0);
        if (got > 0)
            m_pending.append(buffer, static_cast<std::size_t>(got));
        // recv returns 0 on an orderly close; EAGAIN means the timeout ran out, so the connection
        // counts as open.
        m_ended = got == 0 || (got < 0 && errno != EAGAIN);
        return got > 0;
    }

    int m_socket;
    bool m_connected = false;
    bool m_ended = false;
    std::string m_pending;
};

struct Logged
{
    std::string target;
    int status;
    std::uint64_t length;
};

// A server on one event loop, with a text, a file of 16 MiB, and that file
// announced 5000 bytes longer than it is.
class HttpServerTest : public testing::Test
{
protected:
    HttpServerTest()
        : m_bigContent(16 << 20, '\0')
    {
        for (std::size_t i = 0; i < m_bigContent.size(); ++i)
            m_bigContent[i] = static_cast<char>('a' + i % 26);
        m_bigPath = m_dir.Write("big", m_bigContent).utf8_string();
    }

    ~HttpServerTest() override
    {
        // Only a started server is stopped and its thread joined.
        if (m_server)
        {
            m_server->Stop();
            m_thread.join();
        }
    }

    void Start(std::chrono::milliseconds timeout, std::size_t connectionLimit = 0)
    {
        m_server = std::make_unique<HttpServer>(1);
        // Port 0 lets the system choose; Bind returns the chosen port, checked to be positive.
        m_port = m_server->Bind("127.0.0.1", 0);
        ASSERT_GT(m_port, 0);
        m_server->SetTimeout(timeout);
        m_server->SetConnectionLimit(connectionLimit);
        m_server->SetHandler([this](const HttpRequest& request, HttpReply& reply) { Answer(request, reply); });
        // Each answer is logged with its target, status and length, the duration being ignored.
        m_server->SetLogger(
            [this](const HttpRequest& request, int status, std::uint64_t length, std::chrono::steady_clock::duration) {
                const std::lock_guard<std::mutex> hold(m_logLock);
                m_log.push_back({request.target, status, length});
            });
        m_thread = ListenOnThread(*m_server);
    }

    // An answer is logged once its last byte is sent, which may be after
    // the client has read it; so this waits up to five seconds for count.
    std::vector<Logged> Log(std::size_t count)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (true)
        {
            {
                const std::lock_guard<std::mutex> hold(m_logLock);
                // Returns whatever is logged at the deadline, so callers assert the count
                // themselves.
                if (m_log.size() >= count || std::chrono::steady_clock::now() >= deadline)
                    return m_log;
            }
            // Sleeps outside the lock so the logger is never held up.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    TempDir m_dir;
    std::string m_bigContent;
    std::string m_bigPath;
    int m_port = -1;

private:
    void Answer(const HttpRequest& request, HttpReply& reply)
    {
        if (request.path == "/text")
        {
            reply.text = "hello, world";
            reply.contentType = "text/plain";
        }
        else if (request.path == "/big" || request.path == "/short")
        {
            reply.file = ::open(m_bigPath.c_str(), O_RDONLY | O_CLOEXEC);
            // /short announces 5000 bytes more than the file holds.
            reply.fileSize = m_bigContent.size() + (request.path == "/short" ? 5000 : 0);
        }
        else
            reply.status = 404;
    }

    std::unique_ptr<HttpServer> m_server;
    std::thread m_thread;
    std::mutex m_logLock;
    std::vector<Logged> m_log;
};
}

TEST_F(HttpServerTest, AnswersHeadAndRequestsSentBehindEachOtherInTurn)
{
    Start(HttpServer::kDefaultTimeout);
    RawClient client(m_port);
    // Four requests sent at once, to be answered one after another in order.
    client.Send("HEAD /text HTTP/1.1\r\n\r\n"
                "GET /text HTTP/1.1\r\n\r\n"
                "GET /text HTTP/1.1\r\nRange: bytes=7-\r\n\r\n"
                "GET /nothing HTTP/1.1\r\n\r\n");
    // headOnly because a HEAD answer announces 12 bytes but sends none.
    const RawResponse head = client.Read(true);
    EXPECT_EQ(head.status, 200);
    EXPECT_EQ(head.Field("Content-Length"), "12");
    EXPECT_EQ(head.Field("Content-Type"), "text/plain");
    const RawResponse whole = client.Read();
    EXPECT_EQ(whole.status, 200);
    EXPECT_EQ(whole.body, "hello, world");
    // An HTTP/1.1 answer that keeps the connection carries no Connection field.
    EXPECT_EQ(whole.Field("Connection"), "");
    const RawResponse part = client.Read();
    EXPECT_EQ(part.status, 206);
    // Bytes 7 to 11 of the 12-byte text are "world".
    EXPECT_EQ(part.Field("Content-Range"), "bytes 7-11/12");
    EXPECT_EQ(part.body, "world");
    const RawResponse missing = client.Read();
    EXPECT_EQ(missing.status, 404);
    EXPECT_EQ(missing.Field("Content-Length"), "0");

    // Still open for more.
    client.Send("GET /text HTTP/1.1\r\n\r\n");
    EXPECT_EQ(client.Read().body, "hello, world");
    const std::vector<Logged> log = Log(5);
    ASSERT_EQ(log.size(), 5u);
    // The HEAD answer is logged with the announced length of 12, though no body went out.
    EXPECT_EQ(log[0].length, 12u);
    EXPECT_EQ(log[2].status, 206);
    EXPECT_EQ(log[2].length, 5u);
    EXPECT_EQ(log[3].target, "/nothing");
    EXPECT_EQ(log[3].status, 404);
}

TEST_F(HttpServerTest, ClosesTheConnectionWhenTheRequestAsksOrCannotBeRead)
{
    Start(HttpServer::kDefaultTimeout);
    const struct
    {
        std::string request;
        int status;
        std::string connection;
        bool kept;
    } cases[] = {
        {"GET /text HTTP/1.0\r\n\r\n", 200, "close", false},
        {"GET /text HTTP/1.0\r\nConnection: keep-alive\r\n\r\n", 200, "keep-alive", true},
        {"GET /text HTTP/1.1\r\nConnection: close\r\n\r\n", 200, "close", false},
        // A body is never read, so nothing after it can be told apart.
        {"POST /text HTTP/1.1\r\nContent-Length: 4\r\n\r\nbody", 405, "close", false},
        {"DELETE /text HTTP/1.1\r\n\r\n", 405, "", true},
        {"GET /text\r\n\r\n", 400, "close", false},
        {"GET /text HTTP/1.1\r\nX-Long: " + std::string(kMaxRequestHead, 'x'), 431, "close", false},
    };
    for (const auto& requestCase : cases)
    {
        // Cut to 60 characters, since the 431 case is longer than kMaxRequestHead.
        SCOPED_TRACE(requestCase.request.substr(0, 60));
        RawClient client(m_port);
        client.Send(requestCase.request);
        const RawResponse response = client.Read();
        EXPECT_EQ(response.status, requestCase.status);
        EXPECT_EQ(response.Field("Connection"), requestCase.connection);
        // Allow appears only on 405 answers.
        EXPECT_EQ(response.Field("Allow"), requestCase.status == 405 ? "GET, HEAD" : "");
        if (requestCase.kept)
        {
            client.Send("GET /text HTTP/1.1\r\n\r\n");
            EXPECT_EQ(client.Read().body, "hello, world");
        }
        else
            EXPECT_TRUE(client.EndedByServer());
    }
}

TEST_F(HttpServerTest, ClientsThatStallAreLetGoWhileOthersAreServed)
{
    // A timeout of 300 ms, for connections that send nothing, half a head, or stop reading.
    Start(std::chrono::milliseconds(300));
    RawClient silent(m_port);
    RawClient halfHead(m_port);
    halfHead.Send("GET /text HTTP/1.1\r\nHost:");
    // Asks for 16 MiB and never reads: the server's writes block.
    RawClient stalled(m_port, 4096);
    stalled.Send("GET /big HTTP/1.1\r\n\r\n");

    RawClient other(m_port);
    other.Send("GET /text HTTP/1.1\r\n\r\n");
    // Served at once while the three others stall.
    EXPECT_EQ(other.Read().body, "hello, world");

    EXPECT_TRUE(silent.EndedByServer());
    EXPECT_TRUE(halfHead.EndedByServer());
    // One second is well beyond the 300 ms timeout, so the stalled connection has been let go.
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    const std::string got = stalled.ReadToEnd();
    // Part of the 16 MiB came before the server gave up.
    EXPECT_LT(got.size(), m_bigContent.size());
    const std::vector<Logged> log = Log(2);
    // Only the answered /text and the /big are logged; the silent and half-sent connections never
    // made a request.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1].target, "/big");
    // Logged with the full length although fewer bytes arrived.
    EXPECT_EQ(log[1].length, m_bigContent.size());
}

TEST_F(HttpServerTest, FilesGoOutWholeAndOneThatShrankEndsItsConnectionShort)
{
    Start(HttpServer::kDefaultTimeout);
    RawClient client(m_port);
    // A whole file, then its last 30 bytes, sent together.
    client.Send("GET /big HTTP/1.1\r\n\r\nGET /big HTTP/1.1\r\nRange: bytes=-30\r\n\r\n");
    const RawResponse whole = client.Read();
    EXPECT_EQ(whole.status, 200);
    // Compared as a truth, so that a failure does not print 16 MiB.
    EXPECT_TRUE(whole.body == m_bigContent);
    EXPECT_EQ(client.Read().body, m_bigContent.substr(m_bigContent.size() - 30));

    RawClient shrunk(m_port);
    shrunk.Send("GET /short HTTP/1.1\r\n\r\n");
    const RawResponse cut = shrunk.Read();
    // The head announces 16 MiB + 5000, but only 16 MiB arrives and then the connection closes,
    // since the announced length can no longer be met.
    EXPECT_EQ(cut.Field("Content-Length"), std::to_string(m_bigContent.size() + 5000));
    EXPECT_EQ(cut.body.size(), m_bigContent.size());
    EXPECT_TRUE(shrunk.EndedByServer());
}

// A thread per connection would leave the last client waiting behind the
// idle ones; one event loop serves it at once.
TEST_F(HttpServerTest, ManyKeptConnectionsDoNotHoldUpANewOne)
{
    Start(HttpServer::kDefaultTimeout);
    std::vector<std::unique_ptr<RawClient>> idle;
    // 300 idle connections, every other one having finished a request and been kept open.
    for (int i = 0; i < 300; ++i)
    {
        idle.push_back(std::make_unique<RawClient>(m_port));
        ASSERT_TRUE(idle.back()->Connected());
        if (i % 2 == 0)
        {
            idle.back()->Send("GET /text HTTP/1.1\r\n\r\n");
            ASSERT_EQ(idle.back()->Read().status, 200);
        }
    }
    RawClient last(m_port);
    last.Send("GET /text HTTP/1.1\r\n\r\n");
    EXPECT_EQ(last.Read().body, "hello, world");
}

TEST_F(HttpServerTest, ConnectionsBeyondTheLimitWaitTheirTurn)
{
    // A limit of four connections served at once.
    Start(HttpServer::kDefaultTimeout, 4);
    std::vector<std::unique_ptr<RawClient>> clients;
    for (int i = 0; i < 6; ++i)
    {
        clients.push_back(std::make_unique<RawClient>(m_port));
        clients.back()->Send("GET /text HTTP/1.1\r\n\r\n");
    }
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(clients[static_cast<std::size_t>(i)]->Read().body, "hello, world") << "client " << i;
    // The fifth client's request is not answered while four connections are held.
    EXPECT_TRUE(clients[4]->NothingCameWithin(std::chrono::milliseconds(300)));
    // reset destroys each client and closes its socket, freeing two places for clients 4 and 5.
    clients[0].reset();
    clients[1].reset();
    EXPECT_EQ(clients[4]->Read().body, "hello, world");
    EXPECT_EQ(clients[5]->Read().body, "hello, world");
}

TEST(HttpServer, StopBeforeListenIsNotLost)
{
    HttpServer server(2);
    ASSERT_GT(server.Bind("127.0.0.1", 0), 0);
    server.SetHandler([](const HttpRequest&, HttpReply&) {});
    server.Stop();
    // Listen returns true at once, because a Stop called beforehand still holds.
    EXPECT_TRUE(server.Listen());
    EXPECT_FALSE(server.IsRunning());
}
