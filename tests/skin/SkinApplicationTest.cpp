// Handing registered windows their skins: which record a window gets, what a
// frame, a control and a plain window take from it, visibility around the
// change, and frame content built from a layout file of the package.
#include <gtest/gtest.h>

#include <wx/modalhook.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/strconv.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "SkinTestSupport.h"
#include "TestSupport.h"
#include "layout/GbFlags.h"
#include "layout/GuiBuilder.h"
#include "skin/SkinButton.h"
#include "skin/SkinFrame.h"
#include "skin/SkinManager.h"
#include "skin/SkinSimpleFrame.h"

namespace
{

// A skinned frame that notes the visibility changes and restores it is asked
// for (the headless server has no window manager to show a restore), and lets
// the test read what the manager wrote into it.
struct CallLog
{
    // The calls a Probe saw, in order, as "show", "hide" and "restore"; kept in a base without
    // template arguments so a test can reach it by dynamic_cast whichever frame kind it made.
    std::vector<std::string> m_calls;
};

// Wraps either skinned frame class and inherits its constructors, so each kind is built as usual.
template <class Frame>
class Probe : public Frame, public CallLog
{
public:
    using Frame::Frame;

    bool Show(bool show = true) override
    {
        // Logs and then shows or hides as usual, so the frame's visibility really changes.
        m_calls.push_back(show ? "show" : "hide");
        return Frame::Show(show);
    }
    // Only logged: the frame's own restore never runs.
    void Restore() override { m_calls.push_back("restore"); }

