// The example dialog, a frame of nine pieces, and the default looks of the
// control kinds that a layout may place in it.
#include "DarkGeometry.h"
#include "DarkImages.h"
#include "Painting.h"

using namespace Dark;

namespace
{
// The whole dialog at its natural size, cut into the pieces afterwards, so
// that corners and edges meet without seams.
wxImage DrawWholeDialog()
{
    // The natural size is 2*10+360 = 380 wide and 34+210+10 = 254 high: a Rim on each side of the
    // top edge's width, and the header, side and bottom rim stacked.
    const int width = 2 * Rim + DialogTop, height = DialogHeader + DialogSide + Rim;
    Canvas canvas(width, height);
    wxGraphicsContext& gc = canvas.Gc();
    const wxRect2DDouble outer(0.5, 0.5, width - 1, height - 1);
    // The outer rectangle sits half a pixel in, so the one-pixel edge stroked around the same
    // rectangle below falls on whole pixels.
    FillRoundedRect(gc, outer, CornerRadius, {Dusk, Night});
    // The title plate starts 5 down and is DialogTop-60 = 300 wide, so it ends at x = 310, short
    // of the minimize box at 318 and the close box at 344.
    FillRoundedRect(gc, wxRect2DDouble(Rim, 5, DialogTop - 60, DialogHeader - 10), 4, {DialogPlate, DialogPlate});
    // The light body plate begins right under the header and spans the full top width with square
    // corners.
    FillRoundedRect(gc, wxRect2DDouble(Rim, DialogHeader, DialogTop, DialogSide), 0, {DialogPlate, DialogPlate});
    StrokeRoundedRect(gc, outer, CornerRadius, Edge);
    return canvas.Finish();
}

wxImage Piece(const wxImage& whole, int x, int y, int w, int h)
{
    return whole.GetSubImage(wxRect(x, y, w, h));
}

// The rectangle is inset 1.5 so the 1.5-wide ring stays inside the image. With round set and a
// 16-pixel size, the radius is 8-1.5 = 6.5, which makes a circle; otherwise the corners take
// radius 3.
wxImage Square(const wxSize& size, const wxColour& fill, const wxColour& ring, bool round, bool mark)
{
    Canvas canvas(size.x, size.y);
    wxGraphicsContext& gc = canvas.Gc();
    const wxRect2DDouble r(1.5, 1.5, size.x - 3, size.y - 3);
    FillRoundedRect(gc, r, round ? size.x / 2.0 - 1.5 : 3, {fill, fill});
    StrokeRoundedRect(gc, r, round ? size.x / 2.0 - 1.5 : 3, ring, 1.5);
    // A checked radio gets a dot inset by 5 (6 by 6 at 16 pixels). A checked box gets a tick whose
    // fixed coordinates fit the 16 by 16 CheckSize.
    if (mark && round)
        FillRoundedRect(gc, wxRect2DDouble(5, 5, size.x - 10, size.y - 10), size.x / 2.0 - 5, {Night, Night});
    else if (mark)
    {
        DrawLine(gc, 4, 8, 7, 11, Night, 2.0);
        DrawLine(gc, 7, 11, 12, 5, Night, 2.0);
    }
    return canvas.Finish();
}

wxImage Bar(const wxSize& size, const wxColour& fill, double radius)
{
    Canvas canvas(size.x, size.y);
    FillRoundedRect(canvas.Gc(), wxRect2DDouble(0, 0, size.x, size.y), radius, {fill, fill});
    return canvas.Finish();
}

// Draws the four states whose file names the skin XML's States() lists for check boxes and radio
// buttons.
void DrawChoices(const wxString& stem, bool round, DarkImages& images)
{
    images["images/" + stem + "_normal.png"] = Square(CheckSize, Dusk, Mist, round, false);
    images["images/" + stem + "_checked.png"] = Square(CheckSize, Teal, Teal, round, true);
    images["images/" + stem + "_over.png"] = Square(CheckSize, Dusk, Teal, round, false);
    images["images/" + stem + "_disabled.png"] = Square(CheckSize, Track, Edge, round, false);
}
} // namespace

void DrawDialogImages(DarkImages& images)
{
    const wxImage whole = DrawWholeDialog();
    // right = 370 and bottom = 244, so the nine pieces tile the whole 380 by 254 image exactly.
    const int right = Rim + DialogTop, bottom = DialogHeader + DialogSide;
    images["images/dialog_top_left.png"] = Piece(whole, 0, 0, Rim, DialogHeader);
    images["images/dialog_top.png"] = Piece(whole, Rim, 0, DialogTop, DialogHeader);
    images["images/dialog_top_right.png"] = Piece(whole, right, 0, Rim, DialogHeader);
    images["images/dialog_left.png"] = Piece(whole, 0, DialogHeader, Rim, DialogSide);
    images["images/dialog_body.png"] = Piece(whole, Rim, DialogHeader, DialogTop, DialogSide);
    images["images/dialog_right.png"] = Piece(whole, right, DialogHeader, Rim, DialogSide);
    images["images/dialog_bottom_left.png"] = Piece(whole, 0, bottom, Rim, Rim);
    images["images/dialog_bottom.png"] = Piece(whole, Rim, bottom, DialogTop, Rim);
    images["images/dialog_bottom_right.png"] = Piece(whole, right, bottom, Rim, Rim);
    // Both boxes take DialogClose's 22 by 22 size; only the close box turns Ember when hovered.
    for (const wxString box : {"close", "minimize"})
    {
        const wxColour over = box == "close" ? Ember : Mist;
        images["images/dialog_" + box + "_normal.png"] = Square(DialogClose.GetSize(), Edge, Mist, false, false);
        images["images/dialog_" + box + "_over.png"] = Square(DialogClose.GetSize(), over, over, false, false);
        images["images/dialog_" + box + "_pressed.png"] = Square(DialogClose.GetSize(), Dusk, over, false, false);
    }

    DrawChoices("check", false, images);
    DrawChoices("radio", true, images);
    // A radius of half the track's height (8) gives fully round ends.
    images["images/slider_track.png"] = Bar(SliderSize, Track, SliderSize.y / 2.0);
    images["images/slider_knob.png"] = Bar(KnobSize, Teal, 3);
    images["images/slider_knob_over.png"] = Bar(KnobSize, wxColour(94, 234, 212), 3);
    images["images/panel.png"] = Bar(PanelSize, Dusk, 4);
}
