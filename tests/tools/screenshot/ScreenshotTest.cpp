// ravelto-screenshot run as a real process against windows of this test on
// the X server, with the pixels of its PNG read back.
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/image.h>
#include <wx/utils.h>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <memory>

#include "ChildProcess.h"
#include "TempDir.h"
#include "TestSupport.h"

namespace
{
const wxColour Red(200, 30, 60);
const wxColour Blue(20, 60, 210);

// A plain borderless window filled with one colour.
wxFrame* ColouredWindow(const wxColour& colour, const wxPoint& pos, const wxSize& size)
{
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "shot", pos, size, wxBORDER_NONE | wxFRAME_NO_TASKBAR);
    frame->SetBackgroundColour(colour);
    frame->Show();
    return frame;
}

unsigned long XidOf(wxFrame* frame)
{
    return GDK_WINDOW_XID(gtk_widget_get_window(frame->GetHandle()));
}

bool HasColour(const wxImage& image, int x, int y, const wxColour& colour)
{
    return image.GetRed(x, y) == colour.Red() && image.GetGreen(x, y) == colour.Green() &&
           image.GetBlue(x, y) == colour.Blue();
}

class ScreenshotTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_below = ColouredWindow(Red, wxPoint(60, 60), wxSize(200, 120));
        m_above = ColouredWindow(Blue, wxPoint(100, 80), wxSize(80, 50));
        ASSERT_TRUE(RunLoopUntil([&] { return m_below->IsShownOnScreen() && m_above->IsShownOnScreen(); }));
        RunLoopFor(std::chrono::milliseconds(300));
    }

    void TearDown() override
    {
        m_above->Destroy();
        m_below->Destroy();
        RunLoopFor(std::chrono::milliseconds(50));
    }

    // Runs the tool for one window, or the whole screen; its exit code.
    int Shoot(const wxString& window = wxString())
    {
        const wxString program = RAVELTO_SCREENSHOT;
        const wxString out = Output();
        const wchar_t* argv[] = {program.wc_str(), out.wc_str(), window.empty() ? nullptr : window.wc_str(), nullptr};
        return static_cast<int>(wxExecute(argv, wxEXEC_SYNC | wxEXEC_NOEVENTS));
    }

    wxString Output() const { return m_folder.Sub("shot.png"); }
    wxImage Shot() const { return wxImage(Output(), wxBITMAP_TYPE_PNG); }
    static wxString Id(wxFrame* frame) { return wxString::Format("0x%lx", XidOf(frame)); }

    TempDir m_folder;
    wxFrame* m_below = nullptr;
    wxFrame* m_above = nullptr;
};
}

TEST_F(ScreenshotTest, WindowShotIsWhatTheUserSeesOfIt)
{
    ASSERT_EQ(Shoot(Id(m_below)), 0);
    const wxImage shot = Shot();
    ASSERT_TRUE(shot.IsOk());
    EXPECT_EQ(shot.GetSize(), m_below->GetSize());
    EXPECT_TRUE(HasColour(shot, 5, 5, Red));
    EXPECT_TRUE(HasColour(shot, 199, 119, Red));
    // The window above covers (40, 20) to (119, 69) of it.
    EXPECT_TRUE(HasColour(shot, 40, 20, Blue));
    EXPECT_TRUE(HasColour(shot, 119, 69, Blue));
    EXPECT_TRUE(HasColour(shot, 120, 70, Red));
}

TEST_F(ScreenshotTest, WithoutAWindowTheWholeScreen)
{
    ASSERT_EQ(Shoot(), 0);
    const wxImage shot = Shot();
    ASSERT_TRUE(shot.IsOk());
    EXPECT_EQ(shot.GetSize(), wxGetDisplaySize());
    EXPECT_TRUE(HasColour(shot, 60, 60, Red));
    EXPECT_TRUE(HasColour(shot, 100, 80, Blue));
    EXPECT_TRUE(HasColour(shot, 259, 179, Red));
}

TEST_F(ScreenshotTest, RefusesWhatItCannotShootAndWritesNothing)
{
    m_above->Hide();
    RunLoopFor(std::chrono::milliseconds(100));
    const struct
    {
        const char* what;
        wxString window;
        int exitCode;
    } cases[] = {
        {"hidden window", Id(m_above), 1},
        {"no such window", "0x7ffffff", 1},
        {"not a number", "window", 2},
        {"zero", "0", 2},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Shoot(c.window), c.exitCode) << c.what;
        EXPECT_FALSE(wxFileExists(Output())) << c.what;
    }
}

TEST_F(ScreenshotTest, WaitsUntilThePictureHasChangedAndSettled)
{
    const std::string program = RAVELTO_SCREENSHOT;
    const std::string id = Id(m_below).ToStdString();
    const wxString before = m_folder.Sub("before.png");
    ASSERT_EQ(RunProgram({program, before.ToStdString(), id}), 0);

    ChildProcess waiting({program, "--changed-from", before.ToStdString(), Output().ToStdString(), id});
    RunLoopFor(std::chrono::milliseconds(400));
    const wxColour green(30, 180, 70);
    m_below->SetBackgroundColour(green);
    m_below->Refresh();
    RunLoopFor(std::chrono::milliseconds(300));
    ASSERT_EQ(waiting.Wait(std::chrono::seconds(10)), 0) << waiting.Errors();
    EXPECT_TRUE(HasColour(Shot(), 5, 5, green));
}

TEST_F(ScreenshotTest, APictureOfOneColourNeverCountsAsSettled)
{
    std::string errors;
    EXPECT_EQ(RunProgram({RAVELTO_SCREENSHOT, "--settled", Output().ToStdString(), Id(m_above).ToStdString()}, &errors),
              1);
    EXPECT_NE(errors.find("did not settle"), std::string::npos) << errors;
    // The last look is kept all the same.
    EXPECT_TRUE(HasColour(Shot(), 5, 5, Blue));
}