    // These read protected members of the frame, so tests can check what the manager wrote into
    // them.
    const wxImage& Top() const { return this->m_top; }
    RelateTo CloseAnchor() const { return this->m_closeBoxRelateTo; }
    RelateTo MinimizeAnchor() const { return this->m_minimizeBoxRelateTo; }
};

using SimpleProbe = Probe<wxSkinSimpleFrame>;
using BorderedProbe = Probe<wxSkinFrame>;

// Answers every modal dialog with No and counts them: a layout step must
// never stop to ask.
class DialogCounter : public wxModalDialogHook
{
public:
    // Registering at construction makes the hook see every modal dialog shown after the counter is
    // made.
    DialogCounter() { Register(); }
    int m_count = 0;

protected:
    int Enter(wxDialog*) override
    {
        ++m_count;
        // Returning an id other than wxID_NONE means the dialog is not shown and ends with that
        // id, so a test never blocks.
        return wxID_NO;
    }
};

// Images are told apart by their sizes.
const std::map<wxString, wxSize> ImageSizes = {
    {"body.png", {240, 140}}, {"small.png", {40, 30}}, {"d_n.png", {11, 5}},  {"d_p.png", {12, 5}},
    {"d_o.png", {13, 5}},     {"d_d.png", {14, 5}},    {"n.png", {21, 9}},    {"p.png", {22, 9}},
    {"o.png", {23, 9}},       {"dis.png", {24, 9}},    {"c_n.png", {15, 15}}, {"c_o.png", {16, 15}},
    {"c_p.png", {17, 15}},    {"m_n.png", {15, 14}},   {"m_o.png", {16, 14}}, {"m_p.png", {17, 14}},
    {"x_n.png", {15, 13}},    {"tl.png", {20, 30}},    {"t.png", {200, 30}},  {"tr.png", {20, 30}},
    {"l.png", {20, 100}},     {"r.png", {20, 100}},    {"bl.png", {20, 10}},  {"b.png", {200, 10}},
    {"br.png", {20, 10}},     {"fb.png", {4, 4}},
};

// The bordered pieces above make a 240 x 140 frame whose content lies in
// the same rectangle as the simple frames' client area.
const wxRect ContentArea(20, 30, 200, 100);

// Makes a "Hello" label and then takes in the window registered as button_up, which the layout
// tests expect below the label.
const wxString Substituting = "V{'Hello' $button_up}";

// Layout files of the package, as text.
const std::map<wxString, wxString> LayoutTexts = {
    {"layout.txt", Substituting},
    // Read whole, the NUL would be an unknown item; it ends the text instead.
    {"nul.txt", "V{'Hello'" + wxString(wxUniChar(0)) + " $button_up}"},
    {"bom.txt", wxString(wxUniChar(0xFEFF)) + Substituting},
    {"broken.txt", "V{'Hello' $button_up ?}"},
    // A frame registered under a name its own layout places.
    {"self.txt", "V{$PlayerFrame 'x'}"},
};

// Layout files go into the package as UTF-16LE bytes, so the manager has to read that encoding.
std::string Utf16Le(const wxString& text)
{
    // length() is the converted byte count; building the string from it keeps the two zero bytes
    // of nul.txt's NUL instead of stopping there.
    const wxCharBuffer bytes = text.mb_str(wxMBConvUTF16LE());
    return std::string(bytes.data(), bytes.length());
}

std::string Pieces()
{
    // The nine pieces of a bordered frame: 20 + 200 + 20 = 240 wide and 30 + 100 + 10 = 140 high,
    // with the 200 x 100 inside starting at 20,30.
    return "<top_left skin=\"tl.png\"/><top skin=\"t.png\"/><top_right skin=\"tr.png\"/>"
           "<left skin=\"l.png\"/><right skin=\"r.png\"/><bottom_left skin=\"bl.png\"/>"
           "<bottom skin=\"b.png\"/><bottom_right skin=\"br.png\"/><body skin=\"fb.png\"/>";
}

std::string LayoutFrame(const std::string& name, const std::string& file)
{
    // A simple frame on the 240 x 140 body whose content is built from the named layout file into
    // the client area 20,30 200x100, the same rectangle as ContentArea.
    return "<SimpleFrame name=\"" + name + "\" skin=\"body.png\" guibuilder=\"" + file +
           "\"><client_area measure=\"20,30,200,100\"/></SimpleFrame>";
}

std::string SkinBody()
{
    // Button records, with the default images first, then widget records, simple and bordered
    // frames, and frames built from each layout file; "Both" is a name in both frame tables and
    // "ok" one in both Buttons and Widgets.
    return "<Buttons>"
           "<default normal=\"d_n.png\" pressed=\"d_p.png\" over=\"d_o.png\" disabled=\"d_d.png\"/>"
           "<ok pos=\"3,4\" size=\"30,12\" normal=\"n.png\"/>"
           "<onlyNormal normal=\"n.png\"/>"
           "<allFour normal=\"n.png\" pressed=\"p.png\" over=\"o.png\" disabled=\"dis.png\"/>"
           "<broken normal=\"junk.png\" over=\"o.png\" disabled=\"missing.png\"/>"
           "<placed pos=\"12\" size=\"30,16\" shown=\"false\"/>"
           "<keepX pos=\"-1,9\" size=\"-1,16\"/>"
           "<huge pos=\"2,3\" size=\"2147483647,100000\" normal=\"n.png\"/>"
           "</Buttons>"
           "<Widgets><ok pos=\"50,60\" size=\"25,15\" shown=\"false\"/>"
           "<place pos=\"7,8\" size=\"33,22\" shown=\"False\"/></Widgets>"
           "<SimpleFrame name=\"Both\" skin=\"small.png\"/>"
           "<Frame name=\"Both\">" +
           Pieces() +
           "</Frame>"
           "<Frame name=\"Bordered\" movable=\"yes\">" +
           Pieces() +
           "<closebox measure=\"200,5\" normal=\"c_n.png\" relate_to=\"top\"/>"
           "<minimizebox measure=\"180,6\" normal=\"m_n.png\" over=\"m_o.png\" pressed=\"m_p.png\""
           " relate_to=\"top_right\"/>"
           "<titlebar height=\"24\"/><titleposition placement=\"right\"/></Frame>"
           "<SimpleFrame name=\"Player\" movable=\"yes\" skin=\"body.png\">"
           "<titleposition placement=\"middle\"/><titlefont name=\"Sans\" size=\"13\" weight=\"bold\"/>"
           "<closebox measure=\"220,4\" normal=\"c_n.png\" over=\"c_o.png\" pressed=\"c_p.png\"/>"
           "<minimizebox measure=\"200,4\" normal=\"m_n.png\" over=\"m_o.png\" pressed=\"m_p.png\"/>"
           "<maximizebox measure=\"180,5\" normal=\"x_n.png\"/>"
           "<titlebar measure=\"2,3,170,16\"/><client_area measure=\"20,30,200,100\"/></SimpleFrame>"
           "<SimpleFrame name=\"Bare\"/>"
           "<SimpleFrame name=\"Unsized\"><titlefont size=\"0\" italic=\"true\"/></SimpleFrame>"
           "<SimpleFrame name=\"Oversized\"><titlefont size=\"2147483647\" italic=\"true\"/></SimpleFrame>" +
           LayoutFrame("LayoutSimple", "layout.txt") + LayoutFrame("LayoutNul", "nul.txt") +
           LayoutFrame("LayoutBom", "bom.txt") + LayoutFrame("LayoutBroken", "broken.txt") +
           LayoutFrame("LayoutAbsent", "absent.txt") + LayoutFrame("PlayerFrame", "self.txt") +
           "<Frame name=\"LayoutBordered\" guibuilder=\"layout.txt\">" + Pieces() + "</Frame>";
}

std::string SizeText(const wxImage& image)
{
    // An image that failed or was never set shows as "null", so an empty slot is told apart from
    // every size.
    return image.IsOk() ? std::to_string(image.GetWidth()) + "x" + std::to_string(image.GetHeight()) : "null";
}

std::string RectText(const wxRect& rect)
{
    return wxString::Format("%d,%d %dx%d", rect.x, rect.y, rect.width, rect.height).utf8_string();
}

std::string PlaceText(const wxWindow* window)
{
    return "at " + RectText(window->GetRect()) + (window->IsShown() ? " shown" : " hidden");
}

// The four state images of a control, in slot order.
std::string ImagesText(const wxSkinWindow* control)
{
    // Slot order is normal, pressed, over, disabled: "images 21x9 12x5 13x5 14x5" is a named
    // normal image (n.png) with the default pressed, over and disabled images.
    return "images " + SizeText(control->GetNormalImage()) + " " + SizeText(control->GetPressedImage()) + " " +
           SizeText(control->GetOverImage()) + " " + SizeText(control->GetDisabledImage());
}

std::vector<std::string> Texts(const std::vector<wxString>& texts)
{
    std::vector<std::string> result;
    for (const wxString& text : texts)
        result.push_back(text.utf8_string());
    return result;
}

// What a window shows of the skin it got, in one line.
std::string Describe(const wxWindow* window)
{
    // Frames are described by one image that tells which record they got, controls by their images
    // and place, any other window by its place alone.
    if (const auto* simple = dynamic_cast<const SimpleProbe*>(window))
        return "body " + SizeText(simple->GetBody());
    if (const auto* bordered = dynamic_cast<const BorderedProbe*>(window))
        return "top " + SizeText(bordered->Top());
    if (const auto* control = dynamic_cast<const wxSkinWindow*>(window))
        return ImagesText(control) + " " + PlaceText(window);
    return PlaceText(window);
}

class SkinApplicationTest : public SkinScreenTest
{
protected:
    SkinApplicationTest()
    {
        // Every image is a grey solid of its listed size, so its size alone identifies it in the
        // results.
        for (const auto& [name, size] : ImageSizes)
            m_files[name] = EncodeImage(SolidImage(size.x, size.y, wxColour(90, 90, 90)));
        for (const auto& [name, text] : LayoutTexts)
            m_files[name] = Utf16Le(text);
        // A file under an image name that holds text, so loading it fails.
        m_files["junk.png"] = "not an image";
        LoadPackage(SkinBody(), m_files);
    }

