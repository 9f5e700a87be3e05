#ifndef RAVELTO_TESTS_SKIN_SKINTESTSUPPORT_H
#define RAVELTO_TESTS_SKIN_SKINTESTSUPPORT_H

#include <gtest/gtest.h>
#include <wx/colour.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/panel.h>

#include <string>

#include "SkinPackageFiles.h"

// An image of one colour, without alpha.
wxImage SolidImage(int width, int height, const wxColour& colour);

class wxSkinWindow;

// What a control's DrawCustom paints over a backdrop of one colour, as an
// image of the control's size.
wxImage DrawnCustom(wxSkinWindow* control, const wxColour& backdrop);

// What the X server shows at a point of a window's client area, read back
// from the screen.
wxColour ScreenPixel(const wxWindow* window, int x, int y);

// What the X server shows of a window's client area.
wxImage ScreenImage(const wxWindow* window);

// Waits until the X server has carried out every drawing request made so
// far, without running the event loop (which would repaint).
void SyncDisplay();

// Runs the loop until the screen shows the colour at the point of the
// window; false when it never does.
bool WaitForScreenPixel(const wxWindow* window, int x, int y, const wxColour& colour);

// The real mouse, moved to a screen point, pressed and released; each step
// lets the toolkit deliver what it caused.
void MoveMouse(const wxPoint& screen);
void PressLeft();
void ReleaseLeft();
void ClickAt(const wxPoint& screen);

// "r,g,b" of a colour, so that failures name the colours they saw.
std::string Rgb(const wxColour& colour);

// A shown frame holding a panel of a known colour on which the test places
// its controls, at a fixed place of the screen away from the mouse. The skin
// manager is destroyed after each test, so every test starts without skin.
class SkinScreenTest : public testing::Test
{
protected:
    SkinScreenTest();
    ~SkinScreenTest() override;

    // Writes a zip package of skin.xml with the given body, and the
    // images, then loads it into the manager.
    void LoadPackage(const std::string& skinBody, const PackageFiles& images = {});

    // Lets the screen settle after windows were made, moved or resized.
    void Settle();

    static const wxColour Backdrop;

    TempDir m_dir;
    wxFrame* m_frame;
    wxPanel* m_panel;
};

#endif
