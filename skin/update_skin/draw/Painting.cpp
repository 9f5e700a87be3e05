/*
 * Holds the drawing helpers shared by the skin drawers. Canvas wraps a wxImage with an alpha
 * channel and a graphics context that paints into it. Finish must be called before the image is
 * used, because it releases the context. Each shape or text helper sets its own pen, brush or font
 * on every call, so calls can come in any order. PaintOnBody chains OpaqueCrop, a Canvas, the
 * caller's paint callback and AvoidKeyColour. RunWithToolkit has to wrap all drawing, since fonts
 * and image handlers need the started toolkit.
 */
#include "Painting.h"

#include <wx/app.h>
#include <wx/init.h>

#include <cstdio>
#include <cstring>

Canvas::Canvas(int width, int height)
    : m_image(width, height)
{
    // The alpha is zeroed so that any pixel left unpainted stays fully transparent.
    m_image.InitAlpha();
    memset(m_image.GetAlpha(), 0, static_cast<size_t>(width) * height);
    // The context draws into the image, and its drawing reaches m_image when the context is
    // destroyed.
    m_gc.reset(wxGraphicsContext::Create(m_image));
    m_gc->SetAntialiasMode(wxANTIALIAS_DEFAULT);
}

Canvas::Canvas(const wxImage& start)
    : m_image(start.Copy())
{
    if (!m_image.HasAlpha())
        m_image.InitAlpha();
    m_gc.reset(wxGraphicsContext::Create(m_image));
    m_gc->SetAntialiasMode(wxANTIALIAS_DEFAULT);
}

wxImage Canvas::Finish()
{
    // Releasing the context first flushes its drawing into m_image; without it the returned image
    // would lack what was painted.
    m_gc.reset();
    return m_image;
}

static wxGraphicsPath RoundedPath(wxGraphicsContext& gc, const wxRect2DDouble& r, double radius)
{
    wxGraphicsPath path = gc.CreatePath();
    path.AddRoundedRectangle(r.m_x, r.m_y, r.m_width, r.m_height, radius);
    return path;
}

void FillRoundedRect(wxGraphicsContext& gc, const wxRect2DDouble& r, double radius, const Gradient& fill)
{
    gc.SetPen(wxNullGraphicsPen);
    // The gradient spans exactly the rectangle's height. Passing the same colour twice gives a
    // flat fill.
    gc.SetBrush(gc.CreateLinearGradientBrush(0, r.m_y, 0, r.m_y + r.m_height, fill.top, fill.bottom));
    gc.FillPath(RoundedPath(gc, r, radius));
}

void StrokeRoundedRect(wxGraphicsContext& gc, const wxRect2DDouble& r, double radius, const wxColour& colour,
                       double width)
{
    // The null brush makes the path only outlined.
    gc.SetBrush(wxNullGraphicsBrush);
    gc.SetPen(gc.CreatePen(wxGraphicsPenInfo(colour).Width(width)));
    gc.StrokePath(RoundedPath(gc, r, radius));
}

void DrawLine(wxGraphicsContext& gc, double x1, double y1, double x2, double y2, const wxColour& colour, double width)
{
    gc.SetPen(gc.CreatePen(wxGraphicsPenInfo(colour).Width(width).Cap(wxCAP_ROUND)));
    gc.StrokeLine(x1, y1, x2, y2);
}

void DrawTextAt(wxGraphicsContext& gc, const wxString& text, const wxFont& font, const wxColour& colour, double x,
                double y)
{
    gc.SetFont(font, colour);
    gc.DrawText(text, x, y);
}

void DrawCentredText(wxGraphicsContext& gc, const wxString& text, const wxFont& font, const wxColour& colour,
                     const wxRect2DDouble& r, double dy)
{
    gc.SetFont(font, colour);
    double w = 0, h = 0;
    gc.GetTextExtent(text, &w, &h);
    // Text 60 wide in a 150-wide rectangle, for example, starts 45 in; dy shifts the result down,
    // as for a text shadow.
    gc.DrawText(text, r.m_x + (r.m_width - w) / 2, r.m_y + (r.m_height - h) / 2 + dy);
}

wxFont CjkFont(int pixelSize, bool bold)
{
    // Point sizes at the 96 dots per inch the image contexts render with.
    return wxFont(wxFontInfo(pixelSize * 0.75).FaceName("WenQuanYi Zen Hei").Bold(bold));
}

wxImage OpaqueCrop(const wxImage& body, const wxRect& rect)
{
    wxImage crop = body.GetSubImage(rect);
    if (crop.HasAlpha())
        memset(crop.GetAlpha(), 255, static_cast<size_t>(crop.GetWidth()) * crop.GetHeight());
    return crop;
}

// Any pixel exactly equal to the key gets its blue lowered by one, or set to 1 when the key's blue
// is 0, so no pixel can match the key. A key blue of 244 becomes 243.
void AvoidKeyColour(wxImage& image, const wxColour& key)
{
    unsigned char* p = image.GetData();
    const size_t count = static_cast<size_t>(image.GetWidth()) * image.GetHeight();
    for (size_t i = 0; i < count; ++i, p += 3)
    {
        if (p[0] == key.Red() && p[1] == key.Green() && p[2] == key.Blue())
            p[2] = static_cast<unsigned char>(key.Blue() > 0 ? key.Blue() - 1 : 1);
    }
}

bool SavePng(const wxImage& image, const wxString& path)
{
    return image.SaveFile(path, wxBITMAP_TYPE_PNG);
}

wxImage PaintOnBody(const wxImage& body, const wxRect& where, const wxColour& key,
                    const std::function<void(wxGraphicsContext&, double, double)>& paint)
{
    // The order is crop, paint, Finish to flush, then remove the key colour from the flushed
    // pixels.
    Canvas canvas(OpaqueCrop(body, where));
    paint(canvas.Gc(), where.width, where.height);
    wxImage image = canvas.Finish();
    AvoidKeyColour(image, key);
    return image;
}

int RunWithToolkit(int argc, char** argv, const std::function<int()>& draw)
{
    // The app instance has to exist before wxEntryStart, which fails when no display is available.
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv))
    {
        std::fprintf(stderr, "no display: run it under xvfb-run\n");
        return 1;
    }
    wxInitAllImageHandlers();
    // The toolkit stays up for the whole draw and is cleaned up before its status is returned.
    const int status = draw();
    wxEntryCleanup();
    return status;
}