    ~SkinApplicationTest() override
    {
        // Frames are top-level windows with no parent to delete them, so each one made is
        // destroyed here; buttons and plain windows have m_panel as their parent.
        for (wxWindow* frame : m_frames)
            frame->Destroy();
    }

    // Registrations last as long as the manager: each case of a table
    // starts from a fresh one with the same package.
    void FreshManager()
    {
        // Destroy and load again: the previous case's registrations would otherwise be applied
        // once more, and block new ones under the same name.
        SkinManager::Destroy();
        LoadPackage(SkinBody(), m_files);
    }

    SimpleProbe* MakeSimpleFrame() { return Keep(new SimpleProbe("skinned")); }
    BorderedProbe* MakeBorderedFrame() { return Keep(new BorderedProbe()); }
    wxFrame* MakeFrame(bool bordered)
    {
        return bordered ? static_cast<wxFrame*>(MakeBorderedFrame()) : MakeSimpleFrame();
    }

    // A button on the panel at a known place, with its kind's default images.
    // No size is given: a given size would also become its smallest.
    wxSkinButton* MakeButton() { return new wxSkinButton(m_panel, wxID_ANY, "", wxPoint(4, 6)); }

    // Name and content of every package file, kept so FreshManager can load the same package
    // again.
    PackageFiles m_files;
    std::vector<wxWindow*> m_frames;

private:
    template <class Frame>
    Frame* Keep(Frame* frame)
    {
        m_frames.push_back(frame);
        return frame;
    }
};

TEST_F(SkinApplicationTest, FirstRegistrationOfANameWinsAndApplyingAgainAppliesAgain)
{
    wxSkinButton* first = MakeButton();
    wxSkinButton* second = MakeButton();
    const std::string unskinned = Describe(second);
    SkinManager::Get()->AssignSkin("ok", first);
    // The second registration under "ok" is ignored, so `second` stays as it was before skinning.
    SkinManager::Get()->AssignSkin("ok", second);
    SkinManager::Get()->ApplySkins();
    // From the "ok" record: n.png (21x9) replaces the default normal image, the other three stay
    // default, and pos 3,4 with size 30,12 place the button.
    EXPECT_EQ(Describe(first), "images 21x9 12x5 13x5 14x5 at 3,4 30x12 shown");
    EXPECT_EQ(Describe(second), unskinned);

    // Image and place are changed after skinning; a second ApplySkins must set both again, so
    // applying is not once-only.
    first->SetNormalImage(wxImage());
    first->Move(0, 0);
    SkinManager::Get()->ApplySkins();
    EXPECT_EQ(Describe(first), "images 21x9 12x5 13x5 14x5 at 3,4 30x12 shown");
}

struct RecordCase
{
    const char* name;
    const char* window;
    std::string expected;
};

// The first table that holds a name decides, even when the window is not of
// the class that table serves.
TEST_F(SkinApplicationTest, NameIsLookedUpInTheTablesInOrderAndAMismatchedWindowGetsNothing)
{
    // Four kinds of window, made afresh for each case.
    const std::map<std::string, std::function<wxWindow*()>> makers = {
        {"simple", [this] { return MakeSimpleFrame(); }},
        {"bordered", [this] { return MakeBorderedFrame(); }},
        {"button", [this] { return MakeButton(); }},
        {"plain", [this] { return new wxWindow(m_panel, wxID_ANY, wxPoint(1, 2), wxSize(10, 10)); }},
    };
    // The SimpleFrame table comes before Frame and Buttons before Widgets: a bordered frame asking
    // for "Both" finds the simple record and keeps a null top, and a plain window asking for "ok"
    // finds the button record and keeps 1,2 10x10, while "place" is only a widget record and moves
    // and hides both a button and a plain window.
    const RecordCase cases[] = {
        {"Both", "simple", "body 40x30"},
        {"Both", "bordered", "top null"},
        {"Bordered", "bordered", "top 200x30"},
        {"Bordered", "simple", "body 1x1"},
        {"ok", "button", "images 21x9 12x5 13x5 14x5 at 3,4 30x12 shown"},
        {"ok", "plain", "at 1,2 10x10 shown"},
        {"ok", "simple", "body 1x1"},
        {"place", "button", "images 11x5 12x5 13x5 14x5 at 7,8 33x22 hidden"},
        {"place", "plain", "at 7,8 33x22 hidden"},
        {"nowhere", "plain", "at 1,2 10x10 shown"},
    };
    for (const RecordCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + " on a " + c.window + " window");
        wxWindow* window = makers.at(c.window)();
        SkinManager::Get()->AssignSkin(c.name, window);
        SkinManager::Get()->ApplySkins();
        EXPECT_EQ(Describe(window), c.expected);
        // A fresh manager for each case, since the first registration of a name wins.
        FreshManager();
    }
}

