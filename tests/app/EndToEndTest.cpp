// The installed updater as a real process on the X server, its button
// pressed with the pointer where the skin puts it, against ravelto-publish
// on loopback and the sample main program.
#include "EndToEndFixture.h"
#include "LocalServer.h"
#include "TestSupport.h"

#include "update/Fingerprint.h"
#include "update/SigningKey.h"

#include <gtest/gtest.h>

#include <wx/filename.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>
#include <thread>

namespace
{
std::string Noise(std::size_t size, unsigned seed)
{
    std::mt19937 generator(seed);
    std::string bytes(size, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(generator());
    return bytes;
}

// A file as releases 1.0 and 2.0 have it (none: not in that release). The
// main program itself, in both, is unchanged.
struct ReleasedFile
{
    std::string path;
    std::optional<std::string> old;
    std::optional<std::string> newer;
};

const std::vector<ReleasedFile>& ReleasedFiles()
{
    static const std::vector<ReleasedFile> files = {
        // Replaced; the main program shows what it says.
        {"version.txt", std::string("1.0\n"), std::string("2.0\n")},
        // Replaced in a subfolder, over many chunks.
        {"sounds/ring.pak", Noise(60000, 1), Noise(70001, 2)},
        {"legacy.dll", Noise(5000, 3), std::nullopt},
        // Added, in a folder that did not exist.
        {"themes/night/theme.ini", std::nullopt, std::string("[theme]\nname=Night\n")},
        {"readme.txt", std::string("Ravelto: ringtones\n"), std::string("Ravelto: ringtones\n")},
    };
    return files;
}

ReleaseFiles Release(std::optional<std::string> ReleasedFile::*which)
{
    ReleaseFiles files;
    for (const ReleasedFile& file : ReleasedFiles())
    {
        if (file.*which)
            files[file.path] = *(file.*which);
    }
    return files;
}

class EndToEndTest : public testing::Test
{
protected:
    EndToEndTest()
        : m_button(ShippedSkinControl("Buttons", "button_up"))
    {
    }

    // The two releases, served; the installation holds 1.0.
    void ServeReleases(const std::vector<std::string>& options = {})
    {
        m_store.Add("1.0", "Ravelto 1.0", Release(&ReleasedFile::old));
        m_store.Add("2.0", "Ravelto 2.0", Release(&ReleasedFile::newer));
        m_service = std::make_unique<PublishService>(m_store, options);
        m_installation.Put(Release(&ReleasedFile::old));
        m_installation.UseService(m_service->HostPort());
    }

    // The same, signed with a fresh key; the installation requires it.
    // Returns the public key.
    std::string ServeSignedReleases()
    {
        SigningKey key;
        std::string error;
        const std::string pem = m_keys.Sub("publisher.pem").utf8_string();
        EXPECT_TRUE(key.Generate() && key.WritePem(pem, error)) << error;
        ServeReleases({"--signing-key", pem, "--expires-in", "1"});
        m_installation.UseService(m_service->HostPort(), key.PublicKeyText());
        return key.PublicKeyText();
    }

    // Presses the button with the main program of 1.0 running and checks
    // the whole update to 2.0, through to the main program started again.
    void PressAndExpectTheUpdate()
    {
        m_installation.RecordVersion("Ravelto 1.0", "1.0");
        // Kept files are not fetched again, so they stay the very same files.
        const unsigned long long keptMain = FileIdentity(m_installation.Path("Ravelto.exe"));
        const unsigned long long keptReadme = FileIdentity(m_installation.Path("readme.txt"));

        ASSERT_NE(StartMainAndPressTheButton(), 0u);
        ChildProcess& main = *m_main;
        const std::string mainPid = std::to_string(main.Pid());
        EXPECT_EQ(main.ReadLine(Patience), "Ravelto.exe 1.0 quitting on SIGTERM, pid " + mainPid);
        EXPECT_EQ(main.Wait(Patience), 0);
        int status = -1;
        ASSERT_TRUE(m_updater->WaitForEnd(&status)) << "the updater has not ended";
        EXPECT_EQ(status, 0);

        for (const ReleasedFile& file : ReleasedFiles())
        {
            const wxString path = m_installation.Path(wxString::FromUTF8(file.path));
            if (file.newer)
                EXPECT_TRUE(ReadFileBytes(path) == *file.newer) << file.path << " does not hold the file of 2.0";
            else
                EXPECT_FALSE(wxFileName::Exists(path)) << file.path << " is still there";
        }
        EXPECT_EQ(FileIdentity(m_installation.Path("Ravelto.exe")), keptMain);
        EXPECT_EQ(FileIdentity(m_installation.Path("readme.txt")), keptReadme);
        EXPECT_EQ(ReadFileBytes(m_installation.Path("Users/Users.xml")), UsersXml("Ravelto 2.0", "2.0"));

        // Started again by the updater, from the installation, now at 2.0.
        std::vector<pid_t> restarted;
        EXPECT_TRUE(RunLoopUntil([&] { return !(restarted = ProcessesRunning(m_installation.MainProgram())).empty(); },
                                 Patience));
        ASSERT_EQ(restarted.size(), 1u);
        EXPECT_NE(std::to_string(restarted.front()), mainPid);
        EXPECT_TRUE(
            RunLoopUntil([&] { return !ShownWindows(restarted.front(), "^Ravelto 2\\.0$").empty(); }, Patience));
    }

    // The updater's window once it shows the button; 0 when it does not.
    WindowId StartUpdater()
    {
        m_updater = std::make_unique<UpdaterProcess>(m_installation, m_home.Path());
        const WindowId window = m_updater->WaitForWindow();
        // Mapped comes before painted.
        if (window == 0 || !RunLoopUntil([&] { return ButtonShown(window); }, Patience))
            return 0;
        EXPECT_EQ(wxString::FromUTF8(WindowTitle(window)), L"Ravelto升级程序");
        return window;
    }

    // Starts the main program of 1.0, then the updater, and presses its
    // button. The updater's window; 0 (the test failed) when any step failed.
    WindowId StartMainAndPressTheButton()
    {
        m_main = std::make_unique<ChildProcess>(std::vector<std::string>{m_installation.MainProgram()});
        const std::string running = "Ravelto.exe 1.0 running, pid " + std::to_string(m_main->Pid());
        if (m_main->ReadLine(Patience) != running)
        {
            ADD_FAILURE() << "the main program did not say: " << running;
            return 0;
        }
        const WindowId window = StartUpdater();
        if (window == 0 || !ClickInWindow(window, m_button.rect))
        {
            ADD_FAILURE() << "no window with the button, or the click failed";
            return 0;
        }
        return window;
    }

    // Whether the screen shows one of the button's images at its place.
    bool ButtonShown(WindowId window) const
    {
        const wxImage screen = CaptureWindow(window);
        for (const auto& image : m_button.images)
        {
            if (ShareShown(screen, m_button.rect, image.second) > 0.9)
                return true;
        }
        return false;
    }

    // Where the updater's per-user lock lives: this test's alone.
    TempDir m_home;
    TempDir m_keys;
    SkinnedControl m_button;
    ReleaseStoreFolder m_store;
    std::unique_ptr<PublishService> m_service;
    Installation m_installation;
    std::unique_ptr<ChildProcess> m_main;
    std::unique_ptr<UpdaterProcess> m_updater;
};

const char* NameOf(Installation::SkinPackage package)
{
    return package == Installation::SkinPackage::Missing ? "Absent" : "NotAnArchive";
}

class MissingSkinTest : public testing::TestWithParam<Installation::SkinPackage>
{
protected:
    TempDir m_home;
};
} // namespace

// Names the cases in the test output.
void PrintTo(Installation::SkinPackage package, std::ostream* out)
{
    *out << NameOf(package);
}

TEST_F(EndToEndTest, ButtonUpdatesTheInstallationAndStartsTheMainProgramAgain)
{
    ServeReleases();
    PressAndExpectTheUpdate();
}

TEST_F(EndToEndTest, SignedUpdateSucceeds)
{
    ServeSignedReleases();
    PressAndExpectTheUpdate();
}

TEST_F(EndToEndTest, UpToDateInstallationShowsTheLabelAndNoButton)
{
    ServeReleases();
    m_installation.RecordVersion("Ravelto 2.0", "2.0");
    const SkinnedControl gauge = ShippedSkinControl("Gauges", "label_gauge");
    const wxImage body = ShippedFrameBody();
    // The label's line, from where the window puts it to the right edge of the gauge.
    const wxRect labelLine(50, 130, gauge.rect.GetRight() - 50, 20);

    // Full: the fill image over the whole gauge.
    const wxImage fullGauge = gauge.images.at("background")
                                  .Scale(gauge.rect.width + 1, gauge.rect.height)
                                  .GetSubImage(wxRect(wxPoint(0, 0), gauge.rect.GetSize()));

    const WindowId window = StartUpdater();
    ASSERT_NE(window, 0u) << "no window with the button";
    const wxImage first = CaptureWindow(window);
    ASSERT_LT(ShareShown(first, gauge.rect, fullGauge), 0.5) << "the gauge starts full";
    const int firstLabel = InkExtent(first, labelLine, body);
    ASSERT_GT(firstLabel, 0);
    ASSERT_TRUE(ClickInWindow(window, m_button.rect));

    EXPECT_TRUE(RunLoopUntil([&] { return ShareShown(CaptureWindow(window), gauge.rect, fullGauge) > 0.9; }, Patience));
    EXPECT_FALSE(ButtonShown(window));
    // "已是最新版本 不需要更新" runs much further than "文件名称".
    EXPECT_GT(InkExtent(CaptureWindow(window), labelLine, body), 2 * firstLabel);
    EXPECT_TRUE(m_updater->WaitForDialogs(0).empty());
    EXPECT_TRUE(m_updater->Running());
    EXPECT_EQ(ReadFileBytes(m_installation.Path("Users/Users.xml")), UsersXml("Ravelto 2.0", "2.0"));
}

TEST_F(EndToEndTest, UnreachableServiceShowsTheNetworkErrorBoxAndKeepsTheButtonHidden)
{
    m_installation.RecordVersion("Ravelto 1.0", "1.0");
    m_installation.UseService(UnusedLoopbackHostPort());

    const WindowId window = StartUpdater();
    ASSERT_NE(window, 0u) << "no window with the button";
    ASSERT_TRUE(ClickInWindow(window, m_button.rect));

    const std::vector<WindowId> boxes = m_updater->WaitForDialogs(1);
    ASSERT_EQ(boxes.size(), 1u) << "no message box, or more than one";
    ASSERT_TRUE(PressReturn(boxes.front()));
    EXPECT_TRUE(m_updater->WaitForDialogs(0).empty());
    // A missing host or a bad answer would bring the button back; the
    // network error leaves it hidden.
    RunLoopFor(std::chrono::milliseconds(300));
    EXPECT_FALSE(ButtonShown(window));
    EXPECT_TRUE(m_updater->Running());
}

TEST_F(EndToEndTest, SecondStartBySameUserEndsAtOnceAndLeavesTheFirstAlone)
{
    m_installation.UseService(UnusedLoopbackHostPort());
    const WindowId window = StartUpdater();
    ASSERT_NE(window, 0u) << "no window with the button";

    UpdaterProcess second(m_installation, m_home.Path());
    EXPECT_TRUE(second.WaitForEnd());
    EXPECT_TRUE(m_updater->Running());
    EXPECT_EQ(ShownWindows(m_updater->Pid()), std::vector<WindowId>{window});
    EXPECT_TRUE(ButtonShown(window));
}

// An answer of release 2.0 that lists one file, sounds/ring.pak.
std::string RingAnswer(const std::string& url, const std::string& size, const std::string& hash)
{
    return R"({"LastVersion":{"status":1,"name":"Ravelto 2.0","version":"2.0","data":[{"name":"ring.pak","size":")" +
           size + R"(","url":")" + url + R"(","hash":")" + hash + R"(","thisversion":"2.0","usepath":"\\sounds\\"}]}})";
}

