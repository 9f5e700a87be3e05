#ifndef RAVELTO_SKIN_DRAW_PREVIEW_H
#define RAVELTO_SKIN_DRAW_PREVIEW_H

#include "Drawings.h"

// The window as it will look, put together from the images the way the
// skinned frame and controls draw them (body outline cut at alpha 128), on a
// grey desktop. Only for looking at; not part of the package.
wxImage ComposePreview(const wxImage& body, const StateImages& button, const StateImages& close,
                       const StateImages& minimize, const GaugeImages& gauge, int titleTextHeight,
                       const wxString& status, int percent);

// Every state image of the button and the boxes side by side, enlarged by
// the given factor, for checking edges pixel by pixel.
wxImage StateSheet(const StateImages& button, const StateImages& close, const StateImages& minimize, int zoom);
#endif