struct ControlCase
{
    const char* label;
    std::string expected;
};

TEST_F(SkinApplicationTest, ControlTakesNamedImagesKeepsDefaultsForEmptyNamesAndIsPlaced)
{
    // -1 keeps the current value, so keepX stays at x 4 and takes the width 11 of its default
    // normal image; placed gives one coordinate, read as 12,0; broken never names a pressed image
    // and keeps the default 12x5.
    const ControlCase cases[] = {
        // Without "pos" and "size": where it was, at its best size.
        {"onlyNormal", "images 21x9 12x5 13x5 14x5 at 4,6 21x9 shown"},
        {"allFour", "images 21x9 22x9 23x9 24x9 at 4,6 21x9 shown"},
        // A named image that fails leaves the slot empty, not at its default.
        {"broken", "images null 12x5 23x9 null at 4,6 10x10 shown"},
        {"placed", "images 11x5 12x5 13x5 14x5 at 12,0 30x16 hidden"},
        {"keepX", "images 11x5 12x5 13x5 14x5 at 4,9 11x16 shown"},
        // Sizes beyond any image a skin may bring stop at that size.
        {"huge", "images 21x9 12x5 13x5 14x5 at 2,3 8192x8192 shown"},
    };
    // The log must stay empty through all cases, even for broken's unreadable and absent files.
    LogCapture log;
    for (const ControlCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        wxSkinButton* button = MakeButton();
        SkinManager::Get()->AssignSkin(c.label, button);
        SkinManager::Get()->ApplySkins();
        EXPECT_EQ(Describe(button), c.expected);
    }
    // The streamed message is built only when the expectation fails, that is when there is an
    // entry to show.
    EXPECT_TRUE(log.Entries().empty()) << log.Entries().front().text.utf8_string();
}

