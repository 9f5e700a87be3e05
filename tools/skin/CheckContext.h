#ifndef RAVELTO_SKINTOOL_CHECKCONTEXT_H
#define RAVELTO_SKINTOOL_CHECKCONTEXT_H

#include <wx/gdicmn.h>
#include <wx/image.h>

#include <map>

#include "Findings.h"
#include "PackageFiles.h"
#include "skin/SkinManager.h"
#include "skin/SkinPackageReader.h"

// Images of the package as the skin manager loads them, each loaded once.
class ImageProbe
{
public:
    ImageProbe(const PackageFiles& package, const SkinManager& skins, Findings& findings, const wxString& document);

    // The image; a missing or undecodable one is reported at the element
    // that names it, as `what` (the not-OK image then). An empty name is
    // not reported.
    wxImage Load(const wxString& name, const wxXmlNode* element, const wxString& what);
    // Whether any image loaded so far holds that colour in one pixel.
    bool AnyHolds(const wxColour& colour) const;

private:
    // Decodes the image as the skin manager does; when it is not OK, why.
    wxString Decode(const wxString& name, wxImage& image) const;

    const PackageFiles& m_package;
    const SkinManager& m_skins;
    Findings& m_findings;
    wxString m_document;
    std::map<wxString, wxImage> m_loaded;
    std::map<wxString, wxString> m_failures;
};

// What every part of the check works with.
struct CheckContext
{
    PackageFiles& package;
    SkinManager& skins;
    Findings& findings;
    ImageProbe& images;
    wxString document;
    // Whether only the updater's windows are there for a layout to place.
    bool forUpdater;

    void Error(const wxXmlNode* element, const wxString& text) const
    {
        findings.Error(document, package.PlaceOf(element), text);
    }
    void Warning(const wxXmlNode* element, const wxString& text) const
    {
        findings.Warning(document, package.PlaceOf(element), text);
    }
};

// The names under which the updater registers its window and controls.
bool IsUpdaterName(const wxString& name);

// The last element child of that name: the one whose values count.
const wxXmlNode* LastChild(const wxXmlNode* parent, const wxString& name);
wxString Describe(const wxRect& rect);
wxString Describe(const wxSize& size);

// The frame a skin's placed controls lie in, for checking where they are.
struct BodyArea
{
    wxString frameName;
    wxSize size;
    wxRect titleBar;
};

// Frames: body, boxes, title bar, client area, title font, layout file.
// Fills `body` with the frame that controls are placed in, if any.
void CheckFrames(const CheckContext& context, BodyArea& body);
// Control entries: images, their sizes, where they lie.
void CheckControls(const CheckContext& context, const BodyArea& body);
// A layout file: does it open, and does the builder read it.
void CheckLayoutFile(const CheckContext& context, const wxXmlNode* frame, const wxString& fileName);
// A title font fontconfig lacks: a warning naming what it uses instead.
void CheckTitleFont(const CheckContext& context, const wxXmlNode* frame);
// A rectangle placed inside the body: outside is an error, across the
// title bar a warning.
void CheckPlacement(const CheckContext& context, const wxXmlNode* element, const wxString& what, const wxRect& rect,
                    const BodyArea& body);

#endif
