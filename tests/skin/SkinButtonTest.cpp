// The skinned button: its press look, its one click per release, its label
// and its best size.
#include <gtest/gtest.h>
#include <wx/dcmemory.h>

#include "SkinTestSupport.h"
#include "TestSupport.h"
#include "skin/SkinButton.h"

namespace
{

// Each look gets its own colour so a single sampled pixel tells which image is on screen.
// StockGrey is the colour the disabled label is expected to take. Magenta is used as the masked
// colour of the pressed image.
const wxColour Red(220, 0, 0);
const wxColour Blue(0, 0, 200);
const wxColour DarkBlue(0, 0, 90);
const wxColour Magenta(255, 0, 255);
const wxColour LabelColour(250, 250, 250);
const wxColour StockGrey(128, 128, 128);

// Scans every pixel row by row and returns at the first exact RGB match. Alpha and mask are
// ignored, and an empty image gives false.
bool Shows(const wxImage& image, const wxColour& colour)
{
    for (int y = 0; y < image.GetHeight(); ++y)
    {
        for (int x = 0; x < image.GetWidth(); ++x)
        {
            if (wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)) == colour)
                return true;
        }
    }
    return false;
}

class SkinButtonTest : public SkinScreenTest
{
protected:
    // The fixture button has id 7 and label "OK", and it records every wxEVT_BUTTON it sends. Its
    // normal, pressed and disabled images each get a distinct colour.
    SkinButtonTest()
        : m_button(new wxSkinButton(m_panel, 7, "OK", wxPoint(20, 20)))
    {
        // Sized after creation: a size given at creation is also the least
        // size the toolkit lets a best size have.
        m_button->SetSize(wxSize(80, 40));
        m_button->SetNormalImage(SolidImage(2, 2, Red));
        // The right quarter of the pressed image is the transparent colour,
        // masked like any image from a package.
        wxImage pressed = SolidImage(4, 1, Blue);
        // The tests expect the 4x1 pressed image to fill the 80-pixel-wide button. Each source
        // column then covers 20 pixels, so column 3 covers x 60 to 79, and pixel 75 samples it.
        pressed.SetRGB(3, 0, Magenta.Red(), Magenta.Green(), Magenta.Blue());
        pressed.SetMaskColour(Magenta.Red(), Magenta.Green(), Magenta.Blue());
        m_button->SetPressedImage(pressed);
        m_button->SetDisabledImage(SolidImage(2, 2, DarkBlue));
        m_button->SetFont(wxFont(wxFontInfo(16).Bold()));
        m_button->SetForegroundColour(LabelColour);
        m_button->Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
            ++m_clicks;
            m_clickId = event.GetId();
            m_clickObject = event.GetEventObject();
        });
        // Waiting for the normal image on screen makes sure the button is shown and painted before
        // any test samples pixels.
        EXPECT_TRUE(WaitForScreenPixel(m_button, 2, 2, Red));
    }

    // Builds a mouse event at client point (10,10) and runs it through the button's own handler
    // synchronously. Its effects can therefore be checked as soon as the call returns, without
    // moving the real pointer.
    void Mouse(wxEventType type)
    {
        wxMouseEvent event(type);
        event.SetPosition(wxPoint(10, 10));
        event.SetEventObject(m_button);
        m_button->GetEventHandler()->ProcessEvent(event);
    }

    wxSkinButton* m_button;
    // Click counter and the id and object of the last click, filled in by the handler bound in the
    // constructor.
    int m_clicks = 0;
    int m_clickId = 0;
    wxObject* m_clickObject = nullptr;
};

