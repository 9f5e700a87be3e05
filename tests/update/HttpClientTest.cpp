#include "EngineFixture.h"
#include "LocalServer.h"
#include "SelfSignedCertificate.h"
#include "ServerStart.h"
#include "Stall.h"

#include "update/HttpInputStream.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <thread>

namespace
{
class HttpClientTest : public EngineTest
{
protected:
    HttpClientTest()
    {
        httplib::Server& s = m_server.Server();
        s.Get("/zero", [](const httplib::Request&, httplib::Response& res) { res.set_content("0", "text/plain"); });
        s.Get("/minus", [](const httplib::Request&, httplib::Response& res) { res.set_content("-1", "text/plain"); });
        s.Get("/empty", [](const httplib::Request&, httplib::Response& res) { res.set_content("", "text/plain"); });
        s.Get("/utf8", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("\xe9\x93\x83\xe5\xa3\xb0", "application/json");
        });
        s.Get("/redirect", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/zero"); });
        s.Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
        s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("gone", "text/plain");
        });
        s.Get("/failing", [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
        s.Get("/chunked", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
                sink.write("{\"a\":", 5);
                sink.write("1}", 2);
                sink.done();
                return true;
            });
        });
        // Promises 1000 bytes, sends 300 and drops the connection.
        s.Get("/broken", [](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(1000, "application/octet-stream",
                                     [](size_t offset, size_t, httplib::DataSink& sink) {
                                         if (offset > 0)
                                             return false;
                                         sink.write(std::string(300, 'b').data(), 300);
                                         return true;
                                     });
        });
    }

    wxString Url(const char* path) const { return wxString::FromUTF8(m_server.Url(path)); }

    LocalServer m_server;
};

struct FetchCase
{
    const char* path;
    const char* expected;
};

std::string RefusedUrl()
{
    // A port that was just free and is no longer listened on.
    LocalServer gone;
    return gone.Url("/zero");
}
} // namespace

TEST_F(HttpClientTest, FetchUrlTextBodiesAndFailures)
{
    const FetchCase cases[] = {
        {"/zero", "0"},
        {"/minus", "-1"},
        {"/empty", ""},
        {"/utf8", "\xe9\x93\x83\xe5\xa3\xb0"},
        {"/chunked", "{\"a\":1}"},
        {"/redirect", "0"},
        {"/loop", "-1"},
        {"/missing", "-1"},
        {"/failing", "-1"},
        {"/broken", "-1"},
    };
    for (const FetchCase& c : cases)
    {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(FetchUrlText(Url(c.path)), Text(c.expected));
    }
    EXPECT_EQ(FetchUrlText(wxString::FromUTF8(RefusedUrl())), "-1");
    EXPECT_EQ(FetchUrlText("not a url"), "");
    EXPECT_EQ(FetchUrlText(""), "");
    EXPECT_EQ(FetchUrlText("ftp://127.0.0.1/x"), "");
}

TEST_F(HttpClientTest, AnswerLongerThanItsCapIsNoAnswer)
{
    m_server.Server().Get("/at-cap", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string(kMaxAnswerBytes, 'a'), "text/plain");
    });
    m_server.Server().Get("/past-cap", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string(kMaxAnswerBytes + 1, 'a'), "text/plain");
    });
    // No length announced, and no end until the client goes (or 4 times the cap).
    m_server.Server().Get("/endless", [](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
            const std::string block(1 << 20, 'e');
            for (size_t sent = 0; sent < 4 * kMaxAnswerBytes; sent += block.size())
            {
                if (!sink.write(block.data(), block.size()))
                    return false;
            }
            sink.done();
            return true;
        });
    });
    EXPECT_EQ(FetchUrlText(Url("/at-cap")).length(), kMaxAnswerBytes);
    EXPECT_EQ(FetchUrlText(Url("/past-cap")), "-1");
    EXPECT_EQ(FetchUrlText(Url("/endless")), "-1");
}

TEST_F(HttpClientTest, AnswerThatStallsIsGivenUpAtItsDeadline)
{
    Stall stall;
    m_server.Server().Get("/no-headers", [hold = stall.Share()](const httplib::Request&, httplib::Response& res) {
        hold.Hold();
        res.set_content("0", "text/plain");
    });
    m_server.Server().Get("/half-body", [hold = stall.Share()](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("text/plain", [hold](size_t, httplib::DataSink& sink) {
            sink.write("{\"Curr", 6);
            hold.Hold();
            sink.done();
            return true;
        });
    });
    UpdaterSettings settings = GetUpdaterSettings();
    settings.pacing.answerWaitMs = 200;
    InstallUpdaterSettings(settings);
    for (const char* path : {"/no-headers", "/half-body"})
    {
        SCOPED_TRACE(path);
        EXPECT_EQ(FetchUrlText(Url(path)), "-1");
        EXPECT_TRUE(stall.Holding()) << "given up while the server still held the answer";
    }
    stall.Release();
    EXPECT_EQ(FetchUrlText(Url("/zero")), "0") << "an answer in time is unaffected";
}

