/*
 * Runs the update worker end to end against a local HTTP server and the window double. The cases
 * cover a whole plan of kept, replaced, new and removed files, progress against the announced
 * size, failed downloads, repeated stream requests, stops at chosen moments, entries that would
 * leave the program folder, waiting for the main program, and the exact traces of one download.
 * Most tests call RunUpdate, which runs the event loop until the restart is requested and no
 * worker is left. The stop tests call CheckUpdate directly and wait for a chosen notification
 * before calling StopAllWorkers. Results are judged by the installation's files, the version
 * store's content and the recorded notifications.
 */
#include "WorkerFixture.h"

#include "FakeMainProcess.h"
#include "TestSupport.h"

#include "update/Fingerprint.h"
#include "update/ProgramFolder.h"
#include "update/VersionStore.h"

#include <wx/dir.h>
#include <wx/filename.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace
{
// What the store holds after a successful run with these answers; a run with a failed file leaves
// it as it was.
const char* const kWrittenStore = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                  "<users Version=\"1.0\">\n"
                                  "  <user name=\"N\" version=\"2.0\"/>\n"
                                  "</users>\n";

bool Contains(const std::vector<wxString>& messages, const wxString& text)
{
    return std::find(messages.begin(), messages.end(), text) != messages.end();
}
} // namespace

TEST_F(WorkerTest, WholeUpdateReplacesAddsAndRemovesFiles)
{
    m_folder.Write("keep.dll", "kept");
    m_folder.Write("old.dll", "old");
    m_folder.Write("lib/change.dll", "before");
    const std::string big(25000, 'z');
    // keep.dll carries the same hash as the installed copy and is not downloaded. change.dll
    // differs and is replaced. x.dat is new and lands in folders that do not exist yet.
    const std::vector<ManifestFile> latest = {
        {"keep.dll", "hk"},
        Served("change.dll", "after", "\\lib\\"),
        Served("x.dat", big, "\\deep\\new\\"),
    };
    // old.dll is installed but missing from latest, so it is removed.
    const std::vector<ManifestFile> installed = {
        {"keep.dll", "hk"}, {"old.dll", "ho"}, {"change.dll", "hc", "\\lib\\"}};

    TraceCapture traces;
    ASSERT_TRUE(RunUpdate(AnswerJson(1, latest, 1, installed)));

    EXPECT_EQ(ReadFileBytes(InInstallation("keep.dll")), "kept");
    EXPECT_FALSE(wxFileName::Exists(InInstallation("old.dll")));
    EXPECT_EQ(ReadFileBytes(InInstallation("lib/change.dll")), "after");
    EXPECT_EQ(ReadFileBytes(InInstallation("deep/new/x.dat")), big);
    EXPECT_EQ(StoreContent(), kWrittenStore);
    EXPECT_TRUE(TemporaryFiles(m_folder.Path()).empty());
    EXPECT_EQ(m_run.context.GetDownloadStream(), nullptr);

    // Gauge resets mark the phases: the check, the cleanup, and one per removed file with its name
    // appended.
    EXPECT_EQ(WithCode(NotifyResetGauge),
              (std::vector<Notification>{
                  {-1, Text("开始检查文件")}, {-1, Text("开始清理文件")}, {-1, Text("开始清理文件..old.dll")}}));
    EXPECT_EQ(RequestedFiles(), (std::vector<wxString>{"change.dll", "x.dat"}));
    EXPECT_EQ(WithCode(NotifyRestart), (std::vector<Notification>{{-5, Text("完成")}}));

    // Each file, announced by code 0 with its name, ends its progress at
    // 100; the run ends with 100 "完成".
    const std::vector<Notification> all = m_run.window.Received();
    std::vector<int> lastProgress;
    // Each file's last progress code is taken from the "-1" notifications that follow its code-0
    // announcement.
    for (const Notification& n : all)
    {
        if (n.code == NotifyChecking && (n.text == "change.dll" || n.text == "x.dat"))
            lastProgress.push_back(-1);
        else if (n.code > 0 && n.text == "-1" && !lastProgress.empty())
            lastProgress.back() = n.code;
    }
    EXPECT_EQ(lastProgress, (std::vector<int>{100, 100}));
    ASSERT_GE(all.size(), 2u);
    // The second-to-last notification is the final code-100 message, just before the restart
    // request.
    EXPECT_EQ(all[all.size() - 2], (Notification{100, Text("完成")}));

    const std::vector<wxString> traced = traces.Messages();
    EXPECT_TRUE(Contains(traced, InInstallation("deep/new/x.dat") + Text("文件下载成功\n")));
    EXPECT_TRUE(Contains(traced, InInstallation("lib/change.dll") + Text("文件下载成功\n")));
}

