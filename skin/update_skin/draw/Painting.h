#ifndef RAVELTO_SKIN_DRAW_PAINTING_H
#define RAVELTO_SKIN_DRAW_PAINTING_H

#include <wx/colour.h>
#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/graphics.h>
#include <wx/image.h>

#include <functional>
#include <memory>

// An RGBA image with an anti-aliasing graphics context on it; the drawing is
// written back into the image by Finish().
class Canvas
{
public:
    // Fully transparent.
    Canvas(int width, int height);
    // Starts from a copy of the given image.
    explicit Canvas(const wxImage& start);

    wxGraphicsContext& Gc() { return *m_gc; }
    wxImage Finish();

private:
    wxImage m_image;
    std::unique_ptr<wxGraphicsContext> m_gc;
};

struct Gradient
{
    wxColour top;
    wxColour bottom;
};

void FillRoundedRect(wxGraphicsContext& gc, const wxRect2DDouble& rect, double radius, const Gradient& fill);
void StrokeRoundedRect(wxGraphicsContext& gc, const wxRect2DDouble& rect, double radius, const wxColour& colour,
                       double width = 1.0);
void DrawLine(wxGraphicsContext& gc, double x1, double y1, double x2, double y2, const wxColour& colour, double width);
// Centres the text in the rectangle, moved down by dy.
void DrawCentredText(wxGraphicsContext& gc, const wxString& text, const wxFont& font, const wxColour& colour,
                     const wxRect2DDouble& rect, double dy = 0);
void DrawTextAt(wxGraphicsContext& gc, const wxString& text, const wxFont& font, const wxColour& colour, double x,
                double y);

wxFont CjkFont(int pixelSize, bool bold);

// The part of the body under a control, fully opaque and without a single
// pixel of the key colour, so the control is a plain rectangle that covers
// what it hides exactly.
wxImage OpaqueCrop(const wxImage& body, const wxRect& rect);
void AvoidKeyColour(wxImage& image, const wxColour& key);

bool SavePng(const wxImage& image, const wxString& path);

// One look of a control: painted over the part of the body it covers, and
// left without a pixel of the key colour.
wxImage PaintOnBody(const wxImage& body, const wxRect& where, const wxColour& key,
                    const std::function<void(wxGraphicsContext&, double, double)>& paint);

// Starts the toolkit (text needs a display), runs draw and ends the toolkit
// again; draw's exit status, or 1 without a display.
int RunWithToolkit(int argc, char** argv, const std::function<int()>& draw);

#endif
