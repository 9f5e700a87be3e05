#include "skin/SkinStaticText.h"

#include <wx/brush.h>
#include <wx/dcmemory.h>

#include "platform/WindowShape.h"
#include "skin/SkinManager.h"

wxIMPLEMENT_CLASS(wxSkinStaticText, wxSkinWindow);

wxSkinStaticText::wxSkinStaticText(wxWindow* parent, const wxString& label, const wxPoint& pos, const wxString& name)
    : wxSkinWindow(parent, wxID_ANY, pos, wxDefaultSize, name, SkinControlKind::StaticText)
{
    // Bound ahead of the base's outline, which is the normal image scaled one
    // pixel larger than the window: that would shift the glyph outline by a
    // pixel and let the background between the letters show.
    Bind(wxEVT_SIZE, &wxSkinStaticText::OnResize, this);
    SetLabel(label);
}

wxSkinStaticText::~wxSkinStaticText() = default;

void wxSkinStaticText::SetLabel(const wxString& label)
{
    wxSkinWindow::SetLabel(label);

    wxMemoryDC dc;
    dc.SetFont(GetFont());
    const wxSize text = dc.GetTextExtent(label);
    if (text.x < 1 || text.y < 1)
    {
        // Nothing to render: no image, no outline, no size.
        m_imgNormal = wxImage();
        SetShape(wxRegion());
    }
    else
    {
        // The outline comes from the text drawn on the transparent colour.
        // What is shown is the same text drawn on the window's background,
        // so that the smoothed edges of the glyphs blend with what lies
        // around them instead of with the transparent colour.
        const wxColour transparent = SkinManager::Get()->GetTransparentColour();
        const wxImage outline = RenderText(dc, label, text, transparent);
        m_imgNormal = RenderText(dc, label, text, GetBackgroundColour());
        m_imgNormal.SetMaskFromImage(outline, transparent.Red(), transparent.Green(), transparent.Blue());
        SetShape(m_imgNormal);
    }
    InvalidateBestSize();
    const wxSize size = DoGetBestSize();
    SetSize(-1, -1, size.x, size.y, wxSIZE_USE_EXISTING);
    Refresh(true);
}

wxImage wxSkinStaticText::RenderText(wxMemoryDC& dc, const wxString& label, const wxSize& extent,
                                     const wxColour& background) const
{
    wxBitmap bitmap(extent.x, extent.y, wxBITMAP_SCREEN_DEPTH);
    dc.SelectObject(bitmap);
    dc.SetBackgroundMode(wxTRANSPARENT);
    dc.SetBackground(wxBrush(background));
    dc.Clear();
    dc.SetTextForeground(GetForegroundColour());
    dc.DrawText(label, 0, 0);
    dc.SelectObject(wxNullBitmap);
    return bitmap.ConvertToImage();
}

void wxSkinStaticText::OnResize(wxSizeEvent&)
{
    // The outline follows the text exactly as the paint scales it.
    const wxSize size = GetSize();
    if (m_imgNormal.IsOk() && size.x > 0 && size.y > 0)
        SetShape(ImageRegion(m_imgNormal.Scale(size.x, size.y)));
}

void wxSkinStaticText::DrawCustom(wxDC&)
{
}

wxSize wxSkinStaticText::DoGetBestSize() const
{
    return m_imgNormal.IsOk() ? m_imgNormal.GetSize() : wxSize(0, 0);
}
