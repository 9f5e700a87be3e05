// Draws the example dark skin: its PNG images, skin.xml and the dialog's
// layout file, written into the folder given as the argument. Run by hand
// (it needs a display, for fonts) whenever the look changes, and commit
// what it writes:
//   ravelto_example_dark_draw skin/example_dark
#include "DarkImages.h"
#include "Painting.h"

#include <wx/app.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/strconv.h>

#include <cstdio>
#include <string>

namespace
{
bool WriteBytes(const wxString& path, const char* bytes, size_t length)
{
    wxFFile file(path, "wb");
    return file.IsOpened() && file.Write(bytes, length) == length && file.Close();
}

int Draw(const wxString& folder)
{
    if (!wxFileName::Mkdir(folder + "/images", wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL) ||
        !wxFileName::Mkdir(folder + "/layout", wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL))
        return 1;
    DarkImages images;
    DrawWindowImages(images);
    DrawDialogImages(images);
    bool ok = true;
    for (const auto& [name, image] : images)
        ok = ok && SavePng(image, folder + "/" + name);

    const std::string xml = DarkSkinXml().utf8_string();
    // Layout files are UTF-16LE without a byte-order mark.
    const wxString layout = DarkDialogLayout();
    const wxCharBuffer utf16 = layout.mb_str(wxMBConvUTF16LE());
    ok = ok && WriteBytes(folder + "/skin.xml", xml.data(), xml.size()) &&
         WriteBytes(folder + "/layout/dialog.lay", utf16.data(), layout.length() * 2);
    if (!ok)
        std::fprintf(stderr, "could not write the skin into %s\n", static_cast<const char*>(folder.utf8_str()));
    return ok ? 0 : 1;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s SKIN-FOLDER\n", argv[0]);
        return 2;
    }
    return RunWithToolkit(argc, argv, [&] { return Draw(wxString::FromUTF8(argv[1])); });
}
