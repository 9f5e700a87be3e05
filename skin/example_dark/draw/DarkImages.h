#ifndef RAVELTO_SKIN_EXAMPLE_DARK_DARKIMAGES_H
#define RAVELTO_SKIN_EXAMPLE_DARK_DARKIMAGES_H

#include <wx/image.h>
#include <wx/string.h>

#include <map>

// Every image of the example skin by its file name in the package.
using DarkImages = std::map<wxString, wxImage>;

// The update window: body, boxes, button and gauge.
void DrawWindowImages(DarkImages& images);
// The dialog's nine pieces and close box, and the default control looks.
void DrawDialogImages(DarkImages& images);

wxString DarkSkinXml();
// The dialog's layout description (ASCII; the package holds it as UTF-16LE).
wxString DarkDialogLayout();

#endif
