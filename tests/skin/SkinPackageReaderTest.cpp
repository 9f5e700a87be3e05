// Reading skin packages without a display: outcomes, error texts, the
// records read from skin.xml, and files read only up to a cap.
#include <gtest/gtest.h>

#include <functional>
#include <unordered_map>
#include <vector>

#include "SkinPackageFiles.h"
#include "TestSupport.h"
#include "skin/SkinPackageReader.h"

namespace
{

// Our own error texts, without what the toolkit's XML reader adds of its own.
std::vector<wxString> SkinErrors(const LogCapture& log)
{
    // Collects every captured error except those starting with the toolkit's "XML parsing error".
    std::vector<wxString> errors;
    for (const wxString& error : log.Errors())
    {
        if (!error.StartsWith("XML parsing error"))
            errors.push_back(error);
    }
    return errors;
}

template <typename Record>
const Record* Find(const std::unordered_map<wxString, Record>& table, const wxString& name)
{
    const auto found = table.find(name);
    // A missing name yields nullptr, which Control and Widget print as "missing".
    return found == table.end() ? nullptr : &found->second;
}

class SkinPackageReaderTest : public testing::Test
{
protected:
    // Read adds into m_package rather than replacing it, so the fixture's package builds up across
    // calls.
    bool Read(const wxString& path) { return SkinPackageReader::Read(path, m_package); }