TEST_F(SkinApplicationTest, SimpleFrameTakesBodyBoxesTitleAndClientArea)
{
    auto* frame = MakeSimpleFrame();
    SkinManager::Get()->AssignSkin("Player", frame);
    SkinManager::Get()->ApplySkins();

    // body.png is 240x140, and the client size follows the body.
    EXPECT_EQ(Describe(frame), "body 240x140");
    EXPECT_EQ(SizeText(frame->GetBodyScaled()), "240x140");
    EXPECT_EQ(frame->GetClientSize(), wxSize(240, 140));
    EXPECT_TRUE(frame->IsMovable());
    // Client area, title bar, title placement and font come straight from the Player record.
    EXPECT_EQ(RectText(frame->GetClientArea()), RectText(ContentArea));
    EXPECT_EQ(RectText(frame->GetTitleBar()), "2,3 170x16");
    EXPECT_EQ(frame->GetTitlePlacement(), TitlePlacement::Middle);
    EXPECT_EQ(frame->GetFont().GetPointSize(), 13);
    EXPECT_EQ(frame->GetFont().GetWeight(), wxFONTWEIGHT_BOLD);

    struct Box
    {
        const char* what;
        wxSkinButton* box;
        wxPoint pos;
        std::string images;
    };
    // The maximize box names no over or pressed image: it keeps those of
    // the default button skin it was created with.
    const Box boxes[] = {
        {"close", frame->GetCloseBox(), {220, 4}, "images 15x15 17x15 16x15 14x5"},
        {"minimize", frame->GetMinimizeBox(), {200, 4}, "images 15x14 17x14 16x14 14x5"},
        {"maximize", frame->GetMaximizeBox(), {180, 5}, "images 15x13 12x5 13x5 14x5"},
    };
    // Order is normal, pressed, over, disabled: the close box's c_p (17x15) fills pressed and c_o
    // (16x15) over, and no box names a disabled image, so each keeps the default 14x5.
    for (const Box& b : boxes)
    {
        SCOPED_TRACE(b.what);
        ASSERT_NE(b.box, nullptr);
        EXPECT_EQ(b.box->GetPosition(), b.pos);
        EXPECT_EQ(ImagesText(b.box), b.images);
    }
}

