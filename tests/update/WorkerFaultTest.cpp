// The worker against a service that misbehaves and against a stop at any
// moment: what it writes stays bounded, every stop is heard in the phase it
// comes in, and the version store stays the updater's own.
#include "WorkerFixture.h"

#include "FakeMainProcess.h"
#include "Stall.h"

#include "update/Fingerprint.h"
#include "update/VersionStore.h"

#include <wx/dir.h>
#include <wx/filename.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <thread>

namespace
{
// Bytes in our temporary files below a folder.
std::uint64_t TemporaryBytes(const std::vector<wxString>& files)
{
    // Sums st_size over the files; a file that vanished between the listing and stat is skipped
    // rather than failing the sum.
    std::uint64_t total = 0;
    for (const wxString& file : files)
    {
        struct stat info;
        if (::stat(file.fn_str(), &info) == 0)
            total += static_cast<std::uint64_t>(info.st_size);
    }
    return total;
}

// Adds, to the worker fixture, a route whose body never matches any announced size, and an exact
// lookup of notifications.
class WorkerFaultTest : public WorkerTest
{
protected:
    // Serves a body that does not end by itself (it stops after 64 MB or
    // when the client goes) under the path.
    void ServeEndless(const std::string& path)
    {
        m_server.Server().Get(path, [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("application/octet-stream", [](size_t, httplib::DataSink& sink) {
                const std::string block(64 * 1024, 'e');
                for (int i = 0; i < 1024; ++i)
                {
                    // write returns false once the client has closed the connection, so a worker
                    // that gives up ends the handler early.
                    if (!sink.write(block.data(), block.size()))
                        return false;
                }
                sink.done();
                return true;
            });
        });
    }

    bool HasNotification(int code, const char* text) const
    {
        // Matches both the code and the text, because one code carries different texts.
        const std::vector<Notification> found = WithCode(code);
        return std::find(found.begin(), found.end(), Notification{code, Text(text)}) != found.end();
    }
};
} // namespace

TEST_F(WorkerFaultTest, BodyPastItsAnnouncedSizeFailsWithBoundedDisk)
{
    // /endless outruns any announced size. /triple sends 30000 bytes, three times the announced
    // 10000 and 30000 times the announced 1.
    ServeEndless("/endless");
    m_server.Server().Get("/triple", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string(30000, 't'), "application/octet-stream");
    });
    struct LongCase
    {
        const char* path;
        const char* size;
        std::uint64_t limit;
    };
    // In each case the announced size doubles as the limit on bytes held on disk.
    for (const LongCase& c :
         {LongCase{"/endless", "100000", 100000}, LongCase{"/triple", "10000", 10000}, LongCase{"/triple", "1", 1}})
    {
        SCOPED_TRACE(std::string(c.path) + " size " + c.size);
        const wxString target = m_folder.Write("big.dat", "old content");
        UpdateRun run;
        std::uint64_t mostOnDisk = 0;
        int highestCode = 0;
        // Progress notifications carry "-1" as their text. At each one the test samples the
        // highest code and the temporary bytes on disk, so it catches the peak during the download
        // and not just the end state.
        run.window.Observe([&](const Notification& n) {
            if (n.text != "-1")
                return;
            highestCode = std::max(highestCode, n.code);
            mostOnDisk = std::max(mostOnDisk, TemporaryBytes(TemporaryFiles(m_folder.Path())));
        });
        ManifestFile file("big.dat", Fingerprint::OfBytes("whatever"), "\\", m_server.Url(c.path), c.size);
        ASSERT_TRUE(run.Run(AnswerJson(1, {file}, 0, {})));

        EXPECT_EQ(ReadFileBytes(target), "old content");
        // One byte over is allowed, namely the byte that reveals the overrun; with size 1 that
        // means at most 2 bytes on disk.
        EXPECT_LE(mostOnDisk, c.limit + 1) << "no more than one byte past the announced size";
        // The progress percentage can exceed 100 by that one byte: 2 bytes of an announced 1 is
        // 200, the highest possible.
        EXPECT_LE(highestCode, 200);
        EXPECT_TRUE(TemporaryFiles(m_folder.Path()).empty());
        // The store stays empty because a failed file keeps the version from being recorded.
        EXPECT_EQ(StoreContent(), "");
        EXPECT_TRUE(run.context.HasRunFailed());
    }
}

