#ifndef RAVELTO_SKIN_EXAMPLE_DARK_DARKGEOMETRY_H
#define RAVELTO_SKIN_EXAMPLE_DARK_DARKGEOMETRY_H

#include <wx/colour.h>
#include <wx/gdicmn.h>

// Where everything of the example skin sits, in image pixels, and its
// colours. The images and skin.xml are both made from these.
namespace Dark
{
// The update window ("PlayerFrame"): one body image.
const int BodyWidth = 440;
const int BodyHeight = 250;
const int CornerRadius = 6;
const int HeaderHeight = 40;

// Frames draw their title, and the update window its status line, in
// black: both sit on light plates of the otherwise dark body.
const wxRect TitlePlate(10, 7, 236, 26);
const wxRect TitleBar(18, 0, 224, 29);
const wxRect StatusPlate(38, 122, 364, 26);
const wxRect CloseBox(404, 8, 28, 24);
const wxRect MinimizeBox(374, 8, 28, 24);
const wxRect ClientArea(16, 48, 408, 186);
const wxRect Gauge(50, 162, 340, 6);
const wxRect Button(145, 190, 150, 38);
const wxRect Logo(50, 58, 40, 40);

// The dialog ("DialogFrame"), composed of nine pieces: corners and edges
// around a body that the frame stretches to its size. Its body is light:
// the windows a layout places draw their text in the desktop's colours.
const int Rim = 10;
const int DialogHeader = 34;
const int DialogTop = 360;
const int DialogSide = 210;
// In frame pixels; anchored to the top edge, it keeps its distance from
// the right end when the dialog grows.
const wxRect DialogClose(Rim + DialogTop - 26, 6, 22, 22);
const wxRect DialogMinimize(Rim + DialogTop - 52, 6, 22, 22);

// Default looks of the control kinds, for windows the layout places.
const wxSize CheckSize(16, 16);
const wxSize SliderSize(200, 16);
const wxSize KnobSize(12, 16);
const wxSize PanelSize(120, 60);

const wxColour Night(20, 23, 34);
const wxColour Dusk(38, 43, 59);
const wxColour Edge(71, 85, 105);
const wxColour Plate(232, 236, 244);
const wxColour Mist(148, 163, 184);
const wxColour Snow(241, 245, 249);
const wxColour Teal(45, 212, 191);
const wxColour TealDeep(13, 148, 136);
const wxColour TealDark(15, 118, 110);
const wxColour Track(51, 57, 77);
const wxColour Ember(239, 68, 68);

// The plates' colour is the transparency colour: the status line puts its
// text on it and masks it out, so the glyph edges blend into the plate.
// No control image may hold it.
const wxColour KeyColour = Plate;
// The dialog is composed on the transparency colour, so its plate must
// differ from it or it would become a hole.
const wxColour DialogPlate(233, 236, 244);
}

#endif
