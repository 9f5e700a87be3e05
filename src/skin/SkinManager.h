#ifndef RAVELTO_SKIN_SKINMANAGER_H
#define RAVELTO_SKIN_SKINMANAGER_H

#include <wx/colour.h>
#include <wx/image.h>
#include <wx/string.h>

#include <future>
#include <memory>
#include <unordered_map>
#include <vector>

#include "skin/SkinRecords.h"

class wxFileSystem;
class wxSizer;
class wxSkinButton;
class wxSkinFrame;
class wxSkinSimpleFrame;
class wxSkinWindow;
class wxWindow;

// The process-wide keeper of the loaded skin: the records a package brings,
// the colour that counts as transparent and where the package's files are.
// GUI thread only. There is at most one manager; Get() makes a fresh one
// after Destroy().
class SkinManager
{
public:
    static SkinManager* Get();
    // Forgets everything the manager held; windows keep their images.
    static void Destroy();

    // Reads skin.xml from a zip package, or the path itself as the document
    // when it is no such package, into the tables (which are not emptied
    // first). True when a document root was read. The package's directory
    // is read once and kept for the reads of its files until the next load.
    bool LoadSkin(const wxString& path);

    // Starts decoding the images of the skins stored under these names on a
    // thread of its own, so that it runs while the windows they are meant
    // for are built. Whatever reads the package next waits for it first.
    // Only images that decode are kept: a file that fails is read again,
    // with its messages, where it is used.
    void DecodeAhead(const std::vector<wxString>& skinNames);

    // Gives a control under construction the images of its kind's default
    // skin, or a 1 x 1 black normal image when the package has none.
    void ApplyDefaultSkin(wxSkinWindow* control) const;

    // Opens and decodes one image (format told by its content), with its
    // mask set from its alpha channel or from the transparent colour. The
    // null image when it cannot be opened or decoded. Every call decodes
    // anew; a package is found through the directory the last load kept.
    wxImage LoadImage(const wxString& location) const;

    wxColour GetTransparentColour() const;

    // Registers a window under a skin name; the first registration of a
    // name wins. The window must outlive the next ApplySkins.
    void AssignSkin(const wxString& name, wxWindow* window);
    // Hands every registered window the skin stored under its name.
    void ApplySkins();

    // Prefix that turns a file name of the package into a location.
    const wxString& GetBasePath() const { return m_package.basePath; }

    // The stored records; null when the name is unknown.
    const SimpleFrameSkin* FindSimpleFrameSkin(const wxString& name) const;
    const FrameSkin* FindFrameSkin(const wxString& name) const;
    const ControlSkin* FindControlSkin(const wxString& label) const;
    const WidgetPlacement* FindWidgetPlacement(const wxString& name) const;

    // The package's description of itself; nothing depends on it.
    const wxString& GetSkinName() const { return m_package.name; }
    const wxString& GetAuthor() const { return m_package.author; }
    const wxString& GetComment() const { return m_package.comment; }
    const wxString& GetScreenshot() const { return m_package.screenshot; }
    const wxString& GetApplication() const { return m_package.application; }
    const wxString& GetCustomInfo() const { return m_package.customInfo; }

private:
    void ApplyBoxImages(wxSkinButton* box, const SkinBox& skin, bool onlyNamed) const;
    void ApplySimpleFrameSkin(const SimpleFrameSkin& skin, wxSkinSimpleFrame* frame) const;
    void ApplyFrameSkin(const FrameSkin& skin, wxSkinFrame* frame) const;
    void ApplyControlSkin(const ControlSkin& skin, wxSkinWindow* control) const;
    static void PlaceWindow(wxWindow* window, int x, int y, int width, int height, bool shown);
    // Lays the frame's client area out anew and builds its content from the
    // layout file, when the skin names one.
    template <class Frame>
    void FillClientArea(Frame* frame, const wxString& layoutFile) const;
    // Builds the frame's content from a layout file of the package; null
    // when the file does not open or the description fails.
    wxSizer* BuildLayout(const wxString& fileName, wxWindow* frame) const;

    SkinManager();
    ~SkinManager();
    SkinManager(const SkinManager&) = delete;
    SkinManager& operator=(const SkinManager&) = delete;

    // Waits for the decoding started ahead, if any, and keeps its images.
    void FinishDecodingAhead() const;
    // The package file names of the images the skins under these names use.
    std::vector<wxString> ImageNamesOf(const std::vector<wxString>& skinNames) const;

    // The image of a package file name; the null image for an empty name.
    // A name met again gets the image already decoded.
    wxImage LoadPackageImage(const wxString& name) const;

    SkinPackage m_package;
    // Every file is read through it: the archive handler keeps the package
    // it opened, with its directory, instead of finding it anew per file.
    std::unique_ptr<wxFileSystem> m_files;
    // The images decoded for the package's file names since the last load;
    // only valid ones, so that a file that fails does so, with its messages,
    // at every use.
    mutable std::unordered_map<wxString, wxImage> m_images;
    // The images being decoded ahead, by package file name. While it runs,
    // the file system above is its alone.
    mutable std::future<std::unordered_map<wxString, wxImage>> m_decodingAhead;
    // Windows registered under skin names, not owned; filled when the
    // application hands its windows their skins.
    std::unordered_map<wxString, wxWindow*> m_registeredWindows;

    static SkinManager* ms_instance;
};

#endif