// A file that arrives but is not what the manifest says: the user is told
// in a box before the main program starts again on the old files.
TEST_F(EndToEndTest, PartialFailureShowsItsBoxThenRestartsTheMainProgram)
{
    LocalServer server;
    server.Server().Get("/ring.pak", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("not the ring", "application/octet-stream");
    });
    server.Server().Get(R"(/Down/swupdate/t/pc/v/(.*))", [&server](const httplib::Request&, httplib::Response& res) {
        res.set_content(RingAnswer(server.Url("/ring.pak"), "12", "00"), "application/json");
    });
    m_installation.Put(Release(&ReleasedFile::old));
    m_installation.RecordVersion("Ravelto 1.0", "1.0");
    m_installation.UseService(server.HostPort());

    const WindowId window = StartUpdater();
    ASSERT_NE(window, 0u) << "no window with the button";
    ASSERT_TRUE(ClickInWindow(window, m_button.rect));
    const std::vector<WindowId> boxes = m_updater->WaitForDialogs(1);
    ASSERT_EQ(boxes.size(), 1u) << "no message box, or more than one";
    EXPECT_TRUE(ProcessesRunning(m_installation.MainProgram()).empty()) << "started before the user was told";
    ASSERT_TRUE(PressReturn(boxes.front()));

    int status = -1;
    ASSERT_TRUE(m_updater->WaitForEnd(&status));
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(ReadFileBytes(m_installation.Path("sounds/ring.pak")) == *ReleasedFiles()[1].old);
    EXPECT_EQ(ReadFileBytes(m_installation.Path("Users/Users.xml")), UsersXml("Ravelto 1.0", "1.0"));
    EXPECT_TRUE(RunLoopUntil([&] { return !ProcessesRunning(m_installation.MainProgram()).empty(); }, Patience));
}

