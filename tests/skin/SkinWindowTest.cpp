// What every skinned control does on a real X server: which state image it
// paints, the outline it takes from its normal image, and where the mouse
// goes through it.
#include <gtest/gtest.h>
#include <wx/uiaction.h>

#include "SkinTestSupport.h"
#include "TestSupport.h"
#include "skin/SkinButton.h"

namespace
{

// Every state colour differs from the backdrop, so one screen pixel tells which image or hole is
// showing.
const wxColour Red(220, 0, 0);
const wxColour Blue(0, 0, 200);
const wxColour Yellow(230, 230, 0);
const wxColour Grey(90, 90, 90);
const wxColour Magenta(255, 0, 255);

// A 2 x 2 image whose top left pixel is the transparent colour, masked.
wxImage CornerCut(const wxColour& colour)
{
    // The top-left pixel becomes magenta and is masked, leaving a hole in one quarter of the
    // image.
    wxImage image = SolidImage(2, 2, colour);
    image.SetRGB(0, 0, Magenta.Red(), Magenta.Green(), Magenta.Blue());
    image.SetMaskColour(Magenta.Red(), Magenta.Green(), Magenta.Blue());
    return image;
}

class SkinWindowTest : public SkinScreenTest
{
protected:
    // A 40 x 40 button at (20,20) with no label. Each test sets its own images.
    SkinWindowTest()
        : m_control(new wxSkinButton(m_panel, wxID_ANY, wxEmptyString, wxPoint(20, 20), wxSize(40, 40)))
    {
    }

    void Hover(bool inside)
    {
        // Sends the enter or leave event straight to the handler, because the real pointer stays
        // warped away.
        wxMouseEvent event(inside ? wxEVT_ENTER_WINDOW : wxEVT_LEAVE_WINDOW);
        event.SetEventObject(m_control);
        m_control->GetEventHandler()->ProcessEvent(event);
    }

    wxSkinButton* m_control;
};

TEST_F(SkinWindowTest, PaintsTheStateImageByHoverAndEnabledState)
{
    const struct
    {
        const char* what;
        bool hover;
        bool enabled;
        bool normal;
        bool over;
        wxColour expected;
    } cases[] = {
        {"enabled", false, true, true, true, Red},
        {"enabled under the mouse", true, true, true, true, Yellow},
        {"under the mouse without over image", true, true, true, false, Red},
        {"disabled", false, false, true, true, Grey},
        {"disabled under the mouse", true, false, true, true, Yellow},
        {"enabled without normal image", false, true, false, true, Grey},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The table shows the fallbacks. Hover with an over image shows yellow even when disabled.
        // Hover without one keeps the normal image. A missing normal image shows the disabled
        // grey.
        m_control->SetNormalImage(c.normal ? SolidImage(2, 2, Red) : wxImage());
        m_control->SetOverImage(c.over ? SolidImage(2, 2, Yellow) : wxImage());
        m_control->SetDisabledImage(SolidImage(2, 2, Grey));
        m_control->Enable(c.enabled);
        Hover(c.hover);
        m_control->Refresh();
        // The images are solid, so the control's middle pixel names the state painted.
        EXPECT_TRUE(WaitForScreenPixel(m_control, 20, 20, c.expected))
            << "shows " << Rgb(ScreenPixel(m_control, 20, 20)) << ", hover flag " << m_control->IsHovered();
    }
}

TEST_F(SkinWindowTest, OutlineIsTheNormalImageScaledOnePixelLarger)
{
    // Scaled to 40 x 40 the masked pixel covers columns and rows 0 to 20;
    // scaled to the window's own 39 x 39 it would cover only 0 to 19.
    m_control->SetNormalImage(SolidImage(2, 2, Blue));
    m_control->SetSize(wxSize(40, 40));
    m_control->Refresh();
    // The window is first shown with a solid image at 40 x 40, so the outline change below is seen
    // on a window already drawn.
    ASSERT_TRUE(WaitForScreenPixel(m_control, 20, 0, Blue));
    m_control->SetNormalImage(CornerCut(Red));
    m_control->SetSize(wxSize(39, 39));
    ASSERT_TRUE(WaitForScreenPixel(m_control, 38, 38, Red));
    // Lets the outline apply before the exact reads below.
    Settle();
    const struct
    {
        int x;
        int y;
        wxColour expected;
    } pixels[] = {
        {0, 0, Backdrop}, {20, 20, Backdrop}, {20, 0, Backdrop}, {0, 20, Backdrop},
        {21, 20, Red},    {20, 21, Red},      {21, 0, Red},      {38, 38, Red},
    };
    for (const auto& p : pixels)
        EXPECT_EQ(Rgb(ScreenPixel(m_control, p.x, p.y)), Rgb(p.expected)) << "at " << p.x << "," << p.y;
}

TEST_F(SkinWindowTest, UnmaskedImageOrEmptyRegionGivesARectangle)
{
    m_control->SetNormalImage(CornerCut(Red));
    // At 41 x 40 the corner-cut outline leaves a hole at (5,5), where the backdrop shows.
    m_control->SetSize(wxSize(41, 40));
    ASSERT_TRUE(WaitForScreenPixel(m_control, 5, 5, Backdrop));

    // An empty region is accepted. The solid red image then paints over (5,5) where the hole was.
    EXPECT_TRUE(m_control->SetShape(wxRegion()));
    m_control->SetNormalImage(SolidImage(2, 2, Red));
    m_control->Refresh();
    EXPECT_TRUE(WaitForScreenPixel(m_control, 5, 5, Red)) << "an empty region removes the outline";

    // A solid image has no mask, so after the resize even the corner (0,0) shows blue.
    m_control->SetNormalImage(SolidImage(2, 2, Blue));
    m_control->SetSize(wxSize(40, 40));
    EXPECT_TRUE(WaitForScreenPixel(m_control, 0, 0, Blue)) << "an image without mask outlines the whole window";
}

TEST_F(SkinWindowTest, RealClicksGoToTheControlOrThroughItsHolesToTheParent)
{
    m_control->SetNormalImage(CornerCut(Red));
    // The size changes twice and ends at 40 x 40. The two waits below confirm the hole and the
    // solid part before any click.
    m_control->SetSize(wxSize(41, 40));
    m_control->SetSize(wxSize(40, 40));
    ASSERT_TRUE(WaitForScreenPixel(m_control, 5, 5, Backdrop));
    ASSERT_TRUE(WaitForScreenPixel(m_control, 30, 30, Red));

    int clicks = 0;
    int parentPresses = 0;
    // The panel handler calls Skip so default handling of the press continues.
    m_control->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { ++clicks; });
    m_panel->Bind(wxEVT_LEFT_DOWN, [&](wxMouseEvent& event) {
        ++parentPresses;
        event.Skip();
    });

    wxUIActionSimulator mouse;
    // (30,30) is solid red, so exactly one button event is expected.
    mouse.MouseMove(m_control->ClientToScreen(wxPoint(30, 30)));
    mouse.MouseClick();
    EXPECT_TRUE(RunLoopUntil([&] { return clicks == 1; }));

    // Far from the first click, so the two never make a double click.
    mouse.MouseMove(m_control->ClientToScreen(wxPoint(5, 5)));
    // (5,5) lies in the hole, so the press must reach the panel as a left-down.
    mouse.MouseClick();
    EXPECT_TRUE(RunLoopUntil([&] { return parentPresses == 1; })) << "the hole did not let the click through";
    // Waits another 100 ms so any late event would still be counted before both counts are
    // checked.
    RunLoopFor(std::chrono::milliseconds(100));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(parentPresses, 1);
}

} // namespace