// None of these sizes is usable (empty, zero, negative, not a number, implausibly large), so each
// download runs unsized and must still complete.
TEST_F(WorkerFaultTest, BodyWithoutUsableSizeStillArrives)
{
    // Within the bound for unsized bodies, which is far beyond these.
    for (const char* size : {"", "0", "-3", "abc", "99999999999"})
    {
        SCOPED_TRACE(size);
        UpdateRun run;
        // Served fills in the true size, which the next line then overwrites.
        ManifestFile file = Served("p.bin", std::string(25000, 'p'));
        file.size = size;
        ASSERT_TRUE(run.Run(AnswerJson(1, {file}, 0, {})));
        EXPECT_EQ(ReadFileBytes(InInstallation("p.bin")), std::string(25000, 'p'));
        EXPECT_FALSE(run.context.HasRunFailed());
    }
}

TEST_F(WorkerFaultTest, VersionStoreIsNotAManifestFile)
{
    // Every spelling of the store's place is refused, for download and for
    // removal alike; the updater's own files stay updatable.
    const std::vector<ManifestFile> latest = {
        Served("Users.xml", "<users/>", "\\Users\\"),
        Served("Users.xml", "<users/>", "\\Users\\\\"),
        Served("Users.xml", "<users/>", "\\.\\Users\\"),
        Served("Users.xml", "<users/>", "/Users/"),
        Served("updater.ini", "[service]\n"),
        Served("update_skin.zip", "zip", "\\skinfiles\\"),
        Served("RaveltoUpdater", "#!/bin/sh\n"),
    };
    // The store is also listed as installed and is absent from latest, so the plan would remove it
    // if the entry were not refused.
    const std::vector<ManifestFile> installed = {{"Users.xml", "h", "\\Users\\"}};
    ASSERT_TRUE(RunUpdate(AnswerJson(1, latest, 1, installed)));

    EXPECT_EQ(StoreContent(), "") << "no version: the refused entries count as failed files";
    // The store file survives the refused removal.
    EXPECT_TRUE(wxFileName::FileExists(LocalVersionPath()));
    // None of the four spellings of the store was asked for; the three updater files were, in
    // manifest order.
    EXPECT_EQ(RequestedFiles(), (std::vector<wxString>{"updater.ini", "update_skin.zip", "RaveltoUpdater"}));
    EXPECT_EQ(ReadFileBytes(InInstallation("updater.ini")), "[service]\n");
    EXPECT_EQ(ReadFileBytes(InInstallation("skinfiles/update_skin.zip")), "zip");
    EXPECT_TRUE(HasNotification(100, "部分文件更新失败"));
    EXPECT_TRUE(m_run.context.HasRunFailed());
}

TEST_F(WorkerFaultTest, VersionThatCannotBeRecordedFailsTheRun)
{
    // A folder where the store should be: the write cannot replace it.
    ASSERT_TRUE(wxRemoveFile(LocalVersionPath()));
    // The store that the fixture's constructor created was just removed; a folder of the same name
    // now takes its place.
    ASSERT_TRUE(wxFileName::Mkdir(LocalVersionPath()));
    ASSERT_TRUE(RunUpdate(AnswerJson(1, {Served("a.dll", "a")}, 0, {})));

    EXPECT_EQ(ReadFileBytes(InInstallation("a.dll")), "a");
    EXPECT_TRUE(wxFileName::DirExists(LocalVersionPath()));
    EXPECT_TRUE(HasNotification(100, "部分文件更新失败"));
    EXPECT_FALSE(HasNotification(100, "完成"));
    EXPECT_TRUE(m_run.context.HasRunFailed());
    EXPECT_EQ(WithCode(NotifyRestart).size(), 1u) << "the main program is started again all the same";
}

