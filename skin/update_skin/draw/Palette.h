/*
 * Named colours shared by the skin drawing: outline, header and ink shades, a blue brand ramp with
 * two warm accents, hover and press fills for the title boxes, and gauge and disabled tones. None
 * of them equals SkinGeometry's KeyColour, which control images must not contain.
 */
#ifndef RAVELTO_SKIN_DRAW_PALETTE_H
#define RAVELTO_SKIN_DRAW_PALETTE_H

#include <wx/colour.h>

namespace Palette
{
const wxColour Outline(166, 179, 196);
const wxColour HeaderTop(255, 255, 255);
const wxColour HeaderBottom(238, 243, 249);
const wxColour HeaderRule(221, 228, 237);
const wxColour Ink(30, 41, 59);
const wxColour SoftInk(100, 116, 139);
const wxColour GlyphInk(71, 85, 105);

const wxColour BrandLight(80, 150, 255);
const wxColour Brand(37, 99, 235);
const wxColour BrandDark(29, 78, 216);
const wxColour BrandDeep(30, 64, 175);
const wxColour AccentWarm(255, 138, 76);
const wxColour AccentHot(244, 63, 94);

const wxColour BoxOver(226, 232, 240);
const wxColour BoxPressed(203, 213, 225);
const wxColour CloseOver(232, 17, 35);
const wxColour ClosePressed(185, 28, 28);

const wxColour Track(226, 232, 240);
const wxColour TrackShadow(203, 213, 225);
const wxColour Disabled(203, 213, 225);
const wxColour DisabledText(241, 245, 249);
}

#endif
