#include "skin/SkinManager.h"

#include <wx/filesys.h>
#include <wx/fs_zip.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <algorithm>
#include <string>
#include <system_error>

#include "skin/SkinImageLimits.h"
#include "skin/SkinPackageReader.h"
#include "skin/SkinWindow.h"

SkinManager* SkinManager::ms_instance = nullptr;

SkinManager* SkinManager::Get()
{
    if (!ms_instance)
        ms_instance = new SkinManager();
    return ms_instance;
}

void SkinManager::Destroy()
{
    delete ms_instance;
    ms_instance = nullptr;
}

SkinManager::SkinManager()
{
    {
        // A handler that is already there is dropped, with a message nobody
        // needs to see.
        wxLogNull quiet;
        wxImage::AddHandler(new wxPNGHandler);
        wxImage::AddHandler(new wxJPEGHandler);
        wxImage::AddHandler(new wxTIFFHandler);
        wxImage::AddHandler(new wxGIFHandler);
        wxImage::AddHandler(new wxPNMHandler);
        wxImage::AddHandler(new wxPCXHandler);
        wxImage::AddHandler(new wxICOHandler);
        wxImage::AddHandler(new wxCURHandler);
        wxImage::AddHandler(new wxANIHandler);
        wxImage::AddHandler(new wxTGAHandler);
        wxImage::AddHandler(new wxXPMHandler);
    }
    wxFileSystem::AddHandler(new wxZipFSHandler);
    m_files = std::make_unique<wxFileSystem>();
}

SkinManager::~SkinManager()
{
    // The decoding thread reads through the file system this destroys.
    if (m_decodingAhead.valid())
        m_decodingAhead.wait();
}

namespace
{
// The colour whose pixels an image without alpha leaves out: the lowest
// eight bits of each component the package gives.
struct MaskColour
{
    unsigned char red;
    unsigned char green;
    unsigned char blue;
};

MaskColour MaskColourOf(const SkinPackage& package)
{
    return {static_cast<unsigned char>(package.transparentRed & 0xFF),
            static_cast<unsigned char>(package.transparentGreen & 0xFF),
            static_cast<unsigned char>(package.transparentBlue & 0xFF)};
}
} // namespace

wxColour SkinManager::GetTransparentColour() const
{
    const MaskColour colour = MaskColourOf(m_package);
    return wxColour(colour.red, colour.green, colour.blue, wxALPHA_OPAQUE);
}

namespace
{
// Masks the pixels under half opacity in the colour the toolkit itself
// picks: the first, counting up from 1,0,0, that no pixel has. That is
// nearly always 1,0,0, which one pass over the pixels tells without the
// histogram of every colour the toolkit builds to find it.
void ConvertAlphaToMask(wxImage& image)
{
    const unsigned char* pixel = image.GetData();
    const unsigned char* const end = pixel + 3 * static_cast<size_t>(image.GetWidth()) * image.GetHeight();
    while (pixel != end && !(pixel[0] == 1 && pixel[1] == 0 && pixel[2] == 0))
        pixel += 3;
    if (pixel == end)
        image.ConvertAlphaToMask(1, 0, 0, wxIMAGE_ALPHA_THRESHOLD);
    else
        image.ConvertAlphaToMask(wxIMAGE_ALPHA_THRESHOLD);
}

// Safe on any thread while no other uses the file system.
wxImage DecodeImage(const wxString& location, wxFileSystem& files, MaskColour transparent)
{
    // An image beyond the caps is handled as a missing one.
    std::string bytes;
    if (!SkinPackageReader::ReadFile(location, SkinPackageReader::MaxImageBytes, bytes, files))
        return wxImage();
    wxImage image;
    {
        // Told by its content; decoded from memory, since an archive entry
        // cannot seek.
        wxMemoryInputStream content(bytes.data(), bytes.size());
        if (!SkinImageLimits::Fits(bytes) || !image.LoadFile(content, wxBITMAP_TYPE_ANY) ||
            !SkinImageLimits::Fits(image.GetWidth(), image.GetHeight()))
            return wxImage();
    }
    if (image.HasAlpha())
        ConvertAlphaToMask(image);
    else
        image.SetMaskColour(transparent.red, transparent.green, transparent.blue);
    return image.IsOk() ? image : wxImage();
}

void AddBoxImages(const SkinBox& box, std::vector<wxString>& names)
{
    names.insert(names.end(), {box.normal, box.over, box.pressed});
}
} // namespace

wxImage SkinManager::LoadImage(const wxString& location) const
{
    FinishDecodingAhead();
    return DecodeImage(location, *m_files, MaskColourOf(m_package));
}