TEST_F(WorkerFaultTest, LeftoverTemporaryFilesGoOnlyWhereThePlanGoes)
{
    struct Leftover
    {
        const char* path;
        bool removed;
    };
    // Names that count as ours are the prefix followed by exactly six letters or digits, in a
    // folder the plan writes to or removes from. Users counts because the version is written
    // there.
    const Leftover leftovers[] = {
        {".ravelto-part-a1B2c3", true},        // beside a planned file
        {"lib/.ravelto-part-ZZZZZZ", true},    // beside a removed file
        {"Users/.ravelto-part-000000", true},  // beside the version store
        {"other/.ravelto-part-a1B2c3", false}, // a folder the plan does not touch
        {".ravelto-part-a1B2c", false},        // not our pattern: too short
        {".ravelto-part-a1B2c3x", false},      // too long
        {".ravelto-part-a1-2c3", false},       // not one of mkstemp's letters
        {"x.ravelto-part-a1B2c3", false},      {".a.dll.part-a1B2c3", false},
    };
    for (const Leftover& l : leftovers)
        m_folder.Write(l.path, "left over");
    // A folder with a matching name, which has to survive the cleanup.
    ASSERT_TRUE(wxFileName::Mkdir(m_folder.Sub("lib/.ravelto-part-dir123")));
    m_folder.Write("lib/old.dll", "old");

    // The plan writes a.dll at the top, removes lib/old.dll and writes the store in Users; those
    // are exactly the three folders whose leftovers go.
    ASSERT_TRUE(RunUpdate(AnswerJson(1, {Served("a.dll", "a")}, 1, {{"old.dll", "h", "\\lib\\"}})));
    for (const Leftover& l : leftovers)
        EXPECT_EQ(wxFileName::FileExists(m_folder.Sub(l.path)), !l.removed) << l.path;
    EXPECT_TRUE(wxFileName::DirExists(m_folder.Sub("lib/.ravelto-part-dir123"))) << "only files are ours";
    EXPECT_EQ(ReadFileBytes(InInstallation("a.dll")), "a");
}

TEST_F(WorkerFaultTest, NameAtTheSystemsLimitIsUpdated)
{
    // 251 + 4 = 255 bytes, the usual per-name limit (NAME_MAX on Linux); the update has to
    // succeed, so no name built beside it can be longer.
    const std::string name = std::string(251, 'n') + ".dat";
    ASSERT_EQ(name.size(), 255u);
    m_folder.Write(wxString::FromUTF8(name), "old");
    ASSERT_TRUE(RunUpdate(AnswerJson(1, {Served(name, "new")}, 0, {})));
    EXPECT_EQ(ReadFileBytes(InInstallation(wxString::FromUTF8(name))), "new");
    EXPECT_FALSE(m_run.context.HasRunFailed());
}

