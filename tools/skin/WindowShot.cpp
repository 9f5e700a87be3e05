/*
 * Takes pictures of top-level windows straight from the X server. ShootWindowNow finds the
 * window's X id, syncs, captures it and cuts away what its shape excludes. ShootSettledWindow
 * repeats that while running events until two pictures in a row agree.
 */
#include "WindowShot.h"

#include "XCapture.h"

#include <wx/evtloop.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

#include <cstring>

namespace
{
const int SettleRounds = 100;
const int SettlePauseMs = 30;

unsigned long XidOf(wxTopLevelWindow* window)
{
    GdkWindow* gdkWindow = gtk_widget_get_window(window->GetHandle());
    // 0 when the widget has no GDK window yet, which ShootWindowNow treats as failure.
    return gdkWindow ? gdk_x11_window_get_xid(gdkWindow) : 0;
}

bool SamePicture(const wxImage& a, const wxImage& b)
{
    // Only the RGB bytes are compared, three per pixel; alpha plays no part.
    return a.IsOk() && b.IsOk() && a.GetSize() == b.GetSize() &&
           std::memcmp(a.GetData(), b.GetData(), static_cast<size_t>(a.GetWidth()) * a.GetHeight() * 3) == 0;
}

// Opaque where the window's outline (its X shape) covers, transparent
// elsewhere; a window without a shape is opaque all over.
void CutToOutline(wxImage& picture, unsigned long xid)
{
    picture.InitAlpha();
    Display* display = gdk_x11_display_get_xdisplay(gdk_display_get_default());
    int count = 0, ordering = 0;
    XRectangle* rects = XShapeGetRectangles(display, xid, ShapeBounding, &count, &ordering);
    // With no shape rectangles, the alpha from InitAlpha stays as it is.
    if (!rects)
        return;
    unsigned char* alpha = picture.GetAlpha();
    std::memset(alpha, wxIMAGE_ALPHA_TRANSPARENT, static_cast<size_t>(picture.GetWidth()) * picture.GetHeight());
    const wxRect whole(picture.GetSize());
    for (int i = 0; i < count; ++i)
    {
        // Rectangles are clipped to the picture, so nothing beyond its edges is written.
        const wxRect rect = wxRect(rects[i].x, rects[i].y, rects[i].width, rects[i].height).Intersect(whole);
        for (int y = rect.y; y < rect.GetBottom() + 1; ++y)
            std::memset(alpha + y * picture.GetWidth() + rect.x, wxIMAGE_ALPHA_OPAQUE, rect.width);
    }
    XFree(rects);
}
} // namespace

wxImage ShootWindowNow(wxTopLevelWindow* window, wxString& error)
{
    const unsigned long xid = XidOf(window);
    if (xid == 0)
    {
        error = "the window has no X window";
        return wxImage();
    }
    // The sync makes the server handle every request sent so far before the capture.
    gdk_display_sync(gdk_display_get_default());
    wxImage picture = CaptureX(xid, error);
    if (picture.IsOk())
        CutToOutline(picture, xid);
    return picture;
}

wxImage ShootSettledWindow(wxTopLevelWindow* window, wxString& error)
{
    wxImage last;
    for (int round = 0; round < SettleRounds; ++round)
    {
        if (wxEventLoopBase* loop = wxEventLoopBase::GetActive())
            loop->YieldFor(wxEVT_CATEGORY_ALL);
        wxMilliSleep(SettlePauseMs);
        wxImage now = ShootWindowNow(window, error);
        // The first round cannot match, since last starts not OK. Failed captures never match
        // either, so they run all 100 rounds and end with "did not settle" replacing the capture
        // error.
        if (SamePicture(now, last))
            return now;
        last = now;
    }
    error = "the window did not settle";
    return wxImage();
}