TEST_F(SkinApplicationTest, TitleFontWithoutAUsableSizeKeepsTheDefaultSize)
{
    for (const char* name : {"Unsized", "Oversized"})
    {
        SCOPED_TRACE(name);
        SimpleProbe* frame = MakeSimpleFrame();
        SkinManager::Get()->AssignSkin(name, frame);
        SkinManager::Get()->ApplySkins();
        // A title font size of 0, or one too large to use, leaves the normal font's size, yet
        // italic still applies.
        EXPECT_EQ(frame->GetFont().GetPointSize(), wxNORMAL_FONT->GetPointSize());
        EXPECT_EQ(frame->GetFont().GetStyle(), wxFONTSTYLE_ITALIC);
        FreshManager();
    }
}

TEST_F(SkinApplicationTest, SimpleFrameWithoutImagesLosesItsBoxesAndTakesTheSystemFont)
{
    auto* frame = MakeSimpleFrame();
    // Boxes, font and size are set beforehand so the test can see the "Bare" record take them
    // away.
    frame->SetCloseBox(SolidImage(9, 9, *wxBLUE), wxPoint(1, 1));
    frame->SetMinimizeBox(SolidImage(9, 9, *wxBLUE), wxPoint(12, 1));
    frame->SetFont(wxFont(wxFontInfo(21).Family(wxFONTFAMILY_TELETYPE)));
    frame->SetClientSize(50, 50);
    SkinManager::Get()->AssignSkin("Bare", frame);
    SkinManager::Get()->ApplySkins();

    EXPECT_FALSE(frame->GetBody().IsOk());
    EXPECT_FALSE(frame->GetBodyScaled().IsOk());
    // Asked for 0 x 0; the toolkit keeps a top-level window at 1 x 1 at least.
    EXPECT_LE(frame->GetClientSize().x, 1);
    EXPECT_LE(frame->GetClientSize().y, 1);
    EXPECT_EQ(frame->GetCloseBox(), nullptr);
    EXPECT_EQ(frame->GetMinimizeBox(), nullptr);
    // With no titlefont in the record the font becomes the system font, not the 21-point one set
    // above.
    EXPECT_EQ(frame->GetFont(), wxSystemSettings::GetFont(wxSYS_SYSTEM_FONT));
}

TEST_F(SkinApplicationTest, BorderedFrameIsSizedFromItsPiecesWithAnchoredBoxes)
{
    auto* frame = MakeBorderedFrame();
    // Moved first, to check that skinning sizes the frame but keeps its position.
    frame->Move(30, 40);
    SkinManager::Get()->AssignSkin("Bordered", frame);
    SkinManager::Get()->ApplySkins();

    // 240x140 is the sum of the pieces: 20 + 200 + 20 by 30 + 100 + 10.
    EXPECT_EQ(RectText(frame->GetRect()), "30,40 240x140");
    EXPECT_TRUE(frame->IsMovable());
    // The skin gives only the height; sizing the frame spans the bar over
    // the top edge.
    EXPECT_EQ(RectText(frame->GetTitleBar()), "20,0 200x24");
    EXPECT_EQ(frame->GetTitlePlacement(), TitlePlacement::Right);
    // The records' relate_to values "top" and "top_right" become RelateTo::Top and
    // RelateTo::TopRight.
    EXPECT_EQ(frame->CloseAnchor(), RelateTo::Top);
    EXPECT_EQ(frame->MinimizeAnchor(), RelateTo::TopRight);
    ASSERT_NE(frame->GetCloseBox(), nullptr);
    ASSERT_NE(frame->GetMinimizeBox(), nullptr);
    EXPECT_EQ(frame->GetMaximizeBox(), nullptr);
    EXPECT_EQ(frame->GetCloseBox()->GetPosition(), wxPoint(200, 5));
    // Unnamed over and pressed images stay those the box was created with.
    EXPECT_EQ(ImagesText(frame->GetCloseBox()), "images 15x15 12x5 13x5 14x5");
    // The minimize box names m_n, m_p and m_o, filling normal, pressed and over; only disabled
    // stays at the default 14x5.
    EXPECT_EQ(ImagesText(frame->GetMinimizeBox()), "images 15x14 17x14 16x14 14x5");
}

