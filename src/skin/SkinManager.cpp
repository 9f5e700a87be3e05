#include "skin/SkinManager.h"

#include <wx/filesys.h>
#include <wx/fs_zip.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include <climits>
#include <memory>
#include <utility>
#include <vector>

#include "skin/SkinWindow.h"

SkinManager* SkinManager::ms_instance = nullptr;

// A control group of the package: the kind of its entries, the suffix that
// completes the label of its "default" entry (which is also the key under
// which a control of that kind finds its default images) and the attributes
// that fill the four image slots, null where the kind has no such image.
struct SkinControlGroup
{
    const char* element;
    SkinControlKind kind;
    const char* suffix;
    const char* slots[4];
};

namespace
{

const SkinControlGroup ControlGroups[] = {
    {"Buttons", SkinControlKind::Button, "BUTTON", {"normal", "pressed", "over", "disabled"}},
    {"Checkboxes", SkinControlKind::CheckBox, "CHECKBOX", {"normal", "checked", "over", "disabled"}},
    {"Radiobuttons", SkinControlKind::RadioButton, "RADIOBUTTON", {"normal", "checked", "over", "disabled"}},
    {"Gauges", SkinControlKind::Gauge, "GAUGE", {"foreground", "background", nullptr, "disabled"}},
    {"Sliders", SkinControlKind::Slider, "SLIDER", {"background", "slider", "over", "disabled"}},
    {"Panels", SkinControlKind::Panel, "PANEL", {"background", nullptr, nullptr, "disabled"}},
};

const wxString DefaultLabel = "default";

wxString DefaultKey(SkinControlKind kind)
{
    for (const SkinControlGroup& group : ControlGroups)
    {
        if (group.kind == kind)
            return DefaultLabel + group.suffix;
    }
    return DefaultLabel;
}

bool IsBlank(wxUniChar c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The leading decimal number after optional blanks and sign; 0 without
// digits. A number too large for an int stops growing at the int's limit.
int ReadInteger(const wxString& text)
{
    auto it = text.begin();
    while (it != text.end() && IsBlank(*it))
        ++it;
    bool negative = false;
    if (it != text.end() && (*it == '-' || *it == '+'))
    {
        negative = *it == '-';
        ++it;
    }
    long long value = 0;
    for (; it != text.end() && *it >= '0' && *it <= '9'; ++it)
    {
        value = value * 10 + (*it - '0');
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        value = INT_MAX;
    return static_cast<int>(value);
}

// A colour component, of which only the lowest 8 bits are ever used.
unsigned int ReadComponent(const wxString& text)
{
    return static_cast<unsigned int>(ReadInteger(text));
}

// Up to `count` integers separated by commas; missing ones are 0.
std::vector<int> ReadIntegers(const wxString& text, size_t count)
{
    std::vector<int> values(count, 0);
    const wxArrayString parts = wxSplit(text, ',', '\0');
    for (size_t i = 0; i < count && i < parts.size(); ++i)
        values[i] = ReadInteger(parts[i]);
    return values;
}

SkinMeasure ReadMeasure(const wxString& text)
{
    const std::vector<int> v = ReadIntegers(text, 4);
    return SkinMeasure{v[0], v[1], v[2], v[3]};
}

void ReadPair(const wxString& text, int& x, int& y)
{
    const std::vector<int> v = ReadIntegers(text, 2);
    x = v[0];
    y = v[1];
}

TitlePlacement ReadPlacement(const wxString& text)
{
    if (text.IsSameAs("middle", false))
        return TitlePlacement::Middle;
    if (text.IsSameAs("right", false))
        return TitlePlacement::Right;
    return TitlePlacement::Left;
}

// Leaves the anchor as it was for a word it does not know.
void ReadRelateTo(const wxString& text, RelateTo& anchor)
{
    if (text == "absolute")
        anchor = RelateTo::Absolute;
    else if (text == "top")
        anchor = RelateTo::Top;
    else if (text == "top_left")
        anchor = RelateTo::TopLeft;
    else if (text == "top_right")
        anchor = RelateTo::TopRight;
}

wxFont ReadTitleFont(const wxXmlNode* element)
{
    wxFont font(*wxNORMAL_FONT);
    font.SetFaceName(element->GetAttribute("name"));
    // A missing or non-positive size keeps the default size, which is what a
    // font of height 0 gets on the platform the skins were made for; here it
    // would make a font too small to read.
    const int size = ReadInteger(element->GetAttribute("size"));
    if (size > 0)
        font.SetPointSize(size);
    font.SetUnderlined(element->GetAttribute("underline") == "true");
    font.SetStyle(element->GetAttribute("italic") == "true" ? wxFONTSTYLE_ITALIC : wxFONTSTYLE_NORMAL);
    const wxString weight = element->GetAttribute("weight");
    if (weight == "bold")
        font.SetWeight(wxFONTWEIGHT_BOLD);
    else if (weight == "light")
        font.SetWeight(wxFONTWEIGHT_LIGHT);
    else
        font.SetWeight(wxFONTWEIGHT_NORMAL);
    return font;
}

void ReadBox(const wxXmlNode* element, SkinBox& box)
{
    box.measure = ReadMeasure(element->GetAttribute("measure"));
    box.normal = element->GetAttribute("normal");
    box.over = element->GetAttribute("over");
    box.pressed = element->GetAttribute("pressed");
}

void ReadAnchoredBox(const wxXmlNode* element, AnchoredSkinBox& box)
{
    ReadBox(element, box);
    ReadRelateTo(element->GetAttribute("relate_to", "absolute"), box.relateTo);
}

// The title children that both kinds of frame have; false for other children.
bool ReadTitleChild(const wxXmlNode* child, TitlePlacement& placement, wxFont& font)
{
    if (child->GetName() == "titleposition")
        placement = ReadPlacement(child->GetAttribute("placement"));
    else if (child->GetName() == "titlefont")
        font = ReadTitleFont(child);
    else
        return false;
    return true;
}

// A frame name may be used once per kind of frame.
template <typename Record>
bool ClaimFrameName(const std::unordered_map<wxString, Record>& table, const wxString& name)
{
    if (!table.count(name))
        return true;
    wxLogError("Frame named \"%s\" allready in use", name);
    return false;
}

// Calls `read` with every element child of `parent`, in document order.
template <typename Read>
void ForEachElement(const wxXmlNode* parent, Read read)
{
    for (const wxXmlNode* node = parent->GetChildren(); node; node = node->GetNext())
    {
        if (node->GetType() == wxXML_ELEMENT_NODE)
            read(node);
    }
}

} // namespace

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
}

wxColour SkinManager::GetTransparentColour() const
{
    return wxColour(m_transparentRed & 0xFF, m_transparentGreen & 0xFF, m_transparentBlue & 0xFF,
                    wxALPHA_OPAQUE);
}

wxImage SkinManager::LoadImage(const wxString& location) const
{
    wxImage image;
    {
        wxFileSystem fs;
        std::unique_ptr<wxFSFile> file(fs.OpenFile(location));
        if (!file)
            return wxImage();
        // An archive entry cannot seek, and telling the format from the
        // content needs to: decode from a copy in memory.
        wxMemoryOutputStream buffer;
        buffer.Write(*file->GetStream());
        wxMemoryInputStream content(buffer);
        if (!image.LoadFile(content, wxBITMAP_TYPE_ANY))
            return wxImage();
    }
    if (image.HasAlpha())
        image.ConvertAlphaToMask(128);
    else
        image.SetMaskColour(m_transparentRed & 0xFF, m_transparentGreen & 0xFF, m_transparentBlue & 0xFF);
    return image.IsOk() ? image : wxImage();
}

wxImage SkinManager::LoadPackageImage(const wxString& name) const
{
    return name.empty() ? wxImage() : LoadImage(m_basePath + name);
}

void SkinManager::ApplyDefaultSkin(wxSkinWindow* control) const
{
    const ControlSkin* skin = FindControlSkin(DefaultKey(control->GetKind()));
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
    return Find(m_simpleFrameSkins, name);
}

const FrameSkin* SkinManager::FindFrameSkin(const wxString& name) const
{
    return Find(m_frameSkins, name);
}

const ControlSkin* SkinManager::FindControlSkin(const wxString& label) const
{
    return Find(m_controlSkins, label);
}

const WidgetPlacement* SkinManager::FindWidgetPlacement(const wxString& name) const
{
    return Find(m_widgetPlacements, name);
}

bool SkinManager::LoadSkin(const wxString& path)
{
    std::unique_ptr<wxFSFile> file;
    {
        wxLogNull quiet;
        wxFileSystem fs;
        m_basePath = path + "#zip:";
        file.reset(fs.OpenFile(m_basePath + "skin.xml"));
        if (!file)
        {
            m_basePath = wxFileName(path).GetPath(wxPATH_GET_VOLUME) + "/";
            file.reset(fs.OpenFile(path));
        }
    }
    if (!file)
    {
        wxLogError("Couldn't open the specified skin file.");
        return false;
    }

    wxXmlDocument document;
    if (!document.Load(*file->GetStream()) || !document.GetRoot())
    {
        wxLogError("Couldn't get XML root.");
        return false;
    }
    const wxXmlNode* root = document.GetRoot();
    ReadDescription(root);
    ForEachElement(root, [this](const wxXmlNode* element) {
        const wxString& name = element->GetName();
        if (name == "SimpleFrame")
            return ReadSimpleFrame(element);
        if (name == "Frame")
            return ReadFrame(element);
        for (const SkinControlGroup& group : ControlGroups)
        {
            if (name == group.element)
                return ReadControlGroup(element, group);
        }
        if (name == "Widgets")
            return ReadWidgets(element);
        if (name == "Transparency")
            return ReadTransparency(element);
    });
    return true;
}

void SkinManager::ReadDescription(const wxXmlNode* root)
{
    m_skinName = root->GetAttribute("name");
    m_author = root->GetAttribute("author");
    m_comment = root->GetAttribute("comment");
    m_comment.Replace("\\n", "\n");
    m_screenshot = root->GetAttribute("screenshot");
    m_application = root->GetAttribute("application");
    m_customInfo = root->GetAttribute("customInfo");
}

void SkinManager::ReadSimpleFrame(const wxXmlNode* element)
{
    const wxString name = element->GetAttribute("name");
    if (!ClaimFrameName(m_simpleFrameSkins, name))
        return;
    SimpleFrameSkin skin;
    skin.movable = element->GetAttribute("movable", "no") == "yes";
    skin.body = element->GetAttribute("skin");
    skin.guiBuilder = element->GetAttribute("guibuilder");
    ForEachElement(element, [&skin](const wxXmlNode* child) {
        const wxString& kind = child->GetName();
        if (ReadTitleChild(child, skin.titlePlacement, skin.titleFont))
            return;
        if (kind == "closebox")
            ReadBox(child, skin.closeBox);
        else if (kind == "minimizebox")
            ReadBox(child, skin.minimizeBox);
        else if (kind == "maximizebox")
            ReadBox(child, skin.maximizeBox);
        else if (kind == "titlebar")
            skin.titleBar = ReadMeasure(child->GetAttribute("measure"));
        else if (kind == "client_area")
            skin.clientArea = ReadMeasure(child->GetAttribute("measure"));
    });
    m_simpleFrameSkins[name] = skin;
}

void SkinManager::ReadFrame(const wxXmlNode* element)
{
    const wxString name = element->GetAttribute("name");
    if (!ClaimFrameName(m_frameSkins, name))
        return;
    FrameSkin skin;
    skin.movable = element->GetAttribute("movable", "no") == "yes";
    skin.guiBuilder = element->GetAttribute("guibuilder");
    const std::pair<const char*, wxString FrameSkin::*> pieces[] = {
        {"top", &FrameSkin::top},
        {"top_left", &FrameSkin::topLeft},
        {"top_right", &FrameSkin::topRight},
        {"bottom", &FrameSkin::bottom},
        {"bottom_left", &FrameSkin::bottomLeft},
        {"bottom_right", &FrameSkin::bottomRight},
        {"left", &FrameSkin::left},
        {"right", &FrameSkin::right},
        {"body", &FrameSkin::body},
    };
    ForEachElement(element, [&skin, &pieces](const wxXmlNode* child) {
        const wxString& kind = child->GetName();
        for (const auto& piece : pieces)
        {
            if (kind == piece.first)
                skin.*piece.second = child->GetAttribute("skin");
        }
        if (ReadTitleChild(child, skin.titlePlacement, skin.titleFont))
            return;
        if (kind == "closebox")
            ReadAnchoredBox(child, skin.closeBox);
        else if (kind == "minimizebox")
            ReadAnchoredBox(child, skin.minimizeBox);
        else if (kind == "maximizebox")
            ReadBox(child, skin.maximizeBox);
        else if (kind == "titlebar")
            skin.titleBarHeight = ReadInteger(child->GetAttribute("height", "10"));
    });
    m_frameSkins[name] = skin;
}

void SkinManager::ReadControlGroup(const wxXmlNode* group, const SkinControlGroup& format)
{
    auto image = [&format](const wxXmlNode* entry, int slot) {
        return format.slots[slot] ? entry->GetAttribute(format.slots[slot]) : wxString();
    };

    ForEachElement(group, [&](const wxXmlNode* entry) {
        wxString label = entry->GetName();
        if (label == DefaultLabel)
            label += format.suffix;
        if (m_controlSkins.count(label))
        {
            wxLogError("Group %s: Label \"%s\" allready in use", group->GetName(), label);
            return;
        }
        ControlSkin skin;
        skin.kind = format.kind;
        skin.shown = entry->GetAttribute("shown", "true") != "false";
        if (!label.StartsWith(DefaultLabel))
        {
            const wxString pos = entry->GetAttribute("pos");
            if (!pos.empty())
                ReadPair(pos, skin.x, skin.y);
            const wxString size = entry->GetAttribute("size");
            if (!size.empty())
                ReadPair(size, skin.width, skin.height);
        }
        skin.normal = image(entry, 0);
        skin.pressed = image(entry, 1);
        skin.over = image(entry, 2);
        skin.disabled = image(entry, 3);
        m_controlSkins[label] = skin;
    });
}

void SkinManager::ReadWidgets(const wxXmlNode* group)
{
    ForEachElement(group, [this](const wxXmlNode* entry) {
        WidgetPlacement placement;
        placement.shown = entry->GetAttribute("shown", "true").IsSameAs("true", false);
        const wxString pos = entry->GetAttribute("pos");
        if (!pos.empty())
            ReadPair(pos, placement.x, placement.y);
        const wxString size = entry->GetAttribute("size");
        if (!size.empty())
            ReadPair(size, placement.width, placement.height);
        m_widgetPlacements[entry->GetName()] = placement;
    });
}

void SkinManager::ReadTransparency(const wxXmlNode* element)
{
    m_transparentRed = ReadComponent(element->GetAttribute("red"));
    m_transparentGreen = ReadComponent(element->GetAttribute("green"));
    m_transparentBlue = ReadComponent(element->GetAttribute("blue"));
}
