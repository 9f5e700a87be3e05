/*
 * Tests the updater window end to end. Each test builds a VornFrame over a temporary program
 * folder and drives it by posting notifications through its UpdateContext or by pressing its
 * button. It then pumps the event loop until the result shows in the label, the gauge, the message
 * boxes, the requests reaching a local HTTP server, or marker files. The fixture installs fast
 * pacing before each test and, afterwards, restores default settings, destroys the skin manager
 * and clears the program folder, so no test leaks state into the next. Message boxes are answered
 * automatically, and a weak reference shows when the frame has destroyed itself.
 */
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/weakref.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "FakeMainProcess.h"
#include "LocalServer.h"
#include "TempDir.h"
#include "TestSupport.h"
#include "app/VornFrame.h"
#include "platform/Process.h"
#include "skin/SkinButton.h"
#include "skin/SkinGauge.h"
#include "skin/SkinManager.h"
#include "skin/SkinStaticText.h"
#include "update/ProgramFolder.h"
#include "update/Settings.h"

namespace
{
// Answers every message box at once, as a user pressing OK would, and keeps
// what each one said.
class MessageBoxAnswerer : public wxModalDialogHook
{
public:
    // `onShow` runs as each box is shown.
    explicit MessageBoxAnswerer(std::function<void()> onShow = std::function<void()>())
        : m_onShow(std::move(onShow))
    {
        // Register makes wx call Enter for every modal dialog shown while this object lives, and
        // the destructor unregisters. Scope it to the part of the test whose boxes it should
        // catch.
        Register();
    }
    ~MessageBoxAnswerer() override { Unregister(); }

    // Each entry is the caption and the message joined by ": ", in the order the boxes appeared.
    // Dialogs that are not wxMessageDialog are answered but not recorded.
    std::vector<wxString> m_messages;

protected:
    // Returning anything but wxID_NONE makes wx skip showing the dialog and use this value as its
    // result, so a test never blocks in a modal loop.
    int Enter(wxDialog* dialog) override
    {
        if (auto* box = wxDynamicCast(dialog, wxMessageDialog))
            m_messages.push_back(box->GetCaption() + ": " + box->GetMessage());
        // This runs before the box returns, so the callback sees the state at the moment the box
        // appears; the partial-failure test relies on this to check ordering.
        if (m_onShow)
            m_onShow();
        return wxID_OK;
    }
    void Exit(wxDialog*) override {}

private:
    std::function<void()> m_onShow;
};

class VornFrameTest : public testing::Test
{
protected:
    // The frame is held only through a weak reference because wx windows delete themselves after
    // Destroy. ProgramFolder points at the temp folder, so any main program the frame starts is
    // looked for there. An empty host means no update service is configured.
    VornFrameTest()
        : m_frame(new VornFrame(L"Ravelto升级程序"))
    {
        ProgramFolder = m_folder.Path();
        m_frame->Show();
        InstallUpdaterSettings(FastSettings(wxString()));
    }

    // Destroy only queues deletion; ProcessIdle runs it before settings and skins are torn down,
    // so the frame never outlives them.
    ~VornFrameTest() override
    {
        if (m_frame)
            m_frame->Destroy();
        wxTheApp->ProcessIdle();
        InstallUpdaterSettings(UpdaterSettings());
        SkinManager::Destroy();
        ProgramFolder.clear();
    }

    static UpdaterSettings FastSettings(const wxString& host)
    {
        UpdaterSettings settings;
        settings.host = host;
        settings.pacing = Pacing{0, 0, 0, 5};
        return settings;
    }

    // Posts the notification as a worker would, then drains the event queue so the handler has run
    // before the caller asserts.
    void Notify(int code, const wxString& text)
    {
        m_frame->GetContext().PostNotification(code, text);
        RunLoopUntil([] { return !wxTheApp->HasPendingEvents(); });
    }

    // The click is delivered synchronously. Draining afterwards also handles results that workers
    // posted back while the click was processed.
    void PressButton()
    {
        wxCommandEvent click(wxEVT_BUTTON, m_frame->GetButton()->GetId());
        click.SetEventObject(m_frame->GetButton());
        m_frame->GetButton()->GetEventHandler()->ProcessEvent(click);
        RunLoopUntil([] { return !wxTheApp->HasPendingEvents(); });
    }

