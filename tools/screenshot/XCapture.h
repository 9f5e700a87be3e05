#ifndef RAVELTO_SCREENSHOT_XCAPTURE_H
#define RAVELTO_SCREENSHOT_XCAPTURE_H

#include <wx/image.h>
#include <wx/string.h>

// What the X server shows: the whole screen (window 0), or the part of the
// screen a window covers, as the user sees it (windows above it included,
// the desktop through its shaped holes). On failure the image is not OK and
// error says why.
wxImage CaptureX(unsigned long window, wxString& error);

#endif