TEST_F(HttpClientTest, OpenAndReadsGiveUpWhenAsked)
{
    Stall stall;
    m_server.Server().Get("/no-headers", [hold = stall.Share()](const httplib::Request&, httplib::Response& res) {
        hold.Hold();
        res.set_content("late", "text/plain");
    });
    m_server.Server().Get("/headers-only", [hold = stall.Share()](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("text/plain", [hold](size_t, httplib::DataSink& sink) {
            hold.Hold();
            sink.done();
            return true;
        });
    });
    // No status at the deadline: no stream.
    EXPECT_EQ(HttpInputStream::Open(Url("/no-headers"), Deadline(200)), nullptr);

    // The status came, the body did not: a stream, whose reads give up when
    // asked to and keep the stream in an error state.
    std::unique_ptr<HttpInputStream> stream(HttpInputStream::Open(Url("/headers-only"), Deadline(300)));
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->GetStatus(), 200);
    std::atomic<bool> stop(false);
    stream->SetGiveUp([&stop] { return stop.load(); });
    std::thread stopper([&stop] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        stop = true;
    });
    char buffer[100];
    EXPECT_EQ(stream->Read(buffer, sizeof buffer).LastRead(), 0u);
    stopper.join();
    EXPECT_EQ(stream->GetLastError(), wxSTREAM_READ_ERROR);
    EXPECT_FALSE(stream->Eof());
    EXPECT_TRUE(stall.Holding());
}

TEST_F(HttpClientTest, StreamStatesFollowTheToolkitConventions)
{
    EXPECT_EQ(HttpInputStream::Open(Url("/missing")), nullptr);
    EXPECT_EQ(HttpInputStream::Open(wxString::FromUTF8(RefusedUrl())), nullptr);

    std::unique_ptr<HttpInputStream> broken(HttpInputStream::Open(Url("/broken")));
    ASSERT_TRUE(broken);
    EXPECT_EQ(broken->GetStatus(), 200);
    char buffer[10240];
    size_t total = 0;
    while (broken->GetLastError() == wxSTREAM_NO_ERROR)
        total += broken->Read(buffer, sizeof buffer).LastRead();
    EXPECT_EQ(total, 300u);
    EXPECT_EQ(broken->GetLastError(), wxSTREAM_READ_ERROR);
    EXPECT_FALSE(broken->Eof());

    std::unique_ptr<HttpInputStream> whole(HttpInputStream::Open(Url("/zero")));
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->Read(buffer, sizeof buffer).LastRead(), 1u);
    EXPECT_FALSE(whole->Eof());
    EXPECT_EQ(whole->Read(buffer, sizeof buffer).LastRead(), 0u);
    EXPECT_TRUE(whole->Eof());
}

TEST_F(HttpClientTest, ReadDeliversEachPieceAsItArrives)
{
    // The server sends the next piece only once the test has read the last,
    // so every read sees exactly one piece.
    std::mutex mutex;
    std::condition_variable changed;
    size_t consumed = 0;
    const size_t pieces[] = {100, 2000, 7};
    m_server.Server().Get("/pieces", [&](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("application/octet-stream", [&](size_t, httplib::DataSink& sink) {
            for (size_t i = 0; i < 3; ++i)
            {
                sink.write(std::string(pieces[i], 'p').data(), pieces[i]);
                std::unique_lock<std::mutex> lock(mutex);
                changed.wait_for(lock, std::chrono::seconds(5), [&] { return consumed > i; });
            }
            sink.done();
            return true;
        });
    });

    std::unique_ptr<HttpInputStream> stream(HttpInputStream::Open(Url("/pieces")));
    ASSERT_TRUE(stream);
    char buffer[10240];
    for (size_t piece : pieces)
    {
        EXPECT_EQ(stream->Read(buffer, sizeof buffer).LastRead(), piece);
        std::lock_guard<std::mutex> lock(mutex);
        ++consumed;
        changed.notify_all();
    }
    EXPECT_EQ(stream->Read(buffer, sizeof buffer).LastRead(), 0u);
    EXPECT_TRUE(stream->Eof());
}

TEST_F(HttpClientTest, OpenedOnOneThreadReadOnAnother)
{
    // Larger than what the stream buffers, so the transfer pauses and
    // resumes on the reading thread.
    std::string body(3 * 1024 * 1024, '\0');
    for (size_t i = 0; i < body.size(); ++i)
        body[i] = static_cast<char>(i * 7 + i / 1000);
    m_server.Server().Get("/big", [&body](const httplib::Request&, httplib::Response& res) {
        res.set_content(body, "application/octet-stream");
    });

    for (int round = 0; round < 3; ++round)
    {
        std::unique_ptr<HttpInputStream> stream(HttpInputStream::Open(Url("/big")));
        ASSERT_TRUE(stream);
        std::string received;
        std::thread reader([&stream, &received] {
            char buffer[10240];
            while (!stream->Eof() && stream->GetLastError() == wxSTREAM_NO_ERROR)
                received.append(buffer, stream->Read(buffer, sizeof buffer).LastRead());
        });
        reader.join();
        EXPECT_TRUE(stream->Eof());
        EXPECT_TRUE(received == body) << "received " << received.size() << " bytes";
    }
}

TEST_F(HttpClientTest, HttpsTrustsExtraCertificatesOnlyWhenConfigured)
{
    SelfSignedCertificate certificate;
    httplib::SSLServer server(certificate.Certificate(), certificate.Key());
    server.Get("/zero", [](const httplib::Request&, httplib::Response& res) { res.set_content("0", "text/plain"); });
    const int port = server.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    std::thread listener = StartListening(server);
    const wxString url = wxString::Format("https://127.0.0.1:%d/zero", port);

    EXPECT_EQ(FetchUrlText(url), "-1");

    UpdaterSettings settings = GetUpdaterSettings();
    settings.caFile = m_folder.Write("extra-ca.pem", certificate.Pem());
    InstallUpdaterSettings(settings);
    EXPECT_EQ(FetchUrlText(url), "0");

    settings.caFile = m_folder.Write("other-ca.pem", SelfSignedCertificate().Pem());
    InstallUpdaterSettings(settings);
    EXPECT_EQ(FetchUrlText(url), "-1");

    server.stop();
    listener.join();
}