    TempDir m_dir;
    SkinPackage m_package;
};

struct LoadCase
{
    const char* what;
    std::function<wxString(const TempDir&)> package;
    bool loaded;
    std::vector<wxString> errors;
};

// Texts are compared exactly, spelling included. A SimpleFrame and a Frame may share a name, but
// each kind reports its own repeat. A default label becomes "defaultBUTTON" and collides with a
// literal one. Labels also collide across groups. Duplicates are reported while the package still
// loads.
TEST_F(SkinPackageReaderTest, LoadSkinReportsEachOutcomeWithItsExactText)
{
    const LoadCase cases[] = {
        {"missing package",
         [](const TempDir& dir) { return dir.Sub("absent.zip"); },
         false,
         {"Couldn't open the specified skin file."}},
        {"zip without skin.xml",
         [](const TempDir& dir) {
             return WriteZipPackage(dir, "noxml.zip", {{"readme.txt", "hello"}});
         },
         false,
         {"Couldn't get XML root."}},
        {"zip package",
         [](const TempDir& dir) {
             return WriteZipPackage(dir, "ok.zip", {{"skin.xml", SkinXml("")}});
         },
         true,
         {}},
        {"plain folder",
         [](const TempDir& dir) {
             return WriteFolderPackage(dir, "plain", {{"skin.xml", SkinXml("")}});
         },
         true,
         {}},
        {"duplicate frame names",
         [](const TempDir& dir) {
             return WriteZipPackage(dir, "frames.zip",
                                    {{"skin.xml", SkinXml("<SimpleFrame name=\"Main\"/><Frame name=\"Main\"/>"
                                                          "<SimpleFrame name=\"Main\"/><Frame name=\"Main\"/>")}});
         },
         true,
         {"Frame named \"Main\" allready in use", "Frame named \"Main\" allready in use"}},
        {"labels colliding within a group",
         [](const TempDir& dir) {
             return WriteZipPackage(dir, "group.zip",
                                    {{"skin.xml", SkinXml("<Buttons><default/><defaultBUTTON/></Buttons>")}});
         },
         true,
         {"Group Buttons: Label \"defaultBUTTON\" allready in use"}},
        {"labels colliding across groups",
         [](const TempDir& dir) {
             return WriteZipPackage(dir, "groups.zip",
                                    {{"skin.xml", SkinXml("<Buttons><ok/></Buttons><Gauges><ok/></Gauges>")}});
         },
         true,
         {"Group Gauges: Label \"ok\" allready in use"}},
    };
    for (const LoadCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        LogCapture log;
        EXPECT_EQ(Read(c.package(m_dir)), c.loaded);
        EXPECT_EQ(SkinErrors(log), c.errors);
        // Resetting is needed because Read adds to m_package, and the next case must start empty.
        m_package = SkinPackage();
    }
}

TEST_F(SkinPackageReaderTest, BasePathFollowsThePackageKind)
{
    const wxString zip = WriteZipPackage(m_dir, "skin.zip", {{"skin.xml", SkinXml("")}});
    ASSERT_TRUE(Read(zip));
    // A zip package's base is its path plus "#zip:", and a folder's is the folder with a trailing
    // slash, so the base plus a file name locates the file.
    EXPECT_EQ(m_package.basePath, zip + "#zip:");

    const wxString document = WriteFolderPackage(m_dir, "plain", {{"skin.xml", SkinXml("")}});
    ASSERT_TRUE(Read(document));
    EXPECT_EQ(m_package.basePath, m_dir.Sub("plain/"));
}

// Reading into the same package reports every name the first package already defined, keeps the
// first definitions (body stays first.png) and adds new names such as "more".
TEST_F(SkinPackageReaderTest, SecondPackageReportsEveryNameTheFirstDefinedAndAddsTheRest)
{
    const std::string body = "<SimpleFrame name=\"Main\" skin=\"first.png\"/><Frame name=\"Main\"/>"
                             "<Buttons><default/><ok/></Buttons><Gauges><bar/></Gauges>";
    ASSERT_TRUE(Read(WriteZipPackage(m_dir, "a.zip", {{"skin.xml", SkinXml(body)}})));

    const std::string second = "<SimpleFrame name=\"Main\" skin=\"second.png\"/><Frame name=\"Main\"/>"
                               "<Buttons><default/><ok/></Buttons><Gauges><bar/><more/></Gauges>";
    LogCapture log;
    EXPECT_TRUE(Read(WriteFolderPackage(m_dir, "b", {{"skin.xml", SkinXml(second)}})));
    const std::vector<wxString> expected = {
        "Frame named \"Main\" allready in use",
        "Frame named \"Main\" allready in use",
        "Group Buttons: Label \"defaultBUTTON\" allready in use",
        "Group Buttons: Label \"ok\" allready in use",
        "Group Gauges: Label \"bar\" allready in use",
    };
    EXPECT_EQ(SkinErrors(log), expected);
    EXPECT_EQ(m_package.simpleFrames.at("Main").body, "first.png");
    EXPECT_NE(Find(m_package.controls, "more"), nullptr);
}

wxString Ints(std::initializer_list<int> values)
{
    wxString text;
    // Joins the values with commas and no trailing comma. Bools passed in print as 0 or 1.
    for (int value : values)
        text += (text.empty() ? "" : ",") + wxString::Format("%d", value);
    return text;
}

wxString Measure(const SkinMeasure& m)
{
    return Ints({m.x, m.y, m.width, m.height});
}

wxString Control(const ControlSkin* c)
{
    if (!c)
        return "missing";
    // Prints the kind, shown flag and placement, then the four image slots joined by '|'. An empty
    // slot leaves nothing between its bars.
    return Ints({static_cast<int>(c->kind), c->shown, c->x, c->y, c->width, c->height}) + " " + c->normal + "|" +
           c->pressed + "|" + c->over + "|" + c->disabled;
}

wxString Widget(const WidgetPlacement* w)
{
    return w ? Ints({w->shown, w->x, w->y, w->width, w->height}) : wxString("missing");
}

wxString Font(const SkinFont& font)
{
    if (!font.given)
        return "none";
    // A font whose element was given prints its face, size and weight, even when the face is empty
    // or the size is 0.
    return wxString::Format("%s %d %s%s%s", font.face, font.pointSize,
                            font.weight == SkinFontWeight::Bold    ? "bold"
                            : font.weight == SkinFontWeight::Light ? "light"
                                                                   : "normal",
                            font.underlined ? " underlined" : "", font.italic ? " italic" : "");
}

// The comment attribute holds a backslash-n pair and a doubled backslash before n. In reading,
// each \n becomes a line break and the doubled backslash keeps one backslash, giving "one", break,
// "two\", break.
const char* const RecordsXml = R"(
<skin name="Blue" author="Ann" comment="one\ntwo\\n" screenshot="shot.png" application="Ravelto" customInfo="x">
  text between elements is ignored
  <!-- and so are comments -->
  <SimpleFrame name="Main" movable="yes" skin="body.png" guibuilder="main.gb">
    <titleposition placement="RIGHT"/>
    <titlefont name="Serif" size="14" weight="bold" underline="true" italic="true"/>
    <closebox measure="5,7" normal="c.png" over="co.png" pressed="cp.png"/>
    <minimizebox normal="m.png"/>
    <maximizebox measure=" 1,-2x,+3,4,99" normal="x.png"/>
    <titlebar measure="1,2,300,20"/>
    <client_area measure="10,30,280,150"/>
    <Unknown measure="9,9,9,9"/>
  </SimpleFrame>
  <SimpleFrame name="Plain" movable="Yes">
    <titleposition placement="middle"/>
    <titleposition placement="centre"/>
    <titlefont name="Sans" size="9" weight="light"/>
  </SimpleFrame>
  <Frame name="Main" movable="yes" guibuilder="frame.gb">
    <top skin="t"/><top_left skin="tl"/><top_right skin="tr"/><bottom skin="b"/><bottom_left skin="bl"/>
    <bottom_right skin="br"/><left skin="l"/><right skin="r"/><body skin="body"/>
    <titleposition placement="Middle"/>
    <closebox measure="1,2,3,4" relate_to="top_right" normal="c.png"/>
    <minimizebox measure="6,6" relate_to="top_left"/>
    <minimizebox relate_to="Top"/>
    <maximizebox measure="9,8,7,6" relate_to="top"/>
    <titlebar height="24"/>
  </Frame>
  <Frame name="Bare"><closebox measure="1,1"/><minimizebox relate_to="top"/></Frame>
  <Frame name="Unsized"><titlefont size="0" italic="false"/></Frame>
  <Buttons>
    <default normal="bn.png" pressed="bp.png" over="bo.png" disabled="bd.png" pos="3,3" size="9,9"/>
    <ok shown="False" pos="12" size=""/>
    <cancel shown="false" pos="1,2" size="30,40"/>
  </Buttons>
  <Gauges><label_gauge foreground="f.png" background="b.png" over="o.png" disabled="d.png"/></Gauges>
  <Checkboxes><tick normal="n" checked="c" over="o" disabled="d" pressed="p"/></Checkboxes>
  <Radiobuttons><default normal="r" checked="rc"/></Radiobuttons>
  <Sliders><knob background="bg" slider="s" over="o" disabled="d"/></Sliders>
  <Panels><pane background="bg" slider="s" over="o" disabled="d"/></Panels>
  <Widgets>
    <status shown="False" pos="12"/>
    <hint shown="TRUE" size="5,6"/>
    <twice pos="1,1"/><twice pos="2,2"/>
  </Widgets>
  <Mystery/>
</skin>
)";

