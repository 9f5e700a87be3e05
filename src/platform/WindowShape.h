#ifndef RAVELTO_PLATFORM_WINDOWSHAPE_H
#define RAVELTO_PLATFORM_WINDOWSHAPE_H

#include <wx/region.h>

class wxImage;
class wxWindow;

// The pixels an image covers: all but those of its mask colour, or all of
// them when it has no mask; the region a masked bitmap of it gives. Built in
// one pass over the rows, rows with the same runs making one band.
wxRegion ImageRegion(const wxImage& image);

// Gives a child window an outline: outside the region (client coordinates)
// the window neither shows nor takes mouse input, so the parent shows and
// receives the clicks there. An empty region makes the window rectangular
// again. A window that is not yet on screen gets its outline when it gets
// there. Returns whether the window could take an outline.
bool SetChildWindowShape(wxWindow* window, const wxRegion& region);

#endif