struct VisibilityCase
{
    bool bordered;
    bool shownBefore;
    std::vector<std::string> calls;
};

TEST_F(SkinApplicationTest, FrameIsHiddenWhileSkinnedAndKeepsItsVisibility)
{
    // A shown frame is hidden first and shown again afterwards, a hidden one is never shown on the
    // way, and only the simple frame ends with a restore, whether shown or not.
    const VisibilityCase cases[] = {
        {false, true, {"hide", "show", "restore"}},
        {false, false, {"restore"}},
        {true, true, {"hide", "show"}},
        {true, false, {}},
    };
    for (const VisibilityCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.bordered ? "bordered" : "simple") + (c.shownBefore ? " shown" : " hidden"));
        wxFrame* frame = MakeFrame(c.bordered);
        frame->Show(c.shownBefore);
        // The cast finds the log through CallLog whichever probe MakeFrame made; clearing drops
        // the call from the Show just above.
        std::vector<std::string>& calls = dynamic_cast<CallLog*>(frame)->m_calls;
        calls.clear();
        SkinManager::Get()->AssignSkin(c.bordered ? "Bordered" : "Player", frame);
        SkinManager::Get()->ApplySkins();
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(frame->IsShown(), c.shownBefore);
        FreshManager();
    }
}

struct LayoutCase
{
    const char* skin;
    bool bordered;
    // The layout file, or empty when it is not in the package.
    wxString file;
    bool built;
};

TEST_F(SkinApplicationTest, LayoutFileBuildsFrameContentAroundTheRegisteredWindow)
{
    const LayoutCase cases[] = {
        {"LayoutSimple", false, "layout.txt", true},
        {"LayoutBordered", true, "layout.txt", true},
        {"LayoutNul", false, "nul.txt", false},
        // A byte-order mark is read as text and fails the description.
        {"LayoutBom", false, "bom.txt", false},
        {"LayoutBroken", false, "broken.txt", false},
        {"LayoutAbsent", false, "", false},
    };
    for (const LayoutCase& c : cases)
    {
        SCOPED_TRACE(c.skin);
        wxFrame* frame = MakeFrame(c.bordered);
        auto* button = new wxSkinButton(frame, wxID_ANY);
        // Registered but not named by the description: no builder sees it.
        auto* other = new wxSkinButton(frame, wxID_ANY);
        SkinManager::Get()->AssignSkin(c.skin, frame);
        SkinManager::Get()->AssignSkin("button_up", button);
        SkinManager::Get()->AssignSkin("label_gauge", other);

        std::vector<std::string> parseErrors;
        if (!c.file.empty())
        {
            LogCapture parseLog;
            // The text is parsed alone, cut at its first NUL, to collect the errors the builder
            // itself logs; a failing case must log exactly these twice.
            wxGuiBuilder(LayoutTexts.at(c.file).BeforeFirst(wxUniChar(0))).Parse();
            parseErrors = Texts(parseLog.Errors());
        }
        // Dialog hook and log capture start only here, so the parse above is counted by neither.
        DialogCounter dialogs;
        LogCapture log;
        SkinManager::Get()->ApplySkins();
        EXPECT_EQ(dialogs.m_count, 0);

        wxStaticText* hello = nullptr;
        // Only direct children of the frame are searched for the built label.
        for (wxWindow* child : frame->GetChildren())
        {
            if (auto* text = dynamic_cast<wxStaticText*>(child); text && text->GetLabel() == "Hello")
                hello = text;
        }
        if (c.built)
        {
            EXPECT_EQ(Texts(log.Errors()), std::vector<std::string>());
            ASSERT_NE(hello, nullptr);
            ASSERT_NE(frame->GetSizer(), nullptr);
            EXPECT_NE(button->GetContainingSizer(), nullptr);
            // Built content: label and registered button share one sizer, inside the client area,
            // with the button below the label as the text orders them.
            EXPECT_EQ(button->GetContainingSizer(), hello->GetContainingSizer());
            frame->Layout();
            EXPECT_TRUE(ContentArea.Contains(hello->GetRect())) << RectText(hello->GetRect());
            EXPECT_TRUE(ContentArea.Contains(button->GetRect())) << RectText(button->GetRect());
            EXPECT_GT(button->GetPosition().y, hello->GetPosition().y);
        }
        else
        {
            // A description that fails is parsed twice, once by Realize.
            std::vector<std::string> twice = parseErrors;
            twice.insert(twice.end(), parseErrors.begin(), parseErrors.end());
            // Error for error, the log must equal the separate parse's errors written twice.
            EXPECT_EQ(Texts(log.Errors()), twice);
            EXPECT_EQ(hello, nullptr);
            // A failed build leaves the frame without a sizer and the button outside any.
            EXPECT_EQ(frame->GetSizer(), nullptr);
            EXPECT_EQ(button->GetContainingSizer(), nullptr);
        }
        FreshManager();
    }
}

