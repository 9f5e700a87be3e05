/*
 * Captures the X screen, or the part a window covers, as an RGB wxImage. CaptureX opens the
 * default display and takes the region from the root window, or from the given window clipped to
 * the root. It grabs that region of the root with XGetImage and converts each pixel through the
 * root visual's colour masks via Channel and ShiftOf. The display and the grabbed image are held
 * by unique_ptrs with the closers below, so every early return releases them.
 */
#include "XCapture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <memory>

namespace
{
struct DisplayCloser
{
    void operator()(Display* display) const { XCloseDisplay(display); }
};

struct ImageDestroyer
{
    void operator()(XImage* image) const { XDestroyImage(image); }
};

// Counts the zero bits below the mask's lowest set bit, e.g. 0xF800 gives 11; a zero mask gives 0.
int ShiftOf(unsigned long mask)
{
    int shift = 0;
    while (mask && !(mask & 1))
    {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// Scales one channel to 0..255: with mask 0xF800 and a field value of 16, maximum is 31 and the
// result is 16*255/31 = 131; a zero mask yields 0.
unsigned char Channel(unsigned long pixel, unsigned long mask)
{
    const unsigned long value = (pixel & mask) >> ShiftOf(mask);
    const unsigned long maximum = mask >> ShiftOf(mask);
    return static_cast<unsigned char>(maximum ? value * 255 / maximum : 0);
}

// Returning 0 swallows the error instead of letting Xlib's default handler end the process.
int IgnoreXError(Display*, XErrorEvent*)
{
    return 0;
}
}

wxImage CaptureX(unsigned long window, wxString& error)
{
    std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
    if (!display)
    {
        error = "cannot open the X display (is DISPLAY set?)";
        return wxImage();
    }
    Display* d = display.get();
    const Window root = DefaultRootWindow(d);
    XWindowAttributes rootAttributes;
    XGetWindowAttributes(d, root, &rootAttributes);

    int x = 0, y = 0, width = rootAttributes.width, height = rootAttributes.height;
    if (window != 0)
    {
        // A bad id raises an X error; it is reported through the result here.
        XErrorHandler previous = XSetErrorHandler(IgnoreXError);
        XWindowAttributes attributes;
        const Status found = XGetWindowAttributes(d, window, &attributes);
        XSetErrorHandler(previous);
        if (!found)
        {
            error = wxString::Format("no window 0x%lx", window);
            return wxImage();
        }
        if (attributes.map_state != IsViewable)
        {
            error = wxString::Format("window 0x%lx is not shown", window);
            return wxImage();
        }
        Window child;
        XTranslateCoordinates(d, window, root, 0, 0, &x, &y, &child);
        width = attributes.width;
        height = attributes.height;
        // Clips the window to the root: at x = -20 with width 300 on a 1920-wide screen, left is 0
        // and width becomes 280.
        const int left = std::max(x, 0), top = std::max(y, 0);
        width = std::min(x + width, rootAttributes.width) - left;
        height = std::min(y + height, rootAttributes.height) - top;
        x = left;
        y = top;
        if (width <= 0 || height <= 0)
        {
            error = wxString::Format("window 0x%lx is off the screen", window);
            return wxImage();
        }
    }

    std::unique_ptr<XImage, ImageDestroyer> shot(XGetImage(d, root, x, y, width, height, AllPlanes, ZPixmap));
    if (!shot)
    {
        error = "the X server gave no image";
        return wxImage();
    }
    const Visual* visual = rootAttributes.visual;
    // The buffer is not initialised; the loop writes three bytes, red, green and blue, for every
    // pixel in row order.
    wxImage image(width, height, false);
    unsigned char* out = image.GetData();
    for (int row = 0; row < height; ++row)
    {
        for (int column = 0; column < width; ++column)
        {
            const unsigned long pixel = XGetPixel(shot.get(), column, row);
            *out++ = Channel(pixel, visual->red_mask);
            *out++ = Channel(pixel, visual->green_mask);
            *out++ = Channel(pixel, visual->blue_mask);
        }
    }
    return image;
}