TEST_F(SkinPackageReaderTest, RecordsHoldWhatSkinXmlSays)
{
    // The rows cover the following: only the last titleposition counts; measures stop at junk and
    // take at most four parts, with missing parts as 0; relate_to "Top" matches no anchor and
    // keeps the earlier one; controls hide only on lowercase "false", while widgets also hide on
    // "False"; pos "12" gives 12,0 and an empty size gives -1,-1.
    ASSERT_TRUE(Read(WriteZipPackage(m_dir, "records.zip", {{"skin.xml", RecordsXml}})));
    const SkinPackage& m = m_package;
    const SimpleFrameSkin& main = m.simpleFrames.at("Main");
    const SimpleFrameSkin& plain = m.simpleFrames.at("Plain");
    const FrameSkin& frame = m.frames.at("Main");
    const FrameSkin& bare = m.frames.at("Bare");

    const struct
    {
        const char* what;
        wxString actual;
        wxString expected;
    } rows[] = {
        {"skin name", m.name, "Blue"},
        {"author", m.author, "Ann"},
        {"comment line breaks", m.comment, "one\ntwo\\\n"},
        {"screenshot", m.screenshot, "shot.png"},
        {"application", m.application, "Ravelto"},
        {"custom info", m.customInfo, "x"},
        {"simple frame body and layout", main.body + " " + main.guiBuilder, "body.png main.gb"},
        {"simple frame movable", Ints({main.movable, plain.movable}), "1,0"},
        {"placement RIGHT", Ints({static_cast<int>(main.titlePlacement)}), Ints({0x40000})},
        {"placement of the last titleposition", Ints({static_cast<int>(plain.titlePlacement)}), Ints({0x10000})},
        {"close box measure of 5,7", Measure(main.closeBox.measure), "5,7,0,0"},
        {"close box images", main.closeBox.normal + main.closeBox.over + main.closeBox.pressed, "c.pngco.pngcp.png"},
        {"absent measure", Measure(main.minimizeBox.measure), "0,0,0,0"},
        {"measure with blanks, signs, junk and a fifth part", Measure(main.maximizeBox.measure), "1,-2,3,4"},
        {"title bar", Measure(main.titleBar), "1,2,300,20"},
        {"client area", Measure(main.clientArea), "10,30,280,150"},
        {"title font", Font(main.titleFont), "Serif 14 bold underlined italic"},
        {"light title font", Font(plain.titleFont), "Sans 9 light"},
        {"no title font", Font(bare.titleFont), "none"},
        {"title font without size or name", Font(m.frames.at("Unsized").titleFont), " 0 normal"},
        {"frame pieces",
         frame.top + " " + frame.topLeft + " " + frame.topRight + " " + frame.bottom + " " + frame.bottomLeft + " " +
             frame.bottomRight + " " + frame.left + " " + frame.right + " " + frame.body,
         "t tl tr b bl br l r body"},
        {"frame layout and movable", frame.guiBuilder + Ints({frame.movable}), "frame.gb1"},
        {"frame placement Middle", Ints({static_cast<int>(frame.titlePlacement)}), Ints({0x20000})},
        {"close box anchor and measure",
         Ints({static_cast<int>(frame.closeBox.relateTo)}) + " " + Measure(frame.closeBox.measure), "3 1,2,3,4"},
        {"anchor Top keeps the earlier one, measure replaced",
         Ints({static_cast<int>(frame.minimizeBox.relateTo)}) + " " + Measure(frame.minimizeBox.measure), "2 0,0,0,0"},
        {"maximize box", Measure(frame.maximizeBox.measure), "9,8,7,6"},
        {"title bar height", Ints({frame.titleBarHeight, bare.titleBarHeight}), "24,10"},
        {"default anchors",
         Ints({static_cast<int>(bare.closeBox.relateTo), static_cast<int>(bare.minimizeBox.relateTo)}), "0,1"},
        {"default button ignores pos and size", Control(Find(m.controls, "defaultBUTTON")),
         "0,1,-1,-1,-1,-1 bn.png|bp.png|bo.png|bd.png"},
        {"shown False and pos 12", Control(Find(m.controls, "ok")), "0,1,12,0,-1,-1 |||"},
        {"shown false", Control(Find(m.controls, "cancel")), "0,0,1,2,30,40 |||"},
        {"gauge slots", Control(Find(m.controls, "label_gauge")), "3,1,-1,-1,-1,-1 f.png|b.png||d.png"},
        {"check box slots", Control(Find(m.controls, "tick")), "1,1,-1,-1,-1,-1 n|c|o|d"},
        {"radio button default", Control(Find(m.controls, "defaultRADIOBUTTON")), "2,1,-1,-1,-1,-1 r|rc||"},
        {"slider slots", Control(Find(m.controls, "knob")), "4,1,-1,-1,-1,-1 bg|s|o|d"},
        {"panel slots", Control(Find(m.controls, "pane")), "6,1,-1,-1,-1,-1 bg|||d"},
        {"widget shown False", Widget(Find(m.widgets, "status")), "0,12,0,-1,-1"},
        {"widget shown TRUE", Widget(Find(m.widgets, "hint")), "1,-1,-1,5,6"},
        {"later widget replaces", Widget(Find(m.widgets, "twice")), "1,2,2,-1,-1"},
        {"unknown elements make nothing",
         Control(Find(m.controls, "Mystery")) + " " + Widget(Find(m.widgets, "Unknown")), "missing missing"},
    };
    // The row's name goes into each failure message, so a failing row can be told apart.
    for (const auto& row : rows)
        EXPECT_EQ(row.actual, row.expected) << row.what;
}