TEST_F(SkinButtonTest, PressShowsThePressedImageAtOnceAndReleaseSendsOneClick)
{
    Settle();
    ASSERT_TRUE(Shows(ScreenImage(m_button), LabelColour)) << "the label is drawn over the normal image";

    Mouse(wxEVT_LEFT_DOWN);
    // No wait for a paint event here: only the display is synced. The pressed look must already
    // have been drawn during the press.
    SyncDisplay();
    const wxImage pressed = ScreenImage(m_button);
    EXPECT_EQ(Rgb(ScreenPixel(m_button, 2, 2)), Rgb(Blue)) << "shown without waiting for a paint";
    EXPECT_EQ(Rgb(ScreenPixel(m_button, 75, 2)), Rgb(Magenta)) << "the pressed image is drawn without its mask";
    EXPECT_FALSE(Shows(pressed, LabelColour)) << "no label over the pressed image";
    EXPECT_EQ(m_clicks, 0);

    Mouse(wxEVT_LEFT_UP);
    EXPECT_EQ(m_clicks, 1) << "the click is handled before the release returns";
    EXPECT_EQ(m_clickId, 7);
    EXPECT_EQ(m_clickObject, m_button);
    EXPECT_TRUE(WaitForScreenPixel(m_button, 2, 2, Red)) << "the release repaints the normal look";
    // Lets the event loop run a while to show that no delayed or queued second click arrives after
    // the release.
    RunLoopFor(std::chrono::milliseconds(50));
    EXPECT_EQ(m_clicks, 1);
}

TEST_F(SkinButtonTest, DisabledButtonIgnoresTheMouseAndGreysItsLabel)
{
    // Disabling must switch to the disabled image. Settle then lets the label be drawn over it
    // before the screen is read.
    m_button->Disable();
    ASSERT_TRUE(WaitForScreenPixel(m_button, 2, 2, DarkBlue));
    Settle();
    const wxImage disabled = ScreenImage(m_button);
    EXPECT_TRUE(Shows(disabled, StockGrey));
    EXPECT_FALSE(Shows(disabled, LabelColour));

    // The mouse events reach the handler directly, so the test checks that the control itself
    // ignores them while disabled.
    Mouse(wxEVT_LEFT_DOWN);
    SyncDisplay();
    EXPECT_EQ(Rgb(ScreenPixel(m_button, 2, 2)), Rgb(DarkBlue)) << "no pressed look while disabled";
    Mouse(wxEVT_LEFT_UP);
    RunLoopFor(std::chrono::milliseconds(50));
    EXPECT_EQ(m_clicks, 0);
}

// Expected behaviour: the constructor drops every '&', including doubled and trailing ones, so
// "a&b&&c&" becomes "abc". SetLabel keeps the text exactly as given.
TEST_F(SkinButtonTest, AmpersandsGoOnlyFromTheConstructorsLabel)
{
    const struct
    {
        const char* label;
        const char* constructed;
    } cases[] = {
        {"&OK", "OK"},
        {"a&b&&c&", "abc"},
        {"plain", "plain"},
    };
    for (const auto& c : cases)
    {
        const wxSkinButton button(m_panel, wxID_ANY, c.label);
        EXPECT_EQ(button.GetLabel(), c.constructed);
        m_button->SetLabel(c.label);
        EXPECT_EQ(m_button->GetLabel(), c.label);
    }
}

TEST_F(SkinButtonTest, BestSizeComesFromTheLabelOrTheNormalImage)
{
    // The text is measured with the button's own font, so the expected size matches what the
    // button computes for "Update now".
    wxMemoryDC measure;
    measure.SetFont(m_button->GetFont());
    const wxSize text = measure.GetTextExtent("Update now");

    const struct
    {
        const char* label;
        wxImage normal;
        wxSize expected;
    } cases[] = {
        {"", wxImage(), wxSize(10, 10)},
        {"", SolidImage(64, 20, Red), wxSize(64, 20)},
        {"Update now", SolidImage(64, 20, Red), text + wxSize(6, 6)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        m_button->SetLabel(c.label);
        m_button->SetNormalImage(c.normal);
        EXPECT_EQ(m_button->GetBestSize(), c.expected);
    }
}

} // namespace
