#ifndef RAVELTO_SKIN_DRAW_DRAWINGS_H
#define RAVELTO_SKIN_DRAW_DRAWINGS_H

#include <wx/image.h>
#include <wx/string.h>

struct StateImages
{
    wxImage normal;
    wxImage over;
    wxImage pressed;
    wxImage disabled;
};

struct GaugeImages
{
    wxImage foreground;
    wxImage background;
};

wxImage DrawBody();
StateImages DrawButton(const wxImage& body);
StateImages DrawCloseBox(const wxImage& body);
StateImages DrawMinimizeBox(const wxImage& body);
GaugeImages DrawGauge(const wxImage& body);

// Height of the window title as the frame measures it with the skin's font.
int TitleTextHeight();
wxString SkinXml(int titleTextHeight);

#endif