TEST_F(SkinApplicationTest, LayoutPlacingItsOwnFrameIsRefusedAndTheFrameSurvives)
{
    SimpleProbe* frame = MakeSimpleFrame();
    // Shown first, so the test can check that the refused layout leaves the frame shown.
    frame->Show();
    SkinManager::Get()->AssignSkin("PlayerFrame", frame);
    DialogCounter dialogs;
    LogCapture log;
    SkinManager::Get()->ApplySkins();

    EXPECT_EQ(dialogs.m_count, 0);
    // The refusal names the substituted window by the number wxGbLabelNumber gives its label, not
    // by its name.
    const std::string refused =
        wxString::Format("Substitute element $%i refers to a top-level window or to the layout's own parent!",
                         wxGbLabelNumber("PlayerFrame"))
            .utf8_string();
    EXPECT_EQ(Texts(log.Errors()), (std::vector<std::string>{refused, "Verification error(s) encountered"}));
    // The frame must not have been moved into its own layout, and has no sizer of content.
    EXPECT_EQ(frame->GetParent(), nullptr);
    EXPECT_EQ(frame->GetSizer(), nullptr);
    Settle();
    EXPECT_TRUE(frame->IsShown());
    // The PlayerFrame record's body.png (240x140) is still applied despite the refused layout.
    EXPECT_EQ(Describe(frame), "body 240x140");
}

TEST_F(SkinApplicationTest, ApplyingALayoutAgainMovesTheRegisteredWindowIntoTheNewContent)
{
    SimpleProbe* frame = MakeSimpleFrame();
    auto* button = new wxSkinButton(frame, wxID_ANY);
    SkinManager::Get()->AssignSkin("LayoutSimple", frame);
    SkinManager::Get()->AssignSkin("button_up", button);
    // The first application builds the layout and puts the button into it.
    SkinManager::Get()->ApplySkins();
    ASSERT_NE(button->GetContainingSizer(), nullptr);

    DialogCounter dialogs;
    LogCapture log;
    // Applying again must build new content with no errors or dialogs and carry the button into
    // it.
    SkinManager::Get()->ApplySkins();
    EXPECT_EQ(dialogs.m_count, 0);
    EXPECT_EQ(Texts(log.Errors()), std::vector<std::string>());
    ASSERT_NE(frame->GetSizer(), nullptr);
    ASSERT_NE(button->GetContainingSizer(), nullptr);
    // Passing true searches nested sizers too, so the button must sit somewhere in the frame's
    // current sizer tree.
    EXPECT_NE(frame->GetSizer()->GetItem(button, true), nullptr);
    frame->Layout();
    EXPECT_TRUE(ContentArea.Contains(button->GetRect())) << RectText(button->GetRect());
}

} // namespace
