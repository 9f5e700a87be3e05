/*
 * Builds the text of skin.xml from the same Dark geometry and colours that the images are drawn
 * from, so positions and sizes in the XML match the pictures. It first writes the update window as
 * a SimpleFrame, then the DialogFrame from its nine pieces, then a default look for each control
 * kind, and it ends with the transparency colour taken from KeyColour. The helpers format
 * rectangles, pairs and per-state image attributes. Every image path they produce has to match a
 * key that the Draw functions put into DarkImages. DarkDialogLayout returns the layout text that
 * the DialogFrame's guibuilder attribute points to.
 */
#include "DarkGeometry.h"
#include "DarkImages.h"

using namespace Dark;

namespace
{
// TitleBar (18, 0, 224, 29), for example, comes out as "18,0,224,29".
wxString Measure(const wxRect& r)
{
    return wxString::Format("%d,%d,%d,%d", r.x, r.y, r.width, r.height);
}

wxString Pair(int a, int b)
{
    return wxString::Format("%d,%d", a, b);
}

// States("check", "normal", "checked") yields normal="images/check_normal.png"
// checked="images/check_checked.png" over="images/check_over.png"
// disabled="images/check_disabled.png", with a leading space so it can follow the element name.
wxString States(const wxString& stem, const char* first, const char* second)
{
    return wxString::Format(" %s=\"images/%s_normal.png\" %s=\"images/%s_%s.png\" over=\"images/%s_over.png\""
                            " disabled=\"images/%s_disabled.png\"",
                            first, stem, second, stem, second, stem, stem);
}

// With an anchor, the element gains relate_to. The dialog close box, for example, becomes
// measure="344,6,22,22" relate_to="top" with dialog_close_normal/over/pressed images.
wxString Box(const char* element, const wxString& stem, const wxRect& r, const wxString& anchor = wxString())
{
    return wxString::Format("    <%s measure=\"%s\"%s normal=\"images/%s_normal.png\" over=\"images/%s_over.png\""
                            " pressed=\"images/%s_pressed.png\"/>\n",
                            element, Measure(r), anchor.empty() ? wxString() : " relate_to=\"" + anchor + "\"", stem,
                            stem, stem);
}

// Both frames share this title font line.
const char* const TitleFont =
    "    <titlefont name=\"WenQuanYi Zen Hei\" size=\"10\" weight=\"bold\" underline=\"false\" italic=\"false\"/>\n";
} // namespace

wxString DarkSkinXml()
{
    wxString xml;
    // The doubled backslash writes a literal backslash and n into the comment attribute, not a
    // line break.
    xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<!-- Written by draw/ together with the images and the layout; change them there. -->\n"
        << "<skin name=\"Ravelto Dark\" author=\"Ravelto\" application=\"RaveltoUpdater\""
        << " comment=\"An example skin: a dark update window, a dialog of nine pieces with a layout,\\n"
           "and a default look for every control kind.\">\n"
        << "  <SimpleFrame name=\"PlayerFrame\" movable=\"yes\" skin=\"images/window_body.png\">\n"
        << "    <titleposition placement=\"left\"/>\n"
        << TitleFont << "    <titlebar measure=\"" << Measure(TitleBar) << "\"/>\n"
        << "    <client_area measure=\"" << Measure(ClientArea) << "\"/>\n"
        << Box("closebox", "close", CloseBox) << Box("minimizebox", "minimize", MinimizeBox) << "  </SimpleFrame>\n"
        << "  <Frame name=\"DialogFrame\" movable=\"yes\" guibuilder=\"layout/dialog.lay\">\n";
    // The element names double as the image stems, so these must stay the nine keys that
    // DrawDialogImages stores as dialog_<piece>.png.
    for (const char* piece :
         {"top_left", "top", "top_right", "left", "body", "right", "bottom_left", "bottom", "bottom_right"})
        xml << wxString::Format("    <%s skin=\"images/dialog_%s.png\"/>\n", piece, piece);
    xml << "    <titleposition placement=\"left\"/>\n"
        << TitleFont << wxString::Format("    <titlebar height=\"%d\"/>\n", DialogHeader)
        << Box("closebox", "dialog_close", DialogClose, "top")
        << Box("minimizebox", "dialog_minimize", DialogMinimize, "top") << "  </Frame>\n"
        << "  <Buttons>\n"
        << "    <default" << States("button", "normal", "pressed") << "/>\n"
        << "    <button_up pos=\"" << Pair(Button.x, Button.y) << "\" size=\"" << Pair(Button.width, Button.height)
        << "\"" << States("button", "normal", "pressed") << "/>\n"
        << "  </Buttons>\n"
        << "  <Checkboxes>\n    <default" << States("check", "normal", "checked") << "/>\n  </Checkboxes>\n"
        << "  <Radiobuttons>\n    <default" << States("radio", "normal", "checked") << "/>\n  </Radiobuttons>\n"
        << "  <Gauges>\n"
        << "    <default foreground=\"images/gauge_track.png\" background=\"images/gauge_fill.png\"/>\n"
        << "    <label_gauge pos=\"" << Pair(Gauge.x, Gauge.y) << "\" size=\"" << Pair(Gauge.width, Gauge.height)
        << "\" foreground=\"images/gauge_track.png\" background=\"images/gauge_fill.png\"/>\n"
        << "  </Gauges>\n"
        << "  <Sliders>\n    <default background=\"images/slider_track.png\" slider=\"images/slider_knob.png\""
        << " over=\"images/slider_knob_over.png\"/>\n  </Sliders>\n"
        << "  <Panels>\n    <default background=\"images/panel.png\"/>\n  </Panels>\n"
        << wxString::Format("  <Transparency red=\"%d\" green=\"%d\" blue=\"%d\"/>\n", KeyColour.Red(),
                            KeyColour.Green(), KeyColour.Blue())
        << "</skin>\n";
    return xml;
}

wxString DarkDialogLayout()
{
    // The layout is returned as plain text; it is converted to UTF-16LE only when written.
    return "/* The example dialog: text, a box of choices, check boxes, a line and buttons. */\n"
           "V{\n"
           "  'A new version of Ravelto is ready.'+\n"
           "  H'Channel'{ ( ) 'Stable' (*) 'Preview' }+\n"
           "  [x] 'Update at start'\n"
           "  [ ] 'Keep the old version'\n"
           "  <hdiv>+\n"
           "  H{ [_OK_] [_CANCEL_] }>\n"
           "}\n";
}