TEST_F(WorkerTest, EmptyPlanStillRecordsTheVersion)
{
    ASSERT_TRUE(RunUpdate(AnswerJson(1, {}, 0, {})));
    EXPECT_EQ(StoreContent(), kWrittenStore);
    const std::vector<Notification> all = m_run.window.Received();
    EXPECT_EQ(WithCode(NotifyOpenDownload).size(), 0u);
    EXPECT_EQ(all.back(), (Notification{NotifyRestart, Text("完成")}));
}

TEST_F(WorkerTest, ProgressFollowsTheAnnouncedSize)
{
    struct SizeCase
    {
        const char* size;
        size_t bodyLength;
        int lastCode;
        bool failed;
    };
    // Percent is bytes received over the announced size: 3000 of 6000 ends at 50. A size of 0 or
    // an empty size gives no percentage, so progress stays at 0, while " +3000 bytes" reads as
    // 3000. An overlong body fails: 1501 of 1500 rounds down to 100, and 2 bytes of 1 gives 200.
    const SizeCase cases[] = {{"3000", 3000, 100, false},
                              {"6000", 3000, 50, false},
                              {"0", 3000, 0, false},
                              {"", 3000, 0, false},
                              {" +3000 bytes", 3000, 100, false},
                              // A body longer than announced is cut off at
                              // the byte that shows it.
                              {"1500", 3000, 100, true},
                              {"1", 22000000, 200, true}};
    for (const SizeCase& c : cases)
    {
        SCOPED_TRACE(c.size);
        UpdateRun run;
        ManifestFile file = Served("p.bin", std::string(c.bodyLength, 'p'));
        file.size = c.size;
        ASSERT_TRUE(run.Run(AnswerJson(1, {file}, 0, {})));
        // -1000 lies below any code and would remain if no progress came at all.
        int last = -1000;
        for (const Notification& n : run.window.Received())
        {
            if (n.text == "-1")
                last = n.code;
        }
        EXPECT_EQ(last, c.lastCode);
        EXPECT_EQ(run.context.HasRunFailed(), c.failed);
    }
}

TEST_F(WorkerTest, BodyInSmallPiecesGivesOneNotificationPerPiece)
{
    // The server sends the next piece only after the window has seen the
    // progress of the last one.
    std::mutex mutex;
    std::condition_variable changed;
    int progressSeen = 0;
    m_server.Server().Get("/pieces", [&](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("application/octet-stream", [&](size_t, httplib::DataSink& sink) {
            for (int i = 0; i < 3; ++i)
            {
                sink.write(std::string(1000, static_cast<char>('a' + i)).data(), 1000);
                std::unique_lock<std::mutex> lock(mutex);
                // Waits up to 5 s until the window has seen i + 1 progress notifications, so each
                // piece is read on its own.
                changed.wait_for(lock, std::chrono::seconds(5), [&] { return progressSeen > i; });
            }
            sink.done();
            return true;
        });
    });
    // Counts progress notifications under the same mutex the handler waits on.
    m_run.window.Observe([&](const Notification& n) {
        if (n.text == "-1")
        {
            std::lock_guard<std::mutex> lock(mutex);
            ++progressSeen;
            changed.notify_all();
        }
    });
    const std::string content = std::string(1000, 'a') + std::string(1000, 'b') + std::string(1000, 'c');
    ManifestFile file = Served("p.bin", content);
    // Only the URL changes; the hash and size still describe the same 3000 bytes.
    file.url = m_server.Url("/pieces");
    ASSERT_TRUE(RunUpdate(AnswerJson(1, {file}, 0, {})));

    std::vector<int> progress;
    for (const Notification& n : m_run.window.Received())
    {
        if (n.text == "-1")
            progress.push_back(n.code);
    }
    // The last read finds the end and reports the total once more.
    EXPECT_EQ(progress, (std::vector<int>{33, 66, 100, 100}));
    EXPECT_EQ(ReadFileBytes(InInstallation("p.bin")), content);
}