    // A main program in the program folder that, once started, leaves the
    // file whose path is returned.
    wxString MainProgramLeavingMarker()
    {
        // The script touches this path when run, so the marker's existence proves that the frame
        // started the main program.
        const wxString marker = m_folder.Sub("started");
        const wxString script = m_folder.Write(MainProgramName, "#!/bin/sh\ntouch '" + marker.utf8_string() + "'\n");
        // Without execute permission the frame could not start the script.
        EXPECT_TRUE(wxFileName(script).SetPermissions(wxPOSIX_USER_READ | wxPOSIX_USER_WRITE | wxPOSIX_USER_EXECUTE));
        return marker;
    }

    // ProcessIdle on each turn runs deferred deletion, which clears the weak reference. This
    // returns false if RunLoopUntil gives up first.
    bool WindowGone()
    {
        return RunLoopUntil([this] {
            wxTheApp->ProcessIdle();
            return !m_frame;
        });
    }

    wxString Label() const { return m_frame->GetFileLabel()->GetLabel(); }
    int Gauge() const { return m_frame->GetGauge()->GetValue(); }

    TempDir m_folder;
    wxWeakRef<VornFrame> m_frame;
};

struct NotificationCase
{
    int code;
    const wchar_t* text;
    const wchar_t* label; // after the notification
    int gauge;
};

TEST_F(VornFrameTest, NotificationsBecomeLabelAndGauge)
{
    const wchar_t* const kStart = L"起点";
    // Expectations per code: 0 with "-1" changes nothing, and 0 with a name sets a prefixed label.
    // A positive code sets the gauge, so {42, "-1"} leaves the label as kStart with a gauge of 42,
    // and 150 is kept as given. 100 sets both, -3 shows the prefixed name and zeroes the gauge, -1
    // only zeroes the gauge, and -7 changes neither.
    const NotificationCase cases[] = {
        {0, L"-1", kStart, 7},
        {0, L"a.dll", L"正在检查a.dll", 7},
        {42, L"-1", kStart, 42},
        {150, L"-1", kStart, 150},
        {100, L"完成", L"完成", 100},
        {-3, L"b.dll", L"文件名称b.dll", 0},
        {-1, L"开始检查文件", kStart, 0},
        {-7, L"检测到更新正在关闭Ravelto。。", kStart, 7},
    };
    for (const NotificationCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "code " << c.code);
        // Resetting before each case makes the expectations reflect one notification only; 7
        // distinguishes an untouched gauge from one reset to 0.
        m_frame->GetFileLabel()->SetLabel(kStart);
        m_frame->GetGauge()->SetValue(7);
        Notify(c.code, c.text);
        EXPECT_EQ(Label(), wxString(c.label));
        EXPECT_EQ(Gauge(), c.gauge);
    }
}

TEST_F(VornFrameTest, OpenDownloadHandsTheStreamOverOnlyWhenNoneIsHeld)
{
    std::atomic<int> gone(0);
    LocalServer server;
    server.Server().Get("/a.dll", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("content of a", "application/octet-stream");
    });
    server.Server().Get("/gone.dll", [&gone](const httplib::Request&, httplib::Response& res) {
        ++gone;
        res.status = 404;
    });
    UpdateContext& context = m_frame->GetContext();
    // The plan maps each name to the URL the download opens; the 404 route counts its hits so the
    // test can wait for the request.
    context.m_plan.names = {"a.dll", "gone.dll"};
    context.m_plan.url["a.dll"] = wxString(server.Url("/a.dll"));
    context.m_plan.url["gone.dll"] = wxString(server.Url("/gone.dll"));

    Notify(NotifyOpenDownload, "gone.dll");
    EXPECT_EQ(Label(), wxString(L"正在下载gone.dll"));
    ASSERT_TRUE(RunLoopUntil([&gone] { return gone > 0; }));
    // The extra wait lets a late hand-over of a stream for the 404 show up before the null check.
    RunLoopFor(std::chrono::milliseconds(200));
    EXPECT_EQ(context.GetDownloadStream(), nullptr);

    Notify(NotifyOpenDownload, "a.dll");
    ASSERT_TRUE(RunLoopUntil([&context] { return context.GetDownloadStream() != nullptr; }));
    wxInputStream* stream = context.GetDownloadStream();
    char body[64] = {};
    stream->Read(body, sizeof body - 1);
    EXPECT_EQ(std::string(body, stream->LastRead()), "content of a");

    // A second request while the worker holds a stream changes the label only.
    Notify(NotifyOpenDownload, "a.dll");
    RunLoopFor(std::chrono::milliseconds(100));
    // The stream is the same object, so the second open neither replaced nor reopened it.
    EXPECT_EQ(context.GetDownloadStream(), stream);
    // Clears the held stream so the context does not keep it past this test.
    context.SetDownloadStream(nullptr);
}

