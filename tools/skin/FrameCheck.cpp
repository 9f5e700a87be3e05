// Frames of a package: what the skin manager would show of each one.
#include "CheckContext.h"

#include <set>

namespace
{
// Copies a measure's position and size into a wxRect for the containment tests.
wxRect ToRect(const SkinMeasure& measure)
{
    return wxRect(measure.x, measure.y, measure.width, measure.height);
}

// The three images of a box, each against the size its measure gives.
// Returns the normal image, which is what the frame places.
wxImage CheckBoxImages(const CheckContext& context, const wxXmlNode* element, const SkinBox& box)
{
    const wxString kind = element->GetName();
    const wxSize measured(box.measure.width, box.measure.height);
    // Stays not OK when the normal image is missing or fails, so the caller then skips placement.
    wxImage normal;
    const std::pair<const char*, const wxString*> images[] = {
        {"normal", &box.normal}, {"over", &box.over}, {"pressed", &box.pressed}};
    for (const auto& [slot, name] : images)
    {
        const wxImage image = context.images.Load(*name, element, kind + " " + slot + " image");
        // Each slot's image is compared with the measure's width and height; failed loads were
        // already reported by Load.
        if (image.IsOk() && image.GetSize() != measured)
        {
            context.Warning(element, wxString::Format("%s %s image \"%s\" is %s, its measure says %s", kind, slot,
                                                      *name, Describe(image.GetSize()), Describe(measured)));
        }
        if (wxString(slot) == "normal")
            normal = image;
    }
    return normal;
}

// Checks one simple frame and fills area with its name, body image size and title bar before the
// boxes, whose placement is checked against it.
void CheckSimpleFrame(const CheckContext& context, const wxXmlNode* element, const SimpleFrameSkin& skin,
                      BodyArea& area)
{
    const wxString name = element->GetAttribute("name");
    // An empty body name is reported here because Load stays silent for empty names; the area then
    // has no positive size, so CheckPlacement skips every box.
    if (skin.body.empty())
        context.Error(element, wxString::Format("SimpleFrame \"%s\" names no body image (\"skin\")", name));
    const wxImage body = context.images.Load(skin.body, element, "body image");
    area = BodyArea{name, body.IsOk() ? body.GetSize() : wxSize(), ToRect(skin.titleBar)};

    const std::pair<const char*, const SkinMeasure*> areas[] = {{"titlebar", &skin.titleBar},
                                                                {"client_area", &skin.clientArea}};
    for (const auto& [kind, measure] : areas)
    {
        // Only a titlebar or client_area element actually present in the frame is checked, and the
        // last one is blamed because its values are the ones that count.
        const wxXmlNode* child = LastChild(element, kind);
        if (child && body.IsOk() && !wxRect(body.GetSize()).Contains(ToRect(*measure)))
        {
            context.Error(child, wxString::Format("%s %s reaches outside the body (%s)", kind,
                                                  Describe(ToRect(*measure)), Describe(body.GetSize())));
        }
    }

    const std::pair<const char*, const SkinBox*> boxes[] = {
        {"closebox", &skin.closeBox}, {"minimizebox", &skin.minimizeBox}, {"maximizebox", &skin.maximizeBox}};
    for (const auto& [kind, box] : boxes)
    {
        const wxXmlNode* child = LastChild(element, kind);
        if (!child)
            continue;
        const wxImage normal = CheckBoxImages(context, child, *box);
        if (normal.IsOk())
        {
            // The box goes at its measure's position but takes the normal image's own size, which
            // is what the frame shows.
            const wxRect placed(wxPoint(box->measure.x, box->measure.y), normal.GetSize());
            CheckPlacement(context, child, kind, placed, area);
        }
    }
    CheckTitleFont(context, element);
    if (!skin.guiBuilder.empty())
        CheckLayoutFile(context, element, skin.guiBuilder);
}

// Checks a plain Frame: every piece listed in FramePieces must name an image, and each named one
// is loaded. Boxes get their image sizes checked but no placement, as these frames give no body
// area.
void CheckFrame(const CheckContext& context, const wxXmlNode* element, const FrameSkin& skin)
{
    for (const SkinFramePiece& piece : SkinPackageReader::FramePieces)
    {
        const wxXmlNode* child = LastChild(element, piece.element);
        const wxString& name = skin.*piece.image;
        if (name.empty())
        {
            // A piece without an image is reported at its element when one exists, otherwise at
            // the frame.
            context.Error(child ? child : element,
                          wxString::Format("Frame piece \"%s\" names no image", piece.element));
        }
        else
            context.images.Load(name, child, wxString::Format("Frame piece \"%s\" image", piece.element));
    }
    const std::pair<const char*, const SkinBox*> boxes[] = {
        {"closebox", &skin.closeBox}, {"minimizebox", &skin.minimizeBox}, {"maximizebox", &skin.maximizeBox}};
    for (const auto& [kind, box] : boxes)
    {
        if (const wxXmlNode* child = LastChild(element, kind))
            CheckBoxImages(context, child, *box);
    }
    CheckTitleFont(context, element);
    if (!skin.guiBuilder.empty())
        CheckLayoutFile(context, element, skin.guiBuilder);
}
} // namespace

// Walks the root's children in document order. SimpleFrame and Frame names are tracked apart, so
// one of each may share a name, and a frame the manager does not know is passed over.
void CheckFrames(const CheckContext& context, BodyArea& body)
{
    std::set<wxString> simpleSeen, framesSeen;
    std::vector<BodyArea> bodies;
    ForEachChildElement(context.package.GetRoot(), [&](const wxXmlNode* element) {
        const wxString name = element->GetAttribute("name");
        // A frame whose name was taken is skipped by the manager, who says so.
        if (element->GetName() == "SimpleFrame" && simpleSeen.insert(name).second)
        {
            if (const SimpleFrameSkin* skin = context.skins.FindSimpleFrameSkin(name))
            {
                // The area is added before CheckSimpleFrame fills it through back(); nothing else
                // grows the vector during that call.
                bodies.emplace_back();
                CheckSimpleFrame(context, element, *skin, bodies.back());
            }
        }
        else if (element->GetName() == "Frame" && framesSeen.insert(name).second)
        {
            if (const FrameSkin* skin = context.skins.FindFrameSkin(name))
                CheckFrame(context, element, *skin);
        }
    });
    // Placed controls belong in the updater's window, or in the one simple
    // frame there is.
    for (const BodyArea& area : bodies)
    {
        // A later PlayerFrame overrides an earlier one; with several bodies and none named
        // PlayerFrame, body keeps what the caller gave it.
        if (area.frameName == "PlayerFrame" || bodies.size() == 1)
            body = area;
    }
}
