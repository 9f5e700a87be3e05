#ifndef RAVELTO_SKINTOOL_SKINPREVIEW_H
#define RAVELTO_SKINTOOL_SKINPREVIEW_H

#include <wx/string.h>

// What `preview` draws: the update window from a package, its button in one
// state, its status line and gauge; and optionally a sheet of every button
// state and three gauge values. Or, given a frame skin's name, a frame of
// that skin alone, with the content its layout file builds.
struct PreviewRequest
{
    wxString package;
    wxString out;
    wxString sheet;
    wxString frame;
    wxString state = "normal";
    wxString label;
    bool hasLabel = false;
    int gauge = 0;
};

// The states a button can be drawn in.
bool IsButtonState(const wxString& state);

// Draws the request's pictures; false, with the reason, on failure.
bool DrawPreview(const PreviewRequest& request, wxString& error);

#endif