TEST_F(VornFrameTest, OpenThatGetsNoStatusNeitherBlocksNorPilesUp)
{
    // Declared before the server, which waits for its handlers as it goes.
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    std::atomic<int> requests(0);
    LocalServer server;
    server.Server().Get("/silent.dll", [&](const httplib::Request&, httplib::Response& res) {
        ++requests;
        std::unique_lock<std::mutex> lock(mutex);
        // The handler sends no status until released, or for up to 30 seconds, so the window's
        // open wait has to expire on its own.
        released.wait_for(lock, std::chrono::seconds(30), [&release] { return release; });
        res.set_content("late", "application/octet-stream");
    });
    UpdaterSettings settings = FastSettings(wxString());
    // The window abandons an open after one second without a status.
    settings.pacing.openWaitMs = 1000;
    InstallUpdaterSettings(settings);
    UpdateContext& context = m_frame->GetContext();
    context.m_plan.names = {"silent.dll"};
    context.m_plan.url["silent.dll"] = wxString(server.Url("/silent.dll"));

    // The window answers at once, and a request repeated while the open is
    // under way is ignored.
    Notify(NotifyOpenDownload, "silent.dll");
    Notify(NotifyOpenDownload, "silent.dll");
    ASSERT_TRUE(RunLoopUntil([&requests] { return requests > 0; }));
    // 300 ms gives a second request time to reach the server if the repeated notification were not
    // ignored.
    RunLoopFor(std::chrono::milliseconds(300));
    EXPECT_EQ(requests, 1);
    // No status within the wait: no stream, and the next request opens anew.
    RunLoopFor(std::chrono::milliseconds(1000));
    EXPECT_EQ(context.GetDownloadStream(), nullptr);
    Notify(NotifyOpenDownload, "silent.dll");
    // A second request arriving proves the abandoned open no longer blocks new ones.
    EXPECT_TRUE(RunLoopUntil([&requests] { return requests == 2; }));
    {
        // Releasing under the lock lets the blocked handlers return, so the server, which is
        // destroyed before these locals, does not wait out the 30 seconds.
        std::lock_guard<std::mutex> lock(mutex);
        release = true;
        released.notify_all();
    }
}

TEST_F(VornFrameTest, PartialFailureIsToldBeforeTheMainProgramStarts)
{
    const wxString marker = MainProgramLeavingMarker();
    // A failed run makes the restart notification show the partial-failure box before starting the
    // main program.
    m_frame->GetContext().SetRunFailed(true);

    // Starting at true makes the check fail if the box is never shown.
    bool startedBeforeTheBox = true;
    MessageBoxAnswerer answerer([&] { startedBeforeTheBox = wxFileName::FileExists(marker); });
    Notify(NotifyRestart, L"完成");
    EXPECT_EQ(answerer.m_messages, std::vector<wxString>{L"Message: 部分文件更新失败"});
    EXPECT_FALSE(startedBeforeTheBox);
    EXPECT_TRUE(RunLoopUntil([&] { return wxFileName::FileExists(marker); }));
    EXPECT_TRUE(WindowGone());
}

TEST_F(VornFrameTest, ClosingAfterTheMainProgramWasAskedToQuitStartsItAgain)
{
    const wxString marker = MainProgramLeavingMarker();

    // No main program is running here, so the request finds it already closed, and closing the
    // window must then start it again.
    Notify(NotifyCloseMain, L"检测到更新正在关闭Ravelto。。");
    ASSERT_TRUE(m_frame->GetContext().IsMainClosed());
    m_frame->Close();
    EXPECT_TRUE(RunLoopUntil([&] { return wxFileName::FileExists(marker); }));
    EXPECT_TRUE(WindowGone());
}

