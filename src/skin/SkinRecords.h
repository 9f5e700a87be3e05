#ifndef RAVELTO_SKIN_SKINRECORDS_H
#define RAVELTO_SKIN_SKINRECORDS_H

#include <wx/string.h>

#include <unordered_map>

// What a skin package says about frames, controls and plain windows, as the
// skin manager keeps it after loading. File names are kept as written in the
// package; the manager turns them into locations when it opens them.

// Where a frame draws its title inside the title bar.
enum class TitlePlacement : int
{
    Left = 0x10000,
    Middle = 0x20000,
    Right = 0x40000
};

// What the position of a bordered frame's box is measured from.
enum class RelateTo : int
{
    Absolute = 0,
    Top = 1,
    TopLeft = 2,
    TopRight = 3
};

// The kinds of skinned controls; 5 is deliberately left unassigned.
enum class SkinControlKind : int
{
    Button = 0,
    CheckBox = 1,
    RadioButton = 2,
    Gauge = 3,
    Slider = 4,
    Panel = 6,
    StaticText = 7
};

// x, y, width and height as four integers; a part the package leaves out is 0.
struct SkinMeasure
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// A close, minimize or maximize box: where it sits and its three images.
struct SkinBox
{
    SkinMeasure measure;
    wxString normal;
    wxString over;
    wxString pressed;
};

// A box of a bordered frame, which may be anchored to one of its edges.
struct AnchoredSkinBox : SkinBox
{
    RelateTo relateTo = RelateTo::Absolute;
};

enum class SkinFontWeight : int
{
    Normal,
    Bold,
    Light
};

// A title font as the package describes it. It becomes a toolkit font only
// when it is applied to a frame, so reading a package needs no display.
struct SkinFont
{
    // False when the package names no title font.
    bool given = false;
    wxString face;
    // Not positive: the toolkit's default size.
    int pointSize = 0;
    SkinFontWeight weight = SkinFontWeight::Normal;
    bool underlined = false;
    bool italic = false;
};

// A frame drawn from one body image.
struct SimpleFrameSkin
{
    wxString body;
    wxString guiBuilder;
    SkinBox closeBox;
    SkinBox maximizeBox;
    SkinBox minimizeBox;
    SkinMeasure titleBar;
    SkinMeasure clientArea;
    TitlePlacement titlePlacement = TitlePlacement::Left;
    SkinFont titleFont;
    bool movable = false;
};

// A frame assembled from four corners, four edges and a body.
struct FrameSkin
{
    wxString guiBuilder;
    wxString top;
    wxString topLeft;
    wxString topRight;
    wxString bottom;
    wxString bottomLeft;
    wxString bottomRight;
    wxString left;
    wxString right;
    wxString body;
    AnchoredSkinBox closeBox;
    SkinBox maximizeBox;
    AnchoredSkinBox minimizeBox;
    int titleBarHeight = 10;
    TitlePlacement titlePlacement = TitlePlacement::Left;
    SkinFont titleFont;
    bool movable = false;
};

// One skinned control. The four image names fill the control's image slots
// in this order; what each slot means depends on the kind (a gauge's
// "foreground" is its normal image, its "background" its pressed one...).
struct ControlSkin
{
    SkinControlKind kind = SkinControlKind::Button;
    bool shown = true;
    int x = -1;
    int y = -1;
    int width = -1;
    int height = -1;
    wxString normal;
    wxString pressed;
    wxString over;
    wxString disabled;
};

// Position, size and visibility of a plain window; -1 keeps what it has.
struct WidgetPlacement
{
    int x = -1;
    int y = -1;
    int width = -1;
    int height = -1;
    bool shown = true;
};

// Everything a package's skin.xml says: the records by name, the colour
// that counts as transparent, the package's description of itself and the
// prefix that turns its file names into locations.
struct SkinPackage
{
    std::unordered_map<wxString, SimpleFrameSkin> simpleFrames;
    std::unordered_map<wxString, FrameSkin> frames;
    std::unordered_map<wxString, ControlSkin> controls;
    std::unordered_map<wxString, WidgetPlacement> widgets;

    unsigned int transparentRed = 255;
    unsigned int transparentGreen = 0;
    unsigned int transparentBlue = 255;

    wxString name;
    wxString author;
    wxString comment;
    wxString screenshot;
    wxString application;
    wxString customInfo;
    wxString basePath;
};

#endif
