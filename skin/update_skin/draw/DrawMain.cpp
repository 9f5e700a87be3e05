// Draws the update window's skin: the PNG images and skin.xml, written into
// the folder given as the first argument. Run by hand (needs a display, for
// fonts) whenever the look changes, and commit what it writes:
//   ravelto_skin_draw skin/update_skin [preview-folder]
#include "Drawings.h"
#include "Painting.h"
#include "Preview.h"

#include <wx/app.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/init.h>

#include <cstdio>

namespace
{
// The disabled image is written only when it exists, so the boxes get three files and the button
// four. The chain stops at the first failed save.
bool SaveStates(const StateImages& images, const wxString& folder, const wxString& stem)
{
    bool ok = SavePng(images.normal, folder + stem + "_normal.png") &&
              SavePng(images.over, folder + stem + "_over.png") &&
              SavePng(images.pressed, folder + stem + "_pressed.png");
    if (ok && images.disabled.IsOk())
        ok = SavePng(images.disabled, folder + stem + "_disabled.png");
    return ok;
}

// The length written is the UTF-8 byte count, which differs from the string's character count for
// non-ASCII text. No byte-order mark is written.
bool WriteText(const wxString& path, const wxString& text)
{
    wxFFile file(path, "wb");
    const wxScopedCharBuffer utf8 = text.utf8_str();
    return file.IsOpened() && file.Write(utf8.data(), utf8.length()) == utf8.length() && file.Close();
}

int Draw(const wxString& outFolder, const wxString& previewFolder)
{
    const wxString images = outFolder + "/images/";
    if (!wxFileName::Mkdir(images, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL))
        return 1;

    // The body is drawn once and passed to every control drawer, so all crops come from the same
    // pixels.
    const wxImage body = DrawBody();
    const StateImages button = DrawButton(body);
    const StateImages close = DrawCloseBox(body);
    const StateImages minimize = DrawMinimizeBox(body);
    const GaugeImages gauge = DrawGauge(body);
    // The title height is measured once and used both in skin.xml and in the previews.
    const int titleHeight = TitleTextHeight();

    // The && chain stops at the first failure; files written before it stay on disk and the run
    // returns 1.
    const bool ok = SavePng(body, images + "frame_body.png") && SaveStates(button, images, "button") &&
                    SaveStates(close, images, "close") && SaveStates(minimize, images, "minimize") &&
                    SavePng(gauge.foreground, images + "gauge_track.png") &&
                    SavePng(gauge.background, images + "gauge_fill.png") &&
                    WriteText(outFolder + "/skin.xml", SkinXml(titleHeight));
    if (!ok)
    {
        std::fprintf(stderr, "could not write the skin into %s\n", static_cast<const char*>(outFolder.utf8_str()));
        return 1;
    }
    // The preview saves are not checked, so the exit status depends only on the skin files.
    if (!previewFolder.empty())
    {
        SavePng(ComposePreview(body, button, close, minimize, gauge, titleHeight, L"文件名称", 0),
                previewFolder + "/preview_idle.png");
        SavePng(ComposePreview(body, button, close, minimize, gauge, titleHeight, L"正在下载sounds/marimba.pak", 62),
                previewFolder + "/preview_busy.png");
        SavePng(StateSheet(button, close, minimize, 2), previewFolder + "/states.png");
    }
    return 0;
}
}

int main(int argc, char** argv)
{
    // Any arguments after the second are ignored.
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: %s SKIN-FOLDER [PREVIEW-FOLDER]\n", argv[0]);
        return 2;
    }
    return RunWithToolkit(argc, argv, [&] {
        return Draw(wxString::FromUTF8(argv[1]), argc > 2 ? wxString::FromUTF8(argv[2]) : wxString());
    });
}
