#ifndef RAVELTO_SKIN_DRAW_SKINGEOMETRY_H
#define RAVELTO_SKIN_DRAW_SKINGEOMETRY_H

#include <wx/colour.h>
#include <wx/gdicmn.h>

// Where everything sits in the update window, in body-image pixels. The
// drawing and skin.xml are both made from these, so they cannot disagree.
namespace SkinGeometry
{
const int BodyWidth = 440;
const int BodyHeight = 250;
const int CornerRadius = 10;
const int HeaderHeight = 44;

// The update window puts its status line here itself; the body behind it
// from this point to the right edge is one flat colour (see KeyColour).
const wxPoint LabelPos(50, 130);

const wxRect LogoRect(14, 10, 24, 24);
const wxRect CloseBox(BodyWidth - 8 - 30, 9, 30, 26);
const wxRect MinimizeBox(BodyWidth - 8 - 30 - 2 - 30, 9, 30, 26);
const wxRect ClientArea(24, HeaderHeight, BodyWidth - 48, BodyHeight - HeaderHeight - 16);
const wxRect Gauge(50, 160, 340, 8);
const wxRect Button(145, 190, 150, 38);
const wxRect HeroIcon(50, 62, 44, 44);

// Title text: left edge and the font the frame draws it with.
const int TitleLeft = 46;
const char* const TitleFace = "WenQuanYi Zen Hei";
const int TitlePointSize = 10;

// The flat colour of the client area doubles as the skin's transparency
// colour: a status line rendered while the skin is loaded puts its text on
// that colour and masks it out, so its anti-aliased glyph edges blend into
// the body behind them. No control image may contain it, or the control
// would get holes.
const wxColour KeyColour(248, 250, 252);
}

#endif