// A service whose file never comes: the close box still ends the updater
// at once, and the main program, asked to quit, is started again. How long
// the close took is printed as a figure, not checked.
TEST_F(EndToEndTest, CloseBoxDuringAStalledDownloadEndsTheUpdaterAndRestartsTheMainProgram)
{
    // Each round's stalls end with the round, so that they do not keep the
    // server's threads from the next round's updater.
    std::atomic<int> round(0);
    std::atomic<int> fileRequests(0);
    const auto hold = [&round] {
        const int mine = round;
        for (int i = 0; i < 3000 && round == mine; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    };
    LocalServer server;
    server.Server().Get("/before-status", [&](const httplib::Request&, httplib::Response& res) {
        ++fileRequests;
        hold();
        res.status = 503;
    });
    server.Server().Get("/mid-body", [&](const httplib::Request&, httplib::Response& res) {
        ++fileRequests;
        res.set_chunked_content_provider("application/octet-stream", [&](size_t, httplib::DataSink& sink) {
            sink.write(std::string(1000, 'm').data(), 1000);
            hold();
            return false;
        });
    });
    std::string stalledPath;
    server.Server().Get(R"(/Down/swupdate/t/pc/v/(.*))", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(RingAnswer(server.Url(stalledPath), "100000", "00"), "application/json");
    });
    m_installation.Put(Release(&ReleasedFile::old));
    m_installation.RecordVersion("Ravelto 1.0", "1.0");
    m_installation.UseService(server.HostPort());
    // The shipped skin's close box, in window coordinates.
    const wxRect closeBox(402, 9, 30, 26);

    for (const char* path : {"/before-status", "/mid-body"})
    {
        SCOPED_TRACE(path);
        stalledPath = path;
        fileRequests = 0;
        const WindowId window = StartUpdater();
        ASSERT_NE(window, 0u) << "no window with the button";
        ASSERT_TRUE(ClickInWindow(window, m_button.rect));
        ASSERT_TRUE(RunLoopUntil([&] { return fileRequests > 0; }, Patience));
        // Well inside the stall: past the open's wait for a status.
        RunLoopFor(std::chrono::milliseconds(1500));

        const auto click = std::chrono::steady_clock::now();
        ASSERT_TRUE(ClickInWindow(window, closeBox));
        int status = -1;
        ASSERT_TRUE(m_updater->WaitForEnd(&status)) << "the close box did not end the updater";
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - click).count();
        std::printf("close-to-exit, stalled %s: %.0f ms\n", path, ms);
        EXPECT_EQ(status, 0);
        EXPECT_TRUE(ReadFileBytes(m_installation.Path("sounds/ring.pak")) == *ReleasedFiles()[1].old);
        EXPECT_EQ(ReadFileBytes(m_installation.Path("Users/Users.xml")), UsersXml("Ravelto 1.0", "1.0"));
        EXPECT_TRUE(RunLoopUntil([&] { return !ProcessesRunning(m_installation.MainProgram()).empty(); }, Patience))
            << "the main program was not started again";
        ++round;
    }
}