TEST_F(WorkerTest, FailedDownloadKeepsOldFileAndVersion)
{
    m_server.Server().Get("/broken", [](const httplib::Request&, httplib::Response& res) {
        // Announces 50000 bytes but sends 20000 and then fails at the next offset, so the
        // connection ends mid-body.
        res.set_content_provider(50000, "application/octet-stream", [](size_t offset, size_t, httplib::DataSink& sink) {
            if (offset > 0)
                return false;
            sink.write(std::string(20000, 'b').data(), 20000);
            return true;
        });
    });
    struct FailCase
    {
        const char* label;
        bool dropConnection;
    };
    // Each case spoils one file and serves a second, good one, to show the run goes on.
    for (const FailCase& c : {FailCase{"hash mismatch", false}, FailCase{"connection dropped", true}})
    {
        SCOPED_TRACE(c.label);
        const wxString target = m_folder.Write("bin/app.dll", "old content");
        // Taken before the run, to show that the failed run leaves the store unchanged.
        const std::string storeBefore = StoreContent();
        ManifestFile file = Served("app.dll", "new content", "\\bin\\");
        if (c.dropConnection)
            file.url = m_server.Url("/broken");
        else
            file.hash = Fingerprint::OfBytes("other content");
        ManifestFile good = Served("good.dll", "fine");

        UpdateRun run;
        TraceCapture traces;
        ASSERT_TRUE(run.Run(AnswerJson(1, {file, good}, 0, {})));

        EXPECT_EQ(ReadFileBytes(target), "old content");
        EXPECT_EQ(ReadFileBytes(InInstallation("good.dll")), "fine") << "the run goes on after a failure";
        EXPECT_TRUE(TemporaryFiles(m_folder.Path()).empty());
        EXPECT_EQ(StoreContent(), storeBefore);
        EXPECT_TRUE(Contains(traces.Messages(), target + Text("文件下载失败\n")));
        const std::vector<Notification> all = run.window.Received();
        ASSERT_GE(all.size(), 2u);
        EXPECT_EQ(all[all.size() - 2], (Notification{100, Text("部分文件更新失败")}));
        EXPECT_EQ(all.back(), (Notification{NotifyRestart, Text("完成")}));
    }
}

TEST_F(WorkerTest, LateStreamIsAskedForAgainEveryElevenPolls)
{
    // Polls slow enough for the window to answer within eleven of them.
    SetPauses(0, 30);
    // The first two requests go unanswered, so the worker has to ask three times; with 30 ms
    // polls, eleven polls between asks is about 330 ms.
    m_run.window.IgnoreOpenRequests(2);
    ASSERT_TRUE(RunUpdate(AnswerJson(1, {Served("late.dll", "late")}, 0, {})));
    EXPECT_EQ(WithCode(NotifyOpenDownload), (std::vector<Notification>(3, Notification{-2, "late.dll"})));
    EXPECT_EQ(ReadFileBytes(InInstallation("late.dll")), "late");
}

TEST_F(WorkerTest, StopWhileAwaitingAStream)
{
    // No request is ever answered, so the worker stays waiting for a stream.
    m_run.window.IgnoreOpenRequests(1000);
    ASSERT_TRUE(m_run.context.CheckUpdate(wxString::FromUTF8(AnswerJson(1, {Served("a.dll", "a")}, 0, {}))));
    ASSERT_TRUE(RunLoopUntil([this] { return !WithCode(NotifyOpenDownload).empty(); }, kWorkerPatience));
    m_run.context.StopAllWorkers();
    // StopAllWorkers returns only once no worker is left.
    EXPECT_EQ(m_run.context.CountWorkers(), 0u);
    m_run.window.Deliver();
    EXPECT_TRUE(WithCode(NotifyRestart).empty());
    // The worker stopped before its own end-of-run messages, so the only code-100 notification is
    // the check's.
    EXPECT_EQ(WithCode(100), (std::vector<Notification>{{100, Text("更新全部文件")}})) << "only the check's own";
    EXPECT_EQ(StoreContent(), "");
    EXPECT_FALSE(wxFileName::Exists(InInstallation("a.dll")));
}

