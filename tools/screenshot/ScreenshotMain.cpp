// ravelto-screenshot OUT.png [WINDOW-ID]
// Saves the X screen, or the part of it one window covers (the id in decimal
// or 0x hex, as xdotool and xwininfo print it), as a PNG file.
#include "XCapture.h"

#include <wx/image.h>
#include <wx/init.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3)
    {
        std::fprintf(stderr, "usage: %s OUT.png [WINDOW-ID]\n", argv[0]);
        return 2;
    }
    unsigned long window = 0;
    if (argc == 3)
    {
        char* end = nullptr;
        window = std::strtoul(argv[2], &end, 0);
        if (*argv[2] == '\0' || *end != '\0' || window == 0)
        {
            std::fprintf(stderr, "not a window id: %s\n", argv[2]);
            return 2;
        }
    }

    wxInitializer initializer;
    if (!initializer.IsOk())
        return 1;
    wxImage::AddHandler(new wxPNGHandler);

    wxString error;
    const wxImage image = CaptureX(window, error);
    if (!image.IsOk())
    {
        std::fprintf(stderr, "%s\n", static_cast<const char*>(error.utf8_str()));
        return 1;
    }
    if (!image.SaveFile(wxString::FromUTF8(argv[1]), wxBITMAP_TYPE_PNG))
    {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
