/*
 * Writes skin.xml from the shared SkinGeometry constants so that it matches the drawn images.
 * TitleTextHeight measures the title the way the frame will render it. SkinXml uses that height to
 * size the title bar so the text lands centred in the header. It then emits the frame, boxes,
 * button, gauge and transparency colour.
 */
#include "Drawings.h"
#include "SkinGeometry.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/font.h>

using namespace SkinGeometry;

int TitleTextHeight()
{
    // The frame starts from the default font and sets these, as skin.xml says.
    wxFont font = *wxNORMAL_FONT;
    font.SetFaceName(TitleFace);
    font.SetPointSize(TitlePointSize);
    font.SetWeight(wxFONTWEIGHT_BOLD);
    // The 8 × 8 bitmap exists only to give the memory DC something to select, so that it can
    // measure text.
    wxBitmap bitmap(8, 8);
    wxMemoryDC dc(bitmap);
    dc.SetFont(font);
    return dc.GetTextExtent(L"Ravelto升级程序").GetHeight();
}

// Written as "x,y,width,height", the form of every measure attribute.
static wxString Measure(const wxRect& r)
{
    return wxString::Format("%d,%d,%d,%d", r.x, r.y, r.width, r.height);
}

static wxString Pair(int a, int b)
{
    return wxString::Format("%d,%d", a, b);
}

// Boxes get only normal, over and pressed images, all named images/<stem>_<state>.png.
static wxString BoxElement(const char* element, const char* stem, const wxRect& r)
{
    return wxString::Format("    <%s measure=\"%s\" normal=\"images/%s_normal.png\" over=\"images/%s_over.png\" "
                            "pressed=\"images/%s_pressed.png\"/>\n",
                            element, Measure(r), stem, stem, stem);
}

wxString SkinXml(int titleTextHeight)
{
    // The frame draws the title on the bottom of its title bar, one pixel up;
    // this bottom centres it in the header.
    const int top = (HeaderHeight - titleTextHeight) / 2;
    // For example, with a text height of 16: top = (44 − 16) / 2 = 14, so the bar's height is 14 +
    // 16 + 1 = 31. Its bottom, less the one pixel, is 30, which is exactly where the text ends.
    // The bar starts one pixel left of TitleLeft and stops 8 pixels short of the minimize box: 370
    // − 46 − 8 = 316 wide.
    const wxRect titleBar(TitleLeft - 1, 0, MinimizeBox.x - TitleLeft - 8, top + titleTextHeight + 1);

    wxString xml;
    xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<!-- Written by draw/ together with the images; change the geometry there. -->\n"
        << "<skin name=\"Ravelto\" author=\"Ravelto\" application=\"RaveltoUpdater\""
        << " comment=\"The update window of Ravelto.\\nControl images are opaque: each one carries the piece of body "
           "it covers.\">\n"
        << "  <SimpleFrame name=\"PlayerFrame\" movable=\"no\" skin=\"images/frame_body.png\">\n"
        << "    <titleposition placement=\"left\"/>\n"
        << wxString::Format(
               "    <titlefont name=\"%s\" size=\"%d\" weight=\"bold\" underline=\"false\" italic=\"false\"/>\n",
               TitleFace, TitlePointSize)
        << "    <titlebar measure=\"" << Measure(titleBar) << "\"/>\n"
        << "    <client_area measure=\"" << Measure(ClientArea) << "\"/>\n"
        << BoxElement("closebox", "close", CloseBox) << BoxElement("minimizebox", "minimize", MinimizeBox)
        << "  </SimpleFrame>\n"
        << "  <Buttons>\n"
        << "    <button_up pos=\"" << Pair(Button.x, Button.y) << "\" size=\"" << Pair(Button.width, Button.height)
        << "\""
        << " normal=\"images/button_normal.png\" pressed=\"images/button_pressed.png\""
        << " over=\"images/button_over.png\" disabled=\"images/button_disabled.png\"/>\n"
        << "  </Buttons>\n"
        << "  <Gauges>\n"
        << "    <label_gauge pos=\"" << Pair(Gauge.x, Gauge.y) << "\" size=\"" << Pair(Gauge.width, Gauge.height)
        << "\""
        << " foreground=\"images/gauge_track.png\" background=\"images/gauge_fill.png\"/>\n"
        << "  </Gauges>\n"
        << wxString::Format("  <Transparency red=\"%d\" green=\"%d\" blue=\"%d\"/>\n", KeyColour.Red(),
                            KeyColour.Green(), KeyColour.Blue())
        << "</skin>\n";
    return xml;
}
