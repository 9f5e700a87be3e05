// Loading skin packages into the manager: outcomes, error texts, the records
// read from skin.xml, image loading and the default images of controls.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "SkinTestSupport.h"
#include "TestSupport.h"
#include "skin/SkinButton.h"
#include "skin/SkinGauge.h"
#include "skin/SkinManager.h"
#include "skin/SkinStaticText.h"

namespace
{

std::string SkinXml(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<skin>" + body + "</skin>\n";
}

// Our own error texts, without what the toolkit's XML reader adds of its own.
std::vector<wxString> SkinErrors(const LogCapture& log)
{
    std::vector<wxString> errors;
    for (const wxString& error : log.Errors())
    {
        if (!error.StartsWith("XML parsing error"))
            errors.push_back(error);
    }
    return errors;
}

class SkinManagerTest : public testing::Test
{
protected:
    ~SkinManagerTest() override { SkinManager::Destroy(); }

    TempDir m_dir;
};

struct LoadCase
{
    const char* what;
    std::function<wxString(const TempDir&)> package;
    bool loaded;
    std::vector<wxString> errors;
};

TEST_F(SkinManagerTest, LoadSkinReportsEachOutcomeWithItsExactText)
{
    const LoadCase cases[] = {
        {"missing package", [](const TempDir& dir) { return dir.Sub("absent.zip"); }, false,
         {"Couldn't open the specified skin file."}},
        {"zip without skin.xml",
         [](const TempDir& dir) { return WriteZipPackage(dir, "noxml.zip", {{"readme.txt", "hello"}}); }, false,
         {"Couldn't get XML root."}},
        {"zip package",
         [](const TempDir& dir) { return WriteZipPackage(dir, "ok.zip", {{"skin.xml", SkinXml("")}}); }, true, {}},
        {"plain folder",
         [](const TempDir& dir) { return WriteFolderPackage(dir, "plain", {{"skin.xml", SkinXml("")}}); }, true,
         {}},
        {"duplicate frame names",
         [](const TempDir& dir) {
             return WriteZipPackage(dir, "frames.zip",
                                    {{"skin.xml", SkinXml("<SimpleFrame name=\"Main\"/><Frame name=\"Main\"/>"
                                                          "<SimpleFrame name=\"Main\"/><Frame name=\"Main\"/>")}});
         },
         true, {"Frame named \"Main\" allready in use", "Frame named \"Main\" allready in use"}},
        {"labels colliding within a group",
         [](const TempDir& dir) {
             return WriteZipPackage(dir, "group.zip",
                                    {{"skin.xml", SkinXml("<Buttons><default/><defaultBUTTON/></Buttons>")}});
         },
         true, {"Group Buttons: Label \"defaultBUTTON\" allready in use"}},
        {"labels colliding across groups",
         [](const TempDir& dir) {
             return WriteZipPackage(dir, "groups.zip",
                                    {{"skin.xml", SkinXml("<Buttons><ok/></Buttons><Gauges><ok/></Gauges>")}});
         },
         true, {"Group Gauges: Label \"ok\" allready in use"}},
    };
    for (const LoadCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        LogCapture log;
        EXPECT_EQ(SkinManager::Get()->LoadSkin(c.package(m_dir)), c.loaded);
        EXPECT_EQ(SkinErrors(log), c.errors);
        SkinManager::Destroy();
    }
}

TEST_F(SkinManagerTest, BasePathFollowsThePackageKind)
{
    const wxString zip = WriteZipPackage(m_dir, "skin.zip", {{"skin.xml", SkinXml("")}});
    ASSERT_TRUE(SkinManager::Get()->LoadSkin(zip));
    EXPECT_EQ(SkinManager::Get()->GetBasePath(), zip + "#zip:");

    const wxString document = WriteFolderPackage(m_dir, "plain", {{"skin.xml", SkinXml("")}});
    ASSERT_TRUE(SkinManager::Get()->LoadSkin(document));
    EXPECT_EQ(SkinManager::Get()->GetBasePath(), m_dir.Sub("plain/"));
}

TEST_F(SkinManagerTest, SecondPackageReportsEveryNameTheFirstDefinedAndAddsTheRest)
{
    const std::string body = "<SimpleFrame name=\"Main\" skin=\"first.png\"/><Frame name=\"Main\"/>"
                             "<Buttons><default/><ok/></Buttons><Gauges><bar/></Gauges>";
    ASSERT_TRUE(SkinManager::Get()->LoadSkin(WriteZipPackage(m_dir, "a.zip", {{"skin.xml", SkinXml(body)}})));

    const std::string second = "<SimpleFrame name=\"Main\" skin=\"second.png\"/><Frame name=\"Main\"/>"
                               "<Buttons><default/><ok/></Buttons><Gauges><bar/><more/></Gauges>";
    LogCapture log;
    EXPECT_TRUE(SkinManager::Get()->LoadSkin(WriteFolderPackage(m_dir, "b", {{"skin.xml", SkinXml(second)}})));
    const std::vector<wxString> expected = {
        "Frame named \"Main\" allready in use",
        "Frame named \"Main\" allready in use",
        "Group Buttons: Label \"defaultBUTTON\" allready in use",
        "Group Buttons: Label \"ok\" allready in use",
        "Group Gauges: Label \"bar\" allready in use",
    };
    EXPECT_EQ(SkinErrors(log), expected);
    EXPECT_EQ(SkinManager::Get()->FindSimpleFrameSkin("Main")->body, "first.png");
    EXPECT_NE(SkinManager::Get()->FindControlSkin("more"), nullptr);
}

wxString Ints(std::initializer_list<int> values)
{
    wxString text;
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
    return Ints({static_cast<int>(c->kind), c->shown, c->x, c->y, c->width, c->height}) + " " + c->normal + "|" +
           c->pressed + "|" + c->over + "|" + c->disabled;
}

wxString Widget(const WidgetPlacement* w)
{
    return w ? Ints({w->shown, w->x, w->y, w->width, w->height}) : wxString("missing");
}

wxString Font(const wxFont& font)
{
    if (!font.IsOk())
        return "none";
    return wxString::Format("%s %d %s%s%s", font.GetFaceName(), font.GetPointSize(),
                            font.GetWeight() == wxFONTWEIGHT_BOLD    ? "bold"
                            : font.GetWeight() == wxFONTWEIGHT_LIGHT ? "light"
                                                                     : "normal",
                            font.GetUnderlined() ? " underlined" : "",
                            font.GetStyle() == wxFONTSTYLE_ITALIC ? " italic" : "");
}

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

TEST_F(SkinManagerTest, RecordsHoldWhatSkinXmlSays)
{
    ASSERT_TRUE(SkinManager::Get()->LoadSkin(WriteZipPackage(m_dir, "records.zip", {{"skin.xml", RecordsXml}})));
    const SkinManager& m = *SkinManager::Get();
    const SimpleFrameSkin& main = *m.FindSimpleFrameSkin("Main");
    const SimpleFrameSkin& plain = *m.FindSimpleFrameSkin("Plain");
    const FrameSkin& frame = *m.FindFrameSkin("Main");
    const FrameSkin& bare = *m.FindFrameSkin("Bare");

    const struct
    {
        const char* what;
        wxString actual;
        wxString expected;
    } rows[] = {
        {"skin name", m.GetSkinName(), "Blue"},
        {"author", m.GetAuthor(), "Ann"},
        {"comment line breaks", m.GetComment(), "one\ntwo\\\n"},
        {"screenshot", m.GetScreenshot(), "shot.png"},
        {"application", m.GetApplication(), "Ravelto"},
        {"custom info", m.GetCustomInfo(), "x"},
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
        {"title font without size keeps the default size", Font(m.FindFrameSkin("Unsized")->titleFont),
         wxString::Format("%s %d normal", wxNORMAL_FONT->GetFaceName(), wxNORMAL_FONT->GetPointSize())},
        {"frame pieces",
         frame.top + " " + frame.topLeft + " " + frame.topRight + " " + frame.bottom + " " + frame.bottomLeft + " " +
             frame.bottomRight + " " + frame.left + " " + frame.right + " " + frame.body,
         "t tl tr b bl br l r body"},
        {"frame layout and movable", frame.guiBuilder + Ints({frame.movable}), "frame.gb1"},
        {"frame placement Middle", Ints({static_cast<int>(frame.titlePlacement)}), Ints({0x20000})},
        {"close box anchor and measure",
         Ints({static_cast<int>(frame.closeBox.relateTo)}) + " " + Measure(frame.closeBox.measure), "3 1,2,3,4"},
        {"anchor Top keeps the earlier one, measure replaced",
         Ints({static_cast<int>(frame.minimizeBox.relateTo)}) + " " + Measure(frame.minimizeBox.measure),
         "2 0,0,0,0"},
        {"maximize box", Measure(frame.maximizeBox.measure), "9,8,7,6"},
        {"title bar height", Ints({frame.titleBarHeight, bare.titleBarHeight}), "24,10"},
        {"default anchors", Ints({static_cast<int>(bare.closeBox.relateTo), static_cast<int>(bare.minimizeBox.relateTo)}),
         "0,1"},
        {"default button ignores pos and size", Control(m.FindControlSkin("defaultBUTTON")),
         "0,1,-1,-1,-1,-1 bn.png|bp.png|bo.png|bd.png"},
        {"shown False and pos 12", Control(m.FindControlSkin("ok")), "0,1,12,0,-1,-1 |||"},
        {"shown false", Control(m.FindControlSkin("cancel")), "0,0,1,2,30,40 |||"},
        {"gauge slots", Control(m.FindControlSkin("label_gauge")), "3,1,-1,-1,-1,-1 f.png|b.png||d.png"},
        {"check box slots", Control(m.FindControlSkin("tick")), "1,1,-1,-1,-1,-1 n|c|o|d"},
        {"radio button default", Control(m.FindControlSkin("defaultRADIOBUTTON")), "2,1,-1,-1,-1,-1 r|rc||"},
        {"slider slots", Control(m.FindControlSkin("knob")), "4,1,-1,-1,-1,-1 bg|s|o|d"},
        {"panel slots", Control(m.FindControlSkin("pane")), "6,1,-1,-1,-1,-1 bg|||d"},
        {"widget shown False", Widget(m.FindWidgetPlacement("status")), "0,12,0,-1,-1"},
        {"widget shown TRUE", Widget(m.FindWidgetPlacement("hint")), "1,-1,-1,5,6"},
        {"later widget replaces", Widget(m.FindWidgetPlacement("twice")), "1,2,2,-1,-1"},
        {"unknown elements make nothing",
         Control(m.FindControlSkin("Mystery")) + " " + Widget(m.FindWidgetPlacement("Unknown")), "missing missing"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.actual, row.expected) << row.what;
}

TEST_F(SkinManagerTest, TransparencyComponentsKeepTheirLowestEightBits)
{
    const struct
    {
        const char* element;
        wxColour expected;
    } cases[] = {
        {"", wxColour(255, 0, 255)},
        {"<Transparency red=\"256\"/>", wxColour(0, 0, 0)},
        {"<Transparency red=\"255\"/>", wxColour(255, 0, 0)},
        {"<Transparency red=\"300\" green=\"12\" blue=\"-1\"/>", wxColour(44, 12, 255)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.element);
        ASSERT_TRUE(SkinManager::Get()->LoadSkin(
            WriteZipPackage(m_dir, "colour.zip", {{"skin.xml", SkinXml(c.element)}})));
        EXPECT_EQ(Rgb(SkinManager::Get()->GetTransparentColour()), Rgb(c.expected));
        EXPECT_EQ(SkinManager::Get()->GetTransparentColour().Alpha(), wxALPHA_OPAQUE);
        SkinManager::Destroy();
    }
}

TEST_F(SkinManagerTest, DestroyForgetsTheSkin)
{
    ASSERT_TRUE(SkinManager::Get()->LoadSkin(WriteZipPackage(
        m_dir, "s.zip", {{"skin.xml", SkinXml("<Transparency green=\"9\"/><Buttons><ok/></Buttons>")}})));
    SkinManager::Destroy();
    EXPECT_EQ(Rgb(SkinManager::Get()->GetTransparentColour()), "255,0,255");
    EXPECT_EQ(SkinManager::Get()->FindControlSkin("ok"), nullptr);
}

// A row of four pixels whose alpha runs 0, 127, 128, 255.
wxImage AlphaRow()
{
    wxImage image = SolidImage(4, 1, wxColour(10, 20, 30));
    image.SetAlpha();
    const unsigned char alphas[] = {0, 127, 128, 255};
    for (int x = 0; x < 4; ++x)
        image.SetAlpha(x, 0, alphas[x]);
    return image;
}

// Pixels 0 and 2 are the colour 44,0,44 (300,0,300 cut to eight bits), the
// others plain magenta, which is then not transparent.
wxImage KeyedRow()
{
    wxImage image = SolidImage(4, 1, wxColour(255, 0, 255));
    image.SetRGB(0, 0, 44, 0, 44);
    image.SetRGB(2, 0, 44, 0, 44);
    return image;
}

std::string MaskedPixels(const wxImage& image)
{
    std::string masked;
    for (int x = 0; x < image.GetWidth(); ++x)
        masked += image.IsTransparent(x, 0) ? 'T' : 'o';
    return masked;
}

TEST_F(SkinManagerTest, LoadImageDecodesByContentAndMasksTransparentPixels)
{
    const PackageFiles files = {
        {"skin.xml", SkinXml("<Transparency red=\"300\" blue=\"300\"/>")},
        {"alpha.png", EncodeImage(AlphaRow())},
        {"keyed.png", EncodeImage(KeyedRow())},
        {"keyed.bmp", EncodeImage(KeyedRow(), wxBITMAP_TYPE_BMP)},
        {"named-wrongly.png", EncodeImage(KeyedRow(), wxBITMAP_TYPE_BMP)},
        {"broken.png", "not an image"},
    };
    const wxString zip = WriteZipPackage(m_dir, "images.zip", files);
    const wxString folder = WriteFolderPackage(m_dir, "images", files);
    const struct
    {
        const char* name;
        const char* masked;
    } cases[] = {
        {"alpha.png", "TToo"},
        {"keyed.png", "ToTo"},
        {"keyed.bmp", "ToTo"},
        {"named-wrongly.png", "ToTo"},
        {"broken.png", ""},
        {"absent.png", ""},
    };
    for (const wxString& package : {zip, folder})
    {
        SkinManager::Destroy();
        ASSERT_TRUE(SkinManager::Get()->LoadSkin(package));
        for (const auto& c : cases)
        {
            SCOPED_TRACE(package + " " + c.name);
            wxLogNull quiet;
            const wxImage image = SkinManager::Get()->LoadImage(SkinManager::Get()->GetBasePath() + c.name);
            EXPECT_EQ(image.IsOk() ? MaskedPixels(image) : "", c.masked);
            if (image.IsOk())
            {
                EXPECT_FALSE(image.HasAlpha());
            }
        }
    }
}

using DefaultSkinTest = SkinScreenTest;

wxString Colours(const wxSkinWindow* window)
{
    wxString text;
    for (const wxImage* image : {&window->GetNormalImage(), &window->GetPressedImage(), &window->GetOverImage(),
                                 &window->GetDisabledImage()})
    {
        text += image->IsOk() ? wxString::Format("%dx%d:%s ", image->GetWidth(), image->GetHeight(),
                                                 Rgb(wxColour(image->GetRed(0, 0), image->GetGreen(0, 0),
                                                              image->GetBlue(0, 0))))
                              : wxString("null ");
    }
    return text.Trim();
}

TEST_F(DefaultSkinTest, ControlsTakeTheDefaultImagesOfTheirKind)
{
    {
        const wxSkinButton button(m_panel, wxID_ANY);
        EXPECT_EQ(Colours(&button), "1x1:0,0,0 null null null") << "before any package";
    }

    LogCapture log;
    LoadPackage("<Buttons><default normal=\"n.png\" pressed=\"p.png\" over=\"o.png\" disabled=\"absent.png\"/>"
                "</Buttons><Gauges><default foreground=\"n.png\" background=\"p.png\" disabled=\"o.png\"/></Gauges>"
                "<Panels><default background=\"n.png\"/></Panels>",
                {{"n.png", EncodeImage(SolidImage(4, 2, wxColour(1, 2, 3)))},
                 {"p.png", EncodeImage(SolidImage(4, 2, wxColour(4, 5, 6)))},
                 {"o.png", EncodeImage(SolidImage(4, 2, wxColour(7, 8, 9)))}});
    const wxSkinButton button(m_panel, wxID_ANY);
    EXPECT_EQ(Colours(&button), "4x2:1,2,3 4x2:4,5,6 4x2:7,8,9 null");
    const wxSkinGauge gauge(m_panel, wxID_ANY);
    EXPECT_EQ(Colours(&gauge), "4x2:1,2,3 4x2:4,5,6 null 4x2:7,8,9");
    // No entry can carry the static text's key, whatever the package holds.
    const wxSkinStaticText text(m_panel, "text");
    EXPECT_EQ(Colours(&text).AfterFirst(' '), "null null null");
    EXPECT_TRUE(log.Errors().empty()) << "missing default images are not reported";
}

} // namespace
