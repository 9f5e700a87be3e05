// The skinned frames on a real X server: dragging, the boxes, the frame
// menu, the title, the client area and the outline.
#include <gtest/gtest.h>
#include <wx/dcclient.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <chrono>
#include <functional>

#include "SkinFrameTestKit.h"
#include "SkinTestSupport.h"
#include "TestSupport.h"
#include "platform/WindowShape.h"
#include "skin/SkinButton.h"
#include "skin/SkinPanel.h"

using namespace std::chrono_literals;

namespace
{

// Dark body colour for the solid skins, so the white title and the red boxes can be told apart
// from it on the screen.
const wxColour BodyColour(30, 30, 30);
const wxColour TitleColour(255, 255, 255);
// Screen position of every simple frame shown here; the drag tests compare the frame's final
// position against it.
const wxPoint FramePos(100, 100);

// Each case shows a fresh frame with a title bar over its top 24 rows and a child panel covering
// (120,60) to (180,100), so the grip (150,80) lands on the panel; the mouse then goes down at the
// grip and travels (60,45) in two moves before the release.
TEST_F(SkinFrameTest, LeftDragMovesTheFrameOnceAtReleaseKeepingTheGripUnderTheMouse)
{
    const struct
    {
        const char* what;
        bool movable;
        wxPoint grip;
        bool moves;
    } cases[] = {
        {"title bar", false, wxPoint(50, 10), true},
        {"body of a fixed frame", false, wxPoint(50, 80), false},
        {"body of a movable frame", true, wxPoint(50, 80), true},
        {"child control of a movable frame", true, wxPoint(150, 80), false},
    };
    for (const auto& c : cases)
    {
        // Names the case in any failure message, since all cases share one body of expectations.
        SCOPED_TRACE(c.what);
        RecordingSimpleFrame* frame = ShowSimpleFrame(SolidImage(200, 120, BodyColour), FramePos);
        frame->SetTitleBar(wxRect(0, 0, 200, 24));
        frame->SetMovable(c.movable);
        // The panel is a child of the frame and goes with it when the frame is destroyed at the
        // end of the case.
        new wxSkinPanel(frame, wxID_ANY, wxPoint(120, 60), wxSize(60, 40));
        // Lets the panel appear before the mouse goes down, so a press on it reaches the panel and
        // not the frame.
        RunLoopFor(30ms);

        const wxPoint grip = frame->ClientToScreen(c.grip);
        const wxPoint target = grip + wxPoint(60, 45);
        MoveMouse(grip);
        PressLeft();
        // An intermediate move, so the drag arrives as more than one motion event, as a real drag
        // does.
        MoveMouse(grip + wxPoint(30, 20));
        MoveMouse(target);
        // The frame must stay still throughout the motion; only the release may move it.
        EXPECT_EQ(frame->GetPosition(), FramePos) << "nothing moves before the release";
        ReleaseLeft();

        if (c.moves)
        {
            // Polled because the move is a request to the X server and lands later; the grip's
            // client point mapping back to the target proves the frame moved by exactly the
            // mouse's travel.
            EXPECT_TRUE(RunLoopUntil([&] { return frame->ClientToScreen(c.grip) == target; }, 2s))
                << "the grip ends under the mouse; the frame is at " << frame->GetPosition().x << ","
                << frame->GetPosition().y;
            EXPECT_EQ(frame->GetPosition(), FramePos + wxPoint(60, 45));
            // The capture taken for the drag must be given back by the time the frame has moved.
            EXPECT_FALSE(frame->HasCapture());
        }
        else
        {
            // Gives a wrongly started move time to land before the position is checked.
            RunLoopFor(100ms);
            EXPECT_EQ(frame->GetScreenPosition(), FramePos);
        }
        frame->Destroy();
        // Parks the pointer far from the next case's frame, which appears at the same place.
        MoveMouse(wxPoint(1000, 740));
    }
}

// A press with no motion since the frame appeared must not be taken as a drag, whatever position
// the frame last saw for the mouse.
TEST_F(SkinFrameTest, PressAndReleaseWithoutMotionLeavesTheFrameInPlace)
{
    // The frame appears under a mouse that then never moves: it sees no
    // motion before the press.
    MoveMouse(FramePos + wxPoint(40, 8));
    RecordingSimpleFrame* frame = ShowSimpleFrame(SolidImage(200, 120, BodyColour), FramePos);
    frame->SetTitleBar(wxRect(0, 0, 200, 24));
    PressLeft();
    ReleaseLeft();
    RunLoopFor(100ms);
    EXPECT_EQ(frame->GetScreenPosition(), FramePos);
    EXPECT_FALSE(frame->HasCapture());
}

// Each box and the frame command it gives, clicked with the real mouse.
struct BoxCase
{
    // Case name shown by SCOPED_TRACE.
    const char* what;
    // The box setter, taken as a member function pointer and called with the frame, the box image
    // and its position.
    std::function<void(wxSkinFrameBase*, const wxImage&, const wxPoint&)> set;
    // The commands the recording frame should have noted, in order, after the box is clicked
    // twice.
    std::vector<std::string> afterTwoClicks;
};

// Closing is recorded and vetoed, so the frame stays and a second click closes again; iconize is
// recorded without effect, so it repeats; maximize flips the recorded state, so the second click
// unmaximizes.
TEST_F(SkinFrameTest, BoxClicksCloseThroughTheVetoablePathIconizeAndToggleMaximize)
{
    const BoxCase cases[] = {
        {"close", &wxSkinFrameBase::SetCloseBox, {"close vetoable", "close vetoable"}},
        {"minimize", &wxSkinFrameBase::SetMinimizeBox, {"iconize", "iconize"}},
        {"maximize", &wxSkinFrameBase::SetMaximizeBox, {"maximize", "unmaximize"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        RecordingSimpleFrame* frame = ShowSimpleFrame(SolidImage(200, 120, BodyColour), FramePos);
        // A 16x14 red box at (170,4) spans columns 170 to 185 and rows 4 to 17, so (178,10) is
        // inside it.
        c.set(frame, SolidImage(16, 14, wxColour(200, 0, 0)), wxPoint(170, 4));
        // Clicking before the box shows on the screen could miss it.
        ASSERT_TRUE(WaitForScreenPixel(frame, 178, 10, wxColour(200, 0, 0)));

        ClickAt(frame->ClientToScreen(wxPoint(178, 10)));
        ClickAt(frame->ClientToScreen(wxPoint(178, 10)));
        // Waits for both clicks to be handled before comparing the whole list.
        EXPECT_TRUE(RunLoopUntil([&] { return frame->m_calls.size() >= 2; }, 2s));
        EXPECT_EQ(frame->m_calls, c.afterTwoClicks);
        EXPECT_TRUE(frame->IsShown()) << "a vetoed close leaves the frame";
        frame->Destroy();
    }
}

TEST_F(SkinFrameTest, FrameMenuOffersTheFrameCommandsAndEachActsOnTheFrame)
{
    RecordingSimpleFrame* frame = ShowSimpleFrame(SolidImage(200, 120, BodyColour), FramePos);
    // The menu is never popped up here, so the test owns it and frees it.
    const std::unique_ptr<wxMenu> menu = frame->CreateFrameMenu();

    const struct
    {
        wxWindowID id;
        const char* label;
        std::vector<std::string> calls;
    } entries[] = {
        {wxID_RESTORE_FRAME, "Restore", {"restore"}},
        {wxID_ICONIZE_FRAME, "Minimize", {"iconize"}},
        {wxID_MAXIMIZE_FRAME, "Maximize", {"maximize"}},
        {wxID_CLOSE_FRAME, "Close", {"close vetoable"}},
    };
    // Only the command entries are checked; separators may sit anywhere between them.
    std::vector<const wxMenuItem*> items;
    for (const wxMenuItem* item : menu->GetMenuItems())
    {
        if (!item->IsSeparator())
            items.push_back(item);
    }
    ASSERT_EQ(items.size(), std::size(entries));
    for (size_t i = 0; i < items.size(); ++i)
    {
        SCOPED_TRACE(entries[i].label);
        EXPECT_EQ(items[i]->GetId(), entries[i].id);
        EXPECT_EQ(items[i]->GetItemLabelText(), entries[i].label);
        EXPECT_TRUE(items[i]->IsEnabled());
        // Cleared per entry so each comparison sees only that entry's command.
        frame->m_calls.clear();
        // Applies the entry's command as choosing it from the menu would, without a popup.
        frame->ApplyFrameCommand(items[i]->GetId());
        EXPECT_EQ(frame->m_calls, entries[i].calls);
    }

    // Maximize is a toggle: a maximized frame is restored to normal.
    frame->m_calls.clear();
    // The Maximize entry above left the recorded state maximized, so the same command now
    // unmaximizes.
    frame->ApplyFrameCommand(wxID_MAXIMIZE_FRAME);
    EXPECT_EQ(frame->m_calls, std::vector<std::string>{"unmaximize"});
}

TEST_F(SkinFrameTest, RightPressInTheTitleBarOpensTheFrameMenuWhoseCloseClosesThroughTheVetoablePath)
{
    RecordingSimpleFrame* frame = ShowSimpleFrame(SolidImage(200, 120, BodyColour), FramePos);
    frame->SetTitleBar(wxRect(0, 0, 200, 24));
    const struct
    {
        const char* where;
        wxPoint at;
        std::vector<std::string> calls;
    } cases[] = {
        {"below the title bar", wxPoint(50, 80), {}},
        {"in the title bar", wxPoint(50, 10), {"close vetoable"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.where);
        frame->m_calls.clear();
        // The right click goes wherever the pointer is, so the pointer is placed first.
        MoveMouse(frame->ClientToScreen(c.at));
        // Once the menu is up the keyboard picks its last entry, Close; the
        // same keys reach the frame harmlessly when no menu opened.
        bool keysSent = false;
        // The keys are sent from a timer because an open popup menu runs its own event loop, and
        // the timer still fires within it.
        wxTimer keys;
        keys.Bind(wxEVT_TIMER, [&keysSent](wxTimerEvent&) {
            wxUIActionSimulator keyboard;
            keyboard.Char(WXK_UP);
            keyboard.Char(WXK_RETURN);
            keysSent = true;
        });
        // Armed before the click, so it fires 300 ms later whether or not a menu opened.
        keys.StartOnce(300);
        wxUIActionSimulator().MouseClick(wxMOUSE_BTN_RIGHT);
        // Also waits for the keys, so that the case below the title bar, which expects no calls at
        // all, cannot pass before the keys have reached the frame.
        EXPECT_TRUE(RunLoopUntil([&] { return keysSent && frame->m_calls == c.calls; }, 5s));
        EXPECT_EQ(frame->m_calls, c.calls);
    }
}

TEST_F(SkinFrameTest, BoxIsCreatedMovedAndResizedByNewImagesAndRemovedByAnInvalidOne)
{
    const struct
    {
        const char* what;
        // Pointers to the setter and getter, so one loop drives all three boxes.
        void (wxSkinFrameBase::*set)(const wxImage&, const wxPoint&);
        wxSkinButton* (wxSkinFrameBase::*get)() const;
        wxWindowID id;
    } boxes[] = {
        {"close", &wxSkinFrameBase::SetCloseBox, &wxSkinFrameBase::GetCloseBox, wxID_CLOSE_FRAME},
        {"minimize", &wxSkinFrameBase::SetMinimizeBox, &wxSkinFrameBase::GetMinimizeBox, wxID_ICONIZE_FRAME},
        {"maximize", &wxSkinFrameBase::SetMaximizeBox, &wxSkinFrameBase::GetMaximizeBox, wxID_MAXIMIZE_FRAME},
    };
    RecordingSimpleFrame* frame = ShowSimpleFrame(SolidImage(200, 120, BodyColour), FramePos);
    for (const auto& b : boxes)
    {
        SCOPED_TRACE(b.what);
        (frame->*b.set)(wxNullImage, wxPoint(1, 1));
        EXPECT_EQ((frame->*b.get)(), nullptr) << "no box without an image";

        const wxImage first = SolidImage(16, 14, wxColour(200, 0, 0));
        (frame->*b.set)(first, wxPoint(10, 5));
        wxSkinButton* box = (frame->*b.get)();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->GetParent(), frame);
        EXPECT_EQ(box->GetId(), b.id);
        EXPECT_EQ(box->GetName(), "wxSkinButton");
        // The box rectangle is the given position with the image's size, here 16x14 at (10,5).
        EXPECT_EQ(box->GetRect(), wxRect(10, 5, 16, 14));
        EXPECT_TRUE(box->GetNormalImage().IsSameAs(first));

        const wxImage second = SolidImage(20, 18, wxColour(0, 0, 200));
        (frame->*b.set)(second, wxPoint(30, 6));
        EXPECT_EQ((frame->*b.get)(), box) << "the same box is reused";
        EXPECT_EQ(box->GetRect(), wxRect(30, 6, 20, 18));
        EXPECT_TRUE(box->GetNormalImage().IsSameAs(second));

        (frame->*b.set)(wxImage(), wxPoint(30, 6));
        EXPECT_EQ((frame->*b.get)(), nullptr);
        // Looks the box up by its command id, to check the window itself is gone and not just the
        // frame's pointer to it.
        EXPECT_EQ(frame->FindWindow(b.id), nullptr) << "the box window is gone";
    }
}

TEST_F(SkinFrameTest, TitleIsPlacedLeftMiddleOrRightInTheTitleBar)
{
    const struct
    {
        TitlePlacement placement;
        wxRect bar;
        int textWidth;
        int x;
    } cases[] = {
        {TitlePlacement::Left, wxRect(10, 0, 200, 20), 51, 11},
        // Each half truncated on its own: 110 - 25.
        {TitlePlacement::Middle, wxRect(10, 0, 200, 20), 51, 85},
        {TitlePlacement::Middle, wxRect(10, 0, 201, 20), 50, 85},
        {TitlePlacement::Right, wxRect(10, 0, 200, 20), 51, 158},
        {TitlePlacement::Right, wxRect(0, 0, 30, 20), 51, -22},
    };
    // Placement is pure arithmetic, so the bordered frame is never shown, and the tiny simple
    // frame only needs to exist.
    RecordingSimpleFrame* simple = ShowSimpleFrame(SolidImage(20, 20, BodyColour), FramePos);
    RecordingFrame* bordered = new RecordingFrame();
    for (const auto& c : cases)
    {
        for (wxSkinFrameBase* frame : {static_cast<wxSkinFrameBase*>(simple), static_cast<wxSkinFrameBase*>(bordered)})
        {
            frame->SetTitlePlacement(c.placement);
            frame->SetTitleBar(c.bar);
            // Both frame types must agree, and both accessors must give the same x.
            EXPECT_EQ(frame->GetTitleX(c.textWidth), c.x) << frame->GetClassInfo()->GetClassName();
            EXPECT_EQ(frame->GetTitlePosition(wxSize(c.textWidth, 13)).x, c.x);
        }
    }
    // Vertically the simple frame sits the text on the bar's bottom, one
    // pixel up; the bordered frame centres it in the bar's height from the
    // frame's top.
    simple->SetTitleBar(wxRect(10, 30, 200, 20));
    bordered->SetTitleBar(wxRect(10, 30, 200, 20));
    // Simple frame: bottom 30 + 20 = 50, minus height 13, minus 1, gives 36.
    EXPECT_EQ(simple->GetTitlePosition(wxSize(40, 13)).y, 36);
    // Bordered frame: (20 - 13) / 2 = 3; the bar's y of 30 is not used.
    EXPECT_EQ(bordered->GetTitlePosition(wxSize(40, 13)).y, 3);
    simple->SetTitleBar(wxRect());
    // An empty bar gives 0 - 13 - 1 = -14.
    EXPECT_EQ(simple->GetTitlePosition(wxSize(40, 13)).y, -14) << "no title bar: above the top edge";
}

// The first and last column of the title bar where the screen differs from
// the body, within the given rows.
std::pair<int, int> DrawnColumns(const wxImage& shot, const wxRect& bar, int top, int bottom, const wxColour& body)
{
    // Both stay -1 when no pixel in the area differs from the body.
    int first = -1;
    int last = -1;
    // Scans the bar's columns inclusively, since GetRight is x + width - 1, and only the rows
    // [top, bottom).
    for (int x = bar.x; x < bar.GetRight() + 1; ++x)
    {
        for (int y = top; y < bottom; ++y)
        {
            if (wxColour(shot.GetRed(x, y), shot.GetGreen(x, y), shot.GetBlue(x, y)) != body)
            {
                if (first < 0)
                    first = x;
                last = x;
            }
        }
    }
    return {first, last};
}

TEST_F(SkinFrameTest, BothFramesDrawTheTitleInTheFramesFontWhereThePlacementSays)
{
    // Wide capital letters in a large bold font, so the drawn span is easy to measure.
    const wxString title = "MMMMMMMM";
    const wxFont font(wxFontInfo(20).Bold());
    RecordingSimpleFrame* simple = ShowSimpleFrame(SolidImage(300, 120, BodyColour), FramePos);
    simple->SetTitleBar(wxRect(10, 0, 280, 40));

    RecordingFrame* bordered = new RecordingFrame();
    // A full nine-piece skin first; the top and body are then swapped for body-coloured ones so
    // only the title stands out.
    FramePieces::Give(bordered);
    // A body of the simple frame's colour, so that only the title differs.
    bordered->SetTop(SolidImage(5, 8, BodyColour));
    bordered->SetBody(SolidImage(3, 3, BodyColour));
    bordered->SetTitleBar(wxRect(0, 0, 0, 40));
    bordered->SetClientSize(300, 120);
    // The probe lands on the body, whose colour is BodyColour.
    ShowAt(bordered, wxPoint(100, 300), wxPoint(150, 60), BodyColour);

    for (wxSkinFrameBase* frame : {static_cast<wxSkinFrameBase*>(simple), static_cast<wxSkinFrameBase*>(bordered)})
    {
        SCOPED_TRACE(frame->GetClassInfo()->GetClassName());
        frame->SetFont(font);
        frame->SetForegroundColour(TitleColour);
        wxClientDC measure(frame);
        measure.SetFont(font);
        // The text's extent in the frame's font gives both the expected position and the width of
        // the span.
        const wxSize extent = measure.GetTextExtent(title);
        ASSERT_GT(extent.x, 150) << "a font large enough to tell from the default one";
        for (TitlePlacement placement : {TitlePlacement::Left, TitlePlacement::Middle, TitlePlacement::Right})
        {
            frame->SetTitlePlacement(placement);
            frame->SetTitle(title);
            const wxPoint at = frame->GetTitlePosition(extent);
            // Polled until a repaint shows the title; the first changed column must lie within 4
            // pixels after the expected x and the last within the final 5 columns of the extent,
            // which allows for the glyphs' side bearings.
            ASSERT_TRUE(RunLoopUntil(
                [&] {
                    // Rows 8 to 39 of the 40 high bar, above which the skin's own top rows might
                    // differ.
                    const auto drawn = DrawnColumns(ScreenImage(frame), frame->GetTitleBar(), 8, 40, BodyColour);
                    return drawn.first >= at.x && drawn.first <= at.x + 4 && drawn.second < at.x + extent.x &&
                           drawn.second >= at.x + extent.x - 5;
                },
                3s))
                << "title expected over columns " << at.x << ".." << at.x + extent.x;
        }
    }
}

TEST_F(SkinFrameTest, SettingTheTitleRepaints)
{
    RecordingSimpleFrame* frame = ShowSimpleFrame(SolidImage(200, 120, BodyColour), FramePos);
    // Lets the paints from showing the frame finish before the count is taken.
    RunLoopFor(100ms);
    const int paints = frame->m_paints;
    frame->SetTitle("Ravelto 2");
    // Polled because the repaint is only requested and is painted later, in the event loop.
    EXPECT_TRUE(RunLoopUntil([&] { return frame->m_paints > paints; }, 2s));
    EXPECT_EQ(frame->GetTitle(), "Ravelto 2");
}

TEST_F(SkinFrameTest, SimpleFrameKeepsItsContentInsideTheClientArea)
{
    RecordingSimpleFrame* frame = ShowSimpleFrame(SolidImage(200, 150, BodyColour), FramePos);
    frame->SetClientArea(wxRect(10, 30, 150, 100));
    auto* content = new wxBoxSizer(wxVERTICAL);
    auto* child = new wxWindow(frame, wxID_ANY);
    content->Add(child, 1, wxEXPAND);
    frame->SetClientSizer(content);
    // Installing the sizer lays the child out into the client area at once.
    EXPECT_EQ(child->GetRect(), wxRect(10, 30, 150, 100));

    const struct
    {
        wxRect area;
        wxRect placed;
    } changes[] = {
        {wxRect(20, 40, 100, 50), wxRect(20, 40, 100, 50)},
        {wxRect(0, 0, 200, 150), wxRect(0, 0, 200, 150)},
    };
    for (const auto& c : changes)
    {
        frame->SetClientArea(c.area);
        // Setting the area alone does not re-lay the content; this call does.
        frame->UpdateClientArea();
        EXPECT_EQ(child->GetRect(), c.placed);
    }

    // A new body scales the margins with it.
    frame->SetClientArea(wxRect(10, 10, 100, 100));
    frame->SetBody(SolidImage(40, 30, BodyColour));
    frame->SetClientSize(240, 170);
    frame->SetSkinSize(240, 170);
    frame->UpdateClientArea();
    // Polled rather than checked once, so that a placement arriving through the event loop is
    // still seen.
    EXPECT_TRUE(RunLoopUntil([&] { return child->GetRect() == wxRect(10, 10, 100, 100); }, 2s));
    // The scaled body follows the skin size, not the 40x30 source image.
    EXPECT_EQ(frame->GetBodyScaled().GetSize(), wxSize(240, 170));
}

TEST_F(SkinFrameTest, SimpleFrameWithoutBodyKeepsItsOutlineAndTakesNoContent)
{
    RecordingSimpleFrame* frame = ShowSimpleFrame(SolidImage(60, 40, BodyColour), FramePos);
    // The scaled image currently on screen, kept to compare with after the body is dropped.
    const wxImage shown = frame->GetBodyScaled();
    frame->SetBody(wxImage());
    frame->SetSkinSize(80, 80);
    // With no body, resizing the skin leaves the shown outline as it was.
    EXPECT_TRUE(frame->GetBodyScaled().IsSameAs(shown));

    frame->SetBodyScaled(wxImage());
    // Without a scaled body there is no client area to lay out in, so the sizer is not installed,
    // not even by a later update.
    frame->SetClientSizer(new wxBoxSizer(wxVERTICAL));
    EXPECT_EQ(frame->GetSizer(), nullptr);
    frame->UpdateClientArea();
    EXPECT_EQ(frame->GetSizer(), nullptr);
}

TEST_F(SkinFrameTest, TransparentBodyPixelsAreHolesToTheWindowBelow)
{
    const wxColour below(0, 160, 0);
    const wxColour opaque(200, 0, 0);
    // A frame underneath that counts the presses reaching its panel, shown first so that the
    // skinned frame overlaps it.
    auto* back = new wxFrame(nullptr, wxID_ANY, "below", wxDefaultPosition, wxSize(300, 200));
    auto* backPanel = new wxPanel(back);
    backPanel->SetBackgroundColour(below);
    int backPresses = 0;
    backPanel->Bind(wxEVT_LEFT_DOWN, [&](wxMouseEvent&) { ++backPresses; });
    ShowAt(back, wxPoint(300, 300), wxPoint(5, 5), below);

    // Left half fully transparent through its alpha channel.
    wxImage body = SolidImage(100, 80, opaque);
    body.InitAlpha();
    for (int y = 0; y < 80; ++y)
    {
        for (int x = 0; x < 50; ++x)
            body.SetAlpha(x, y, 0);
    }
    // At (320,320) the skinned frame lies wholly over the green frame, which was shown at
    // (300,300) with a size of 300x200.
    RecordingSimpleFrame* frame = ShowSimpleFrame(body, wxPoint(320, 320));
    int framePresses = 0;
    // Skipped, so the frame's own press handling still runs after the count.
    frame->Bind(wxEVT_LEFT_DOWN, [&](wxMouseEvent& event) {
        ++framePresses;
        event.Skip();
    });
    EXPECT_TRUE(frame->GetBodyScaled().HasMask()) << "the alpha became a mask";
    EXPECT_TRUE(WaitForScreenPixel(frame, 20, 40, below))
        << "the desktop shows through: " << Rgb(ScreenPixel(frame, 20, 40));

    // Column 20 is in the transparent left half, so the press must reach the frame below.
    ClickAt(frame->ClientToScreen(wxPoint(20, 40)));
    EXPECT_TRUE(RunLoopUntil([&] { return backPresses == 1; }, 2s));
    // Column 80 is opaque, so this press goes to the skinned frame and the frame below gets
    // nothing more.
    ClickAt(frame->ClientToScreen(wxPoint(80, 40)));
    EXPECT_TRUE(RunLoopUntil([&] { return framePresses == 1; }, 2s));
    EXPECT_EQ(backPresses, 1);
}

// The outline built from the body's rows covers exactly the pixels the
// toolkit's masked bitmap of the same image covers.
TEST(ImageRegionTest, CoversWhatTheMaskedBitmapCovers)
{
    const wxColour opaque(200, 0, 0);
    struct Case
    {
        const char* what;
        std::function<bool(int, int)> transparent; // on a 60 x 40 image
    } cases[] = {
        {"rounded corners", [](int x, int y) { return (x < 4 || x >= 56) && (y < 4 || y >= 36); }},
        {"a hole in the middle and a gap at the edge",
         [](int x, int y) { return (x > 20 && x < 30 && y > 10 && y < 20) || x == 59; }},
        {"stripes changing every row", [](int x, int y) { return (x + y) % 7 == 0; }},
        {"nothing covered", [](int, int) { return true; }},
        {"all covered", [](int, int) { return false; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Every pixel is set to alpha 0 or 255, so the 128 threshold cannot leave any pixel in
        // between.
        wxImage image = SolidImage(60, 40, opaque);
        image.InitAlpha();
        for (int y = 0; y < 40; ++y)
        {
            for (int x = 0; x < 60; ++x)
                image.SetAlpha(x, y, c.transparent(x, y) ? 0 : 255);
        }
        image.ConvertAlphaToMask(128);
        // The toolkit's region from the masked bitmap is taken as the reference.
        EXPECT_TRUE(ImageRegion(image).IsEqual(wxRegion(wxBitmap(image))));
    }
    const wxImage unmasked = SolidImage(30, 20, opaque);
    // An image with no mask yields its full rectangle.
    EXPECT_TRUE(ImageRegion(unmasked).IsEqual(wxRegion(0, 0, 30, 20)));
}

} // namespace