// A stop lands in the phase it comes in: the worker is gone while that
// phase would still have had long to run.
TEST_F(WorkerFaultTest, StopIsHeardInEveryPhase)
{
    // The route sends 1000 of the announced 5000 bytes and then holds. The download stays mid-body
    // until the stall is released at the end of the block.
    Stall stall;
    m_server.Server().Get("/stalled-body", [hold = stall.Share()](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("application/octet-stream", [hold](size_t, httplib::DataSink& sink) {
            sink.write(std::string(1000, 's').data(), 1000);
            hold.Hold();
            sink.done();
            return true;
        });
    });

    // The shipped pauses, so that the phase of each stop lasts long.
    SetPauses(1000, 1000);
    // File pacing of 500 ms on top of 1000 ms step and poll pauses makes each phase far longer
    // than the waits in this test.
    UpdaterSettings settings = GetUpdaterSettings();
    settings.pacing.fileMs = 500;
    InstallUpdaterSettings(settings);

    {
        SCOPED_TRACE("the first pause");
        UpdateRun run;
        ASSERT_TRUE(run.context.CheckUpdate(wxString::FromUTF8(AnswerJson(1, {}, 0, {}))));
        // 100 ms falls well inside the 1000 ms first pause.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        run.context.StopAllWorkers();
        // Checked after Deliver, so no close request that was queued before the stop is missed.
        run.window.Deliver();
        for (const Notification& n : run.window.Received())
            EXPECT_NE(n.code, NotifyCloseMain) << "stopped before the pause had ended";
    }
    {
        SCOPED_TRACE("200 removals");
        std::vector<ManifestFile> installed;
        for (int i = 0; i < 200; ++i)
        {
            const std::string name = "r" + std::to_string(i) + ".dat";
            m_folder.Write(wxString::FromUTF8(name), "r");
            installed.push_back({name, "h"});
        }
        UpdateRun run;
        ASSERT_TRUE(run.context.CheckUpdate(wxString::FromUTF8(AnswerJson(1, {}, 1, installed))));
        // Waits until the second removal is announced. With 500 ms per file, 200 removals would
        // take about 100 s, so only a handful can be done when the stop lands.
        ASSERT_TRUE(RunLoopUntil(
            [&run] {
                for (const Notification& n : run.window.Received())
                {
                    if (n.text == Text("开始清理文件..r1.dat"))
                        return true;
                }
                return false;
            },
            kWorkerPatience));
        run.context.StopAllWorkers();
        int left = 0;
        for (int i = 0; i < 200; ++i)
            left += wxFileName::FileExists(InInstallation(wxString::Format("r%d.dat", i)));
        EXPECT_GE(left, 190) << "the stop came early in the removals";
    }
    {
        SCOPED_TRACE("a body that stalls");
        const wxString target = m_folder.Write("s.dat", "old");
        UpdateRun run;
        ManifestFile file("s.dat", Fingerprint::OfBytes("x"), "\\", m_server.Url("/stalled-body"), "5000");
        ASSERT_TRUE(run.context.CheckUpdate(wxString::FromUTF8(AnswerJson(1, {file}, 0, {}))));
        // Waits for the first progress notification and for the server to be holding, so the stop
        // comes mid-body.
        ASSERT_TRUE(RunLoopUntil(
            [&run, &stall] {
                for (const Notification& n : run.window.Received())
                {
                    if (n.text == "-1")
                        return stall.Holding();
                }
                return false;
            },
            kWorkerPatience));
        run.context.StopAllWorkers();
        // If the server is still holding after StopAllWorkers returns, the stop did not wait for
        // the body to finish.
        EXPECT_TRUE(stall.Holding()) << "the worker was gone while the server still held the body";
        EXPECT_EQ(ReadFileBytes(target), "old");
        EXPECT_TRUE(TemporaryFiles(m_folder.Path()).empty());
        // Released last, so the server thread can finish its response.
        stall.Release();
    }
}

TEST_F(WorkerFaultTest, StreamThatGetsNoStatusInTimeIsAskedForAgain)
{
    Stall stall;
    // Counts the requests; only the first one is held, so it never gets a status.
    std::atomic<int> requests(0);
    m_server.Server().Get("/silent",
                          [&requests, hold = stall.Share()](const httplib::Request&, httplib::Response& res) {
                              if (++requests == 1)
                                  hold.Hold();
                              res.set_content("late", "application/octet-stream");
                          });
    UpdaterSettings settings = GetUpdaterSettings();
    // A stream still without a status after the 100 ms open wait is asked for again; the 30 ms
    // polls check for it in between.
    settings.pacing.pollMs = 30;
    settings.pacing.openWaitMs = 100;
    InstallUpdaterSettings(settings);
    ManifestFile file("late.dll", Fingerprint::OfBytes("late"), "\\", m_server.Url("/silent"), "4");
    ASSERT_TRUE(RunUpdate(AnswerJson(1, {file}, 0, {})));

    EXPECT_TRUE(stall.Holding()) << "the first request never answered";
    // Exactly two requests: the held first one and the retry that gets the answer.
    EXPECT_EQ(requests, 2);
    EXPECT_EQ(ReadFileBytes(InInstallation("late.dll")), "late");
    stall.Release();
}