TEST_P(MissingSkinTest, ShowsTheSkinBoxInsteadOfTheWindowAndEnds)
{
    Installation installation(GetParam());
    installation.UseService(UnusedLoopbackHostPort());
    UpdaterProcess updater(installation, m_home.Path());

    // The skin loader's own error, from the toolkit's log, over the box.
    std::vector<WindowId> boxes = updater.WaitForDialogs(2);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(ShownWindows(updater.Pid()).size(), 2u) << "a window besides the two boxes";
    const auto logBox = std::find_if(boxes.begin(), boxes.end(),
                                     [](WindowId box) { return wxString(WindowTitle(box)).EndsWith(" Error"); });
    ASSERT_NE(logBox, boxes.end());
    ASSERT_TRUE(PressReturn(*logBox));
    boxes.erase(logBox);

    EXPECT_EQ(updater.WaitForDialogs(1), boxes);
    EXPECT_TRUE(updater.Running()) << "ended before the box was answered";
    ASSERT_TRUE(PressReturn(boxes.front()));
    EXPECT_TRUE(updater.WaitForEnd());
}

INSTANTIATE_TEST_SUITE_P(Packages, MissingSkinTest,
                         testing::Values(Installation::SkinPackage::Missing, Installation::SkinPackage::Broken),
                         [](const testing::TestParamInfo<Installation::SkinPackage>& testInfo) {
                             return std::string(NameOf(testInfo.param));
                         });

