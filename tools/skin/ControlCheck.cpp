// Control entries: the images they name and where the manager puts them.
#include "CheckContext.h"

#include <set>

namespace
{
// Loads each image slot the group uses, then checks the image sizes and where the control lies in
// the body.
void CheckControl(const CheckContext& context, const wxXmlNode* entry, const SkinControlGroup& group,
                  const ControlSkin& skin, const BodyArea& body)
{
    const wxString label = entry->GetName();
    // The index order matches group.slots: normal, pressed, over, disabled; a null slot means the
    // group has no such state.
    const wxString* names[] = {&skin.normal, &skin.pressed, &skin.over, &skin.disabled};
    const wxSize size(skin.width, skin.height);
    // A negative width or height means the size is unset, which turns off both the stretch warning
    // and the placement check.
    const bool sized = skin.width >= 0 && skin.height >= 0;
    for (int slot = 0; slot < 4; ++slot)
    {
        if (!group.slots[slot])
            continue;
        const wxString attribute = group.slots[slot];
        const wxImage image = context.images.Load(*names[slot], entry, label + " " + attribute + " image");
        if (sized && image.IsOk() && image.GetSize() != size)
        {
            context.Warning(entry,
                            wxString::Format("%s %s image \"%s\" is %s, its size says %s; it is stretched", label,
                                             attribute, *names[slot], Describe(image.GetSize()), Describe(size)));
        }
    }
    // Placement also needs a position that is not negative, as only then is the rectangle known.
    if (skin.x >= 0 && skin.y >= 0 && sized)
        CheckPlacement(context, entry, label, wxRect(wxPoint(skin.x, skin.y), size), body);
}
} // namespace

void CheckControls(const CheckContext& context, const BodyArea& body)
{
    // Labels are shared across all groups, so the first entry with a given label is checked and
    // later ones are dropped.
    std::set<wxString> seen;
    ForEachChildElement(context.package.GetRoot(), [&](const wxXmlNode* groupElement) {
        const SkinControlGroup* group = SkinPackageReader::FindGroup(groupElement->GetName());
        if (!group)
            return;
        ForEachChildElement(groupElement, [&](const wxXmlNode* entry) {
            const wxString label = SkinPackageReader::EntryLabel(entry->GetName(), *group);
            // A label already taken is skipped by the manager, who says so.
            if (!seen.insert(label).second)
                return;
            // An entry the manager did not register yields no skin and is not checked.
            if (const ControlSkin* skin = context.skins.FindControlSkin(label))
                CheckControl(context, entry, *group, *skin, body);
        });
    });
}
