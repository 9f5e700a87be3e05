// The update window of the example skin: a dark body with light plates
// where the frame and the window draw their black text.
#include "DarkGeometry.h"
#include "DarkImages.h"
#include "Painting.h"

#include <functional>

using namespace Dark;

namespace
{
// Converts integer geometry to the double rectangles that the painting helpers take.
wxRect2DDouble Area(const wxRect& r)
{
    return wxRect2DDouble(r.x, r.y, r.width, r.height);
}

wxImage DrawBody()
{
    Canvas canvas(BodyWidth, BodyHeight);
    wxGraphicsContext& gc = canvas.Gc();
    const wxRect2DDouble outer(0.5, 0.5, BodyWidth - 1, BodyHeight - 1);
    FillRoundedRect(gc, outer, CornerRadius, {Dusk, Night});
    gc.PushState();
    // A rounded rectangle taller than the header by CornerRadius (46 rows) is clipped to the
    // header's 40 rows, so only its top corners are rounded and its bottom edge is straight.
    gc.Clip(0, 0, BodyWidth, HeaderHeight);
    FillRoundedRect(gc, wxRect2DDouble(0.5, 0.5, BodyWidth - 1, HeaderHeight + CornerRadius), CornerRadius,
                    {Dusk, Dusk});
    gc.PopState();
    // The rule sits on row 39 and is centred half a pixel in so it covers a single row.
    DrawLine(gc, 1, HeaderHeight - 0.5, BodyWidth - 1, HeaderHeight - 0.5, Edge, 1.0);
    StrokeRoundedRect(gc, outer, CornerRadius, Edge);

    // The plates are painted in KeyColour, the colour the skin XML names as its transparency
    // colour.
    FillRoundedRect(gc, Area(TitlePlate), 4, {KeyColour, KeyColour});
    FillRoundedRect(gc, Area(StatusPlate), 4, {KeyColour, KeyColour});
    // A radius of half the 40-pixel logo width turns the plate into a circle.
    FillRoundedRect(gc, Area(Logo), Logo.width / 2.0, {Teal, TealDeep});
    DrawCentredText(gc, "R", CjkFont(22, true), Night, Area(Logo));
    // Logo.GetRight() is 50+40-1 = 89, so both text lines start at x = 105, and the second line
    // sits 25 pixels below the first.
    DrawTextAt(gc, L"Ravelto 铃声", CjkFont(19, true), Snow, Logo.GetRight() + 16, Logo.y);
    DrawTextAt(gc, L"深色示例皮肤", CjkFont(13, false), Mist, Logo.GetRight() + 16, Logo.y + 25);
    return canvas.Finish();
}

// Each state is a crop of the body at Button with the face painted over it, so the rounded corners
// blend into the body.
wxImage ButtonLook(const wxImage& body, const wxColour& top, const wxColour& bottom, const wxColour& ink)
{
    return PaintOnBody(body, Button, KeyColour, [&](wxGraphicsContext& gc, double w, double h) {
        const wxRect2DDouble r(0.5, 0.5, w - 1, h - 1);
        FillRoundedRect(gc, r, 5, {top, bottom});
        DrawCentredText(gc, L"开始更新", CjkFont(15, true), ink, r);
    });
}

// A null back leaves the body showing behind the glyph, which is the normal state.
wxImage BoxLook(const wxImage& body, const wxRect& where, bool close, const wxColour* back)
{
    return PaintOnBody(body, where, KeyColour, [&](wxGraphicsContext& gc, double w, double h) {
        if (back)
            FillRoundedRect(gc, wxRect2DDouble(0, 0, w, h), 4, {*back, *back});
        const double cx = w / 2.0, cy = h / 2.0;
        if (close)
        {
            // The close cross spans 10 by 10 around the centre. The minimize bar is 12 wide and
            // centred half a pixel down so it covers whole pixels.
            DrawLine(gc, cx - 5, cy - 5, cx + 5, cy + 5, Snow, 1.6);
            DrawLine(gc, cx + 5, cy - 5, cx - 5, cy + 5, Snow, 1.6);
        }
        else
            DrawLine(gc, cx - 6, cy + 0.5, cx + 6, cy + 0.5, Snow, 1.6);
    });
}

void DrawBoxes(const wxImage& body, const wxRect& where, bool close, const wxString& stem, DarkImages& images)
{
    // Close turns red when hovered and darker red when pressed; minimize uses the body's Edge and
    // Track greys.
    const wxColour over = close ? Ember : Edge;
    const wxColour pressed = close ? wxColour(185, 28, 28) : Track;
    images["images/" + stem + "_normal.png"] = BoxLook(body, where, close, nullptr);
    images["images/" + stem + "_over.png"] = BoxLook(body, where, close, &over);
    images["images/" + stem + "_pressed.png"] = BoxLook(body, where, close, &pressed);
}
} // namespace

void DrawWindowImages(DarkImages& images)
{
    const wxImage body = DrawBody();
    images["images/window_body.png"] = body;
    DrawBoxes(body, CloseBox, true, "close", images);
    DrawBoxes(body, MinimizeBox, false, "minimize", images);
    images["images/button_normal.png"] = ButtonLook(body, Teal, TealDeep, Night);
    images["images/button_over.png"] = ButtonLook(body, wxColour(94, 234, 212), Teal, Night);
    images["images/button_pressed.png"] = ButtonLook(body, TealDark, TealDeep, Snow);
    images["images/button_disabled.png"] = ButtonLook(body, Track, Track, Mist);
    // The track is one flat colour, while the fill runs from Teal at the top to TealDeep at the
    // bottom.
    images["images/gauge_track.png"] =
        PaintOnBody(body, Gauge, KeyColour, [](wxGraphicsContext& gc, double w, double h) {
            FillRoundedRect(gc, wxRect2DDouble(0, 0, w, h), 0, {Track, Track});
        });
    // Stretched sideways to the progress: every column looks the same.
    images["images/gauge_fill.png"] =
        PaintOnBody(body, Gauge, KeyColour, [](wxGraphicsContext& gc, double w, double h) {
            FillRoundedRect(gc, wxRect2DDouble(0, 0, w, h), 0, {Teal, TealDeep});
        });
}