TEST_F(VornFrameTest, ClosingBeforeTheMainProgramWasAskedStartsNothing)
{
    const wxString marker = MainProgramLeavingMarker();

    // The main program was never asked to quit, so closing must not start it; the later 300 ms
    // wait gives a wrong start time to appear.
    m_frame->Close();
    EXPECT_TRUE(WindowGone());
    RunLoopFor(std::chrono::milliseconds(300));
    EXPECT_FALSE(wxFileName::FileExists(marker));
}

TEST_F(VornFrameTest, CloseMainAsksTheMainProgramToQuitAndPollsUntilItIsGone)
{
    UpdateContext& context = m_frame->GetContext();
    {
        // The braces end the process object before fixture teardown. The frame is asked to close
        // it while it is still listed, so IsMainClosed stays false until a poll sees it gone.
        FakeMainProcess main(m_folder.Path(), MainProgramName);
        Notify(NotifyCloseMain, L"检测到更新正在关闭Ravelto。。");
        EXPECT_EQ(Label(), wxString(L"检测到更新正在关闭Ravelto。。"));
        EXPECT_FALSE(context.IsMainClosed()) << "the process was still listed when it was asked";
        EXPECT_TRUE(main.WaitForExit(std::chrono::seconds(5))) << "the quit request never arrived";
        // The poll rechecks the process list; its text is not examined by this test.
        Notify(NotifyPollMain, "x");
        EXPECT_TRUE(context.IsMainClosed());
    }
}

TEST_F(VornFrameTest, RestartStartsTheMainProgramFromAFolderWithBlanksAndCloses)
{
    // A folder name with a blank checks that the start path survives the space. The script writes
    // its working directory, so a match proves the program ran from its own folder.
    ProgramFolder = m_folder.Sub("with blanks");
    const wxString marker = m_folder.Sub("started");
    const wxString script =
        m_folder.Write("with blanks/" + MainProgramName, "#!/bin/sh\npwd > '" + marker.utf8_string() + "'\n");
    ASSERT_TRUE(wxFileName(script).SetPermissions(wxPOSIX_USER_READ | wxPOSIX_USER_WRITE | wxPOSIX_USER_EXECUTE));

    Notify(NotifyRestart, L"完成");
    EXPECT_TRUE(RunLoopUntil([&] { return ReadFileBytes(marker) == ProgramFolder.utf8_string() + "\n"; }))
        << "the main program did not run in its own folder";
    EXPECT_TRUE(WindowGone()) << "the window did not close";
}

struct ButtonCase
{
    const char* name;
    // The service's answer; null for no service at all.
    const char* body;
    std::vector<wxString> messages;
    bool buttonShown;
    const wchar_t* label;
};

TEST_F(VornFrameTest, ButtonOutcomes)
{
    // "refused" points at port 1 on the loopback address, where nothing answers, to get a
    // connection error instead of an answer.
    const ButtonCase cases[] = {
        {"up to date", "0", {}, false, L"已是最新版本 不需要更新"},
        {"refused", nullptr, {L"Message: 网络连接错误"}, false, L"文件名称"},
        // The check announces itself with "文件名称" before it reads the answer.
        {"not JSON", "<html>busy</html>", {L"Message: 更新数据无效"}, true, L"文件名称文件名称"},
        {"nothing newer",
         R"({"CurrentVersion":{"status":0},"LastVersion":{"status":0}})",
         {},
         true,
         L"已是最新版本 不需要更新"},
    };
    for (const ButtonCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_frame->GetFileLabel()->SetLabel(L"文件名称");
        m_frame->GetButton()->Show();
        std::vector<std::string> requests;
        LocalServer server;
        server.Server().Get(R"(/Down/swupdate/t/pc/v/(.*))", [&](const httplib::Request& req, httplib::Response& res) {
            requests.push_back(req.matches[1]);
            res.set_content(c.body ? c.body : "", "text/plain");
        });
        // Cases with a body use the local server; the null case gets the unreachable address.
        const wxString host = c.body ? wxString(server.HostPort()) : wxString("127.0.0.1:1");
        InstallUpdaterSettings(FastSettings(host));

        MessageBoxAnswerer answerer;
        PressButton();
        EXPECT_EQ(answerer.m_messages, c.messages);
        EXPECT_EQ(m_frame->GetButton()->IsShown(), c.buttonShown);
        EXPECT_EQ(Label(), wxString(c.label));
        if (c.body)
        {
            // A first check creates the store, whose version is "0".
            EXPECT_EQ(requests, std::vector<std::string>{"0"});
        }
    }
}

