#ifndef RAVELTO_TESTS_ENDTOENDSCREEN_H
#define RAVELTO_TESTS_ENDTOENDSCREEN_H

// The X server as a user meets it: windows found and clicked with xdotool,
// pixels read back from the screen, and where the shipped skin puts things.

#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/string.h>

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

typedef unsigned long WindowId;

// The shown windows of a process; with a title, only those whose title
// matches that regular expression.
std::vector<WindowId> ShownWindows(pid_t pid, const std::string& titleRegex = std::string());

// Its title in UTF-8 (_NET_WM_NAME: the updater's title has no Latin-1
// form, so it has no WM_NAME, and xdotool's name search cannot find it).
std::string WindowTitle(WindowId window);

// Whether the window is a dialog (a message box, the toolkit's log box).
bool IsDialog(WindowId window);

// The window's place on the screen; empty when it cannot be read.
wxRect WindowGeometry(WindowId window);

// Moves the pointer there and presses and releases the first button.
bool ClickAt(const wxPoint& screenPoint);

// Gives a window the focus and presses Return, as a user answering a box.
bool PressReturn(WindowId window);

// What the screen shows where the window lies; not OK on failure.
wxImage CaptureWindow(WindowId window);

// One control of the shipped skin: its place in the window and its images,
// by the attribute that names them in skin.xml.
struct SkinnedControl
{
    wxRect rect;
    std::map<wxString, wxImage> images;
};

// Read from the skin's sources; `group` is the section ("Buttons"), `name`
// the entry ("button_up"). Fails the current test when it is not there.
SkinnedControl ShippedSkinControl(const wxString& group, const wxString& name);

// The frame's body image of the shipped skin.
wxImage ShippedFrameBody();

// The share (0 to 1) of the pixels of `expected` that the screen image shows
// in the area `where`, colour by colour within a small tolerance.
double ShareShown(const wxImage& screen, const wxRect& where, const wxImage& expected);

// The columns of `where` in which the screen differs from the frame's body:
// the right-most such column plus one, relative to the area; 0 for none.
int InkExtent(const wxImage& screen, const wxRect& where, const wxImage& body);

#endif
