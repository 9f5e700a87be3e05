/*
 * Paints the update window's body image at BodyWidth by BodyHeight: a rounded body in KeyColour
 * with a gradient header, a logo tile holding a note, a round upgrade icon and two lines of text
 * beside it. DrawBody calls the two static helpers, and each of them draws into a rectangle from
 * SkinGeometry. The button, box and gauge images are all later cut from this image, so anything
 * painted under their rectangles shows through in every state.
 */
#include "Drawings.h"
#include "Painting.h"
#include "Palette.h"
#include "SkinGeometry.h"

#include <wx/brush.h>

using namespace SkinGeometry;

// Only the rectangle's top-left corner is used. The head, stem and curved flag sit at fixed
// offsets from it, all in white.
static void DrawNote(wxGraphicsContext& gc, const wxRect& r)
{
    const double x = r.x, y = r.y;
    gc.SetPen(wxNullGraphicsPen);
    gc.SetBrush(gc.CreateBrush(wxBrush(*wxWHITE)));
    wxGraphicsPath head = gc.CreatePath();
    head.AddEllipse(x + 6.0, y + 14.0, 8.5, 6.5);
    gc.FillPath(head);
    DrawLine(gc, x + 13.6, y + 17.0, x + 13.6, y + 5.0, *wxWHITE, 1.8);
    gc.SetPen(gc.CreatePen(wxGraphicsPenInfo(*wxWHITE).Width(1.8).Cap(wxCAP_ROUND)));
    wxGraphicsPath flag = gc.CreatePath();
    flag.MoveToPoint(x + 13.6, y + 5.0);
    flag.AddCurveToPoint(x + 15.0, y + 8.5, x + 19.5, y + 8.0, x + 18.5, y + 13.0);
    gc.StrokePath(flag);
}

static void DrawUpgradeIcon(wxGraphicsContext& gc, const wxRect& r)
{
    const double cx = r.x + r.width / 2.0, cy = r.y + r.height / 2.0;
    gc.SetPen(wxNullGraphicsPen);
    // The brand gradient runs vertically across the icon's own rectangle, lighter at the top.
    gc.SetBrush(gc.CreateLinearGradientBrush(0, r.y, 0, r.y + r.height, Palette::BrandLight, Palette::Brand));
    gc.DrawEllipse(r.x, r.y, r.width, r.height);
    gc.SetBrush(wxNullGraphicsBrush);
    // A faint white inner ring (alpha 60) is inset 3.5 pixels, with no fill.
    gc.SetPen(gc.CreatePen(wxGraphicsPenInfo(wxColour(255, 255, 255, 60)).Width(1.0)));
    gc.DrawEllipse(r.x + 3.5, r.y + 3.5, r.width - 7, r.height - 7);

    gc.SetPen(gc.CreatePen(wxGraphicsPenInfo(*wxWHITE).Width(3.0).Cap(wxCAP_ROUND).Join(wxJOIN_ROUND)));
    wxGraphicsPath arrow = gc.CreatePath();
    arrow.MoveToPoint(cx - 8, cy - 1);
    arrow.AddLineToPoint(cx, cy - 9);
    arrow.AddLineToPoint(cx + 8, cy - 1);
    arrow.MoveToPoint(cx, cy - 8);
    arrow.AddLineToPoint(cx, cy + 7);
    arrow.MoveToPoint(cx - 9, cy + 11);
    arrow.AddLineToPoint(cx + 9, cy + 11);
    gc.StrokePath(arrow);
}

wxImage DrawBody()
{
    Canvas canvas(BodyWidth, BodyHeight);
    wxGraphicsContext& gc = canvas.Gc();
    const wxRect2DDouble outer(0.5, 0.5, BodyWidth - 1, BodyHeight - 1);

    // The whole body starts in KeyColour. PaintOnBody later nudges that exact colour out of every
    // control image cropped from it.
    FillRoundedRect(gc, outer, CornerRadius, {KeyColour, KeyColour});
    gc.PushState();
    // As in the header of the dark skin, a shape 6 rows too tall is clipped, so only the top
    // corners stay rounded.
    gc.Clip(0, 0, BodyWidth, HeaderHeight);
    FillRoundedRect(gc, wxRect2DDouble(0.5, 0.5, BodyWidth - 1, HeaderHeight + CornerRadius), CornerRadius,
                    {Palette::HeaderTop, Palette::HeaderBottom});
    gc.PopState();
    DrawLine(gc, 1, HeaderHeight - 0.5, BodyWidth - 1, HeaderHeight - 0.5, Palette::HeaderRule, 1.0);
    StrokeRoundedRect(gc, outer, CornerRadius, Palette::Outline);

    FillRoundedRect(gc, wxRect2DDouble(LogoRect.x, LogoRect.y, LogoRect.width, LogoRect.height), 6,
                    {Palette::AccentWarm, Palette::AccentHot});
    DrawNote(gc, LogoRect);

    DrawUpgradeIcon(gc, HeroIcon);
    // The two text lines start 16 pixels right of the icon; the second line sits 26 pixels below
    // the first.
    const double textLeft = HeroIcon.GetRight() + 16;
    DrawTextAt(gc, L"Ravelto 铃声", CjkFont(19, true), Palette::Ink, textLeft, HeroIcon.y + 1);
    DrawTextAt(gc, L"检查新版本，一键升级到最新", CjkFont(13, false), Palette::SoftInk, textLeft, HeroIcon.y + 27);
    return canvas.Finish();
}