// With a public key configured, answers without a matching signature are refused before anything
// is read or planned.
TEST_F(VornFrameTest, ButtonWithAKeyRefusesAnswersWithoutTheirSignature)
{
    // "0" would freeze updates; the other would plan a whole version.
    for (const char* body : {"0", R"({"LastVersion":{"status":1,"name":"R","version":"2","data":[]}})"})
    {
        SCOPED_TRACE(body);
        m_frame->GetFileLabel()->SetLabel(L"文件名称");
        m_frame->GetButton()->Show();
        std::vector<std::string> requests;
        LocalServer server;
        server.Server().Get(R"(/Down/swupdate/t/pc/(.*))", [&](const httplib::Request& req, httplib::Response& res) {
            requests.push_back(req.matches[1]);
            if (requests.back() == "v/0")
                res.set_content(body, "application/json");
            else
                res.status = 404;
        });
        UpdaterSettings settings = FastSettings(server.HostPort());
        settings.publicKeys = {"11qYAYKxCrfVS/7TyWQHOg7hcvPapiMlrwIaaPcHURo="};
        InstallUpdaterSettings(settings);

        MessageBoxAnswerer answerer;
        PressButton();
        EXPECT_EQ(answerer.m_messages, std::vector<wxString>{L"Message: 更新数据签名无效"});
        EXPECT_TRUE(m_frame->GetButton()->IsShown());
        EXPECT_EQ(Label(), L"文件名称") << "the answer was read";
        EXPECT_EQ(m_frame->GetContext().CountWorkers(), 0u);
        // The signature is requested after the version answer; its 404 leads to the refusal.
        EXPECT_EQ(requests, (std::vector<std::string>{"v/0", "s/0"}));
    }
}

TEST_F(VornFrameTest, ButtonWithoutServiceHostSaysSoAndComesBack)
{
    MessageBoxAnswerer answerer;
    PressButton();
    EXPECT_EQ(answerer.m_messages, std::vector<wxString>{L"Message: 未配置更新服务器"});
    EXPECT_TRUE(m_frame->GetButton()->IsShown());
}

TEST_F(VornFrameTest, ClosingDuringAnUpdateStopsTheWorkerAndRecordsNothing)
{
    LocalServer server;
    server.Server().Get(R"(/Down/swupdate/t/pc/v/(.*))", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(
            R"({"LastVersion":{"status":1,"name":"N","version":"2.0","data":[)"
            R"({"name":"a.dll","size":"1","url":"http://127.0.0.1:1/a","hash":"00","thisversion":"2.0","usepath":"\\"}]}})",
            "application/json");
    });
    // Polls far enough apart that the window keeps up with the quit requests,
    // each of which waits for the main program a while.
    UpdaterSettings settings = FastSettings(server.HostPort());
    // pollMs of 200 is the spacing the comment above describes.
    settings.pacing.pollMs = 200;
    InstallUpdaterSettings(settings);
    // A main program that does not quit keeps the worker waiting.
    FakeMainProcess main(m_folder.Path(), MainProgramName, 60);

    PressButton();
    // The button started exactly one worker, which is still waiting when Close is called.
    ASSERT_EQ(m_frame->GetContext().CountWorkers(), 1u);
    RunLoopFor(std::chrono::milliseconds(100));
    m_frame->Close();
    // The count is already 0 right after Close, so closing stops the worker before it returns.
    EXPECT_EQ(m_frame->GetContext().CountWorkers(), 0u);
    EXPECT_TRUE(WindowGone());
    // An empty result means the update recorded nothing in the users file.
    EXPECT_EQ(ReadFileBytes(m_folder.Sub("Users/Users.xml")), "");
    EXPECT_TRUE(main.IsRunning()) << "only asked to quit, never forced";
}
} // namespace
