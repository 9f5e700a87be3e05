/*
 * Helpers for skin tests on a real X server: GDK reads screen pixels back from the root window,
 * and wxUIActionSimulator drives the real mouse. SkinScreenTest shows a frame at the screen origin
 * with a panel in Backdrop green. Its constructor first warps the pointer away, then waits until
 * the panel shows on screen. Its destructor destroys the frame, idles until no top-level window is
 * left, and only then destroys the skin manager. The waiting helpers poll through RunLoopUntil
 * with a time limit, so pending paints and events are processed while they wait.
 */
#include "SkinTestSupport.h"

#include <wx/app.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <gdk/gdk.h>
#include <wx/dcmemory.h>

#include <chrono>
#include <memory>

#include "TestSupport.h"
#include "skin/SkinManager.h"
#include "skin/SkinWindow.h"

using namespace std::chrono_literals;

wxImage SolidImage(int width, int height, const wxColour& colour)
{
    // Built uninitialised, then every pixel is set through the full rectangle. The result has
    // neither alpha nor mask.
    wxImage image(width, height, false);
    image.SetRGB(wxRect(0, 0, width, height), colour.Red(), colour.Green(), colour.Blue());
    return image;
}

wxImage DrawnCustom(wxSkinWindow* control, const wxColour& backdrop)
{
    const wxSize size = control->GetSize();
    // The DC lives in its own block, so drawing ends and the bitmap is released from the DC before
    // it is converted.
    wxBitmap bitmap(size.x, size.y, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(backdrop));
        dc.Clear();
        control->DrawCustom(dc);
    }
    return bitmap.ConvertToImage();
}

namespace
{

wxImage GrabScreen(const wxRect& rect)
{
    // Root-window coordinates, so the grab holds whatever is on top at that place. A failed grab
    // gives an empty image, which ScreenPixel turns into an invalid colour and Rgb prints as
    // "none".
    GdkPixbuf* pixbuf =
        gdk_pixbuf_get_from_window(gdk_get_default_root_window(), rect.x, rect.y, rect.width, rect.height);
    if (!pixbuf)
        return wxImage();
    wxImage image(rect.width, rect.height, false);
    const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf);
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    const int channels = gdk_pixbuf_get_n_channels(pixbuf);
    for (int y = 0; y < rect.height; ++y)
    {
        for (int x = 0; x < rect.width; ++x)
        {
            // Rows are padded to the stride. Only the first three channels are read, which drops
            // any alpha.
            const guchar* pixel = pixels + y * stride + x * channels;
            image.SetRGB(x, y, pixel[0], pixel[1], pixel[2]);
        }
    }
    g_object_unref(pixbuf);
    return image;
}

} // namespace

wxColour ScreenPixel(const wxWindow* window, int x, int y)
{
    // A 1 x 1 grab at the screen position of the client point.
    const wxImage pixel = GrabScreen(wxRect(window->ClientToScreen(wxPoint(x, y)), wxSize(1, 1)));
    return pixel.IsOk() ? wxColour(pixel.GetRed(0, 0), pixel.GetGreen(0, 0), pixel.GetBlue(0, 0)) : wxColour();
}

wxImage ScreenImage(const wxWindow* window)
{
    return GrabScreen(wxRect(window->ClientToScreen(wxPoint(0, 0)), window->GetClientSize()));
}

void SyncDisplay()
{
    gdk_display_sync(gdk_display_get_default());
}

bool WaitForScreenPixel(const wxWindow* window, int x, int y, const wxColour& colour)
{
    return RunLoopUntil([&] { return ScreenPixel(window, x, y) == colour; }, std::chrono::seconds(3));
}

std::string Rgb(const wxColour& colour)
{
    if (!colour.IsOk())
        return "none";
    return std::to_string(colour.Red()) + "," + std::to_string(colour.Green()) + "," + std::to_string(colour.Blue());
}

// Green, distinct from every colour the tests draw, so any pixel of this colour is the panel
// showing through.
const wxColour SkinScreenTest::Backdrop(0, 160, 0);

SkinScreenTest::SkinScreenTest()
    : m_frame(new wxFrame(nullptr, wxID_ANY, "skin test", wxPoint(0, 0), wxSize(420, 260)))
    , m_panel(new wxPanel(m_frame, wxID_ANY))
{
    // Keep the real pointer off the windows: only the tests move it there.
    GdkDisplay* display = gdk_display_get_default();
    // The pointer is warped to (1000,740), outside the 420 x 260 frame at the origin, so no
    // control is hovered by accident.
    gdk_device_warp(gdk_seat_get_pointer(gdk_display_get_default_seat(display)),
                    gdk_display_get_default_screen(display), 1000, 740);
    m_panel->SetBackgroundColour(Backdrop);
    m_frame->Show();
    // The panel's (2,2) pixel turning green means the frame is mapped and painted before the test
    // starts.
    EXPECT_TRUE(WaitForScreenPixel(m_panel, 2, 2, Backdrop)) << "the frame never showed";
}

SkinScreenTest::~SkinScreenTest()
{
    // Destroy only schedules deletion. Idle processing runs until the frame is gone, for up to
    // three seconds, before the skin manager is destroyed.
    m_frame->Destroy();
    // Destroyed frames go when the application is next idle.
    RunLoopUntil(
        [] {
            wxTheApp->ProcessIdle();
            return wxTopLevelWindows.IsEmpty();
        },
        std::chrono::seconds(3));
    SkinManager::Destroy();
}

void SkinScreenTest::LoadPackage(const std::string& skinBody, const PackageFiles& images)
{
    PackageFiles files = images;
    // The body is wrapped in a skin element under an XML declaration, replacing any skin.xml entry
    // among the images.
    files["skin.xml"] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<skin>" + skinBody + "</skin>\n";
    // An ASSERT here returns only from this helper; the calling test keeps running.
    ASSERT_TRUE(SkinManager::Get()->LoadSkin(WriteZipPackage(m_dir, "skin.zip", files)));
}

void SkinScreenTest::Settle()
{
    m_frame->Update();
    RunLoopFor(std::chrono::milliseconds(50));
}

void MoveMouse(const wxPoint& screen)
{
    wxUIActionSimulator().MouseMove(screen);
    // Waits up to two seconds for wx to report the pointer at the target, then 30 ms for the
    // events it caused.
    EXPECT_TRUE(RunLoopUntil([&] { return wxGetMousePosition() == screen; }, 2s));
    RunLoopFor(30ms);
}

void PressLeft()
{
    // Presses at wherever the pointer is now.
    wxUIActionSimulator().MouseDown();
    RunLoopFor(30ms);
}

void ReleaseLeft()
{
    wxUIActionSimulator().MouseUp();
    RunLoopFor(30ms);
}

// Move, press and release each let the toolkit deliver their events before the next step.
void ClickAt(const wxPoint& screen)
{
    MoveMouse(screen);
    PressLeft();
    ReleaseLeft();
}
