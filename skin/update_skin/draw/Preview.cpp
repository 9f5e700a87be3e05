/*
 * Builds two images for checking the drawn skin by eye. ComposePreview lays the body and the
 * normal look of each control onto a grey desktop, the same way the skinned frame does, then adds
 * the title and status text. StateSheet puts every state of the button and both title boxes into a
 * zoomed grid.
 */
#include "Preview.h"
#include "SkinGeometry.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>

using namespace SkinGeometry;

wxImage ComposePreview(const wxImage& body, const StateImages& button, const StateImages& close,
                       const StateImages& minimize, const GaugeImages& gauge, int titleTextHeight,
                       const wxString& status, int percent)
{
    const int margin = 20;
    // The desktop is the body plus a 20-pixel margin all round (480 by 290), with no alpha. Every
    // position below is therefore shifted by that margin.
    wxBitmap desk(BodyWidth + 2 * margin, BodyHeight + 2 * margin, 24);
    wxMemoryDC dc(desk);
    dc.SetBackground(wxBrush(wxColour(90, 96, 104)));
    dc.Clear();

    wxImage cut = body.Copy();
    // Pixels with alpha under 128 become masked, so the rounded corners are cut to a hard edge as
    // the frame cuts them. The final true below draws using that mask.
    cut.ConvertAlphaToMask(128);
    dc.DrawBitmap(wxBitmap(cut), margin, margin, true);
    dc.DrawBitmap(wxBitmap(close.normal), margin + CloseBox.x, margin + CloseBox.y);
    dc.DrawBitmap(wxBitmap(minimize.normal), margin + MinimizeBox.x, margin + MinimizeBox.y);
    dc.DrawBitmap(wxBitmap(button.normal), margin + Button.x, margin + Button.y);
    dc.DrawBitmap(wxBitmap(gauge.foreground), margin + Gauge.x, margin + Gauge.y);
    // The fill is scaled to the percentage of the gauge width plus one pixel, then truncated. For
    // example, 50 percent gives 340 / 100 × 50 + 1 = 171 pixels, drawn over the track that was
    // drawn just before it.
    const int fill = static_cast<int>(static_cast<float>(Gauge.width / 100.0 * percent + 1.0));
    dc.DrawBitmap(wxBitmap(gauge.background.Scale(fill, Gauge.height)), margin + Gauge.x, margin + Gauge.y);

    wxFont title = *wxNORMAL_FONT;
    title.SetFaceName(TitleFace);
    title.SetPointSize(TitlePointSize);
    title.SetWeight(wxFONTWEIGHT_BOLD);
    dc.SetFont(title);
    dc.SetTextForeground(*wxBLACK);
    // The vertical offset centres the measured text height in the header, using the same formula
    // as SkinXml's title bar.
    dc.DrawText(L"Ravelto升级程序", margin + TitleLeft, margin + (HeaderHeight - titleTextHeight) / 2);

    dc.SetFont(*wxNORMAL_FONT);
    dc.DrawText(status, margin + LabelPos.x, margin + LabelPos.y);
    dc.SelectObject(wxNullBitmap);
    return desk.ConvertToImage();
}

wxImage StateSheet(const StateImages& button, const StateImages& close, const StateImages& minimize, int zoom)
{
    const StateImages* rows[] = {&button, &close, &minimize};
    const int gap = 6;
    // The grid has four columns (normal, over, pressed, disabled) and three rows, and every cell
    // is button-sized plus a 6-pixel gap. The smaller boxes sit in the top-left corner of their
    // cells.
    wxImage sheet(4 * (Button.width + gap), 3 * (Button.height + gap));
    sheet.SetRGB(wxRect(0, 0, sheet.GetWidth(), sheet.GetHeight()), 90, 96, 104);
    int y = 0;
    for (const StateImages* row : rows)
    {
        int x = 0;
        for (const wxImage* image : {&row->normal, &row->over, &row->pressed, &row->disabled})
        {
            // A state image that was never made leaves its cell grey.
            if (image->IsOk())
                sheet.Paste(*image, x, y);
            x += Button.width + gap;
        }
        y += Button.height + gap;
    }
    // Nearest-neighbour scaling turns each pixel into a zoom × zoom block with no blur, so edges
    // stay exact.
    return sheet.Scale(sheet.GetWidth() * zoom, sheet.GetHeight() * zoom, wxIMAGE_QUALITY_NEAREST);
}
