// The downloader on the test's own thread: no worker, only the context, a
// stop check and the pause it is given.
#include "EngineFixture.h"
#include "LocalServer.h"
#include "Stall.h"
#include "TestSupport.h"

#include "update/Downloader.h"
#include "update/Fingerprint.h"
#include "update/HttpInputStream.h"
#include "update/UpdateContext.h"

#include <wx/filename.h>
#include <wx/mstream.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <vector>

namespace
{
class DownloaderTest : public EngineTest
{
protected:
    // The recorder stands in as the context's window, so progress notifications from DownloadFile
    // are collected for later checks.
    DownloaderTest() { m_context.SetWindow(&m_recorder); }

    // Hands the body over as the context's stream and downloads it into
    // the target.
    bool Download(const std::string& body, long size, const std::string& hash, const StopTest& stopped)
    {
        // SetDownloadStream returns the stream it replaces. Expecting null here means the context
        // must hold no stream when each download starts.
        EXPECT_EQ(m_context.SetDownloadStream(std::make_unique<wxMemoryInputStream>(body.data(), body.size())),
                  nullptr);
        return DownloadFile(m_context, stopped, m_pause, m_target, size, wxString::FromUTF8(hash));
    }

    NotificationRecorder m_recorder;
    UpdateContext m_context;
    SteadyPause m_pause{0};
    // The folders sub/dir do not exist beforehand, so DownloadFile has to create them.
    const wxString m_target = InInstallation("sub/dir/a.dll");
};

const StopTest kNeverStopped = [] { return false; };

std::string Upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

struct DownloadCase
{
    const char* what;
    std::string body;
    long size;
    std::string hash;
    bool stopped;
    bool replaced;
};

TEST_F(DownloaderTest, ReplacesTheTargetOnlyWithTheAnnouncedBody)
{
    const std::string body(25000, 'x'); // three chunks
    const std::string hash = Fingerprint::OfBytes(body);
    // An announced size of 0 is not enforced. A body longer than announced is refused, but a
    // shorter one with a matching hash is accepted.
    const DownloadCase cases[] = {
        {"matching body", body, 25000, hash, false, true},
        {"hash in capitals", body, 25000, Upper(hash), false, true},
        {"no usable size", body, 0, hash, false, true},
        {"other hash", body, 25000, Fingerprint::OfBytes("other"), false, false},
        {"longer than announced", body, 24999, hash, false, false},
        {"shorter than announced", body.substr(0, 100), 25000, Fingerprint::OfBytes(body.substr(0, 100)), false, true},
        {"stopped", body, 25000, hash, true, false},
    };
    for (const DownloadCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The old content is rewritten before every case, so a target left untouched reads back as
        // "old".
        m_folder.Write("sub/dir/a.dll", "old");
        const bool ok = Download(c.body, c.size, c.hash, [&c] { return c.stopped; });
        EXPECT_EQ(ok, c.replaced);
        EXPECT_EQ(ReadFileBytes(m_target), c.replaced ? c.body : "old");
        // A stop before anything was written leaves the stream to the context.
        if (!c.stopped)
        {
            EXPECT_EQ(m_context.GetDownloadStream(), nullptr) << "the stream is released";
        }
        // The stream is cleared after every case, including the stopped case that leaves it in
        // place, so the next case's null check holds.
        m_context.SetDownloadStream(nullptr);
    }
}

TEST_F(DownloaderTest, MakesTheFoldersAndReportsProgressPerChunk)
{
    const std::string body(25000, 'y');
    ASSERT_TRUE(Download(body, 25000, Fingerprint::OfBytes(body), kNeverStopped));
    EXPECT_EQ(ReadFileBytes(m_target), body);

    std::vector<int> codes;
    for (const Notification& n : m_recorder.Deliver())
        codes.push_back(n.code);
    // The read that finds the end of the body reports 100 once more.
    ASSERT_GE(codes.size(), 3u);
    // The first three notifications come one per chunk read, and each code is checked exactly.
    EXPECT_EQ(std::vector<int>(codes.begin(), codes.begin() + 3), (std::vector<int>{40, 81, 100}));
    EXPECT_EQ(codes.back(), 100);
}

TEST_F(DownloaderTest, StopEndsAWaitForAStalledBody)
{
    LocalServer server;
    Stall stall;
    server.Server().Get("/stalled", [hold = stall.Share()](const httplib::Request&, httplib::Response& res) {
        // The body is announced as 2000 bytes, but only the first 1000 are sent. A request for a
        // later offset holds inside the server and then ends the body.
        res.set_content_provider(2000, "application/octet-stream",
                                 [hold](size_t offset, size_t, httplib::DataSink& sink) {
                                     if (offset > 0)
                                     {
                                         hold.Hold();
                                         return false;
                                     }
                                     sink.write(std::string(1000, 's').data(), 1000);
                                     return true;
                                 });
    });
    std::unique_ptr<wxInputStream> stream = HttpInputStream::Open(wxString::FromUTF8(server.Url("/stalled")));
    ASSERT_TRUE(stream);
    ASSERT_EQ(m_context.SetDownloadStream(std::move(stream)), nullptr);
    // Waiting until the server is holding ensures that the first 1000 bytes have been sent and the
    // body is stalled before DownloadFile starts.
    ASSERT_TRUE(RunLoopUntil([&stall] { return stall.Holding(); }));

    // The hash "00" could not match anyway, so the stop test is the only way this call can end
    // while the server is still holding.
    EXPECT_FALSE(DownloadFile(m_context, Deadline(300), m_pause, m_target, 2000, "00"));
    // The server is still holding, so the return came from the stop check and not from the body
    // ending.
    EXPECT_TRUE(stall.Holding()) << "the download waited until the server let go";
    EXPECT_FALSE(wxFileName::FileExists(m_target));
    // Here the stream is released, unlike the stopped case in the table above.
    EXPECT_EQ(m_context.GetDownloadStream(), nullptr);
}
} // namespace
