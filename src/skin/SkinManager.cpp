#include "skin/SkinManager.h"

#include <wx/filesys.h>
#include <wx/fs_zip.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <string>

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

SkinManager::~SkinManager() = default;

wxColour SkinManager::GetTransparentColour() const
{
    return wxColour(m_package.transparentRed & 0xFF, m_package.transparentGreen & 0xFF,
                    m_package.transparentBlue & 0xFF, wxALPHA_OPAQUE);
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
} // namespace

wxImage SkinManager::LoadImage(const wxString& location) const
{
    // An image beyond the caps is handled as a missing one.
    std::string bytes;
    if (!SkinPackageReader::ReadFile(location, SkinPackageReader::MaxImageBytes, bytes, *m_files))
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
        image.SetMaskColour(m_package.transparentRed & 0xFF, m_package.transparentGreen & 0xFF,
                            m_package.transparentBlue & 0xFF);
    return image.IsOk() ? image : wxImage();
}

wxImage SkinManager::LoadPackageImage(const wxString& name) const
{
    if (name.empty())
        return wxImage();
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
    m_files = std::make_unique<wxFileSystem>();
    m_images.clear();
    return SkinPackageReader::Read(path, m_package, *m_files);
}
