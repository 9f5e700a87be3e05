// ravelto-screenshot [--settled | --changed-from BEFORE.png] OUT.png [WINDOW-ID]
// Saves the X screen, or the part of it one window covers (the id in decimal
// or 0x hex, as xdotool and xwininfo print it), as a PNG file.
// --settled waits until the picture shows something (not one colour) and
// stays the same between two looks; --changed-from waits, further, until it
// differs from an earlier picture. Both give up after five seconds, write
// the last picture and say so: a guessed pause would be too short on a busy
// machine and a waste on an idle one.
#include "XCapture.h"

#include <wx/image.h>
#include <wx/init.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace
{
bool SamePixels(const wxImage& a, const wxImage& b)
{
    return a.IsOk() && b.IsOk() && a.GetSize() == b.GetSize() &&
           std::memcmp(a.GetData(), b.GetData(), static_cast<std::size_t>(a.GetWidth()) * a.GetHeight() * 3) == 0;
}

bool OneColour(const wxImage& image)
{
    const unsigned char* data = image.GetData();
    const std::size_t size = static_cast<std::size_t>(image.GetWidth()) * image.GetHeight() * 3;
    for (std::size_t i = 3; i < size; ++i)
    {
        if (data[i] != data[i % 3])
            return false;
    }
    return true;
}

// Looks until the picture is painted and still (and changed from before,
// when given); false with the last picture when that never happens in time.
bool CaptureSettled(unsigned long window, const wxImage& before, wxImage& image, wxString& error)
{
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    wxImage previous;
    for (;;)
    {
        image = CaptureX(window, error);
        if (!image.IsOk())
            return false;
        if (!OneColour(image) && SamePixels(image, previous) && !SamePixels(image, before))
            return true;
        if (std::chrono::steady_clock::now() > giveUp)
        {
            error = "the picture did not settle within 5 seconds; saved the last one";
            return false;
        }
        previous = image;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

int Usage(const char* program)
{
    std::fprintf(stderr, "usage: %s [--settled | --changed-from BEFORE.png] OUT.png [WINDOW-ID]\n", program);
    return 2;
}
}

int main(int argc, char** argv)
{
    bool settled = false;
    const char* beforePath = nullptr;
    int first = 1;
    if (first < argc && std::strcmp(argv[first], "--settled") == 0)
    {
        settled = true;
        ++first;
    }
    else if (first + 1 < argc && std::strcmp(argv[first], "--changed-from") == 0)
    {
        settled = true;
        beforePath = argv[first + 1];
        first += 2;
    }
    const int operands = argc - first;
    if (operands < 1 || operands > 2 || argv[first][0] == '-')
        return Usage(argv[0]);
    const char* outPath = argv[first];
    unsigned long window = 0;
    if (operands == 2)
    {
        const char* id = argv[first + 1];
        char* end = nullptr;
        window = std::strtoul(id, &end, 0);
        if (*id == '\0' || *end != '\0' || window == 0)
        {
            std::fprintf(stderr, "not a window id: %s\n", id);
            return 2;
        }
    }

    wxInitializer initializer;
    if (!initializer.IsOk())
        return 1;
    wxImage::AddHandler(new wxPNGHandler);

    wxImage before;
    if (beforePath != nullptr && !before.LoadFile(wxString::FromUTF8(beforePath), wxBITMAP_TYPE_PNG))
    {
        std::fprintf(stderr, "cannot read %s\n", beforePath);
        return 1;
    }
    wxString error;
    wxImage image;
    const bool waited =
        settled ? CaptureSettled(window, before, image, error) : (image = CaptureX(window, error)).IsOk();
    if (image.IsOk() && !image.SaveFile(wxString::FromUTF8(outPath), wxBITMAP_TYPE_PNG))
    {
        std::fprintf(stderr, "cannot write %s\n", outPath);
        return 1;
    }
    if (!waited)
    {
        std::fprintf(stderr, "%s\n", static_cast<const char*>(error.utf8_str()));
        return 1;
    }
    return 0;
}
