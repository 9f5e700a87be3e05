/*
 * Loads, caches and reports skin images for the check, and holds the shared helpers the check
 * parts use. ImageProbe::Load decodes each name once through Decode and keeps the image and any
 * failure reason in two maps. It files an error through Findings every time a failed name is asked
 * for, and AnyHolds then scans what was loaded. CheckPlacement tests a rectangle against the
 * BodyArea that frame checking fills.
 */
#include "CheckContext.h"

#include "app/VornFrame.h"
#include "skin/SkinImageLimits.h"

ImageProbe::ImageProbe(const PackageFiles& package, const SkinManager& skins, Findings& findings,
                       const wxString& document)
    : m_package(package)
    , m_skins(skins)
    , m_findings(findings)
    , m_document(document)
{
}

// Each element naming a failed image gets its own error, but the file is decoded only on the first
// request; the reason comes from m_failures, filled at that time.
wxImage ImageProbe::Load(const wxString& name, const wxXmlNode* element, const wxString& what)
{
    if (name.empty())
        return wxImage();
    auto loaded = m_loaded.find(name);
    if (loaded == m_loaded.end())
    {
        wxImage image;
        const wxString why = Decode(name, image);
        if (!image.IsOk())
            m_failures[name] = why;
        loaded = m_loaded.emplace(name, image).first;
    }
    if (!loaded->second.IsOk())
    {
        m_findings.Error(m_document, m_package.PlaceOf(element),
                         wxString::Format("%s \"%s\" %s", what, name, m_failures[name]));
    }
    return loaded->second;
}

// Tests run cheapest first: the capped read, then the pixel limit, and only then the full decode
// by the skin manager, which reads the file again by its full path. A failed read is told apart as
// too big or absent by HasFile.
wxString ImageProbe::Decode(const wxString& name, wxImage& image) const
{
    // The updater takes an image beyond its caps or its size limit for a
    // missing one; the author is told which limit it was.
    const int maxSide = SkinImageLimits::MaxSide;
    std::string bytes;
    if (!m_package.ReadFile(name, SkinPackageReader::MaxImageBytes, bytes))
    {
        return m_package.HasFile(name) ? wxString::Format("holds more than the %lu bytes the updater reads",
                                                          static_cast<unsigned long>(SkinPackageReader::MaxImageBytes))
                                       : wxString("is not in the package");
    }
    if (!SkinImageLimits::Fits(bytes))
        return wxString::Format("is larger than the %d pixels a side the updater loads", maxSide);
    // Stays alive across LoadImage so that the first warning or error the toolkit logs while
    // decoding can be added to the reason.
    LogCollector decoder;
    image = m_skins.LoadImage(m_package.GetBasePath() + name);
    if (image.IsOk())
        return wxString();
    wxString why = "does not decode as an image";
    if (!decoder.Messages().empty())
        why << " (" << decoder.Messages().front() << ")";
    return why;
}

// Compares RGB only, three bytes per pixel, across every cached image that decoded; failed entries
// are skipped and the first match ends the scan.
bool ImageProbe::AnyHolds(const wxColour& colour) const
{
    for (const auto& [name, image] : m_loaded)
    {
        if (!image.IsOk())
            continue;
        const unsigned char* rgb = image.GetData();
        const long pixels = static_cast<long>(image.GetWidth()) * image.GetHeight();
        for (long i = 0; i < pixels; ++i, rgb += 3)
        {
            if (rgb[0] == colour.Red() && rgb[1] == colour.Green() && rgb[2] == colour.Blue())
                return true;
        }
    }
    return false;
}

bool IsUpdaterName(const wxString& name)
{
    return name == UpdaterFrameSkin || name == UpdaterButtonSkin || name == UpdaterGaugeSkin;
}

const wxXmlNode* LastChild(const wxXmlNode* parent, const wxString& name)
{
    const wxXmlNode* last = nullptr;
    ForEachChildElement(parent, [&](const wxXmlNode* child) {
        if (child->GetName() == name)
            last = child;
    });
    return last;
}

wxString Describe(const wxRect& rect)
{
    return wxString::Format("%d,%d,%d,%d", rect.x, rect.y, rect.width, rect.height);
}

wxString Describe(const wxSize& size)
{
    return wxString::Format("%d x %d", size.x, size.y);
}

void CheckPlacement(const CheckContext& context, const wxXmlNode* element, const wxString& what, const wxRect& rect,
                    const BodyArea& body)
{
    // A body whose image failed has no positive size, so nothing can be placed against it.
    if (body.size.x <= 0 || body.size.y <= 0)
        return;
    // The body sits at 0,0: in a 200 x 100 body a rect 190,10,20,20 ends at x 210 and is an error;
    // the title bar is checked only for rects that fit.
    if (!wxRect(body.size).Contains(rect))
    {
        context.Error(element, wxString::Format("%s at %s reaches outside the body of %s (%s)", what, Describe(rect),
                                                body.frameName, Describe(body.size)));
    }
    else if (rect.Intersects(body.titleBar))
    {
        context.Warning(element, wxString::Format("%s at %s overlaps the title bar of %s (%s)", what, Describe(rect),
                                                  body.frameName, Describe(body.titleBar)));
    }
}