TEST_F(SkinPackageReaderTest, FileIsReadUpToItsCapAndRefusedBeyond)
{
    const std::string entry(1000, 'x');
    const wxString zip = WriteZipPackage(m_dir, "capped.zip", {{"entry.bin", entry}});
    WriteFolderPackage(m_dir, "capped", {{"entry.bin", entry}});
    for (const wxString& location : {zip + "#zip:entry.bin", m_dir.Sub("capped/entry.bin")})
    {
        SCOPED_TRACE(location.utf8_string());
        std::string bytes = "kept";
        // A cap one byte below the size refuses the file and leaves the output string as it was.
        EXPECT_FALSE(SkinPackageReader::ReadFile(location, entry.size() - 1, bytes));
        EXPECT_EQ(bytes, "kept");
        EXPECT_TRUE(SkinPackageReader::ReadFile(location, entry.size(), bytes));
        EXPECT_EQ(bytes, entry);
    }
    std::string bytes;
    // An entry missing from the archive fails at any cap.
    EXPECT_FALSE(SkinPackageReader::ReadFile(zip + "#zip:absent.bin", entry.size(), bytes));
}

TEST_F(SkinPackageReaderTest, DocumentBeyondItsCapIsNoDocument)
{
    // Valid XML throughout: only its length makes it unreadable.
    const std::string padding(SkinPackageReader::MaxDocumentBytes, ' ');
    LogCapture log;
    // The document is padded past MaxDocumentBytes, which is reported as the missing-root error,
    // and nothing from it is recorded.
    EXPECT_FALSE(
        Read(WriteZipPackage(m_dir, "long.zip", {{"skin.xml", SkinXml("<SimpleFrame name=\"Main\"/>" + padding)}})));
    EXPECT_EQ(SkinErrors(log), std::vector<wxString>{"Couldn't get XML root."});
    EXPECT_TRUE(m_package.simpleFrames.empty());
}

} // namespace