TEST_F(WorkerTest, StopDuringADownloadLeavesTheOldFile)
{
    // A body that trickles in for seconds, so the stop comes mid-body.
    m_server.Server().Get("/slow", [](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("application/octet-stream", [](size_t, httplib::DataSink& sink) {
            // 200 pieces of 1000 bytes with 20 ms between them take about 4 s, far longer than the
            // wait for the first progress.
            for (int i = 0; i < 200; ++i)
            {
                if (!sink.write(std::string(1000, 's').data(), 1000))
                    return false;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            sink.done();
            return true;
        });
    });
    const wxString target = m_folder.Write("app.dll", "old content");
    ManifestFile file = Served("app.dll", "unused");
    file.url = m_server.Url("/slow");
    // The announced size matches the 200000 bytes the slow route sends, so progress is reported.
    file.size = "200000";
    ASSERT_TRUE(m_run.context.CheckUpdate(wxString::FromUTF8(AnswerJson(1, {file}, 0, {}))));
    ASSERT_TRUE(RunLoopUntil(
        [this] {
            for (const Notification& n : m_run.window.Received())
            {
                if (n.text == "-1")
                    return true;
            }
            return false;
        },
        kWorkerPatience));
    // The stop comes right after the first progress, while most of the body is still to come.
    m_run.context.StopAllWorkers();
    EXPECT_EQ(ReadFileBytes(target), "old content");
    EXPECT_TRUE(TemporaryFiles(m_folder.Path()).empty());
    // No stream remains handed over after the stop.
    EXPECT_EQ(m_run.context.GetDownloadStream(), nullptr);
    m_run.window.Deliver();
    EXPECT_TRUE(WithCode(NotifyRestart).empty());
    EXPECT_EQ(StoreContent(), "");
}

TEST_F(WorkerTest, StopWhileTheMainProgramRuns)
{
    // Each quit request blocks the window for up to 500 ms; slower polls
    // let it keep up with them.
    SetPauses(0, 100);
    FakeMainProcess main(m_folder.Path(), UniqueMainName(), 60);
    ASSERT_TRUE(m_run.context.CheckUpdate(wxString::FromUTF8(AnswerJson(1, {}, 0, {}))));
    // Three polls show the worker is inside its wait for the main program.
    ASSERT_TRUE(RunLoopUntil([this] { return WithCode(NotifyPollMain).size() >= 3; }, kWorkerPatience));
    m_run.context.StopAllWorkers();
    EXPECT_EQ(m_run.context.CountWorkers(), 0u);
    EXPECT_TRUE(main.IsRunning());
}

TEST_F(WorkerTest, NothingLeavesTheProgramFolder)
{
    const TempDir outside;
    const wxString install = m_folder.Sub("install");
    ASSERT_TRUE(wxFileName::Mkdir(install));
    // The installation becomes a subfolder, so the test folder around it acts as the outside; the
    // store is then read there so that it exists.
    ProgramFolder = install;
    ReadLocalVersion();
    // installvictim.txt shares the install prefix and catches a path check that compares strings
    // without a separator.
    const wxString victim = m_folder.Write("victim.txt", "precious");
    const wxString sibling = m_folder.Write("installvictim.txt", "precious");

    const std::vector<ManifestFile> latest = {
        Served("..", "x"),
        Served("a/b.txt", "x"),
        Served("a\\b.txt", "x"),
        Served("new.txt", "x", "\\..\\"),
        Served("new2.txt", "x", "\\sub\\..\\..\\"),
        Served("bare.txt", "x", ""),
        Served("rel.txt", "x", "sub\\"),
        ManifestFile("local.txt", Fingerprint::OfBytes("x"), "\\", "file://" + victim.utf8_string(), "1"),
        Served("fine.txt", "fine"),
    };
    // These removals would reach outside the installation, or remove the installation itself.
    const std::vector<ManifestFile> installed = {
        {"victim.txt", "h", "\\..\\"},
        {"installvictim.txt", "h", ""},
        {"..", "h", "\\"},
    };
    ASSERT_TRUE(RunUpdate(AnswerJson(1, latest, 1, installed)));

    EXPECT_EQ(ReadFileBytes(victim), "precious");
    EXPECT_EQ(ReadFileBytes(sibling), "precious");
    EXPECT_TRUE(wxFileName::DirExists(install));
    wxArrayString outsideFiles;
    wxDir::GetAllFiles(m_folder.Path(), &outsideFiles, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN);
    for (const wxString& file : outsideFiles)
        EXPECT_TRUE(file.StartsWith(install + "/") || file == victim || file == sibling) << file;
    EXPECT_EQ(ReadFileBytes(install + "/fine.txt"), "fine");
    // Only fine.txt is asked for; every other entry is refused before a stream is requested.
    EXPECT_EQ(RequestedFiles(), std::vector<wxString>{"fine.txt"});
    EXPECT_EQ(StoreContent(), "") << "refused entries count as failed files";
    EXPECT_EQ(m_run.window.Received().end()[-2], (Notification{100, Text("部分文件更新失败")}));
}

TEST_F(WorkerTest, WaitsForTheMainProgramToQuit)
{
    struct MainCase
    {
        const char* label;
        int ignoreTermSeconds;
    };
    for (const MainCase& c : {MainCase{"quits at once", 0}, MainCase{"slow to quit", 2}})
    {
        SCOPED_TRACE(c.label);
        SetPauses(0, 100);
        UpdateRun run;
        FakeMainProcess main(m_folder.Path(), UniqueMainName(), c.ignoreTermSeconds);
        bool mainGoneAtFirstStep = false;
        // Records whether the main program was already gone when the file check began.
        run.window.Observe([&](const Notification& n) {
            if (n.code == NotifyResetGauge && n.text == Text("开始检查文件"))
                mainGoneAtFirstStep = !main.IsRunning();
        });
        ASSERT_TRUE(run.Run(AnswerJson(1, {Served("a.dll", "a")}, 0, {})));
        EXPECT_TRUE(mainGoneAtFirstStep);
        EXPECT_EQ(ReadFileBytes(InInstallation("a.dll")), "a");
        size_t polls = 0;
        size_t closeRequests = 0;
        for (const Notification& n : run.window.Received())
        {
            polls += n.code == NotifyPollMain;
            closeRequests += n.code == NotifyCloseMain;
        }
        EXPECT_GE(polls, 1u);
        if (c.ignoreTermSeconds > 0)
        {
            // With 100 ms polls, 2 s of ignoring spans about 20 polls. That is more than the
            // eleven after which the close request is sent again.
            EXPECT_GE(polls, 11u);
            EXPECT_GE(closeRequests, 2u) << "asked again after eleven polls";
        }
    }
}

TEST_F(WorkerTest, TracesOfOneDownload)
{
    TraceCapture traces;
    ASSERT_TRUE(RunUpdate(AnswerJson(1, {Served("t.txt", "abc")}, 0, {})));
    const wxString path = InInstallation("t.txt");
    // One pass of the read loop: its trace lines, the progress figure as a separate message, and
    // the closing line.
    const std::vector<wxString> loop = {
        path + Text("===========循环下载OK===========\n"),
        path + Text("===========循环下载===========\n"),
        Text("===========循环下载进度 "),
        "100",
        "===========\n ",
    };
    std::vector<wxString> expected = {
        path + Text("文件下载开始 \n"),
        path + Text("=====================文件下载开始==================\n"),
        path + Text("===========创建目录===========\n"),
        path + Text("===========判断流===========\n"),
        path + Text("===========判断流成功===========\n"),
        path + Text("===========输出===========\n"),
        path + Text("===========输出流OK===========\n"),
    };
    // The whole body, then the read that finds the end.
    expected.insert(expected.end(), loop.begin(), loop.end());
    // Twice: once for the 3 bytes, and once for the read that finds the end and reports 100 again.
    expected.insert(expected.end(), loop.begin(), loop.end());
    for (const char* text : {"===========读取最后===========\n", "===========流初始化===========\n",
                             "===========流初始化===========\n", "文件下载开始\n", "文件下载成功\n"})
        expected.push_back(path + Text(text));

    std::vector<wxString> traced;
    for (const wxString& message : traces.Messages())
    {
        // This one message is left out of the comparison, so the expected list does not depend on
        // how many times it appears.
        if (message != Text("流为空 请求 链接 \n"))
            traced.push_back(message);
    }
    EXPECT_EQ(traced, expected);
}
