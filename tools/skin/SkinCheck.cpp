/*
 * Checks a skin package by loading it through the skin manager and tying the manager's messages
 * and its own findings to elements of skin.xml. CheckSkin loads the package into a fresh manager
 * while collecting its log, then parses the document for element places. It hands one context to
 * every check. Load messages are reported even when loading failed; the later checks run only when
 * the skin loaded and the document parsed.
 */
#include "SkinCheck.h"

#include "CheckContext.h"

#include "app/VornFrame.h"

#include <wx/filename.h>
#include <wx/regex.h>

#include <map>

namespace
{
// An element of the document's first two levels that a message of the
// manager names: a frame by its "name", a control entry by its label.
bool Mentions(const wxXmlNode* element, const wxXmlNode* parent, const wxString& name)
{
    if (!parent)
        return (element->GetName() == "SimpleFrame" || element->GetName() == "Frame") &&
               element->GetAttribute("name") == name;
    // Below the top level, an element counts only when its parent is a known control group and its
    // entry label, as the package reader derives it, is the name.
    const SkinControlGroup* group = SkinPackageReader::FindGroup(parent->GetName());
    return group && SkinPackageReader::EntryLabel(element->GetName(), *group) == name;
}

// The manager reports the second element that takes a name; earlier
// reports of the same name are the third, the fourth...
const wxXmlNode* Taker(const wxXmlNode* root, const wxString& name, int nth)
{
    const wxXmlNode* found = nullptr;
    int count = 0;
    auto visit = [&](const wxXmlNode* element, const wxXmlNode* parent) {
        // nth is 0-based over matches in document order: with three elements naming "OK", nth 1
        // yields the second. Once found is set, no later match is counted.
        if (!found && Mentions(element, parent, name) && count++ == nth)
            found = element;
    };
    ForEachChildElement(root, [&](const wxXmlNode* top) {
        visit(top, nullptr);
        ForEachChildElement(top, [&](const wxXmlNode* entry) { visit(entry, top); });
    });
    return found;
}

// The skin manager's own messages while loading, placed where possible.
void ReportLoadMessages(const CheckContext& context, const std::vector<wxString>& messages)
{
    static const wxRegEx parserLine("at line ([0-9]+)", wxRE_ADVANCED);
    static const wxRegEx quoted("\"([^\"]*)\"", wxRE_ADVANCED);
    std::map<wxString, int> reported;
    for (const wxString& message : messages)
    {
        long line = 0;
        // Parser messages that give a line are placed at that line with an unknown column and take
        // no element.
        if (parserLine.Matches(message) && parserLine.GetMatch(message, 1).ToLong(&line))
        {
            context.findings.Error(context.document, TextPlace{static_cast<int>(line), 0}, message);
            continue;
        }
        const wxXmlNode* element = nullptr;
        if (quoted.Matches(message) && context.package.GetRoot())
        {
            const wxString name = quoted.GetMatch(message, 1);
            // The counter starts each name at 1, so the first message quoting "OK" points at the
            // second element naming it and the next at the third. With no quote or no parsed root,
            // element stays null.
            element = Taker(context.package.GetRoot(), name, ++reported[name]);
        }
        context.Error(element, message);
    }
}

const wxXmlNode* FindElement(const wxXmlNode* root, const wxString& name)
{
    return Taker(root, name, 0);
}

// A control the updater registers: present, of its kind, and not taken by
// a frame skin, which the manager would look at first.
void CheckUpdaterControl(const CheckContext& context, const wxString& label, SkinControlKind kind)
{
    const wxXmlNode* root = context.package.GetRoot();
    const wxString group = SkinPackageReader::FindGroup(kind)->element;
    const ControlSkin* skin = context.skins.FindControlSkin(label);
    // A frame skin of the label is tested before the control entry. A wrong kind is reported at
    // the first element naming the label.
    if (context.skins.FindSimpleFrameSkin(label) || context.skins.FindFrameSkin(label))
    {
        context.Error(
            FindElement(root, label),
            wxString::Format("\"%s\" names a frame skin; the updater's control of that name gets no skin", label));
    }
    else if (!skin)
        context.Error(root, wxString::Format("the updater needs an entry \"%s\" in %s", label, group));
    else if (skin->kind != kind)
    {
        context.Error(FindElement(root, label),
                      wxString::Format("\"%s\" is a %s entry; the updater needs it in %s", label,
                                       SkinPackageReader::FindGroup(skin->kind)->element, group));
    }
}

void CheckForUpdater(const CheckContext& context)
{
    const wxXmlNode* root = context.package.GetRoot();
    if (!context.skins.FindSimpleFrameSkin(UpdaterFrameSkin))
    {
        // When only a Frame carries the name, the error points at it; otherwise it points at the
        // root.
        context.Error(context.skins.FindFrameSkin(UpdaterFrameSkin) ? FindElement(root, UpdaterFrameSkin) : root,
                      wxString::Format("the updater's window needs a SimpleFrame named \"%s\"", UpdaterFrameSkin));
    }
    CheckUpdaterControl(context, UpdaterButtonSkin, SkinControlKind::Button);
    CheckUpdaterControl(context, UpdaterGaugeSkin, SkinControlKind::Gauge);
}

void CheckTransparency(const CheckContext& context)
{
    const wxXmlNode* element = LastChild(context.package.GetRoot(), "Transparency");
    if (!element)
        return;
    const wxColour colour = context.skins.GetTransparentColour();
    if (!context.images.AnyHolds(colour))
    {
        context.Warning(element, wxString::Format("the transparency colour %d,%d,%d occurs in no image", colour.Red(),
                                                  colour.Green(), colour.Blue()));
    }
}
} // namespace

void CheckSkin(const wxString& path, bool forUpdater, Findings& findings)
{
    PackageFiles package;
    wxString problem;
    if (!package.Open(path, problem))
    {
        findings.Error(wxFileName(path).GetFullName(), TextPlace(), problem);
        return;
    }
    // Destroying first gives each check a fresh manager, with nothing left from an earlier load.
    SkinManager::Destroy();
    SkinManager& skins = *SkinManager::Get();
    bool loaded = false;
    std::vector<wxString> messages;
    {
        // The collector lives only around LoadSkin, and its messages are copied out before it
        // goes.
        LogCollector log;
        loaded = skins.LoadSkin(package.GetLoadPath());
        messages = log.Messages();
    }
    package.ReadDocument();
    // A load path such as /s/my.xml gives "my.xml"; a folder or a zip gives "skin.xml".
    const wxString document = wxFileName(package.GetLoadPath()).GetExt() == "xml"
                                  ? wxFileName(package.GetLoadPath()).GetFullName()
                                  : wxString("skin.xml");
    ImageProbe images(package, skins, findings, document);
    const CheckContext context{package, skins, findings, images, document, forUpdater};
    ReportLoadMessages(context, messages);
    if (!loaded || !package.GetRoot())
        return;

    BodyArea body;
    CheckFrames(context, body);
    CheckControls(context, body);
    CheckTransparency(context);
    if (forUpdater)
        CheckForUpdater(context);
}
