/*
 * Parses a skin package's XML description into a SkinPackage. The reader opens skin.xml inside a
 * zip archive, or otherwise the given path as the document, through a wxFileSystem, reads it under
 * a byte cap and walks the root's element children in document order, handing each kind to its own
 * reader. Numbers come from ReadInteger, which never fails and gives 0 without digits. Frame names
 * and control labels already stored are refused with a logged error, while widget entries
 * overwrite. The same bounded read serves the package's other files, and helpers map control kinds
 * to group formats, build default labels and decode UTF-16LE layout text.
 */
#include "skin/SkinPackageReader.h"

#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/fs_zip.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/strconv.h>
#include <wx/xml/xml.h>

#include <climits>
#include <memory>
#include <utility>
#include <vector>

namespace
{
// One row per control group: the element name, the kind stored, the suffix of its default label
// and the attribute names for the normal, pressed, over and disabled slots in that order. A null
// slot leaves that image empty, and a Gauge's "foreground" lands in normal while its "background"
// lands in pressed.
const SkinControlGroup ControlGroups[] = {
    {"Buttons", SkinControlKind::Button, "BUTTON", {"normal", "pressed", "over", "disabled"}},
    {"Checkboxes", SkinControlKind::CheckBox, "CHECKBOX", {"normal", "checked", "over", "disabled"}},
    {"Radiobuttons", SkinControlKind::RadioButton, "RADIOBUTTON", {"normal", "checked", "over", "disabled"}},
    {"Gauges", SkinControlKind::Gauge, "GAUGE", {"foreground", "background", nullptr, "disabled"}},
    {"Sliders", SkinControlKind::Slider, "SLIDER", {"background", "slider", "over", "disabled"}},
    {"Panels", SkinControlKind::Panel, "PANEL", {"background", nullptr, nullptr, "disabled"}},
};

// An entry of this name inside a group is stored under this word plus the group's suffix, so each
// group has a default of its own. EntryLabel and DefaultLabel build the same label.
const wxString DefaultEntry = "default";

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
    // Reading stops at the first non-digit, so "12px" reads 12 and "x12" reads 0.
    for (; it != text.end() && *it >= '0' && *it <= '9'; ++it)
    {
        value = value * 10 + (*it - '0');
        // The value is capped at INT_MAX + 1, not INT_MAX, so that a minus sign can still reach
        // INT_MIN. "-2147483648" gives INT_MIN, "99999999999" gives INT_MAX, and the long long
        // cannot overflow however many digits follow.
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
    // A negative value wraps, so -1 becomes 0xFFFFFFFF, whose low byte is 255.
    return static_cast<unsigned int>(ReadInteger(text));
}

// Up to `count` integers separated by commas; missing ones are 0.
std::vector<int> ReadIntegers(const wxString& text, size_t count)
{
    std::vector<int> values(count, 0);
    // Empty fields read 0 and fields past `count` are ignored: "5,,7" with a count of 4 gives 5,
    // 0, 7, 0. The '\0' escape turns backslash escaping off.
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
    // Compared without case; any other word, an empty one included, gives Left.
    if (text.IsSameAs("middle", false))
        return TitlePlacement::Middle;
    if (text.IsSameAs("right", false))
        return TitlePlacement::Right;
    return TitlePlacement::Left;
}

// Leaves the anchor as it was for a word it does not know.
void ReadRelateTo(const wxString& text, RelateTo& anchor)
{
    // These words must match case exactly, unlike title placements.
    if (text == "absolute")
        anchor = RelateTo::Absolute;
    else if (text == "top")
        anchor = RelateTo::Top;
    else if (text == "top_left")
        anchor = RelateTo::TopLeft;
    else if (text == "top_right")
        anchor = RelateTo::TopRight;
}

SkinFont ReadTitleFont(const wxXmlNode* element)
{
    SkinFont font;
    // The font is marked as given by the skin even when every attribute is missing. A missing size
    // reads 0, and an unknown weight keeps the record's default.
    font.given = true;
    font.face = element->GetAttribute("name");
    font.pointSize = ReadInteger(element->GetAttribute("size"));
    font.underlined = element->GetAttribute("underline") == "true";
    font.italic = element->GetAttribute("italic") == "true";
    const wxString weight = element->GetAttribute("weight");
    if (weight == "bold")
        font.weight = SkinFontWeight::Bold;
    else if (weight == "light")
        font.weight = SkinFontWeight::Light;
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
    // A missing attribute counts as "absolute", and an unknown word keeps the box's current
    // anchor.
    ReadBox(element, box);
    ReadRelateTo(element->GetAttribute("relate_to", "absolute"), box.relateTo);
}

// The title children that both kinds of frame have; false for other children.
bool ReadTitleChild(const wxXmlNode* child, TitlePlacement& placement, SkinFont& font)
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
    // Only the table of the same kind is checked, so a SimpleFrame and a Frame may share a name;
    // within a kind the first in the document wins.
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

// In the comment attribute, the two characters backslash and n become real line breaks.
void ReadDescription(const wxXmlNode* root, SkinPackage& package)
{
    package.name = root->GetAttribute("name");
    package.author = root->GetAttribute("author");
    package.comment = root->GetAttribute("comment");
    package.comment.Replace("\\n", "\n");
    package.screenshot = root->GetAttribute("screenshot");
    package.application = root->GetAttribute("application");
    package.customInfo = root->GetAttribute("customInfo");
}

void ReadSimpleFrame(const wxXmlNode* element, SkinPackage& package)
{
    const wxString name = element->GetAttribute("name");
    if (!ClaimFrameName(package.simpleFrames, name))
        return;
    SimpleFrameSkin skin;
    // Only the exact word "yes" makes the frame movable.
    skin.movable = element->GetAttribute("movable", "no") == "yes";
    skin.body = element->GetAttribute("skin");
    skin.guiBuilder = element->GetAttribute("guibuilder");
    // Children are read in order, so a repeated child overwrites the earlier one, and unknown
    // children are ignored.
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
    package.simpleFrames[name] = skin;
}

void ReadFrame(const wxXmlNode* element, SkinPackage& package)
{
    const wxString name = element->GetAttribute("name");
    if (!ClaimFrameName(package.frames, name))
        return;
    FrameSkin skin;
    skin.movable = element->GetAttribute("movable", "no") == "yes";
    skin.guiBuilder = element->GetAttribute("guibuilder");
    ForEachElement(element, [&skin](const wxXmlNode* child) {
        const wxString& kind = child->GetName();
        // A child named after a frame piece stores its "skin" attribute through that piece's
        // member pointer. The loop does not return, so the same child is still checked against the
        // title and box kinds.
        for (const SkinFramePiece& piece : SkinPackageReader::FramePieces)
        {
            if (kind == piece.element)
                skin.*piece.image = child->GetAttribute("skin");
        }
        if (ReadTitleChild(child, skin.titlePlacement, skin.titleFont))
            return;
        // Close and minimize boxes carry an anchor, but the maximize box does not. A titlebar
        // without a height reads 10.
        if (kind == "closebox")
            ReadAnchoredBox(child, skin.closeBox);
        else if (kind == "minimizebox")
            ReadAnchoredBox(child, skin.minimizeBox);
        else if (kind == "maximizebox")
            ReadBox(child, skin.maximizeBox);
        else if (kind == "titlebar")
            skin.titleBarHeight = ReadInteger(child->GetAttribute("height", "10"));
    });
    package.frames[name] = skin;
}

void ReadControlGroup(const wxXmlNode* group, const SkinControlGroup& format, SkinPackage& package)
{
    // Gives the attribute named by the group's slot, or an empty name for a slot the group lacks.
    auto image = [&format](const wxXmlNode* entry, int slot) {
        return format.slots[slot] ? entry->GetAttribute(format.slots[slot]) : wxString();
    };

    ForEachElement(group, [&](const wxXmlNode* entry) {
        const wxString label = SkinPackageReader::EntryLabel(entry->GetName(), format);
        // All groups fill the one controls table, so a label is checked across every group; the
        // first entry wins and later ones are logged and skipped.
        if (package.controls.count(label))
        {
            wxLogError("Group %s: Label \"%s\" allready in use", group->GetName(), label);
            return;
        }
        ControlSkin skin;
        skin.kind = format.kind;
        // Any value but exactly "false" keeps the control shown.
        skin.shown = entry->GetAttribute("shown", "true") != "false";
        // Any label beginning with the default word, not only the default entries, skips position
        // and size and keeps the record's defaults.
        if (!label.StartsWith(DefaultEntry))
        {
            const wxString pos = entry->GetAttribute("pos");
            // A missing pos or size keeps the record's defaults rather than zeroing them.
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
        package.controls[label] = skin;
    });
}

void ReadWidgets(const wxXmlNode* group, SkinPackage& package)
{
    ForEachElement(group, [&package](const wxXmlNode* entry) {
        WidgetPlacement placement;
        // Here the case is ignored and only "true" shows the widget, whereas control entries hide
        // only for "false". A later entry with the same element name replaces an earlier one.
        placement.shown = entry->GetAttribute("shown", "true").IsSameAs("true", false);
        const wxString pos = entry->GetAttribute("pos");
        if (!pos.empty())
            ReadPair(pos, placement.x, placement.y);
        const wxString size = entry->GetAttribute("size");
        if (!size.empty())
            ReadPair(size, placement.width, placement.height);
        package.widgets[entry->GetName()] = placement;
    });
}

// Each component is read on its own, so a missing one reads 0.
void ReadTransparency(const wxXmlNode* element, SkinPackage& package)
{
    package.transparentRed = ReadComponent(element->GetAttribute("red"));
    package.transparentGreen = ReadComponent(element->GetAttribute("green"));
    package.transparentBlue = ReadComponent(element->GetAttribute("blue"));
}

// Packages are zip archives reached through the file system; a reader used
// on its own (without the skin manager, which adds one too) needs a handler.
void EnsureZipHandler()
{
    // A function-local static registers the handler once per process, since its initialisation
    // runs only once even with several threads.
    static const bool added = (wxFileSystem::AddHandler(new wxZipFSHandler), true);
    (void)added;
}

// Reads at most cap bytes and fails when the stream holds more: a zip entry
// may declare a size it does not have.
bool ReadBounded(wxInputStream& in, std::size_t cap, std::string& bytes)
{
    // A stream that states a size over the cap is refused at once; one that states no size is
    // judged only by what it yields.
    const wxFileOffset declared = in.GetSize();
    if (declared != wxInvalidOffset && static_cast<unsigned long long>(declared) > cap)
        return false;
    std::string result;
    char chunk[16384];
    while (in.Read(chunk, sizeof chunk).LastRead() > 0)
    {
        // The collected bytes never exceed the cap, and a stream exactly cap bytes long passes.
        if (result.size() + in.LastRead() > cap)
            return false;
        result.append(chunk, in.LastRead());
    }
    // The output is written only on success, so a failed read leaves `bytes` as it was.
    bytes = std::move(result);
    return true;
}

} // namespace

// Pairs each frame element name with the FrameSkin member that holds its skin image. ReadFrame and
// the manager's list of images to decode both walk it in this order.
const SkinFramePiece SkinPackageReader::FramePieces[9] = {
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

bool SkinPackageReader::ReadDocument(const wxString& path, wxString& basePath, std::string& bytes)
{
    // This file system is local, so any archive state it keeps lasts only for this read.
    wxFileSystem files;
    return ReadDocument(path, basePath, bytes, files);
}

bool SkinPackageReader::ReadDocument(const wxString& path, wxString& basePath, std::string& bytes, wxFileSystem& files)
{
    EnsureZipHandler();
    std::unique_ptr<wxFSFile> file;
    {
        wxLogNull quiet;
        // The path is tried as a zip package first, with logging silenced so that a path that is
        // no archive fails quietly before the plain-file attempt.
        basePath = path + "#zip:";
        file.reset(files.OpenFile(basePath + "skin.xml"));
        if (!file)
        {
            // The path itself is then the document, and the files it names are found in its
            // directory, volume included.
            basePath = wxFileName(path).GetPath(wxPATH_GET_VOLUME) + "/";
            file.reset(files.OpenFile(path));
        }
    }
    if (!file)
    {
        wxLogError("Couldn't open the specified skin file.");
        return false;
    }
    // A document beyond the cap is no document this program reads.
    if (!ReadBounded(*file->GetStream(), MaxDocumentBytes, bytes))
    {
        // An oversized document reports the same error as one that does not parse.
        wxLogError("Couldn't get XML root.");
        return false;
    }
    return true;
}

bool SkinPackageReader::Read(const wxString& path, SkinPackage& package)
{
    wxFileSystem files;
    return Read(path, package, files);
}

bool SkinPackageReader::Read(const wxString& path, SkinPackage& package, wxFileSystem& files)
{
    std::string bytes;
    // package.basePath is overwritten before anything is known to succeed, even when the open
    // fails.
    if (!ReadDocument(path, package.basePath, bytes, files))
        return false;
    wxXmlDocument document;
    wxMemoryInputStream content(bytes.data(), bytes.size());
    // An empty document is refused before parsing.
    if (bytes.empty() || !document.Load(content) || !document.GetRoot())
    {
        wxLogError("Couldn't get XML root.");
        return false;
    }
    const wxXmlNode* root = document.GetRoot();
    // The tables are not cleared, so a second Read adds to them: widgets and transparency
    // overwrite, frames and controls already present are refused, and the description is replaced.
    ReadDescription(root, package);
    // Each branch returns the reader's void result, which ends the lambda at the first matching
    // kind; unknown top-level elements are ignored.
    ForEachElement(root, [&package](const wxXmlNode* element) {
        const wxString& name = element->GetName();
        if (name == "SimpleFrame")
            return ReadSimpleFrame(element, package);
        if (name == "Frame")
            return ReadFrame(element, package);
        if (const SkinControlGroup* group = SkinPackageReader::FindGroup(name))
            return ReadControlGroup(element, *group, package);
        if (name == "Widgets")
            return ReadWidgets(element, package);
        if (name == "Transparency")
            return ReadTransparency(element, package);
    });
    return true;
}

bool SkinPackageReader::ReadFile(const wxString& location, std::size_t cap, std::string& bytes)
{
    wxFileSystem files;
    return ReadFile(location, cap, bytes, files);
}

bool SkinPackageReader::ReadFile(const wxString& location, std::size_t cap, std::string& bytes, wxFileSystem& files)
{
    EnsureZipHandler();
    // A missing file and an oversized one both give false.
    std::unique_ptr<wxFSFile> file(files.OpenFile(location, wxFS_READ));
    return file && ReadBounded(*file->GetStream(), cap, bytes);
}

wxString SkinPackageReader::DefaultLabel(SkinControlKind kind)
{
    const SkinControlGroup* group = FindGroup(kind);
    // A kind with no group gets the bare default word.
    return group ? DefaultEntry + group->suffix : DefaultEntry;
}

const SkinControlGroup* SkinPackageReader::FindGroup(const wxString& element)
{
    // A linear search of the six group rows, returning the first match.
    for (const SkinControlGroup& group : ControlGroups)
    {
        if (element == group.element)
            return &group;
    }
    return nullptr;
}

const SkinControlGroup* SkinPackageReader::FindGroup(SkinControlKind kind)
{
    for (const SkinControlGroup& group : ControlGroups)
    {
        if (kind == group.kind)
            return &group;
    }
    return nullptr;
}

wxString SkinPackageReader::EntryLabel(const wxString& entry, const SkinControlGroup& group)
{
    // Only the exact name "default" is suffixed: in the Buttons group it becomes "defaultBUTTON",
    // and any other name stays as written.
    return entry == DefaultEntry ? DefaultEntry + group.suffix : entry;
}

wxString SkinPackageReader::DecodeLayoutText(const std::string& bytes)
{
    // Reads little-endian 16-bit units up to the first zero unit and drops an odd trailing byte.
    // For example, 'A',0,'B',0,0,0 gives two units and "AB".
    std::size_t units = bytes.size() / 2;
    for (std::size_t i = 0; i < units; ++i)
    {
        if (bytes[2 * i] == '\0' && bytes[2 * i + 1] == '\0')
        {
            units = i;
            break;
        }
    }
    // No data, a single byte or a zero first unit gives the empty string.
    if (units == 0)
        return wxString();
    return wxString(bytes.data(), wxMBConvUTF16LE(), units * 2);
}
