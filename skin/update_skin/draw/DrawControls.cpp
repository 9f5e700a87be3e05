/*
 * Makes the state images of the update window's button, close and minimize boxes, and gauge. Each
 * image is a crop of the body at the control's SkinGeometry rectangle, painted over through
 * PaintOnBody, so every state keeps the body's pixels around its shape and holds no pixel of
 * KeyColour. Box fills only normal, over and pressed and leaves disabled as an empty image, which
 * DrawMain uses to skip that file. DrawButton fills all four states.
 */
#include "Drawings.h"
#include "Painting.h"
#include "Palette.h"
#include "SkinGeometry.h"

#include <functional>

using namespace SkinGeometry;

namespace
{
// raised adds a shadow under the face, a top highlight and a text shadow; pressed moves the face
// down one row.
struct ButtonLook
{
    Gradient fill;
    wxColour border;
    wxColour text;
    bool raised;
    bool pressed;
};

// A raised button sits one pixel above its shadow; pressed, it drops onto it.
wxImage ButtonState(const wxImage& body, const ButtonLook& look)
{
    return PaintOnBody(body, Button, KeyColour, [&](wxGraphicsContext& gc, double w, double h) {
        // The face is two pixels shorter than the crop, so a raised face at 0.5 leaves its
        // shadow's bottom row visible below it, and a pressed face at 1.5 covers the place where
        // the shadow would be.
        const double top = look.pressed ? 1.5 : 0.5;
        const wxRect2DDouble r(0.5, top, w - 1, h - 2);
        if (look.raised)
            FillRoundedRect(gc, wxRect2DDouble(0.5, 1.5, w - 1, h - 2), 6,
                            {wxColour(15, 23, 42, 28), wxColour(15, 23, 42, 50)});
        FillRoundedRect(gc, r, 6, look.fill);
        if (look.raised)
            DrawLine(gc, 5, top + 1, w - 5, top + 1, wxColour(255, 255, 255, 70), 1.0);
        StrokeRoundedRect(gc, r, 6, look.border);
        const wxFont font = CjkFont(15, true);
        if (look.raised)
            DrawCentredText(gc, L"开始更新", font, wxColour(0, 0, 0, 45), r, 1);
        DrawCentredText(gc, L"开始更新", font, look.text, r);
    });
}

enum class Glyph
{
    Close,
    Minimize
};

wxImage BoxState(const wxImage& body, const wxRect& where, Glyph glyph, const wxColour* back, const wxColour& ink)
{
    return PaintOnBody(body, where, KeyColour, [&](wxGraphicsContext& gc, double w, double h) {
        if (back)
            FillRoundedRect(gc, wxRect2DDouble(0, 0, w, h), 5, {*back, *back});
        const double cx = w / 2.0, cy = h / 2.0;
        if (glyph == Glyph::Close)
        {
            DrawLine(gc, cx - 5, cy - 5, cx + 5, cy + 5, ink, 1.6);
            DrawLine(gc, cx + 5, cy - 5, cx - 5, cy + 5, ink, 1.6);
        }
        else
        {
            DrawLine(gc, cx - 6, cy + 0.5, cx + 6, cy + 0.5, ink, 1.6);
        }
    });
}

StateImages Box(const wxImage& body, const wxRect& where, Glyph glyph, const wxColour& over, const wxColour& pressed,
                const wxColour& activeInk)
{
    StateImages images;
    // Normal boxes draw the glyph in GlyphInk on the bare body. Over and pressed use activeInk,
    // which is white for close and Ink for minimize.
    images.normal = BoxState(body, where, glyph, nullptr, Palette::GlyphInk);
    images.over = BoxState(body, where, glyph, &over, activeInk);
    images.pressed = BoxState(body, where, glyph, &pressed, activeInk);
    return images;
}
}

StateImages DrawButton(const wxImage& body)
{
    StateImages images;
    images.normal =
        ButtonState(body, {{Palette::BrandLight, Palette::Brand}, Palette::BrandDark, *wxWHITE, true, false});
    images.over =
        ButtonState(body, {{wxColour(112, 170, 255), wxColour(59, 123, 245)}, Palette::Brand, *wxWHITE, true, false});
    // Neither pressed nor disabled is raised, so they have no shadow or highlight; only the
    // pressed face drops.
    images.pressed = ButtonState(
        body, {{Palette::BrandDark, Palette::BrandDeep}, Palette::BrandDeep, wxColour(226, 236, 255), false, true});
    images.disabled = ButtonState(
        body, {{Palette::Track, Palette::Disabled}, Palette::Disabled, wxColour(148, 163, 184), false, false});
    return images;
}

StateImages DrawCloseBox(const wxImage& body)
{
    return Box(body, CloseBox, Glyph::Close, Palette::CloseOver, Palette::ClosePressed, *wxWHITE);
}

StateImages DrawMinimizeBox(const wxImage& body)
{
    return Box(body, MinimizeBox, Glyph::Minimize, Palette::BoxOver, Palette::BoxPressed, Palette::Ink);
}

GaugeImages DrawGauge(const wxImage& body)
{
    GaugeImages images;
    // The foreground is the empty track and the background the progress fill; each has a one-row
    // line along its top.
    images.foreground = PaintOnBody(body, Gauge, KeyColour, [](wxGraphicsContext& gc, double w, double h) {
        FillRoundedRect(gc, wxRect2DDouble(0, 0, w, h), 0, {Palette::Track, Palette::Track});
        DrawLine(gc, 0, 0.5, w, 0.5, Palette::TrackShadow, 1.0);
    });
    // Stretched sideways to the progress, so every column must look the same.
    images.background = PaintOnBody(body, Gauge, KeyColour, [](wxGraphicsContext& gc, double w, double h) {
        FillRoundedRect(gc, wxRect2DDouble(0, 0, w, h), 0, {Palette::BrandLight, Palette::Brand});
        DrawLine(gc, 0, 0.5, w, 0.5, wxColour(255, 255, 255, 80), 1.0);
    });
    return images;
}