std::vector<wxString> SkinManager::ImageNamesOf(const std::vector<wxString>& skinNames) const
{
    std::vector<wxString> names;
    for (const wxString& skinName : skinNames)
    {
        if (const SimpleFrameSkin* simple = FindSimpleFrameSkin(skinName))
        {
            names.push_back(simple->body);
            for (const SkinBox* box : {&simple->closeBox, &simple->minimizeBox, &simple->maximizeBox})
                AddBoxImages(*box, names);
        }
        if (const FrameSkin* frame = FindFrameSkin(skinName))
        {
            for (const SkinFramePiece& piece : SkinPackageReader::FramePieces)
                names.push_back(frame->*piece.image);
            AddBoxImages(frame->closeBox, names);
            AddBoxImages(frame->minimizeBox, names);
            AddBoxImages(frame->maximizeBox, names);
        }
        if (const ControlSkin* control = FindControlSkin(skinName))
            names.insert(names.end(), {control->normal, control->pressed, control->over, control->disabled});
    }
    return names;
}

void SkinManager::DecodeAhead(const std::vector<wxString>& skinNames)
{
    FinishDecodingAhead();
    std::vector<wxString> names;
    for (const wxString& name : ImageNamesOf(skinNames))
    {
        if (!name.empty() && m_images.find(name) == m_images.end() &&
            std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    }
    if (names.empty())
        return;
    try
    {
        m_decodingAhead =
            std::async(std::launch::async, [names = std::move(names), basePath = m_package.basePath,
                                            transparent = MaskColourOf(m_package), files = m_files.get()] {
                // A failed image speaks where it is used, on the GUI thread.
                wxLogNull quiet;
                std::unordered_map<wxString, wxImage> images;
                for (const wxString& name : names)
                {
                    wxImage image = DecodeImage(basePath + name, *files, transparent);
                    if (image.IsOk())
                        images.emplace(name, std::move(image));
                }
                return images;
            });
    }
    catch (const std::system_error&)
    {
        // No thread to be had: each image is decoded where it is used.
    }
}

void SkinManager::FinishDecodingAhead() const
{
    if (!m_decodingAhead.valid())
        return;
    for (auto& [name, image] : m_decodingAhead.get())
        m_images.emplace(name, std::move(image));
}
wxImage SkinManager::LoadPackageImage(const wxString& name) const
{
    if (name.empty())
        return wxImage();
    FinishDecodingAhead();
    const auto decoded = m_images.find(name);
    if (decoded != m_images.end())
        return decoded->second;
    const wxImage image = LoadImage(m_package.basePath + name);
    if (image.IsOk())
        m_images.emplace(name, image);
    return image;
}

void SkinManager::ApplyDefaultSkin(wxSkinWindow* control) const
{
    const ControlSkin* skin = FindControlSkin(SkinPackageReader::DefaultLabel(control->GetKind()));
    if (!skin)
    {
        control->SetNormalImage(wxImage(1, 1, true));
        control->SetPressedImage(wxImage());
        control->SetOverImage(wxImage());
        control->SetDisabledImage(wxImage());
        return;
    }
    wxLogNull quiet;
    control->SetNormalImage(LoadPackageImage(skin->normal));
    control->SetPressedImage(LoadPackageImage(skin->pressed));
    control->SetOverImage(LoadPackageImage(skin->over));
    control->SetDisabledImage(LoadPackageImage(skin->disabled));
}

namespace
{

template <typename Record>
const Record* Find(const std::unordered_map<wxString, Record>& table, const wxString& name)
{
    const auto found = table.find(name);
    return found == table.end() ? nullptr : &found->second;
}

} // namespace

const SimpleFrameSkin* SkinManager::FindSimpleFrameSkin(const wxString& name) const
{
    return Find(m_package.simpleFrames, name);
}

const FrameSkin* SkinManager::FindFrameSkin(const wxString& name) const
{
    return Find(m_package.frames, name);
}

const ControlSkin* SkinManager::FindControlSkin(const wxString& label) const
{
    return Find(m_package.controls, label);
}

const WidgetPlacement* SkinManager::FindWidgetPlacement(const wxString& name) const
{
    return Find(m_package.widgets, name);
}

bool SkinManager::LoadSkin(const wxString& path)
{
    // A package rewritten since the last load must be read anew.
    FinishDecodingAhead();
    m_files = std::make_unique<wxFileSystem>();
    m_images.clear();
    return SkinPackageReader::Read(path, m_package, *m_files);
}