namespace
{
// Every file of a folder below it, with its bytes.
std::map<std::string, std::string> FolderContent(const wxString& folder)
{
    namespace fs = std::filesystem;
    std::map<std::string, std::string> files;
    const fs::path root(folder.utf8_string());
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root))
    {
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), root).string()] = ReadFileBytes(wxString::FromUTF8(entry.path().string()));
    }
    return files;
}

// What a man in the middle writes into the answer.
struct Forgery
{
    const char* name;
    std::function<std::string(const std::string&)> rewrite;
};

// Another hash for the main program in the newest version's list: without
// the signature the updater would fetch and install a file of the
// attacker's choosing.
std::string ForgeMainProgramHash(const std::string& answer)
{
    std::string forged = answer;
    const std::string genuine = Fingerprint::OfFile(RAVELTO_SAMPLE_MAIN);
    const std::string::size_type at = forged.rfind(genuine);
    if (at != std::string::npos)
        forged.replace(at, genuine.size(), Fingerprint::OfBytes("not the main program"));
    return forged;
}

// "Up to date": updates frozen.
std::string ForgeUpToDate(const std::string&)
{
    return "0";
}

class ForgedAnswerTest : public EndToEndTest, public testing::WithParamInterface<Forgery>
{
};

void PrintTo(const Forgery& forgery, std::ostream* out)
{
    *out << forgery.name;
}
} // namespace

TEST_P(ForgedAnswerTest, IsRefusedWithOneBoxAndChangesNothing)
{
    const std::string publicKey = ServeSignedReleases();
    m_installation.RecordVersion("Ravelto 1.0", "1.0");
    RewritingProxy proxy(m_service->HostPort(), GetParam().rewrite);
    m_installation.UseService(proxy.HostPort(), publicKey);
    const std::map<std::string, std::string> before = FolderContent(m_installation.Path(""));

    const WindowId window = StartMainAndPressTheButton();
    ASSERT_NE(window, 0u);

    const std::vector<WindowId> boxes = m_updater->WaitForDialogs(1);
    ASSERT_EQ(boxes.size(), 1u) << "no message box, or more than one";
    // Its text is the window test's to read; here the proxy's counts and the
    // button that comes back tell this box from the network error's.
    EXPECT_EQ(proxy.Rewritten(), 1);
    EXPECT_EQ(proxy.SignatureRequests(), 1);
    ASSERT_TRUE(PressReturn(boxes.front()));
    EXPECT_TRUE(m_updater->WaitForDialogs(0).empty());
    // Unlike a network error, a refused answer gives the button back.
    EXPECT_TRUE(RunLoopUntil([&] { return ButtonShown(window); }, Patience));

    EXPECT_EQ(m_main->ReadLine(std::chrono::milliseconds(500)), "") << "the main program was asked to quit";
    EXPECT_EQ(ProcessesRunning(m_installation.MainProgram()), std::vector<pid_t>{m_main->Pid()});
    EXPECT_TRUE(m_updater->Running());
    EXPECT_TRUE(FolderContent(m_installation.Path("")) == before) << "the installation changed";
}

INSTANTIATE_TEST_SUITE_P(Proxy, ForgedAnswerTest,
                         testing::Values(Forgery{"MainProgramHash", ForgeMainProgramHash},
                                         Forgery{"UpToDate", ForgeUpToDate}),
                         [](const testing::TestParamInfo<Forgery>& testInfo) {
                             return std::string(testInfo.param.name);
                         });

TEST(HostileSkinTest, OverfilledGridShowsTheWindowAndOnlyTheLayoutsOwnError)
{
    TempDir home;
    Installation installation(Installation::SkinPackage::OverfilledGrid);
    installation.UseService(UnusedLoopbackHostPort());
    UpdaterProcess updater(installation, home.Path());

    // The builder refuses the grid in the toolkit's log; nothing asserts,
    // so no other box comes up.
    const std::vector<WindowId> boxes = updater.WaitForDialogs(1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(wxString(WindowTitle(boxes.front())).EndsWith(" Error"));
    EXPECT_EQ(ShownWindows(updater.Pid()).size(), 2u) << "the update window beside the log box";
    ASSERT_TRUE(PressReturn(boxes.front()));
    EXPECT_NE(updater.WaitForWindow(), 0u) << "the update window stays";
    EXPECT_TRUE(updater.Running());
}
