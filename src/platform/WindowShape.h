#ifndef RAVELTO_PLATFORM_WINDOWSHAPE_H
#define RAVELTO_PLATFORM_WINDOWSHAPE_H

#include <wx/region.h>

class wxWindow;

// Gives a child window an outline: outside the region (client coordinates)
// the window neither shows nor takes mouse input, so the parent shows and
// receives the clicks there. An empty region makes the window rectangular
// again. A window that is not yet on screen gets its outline when it gets
// there. Returns whether the window could take an outline.
bool SetChildWindowShape(wxWindow* window, const wxRegion& region);

#endif
