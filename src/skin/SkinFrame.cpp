/*
 * Implements a resizable skinned frame. OnSize calls ComposeSkin for the client size. ComposeSkin
 * paints the body, corners and stretched edges onto a bitmap filled with the transparent colour,
 * then keeps the result with that colour as its mask. SetShape turns the masked image into the
 * frame's outline, and OnPaint draws it before the title. During composition the title bar's x and
 * width follow the top edge, and boxes anchored to Top are moved. The client sizer is inset by the
 * border pieces' sizes.
 */
#include "skin/SkinFrame.h"

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/sizer.h>

#include <algorithm>

#include "skin/SkinButton.h"
#include "skin/SkinManager.h"

wxIMPLEMENT_DYNAMIC_CLASS(wxSkinFrame, wxSkinFrameBase);

wxBEGIN_EVENT_TABLE(wxSkinFrame, wxSkinFrameBase)
    EVT_PAINT(wxSkinFrame::OnPaint)
    EVT_SIZE(wxSkinFrame::OnSize)
wxEND_EVENT_TABLE()

wxSkinFrame::wxSkinFrame()
    : wxSkinFrameBase(wxEmptyString, "wxSkinFrame")
    , m_closeBoxX(-1)
    , m_closeBoxRelateTo(RelateTo::Absolute)
    , m_minimizeBoxX(-1)
    , m_minimizeBoxRelateTo(RelateTo::Absolute)
{
}

wxSkinFrame::~wxSkinFrame() = default;

bool wxSkinFrame::HasBorderPieces() const
{
    // All eight border pieces must be loaded. The body is optional.
    for (const wxImage* piece :
         {&m_top, &m_topLeft, &m_topRight, &m_bottom, &m_bottomLeft, &m_bottomRight, &m_left, &m_right})
    {
        if (!piece->IsOk())
            return false;
    }
    return true;
}

bool wxSkinFrame::ComposeSkin(int width, int height)
{
    // No bitmap can be made for an empty frame; keep what was composed.
    if (!HasBorderPieces() || width < 1 || height < 1)
        return false;
    // For example, a width of 300 with corners 20 and 30 wide gives a top span of 250. Corners
    // wider than the frame still give a span of 1, so Scale never gets zero.
    const int topSpan = std::max(1, width - m_topLeft.GetWidth() - m_topRight.GetWidth());
    const int bottomSpan = std::max(1, width - m_bottomLeft.GetWidth() - m_bottomRight.GetWidth());
    const int leftSpan = std::max(1, height - m_topLeft.GetHeight() - m_bottomLeft.GetHeight());
    const int rightSpan = std::max(1, height - m_topRight.GetHeight() - m_bottomRight.GetHeight());
    // The minimum size keeps one pixel of each edge between the corners.
    SetMinSize(
        wxSize(m_topLeft.GetWidth() + m_topRight.GetWidth() + 1, m_topLeft.GetHeight() + m_bottomLeft.GetHeight() + 1));

    // Pixels no piece covers keep the transparent colour. They become the mask, and so fall
    // outside the outline.
    const wxColour transparent = SkinManager::Get()->GetTransparentColour();
    wxBitmap bitmap(width, height);
    wxMemoryDC dc(bitmap);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetBackground(wxBrush(transparent));
    dc.Clear();
    const auto draw = [&dc](const wxImage& piece, int x, int y) { dc.DrawBitmap(wxBitmap(piece), x, y, true); };
    const auto stretch = [&draw](const wxImage& piece, int w, int h, int x, int y) {
        draw(piece.Scale(w, h, wxIMAGE_QUALITY_NORMAL), x, y);
    };

    // The body is drawn first so the border pieces are painted over its edges. It is stretched to
    // the top and left spans, which is exact only when the bottom and right pieces match them.
    if (m_body.IsOk())
        stretch(m_body, topSpan, leftSpan, m_topLeft.GetWidth(), m_top.GetHeight());
    draw(m_topLeft, 0, 0);
    stretch(m_top, topSpan, m_top.GetHeight(), m_topLeft.GetWidth(), 0);
    draw(m_topRight, m_topLeft.GetWidth() + topSpan, 0);

    // The title bar spans exactly the stretched top edge.
    m_titleBar.x = m_topLeft.GetWidth();
    m_titleBar.width = topSpan;
    ReanchorBox(m_closeBox, m_closeBoxRelateTo, m_closeBoxX, topSpan);
    ReanchorBox(m_minimizeBox, m_minimizeBoxRelateTo, m_minimizeBoxX, topSpan);

    draw(m_bottomLeft, 0, height - m_bottomLeft.GetHeight());
    stretch(m_bottom, bottomSpan, m_bottom.GetHeight(), m_bottomLeft.GetWidth(), height - m_bottom.GetHeight());
    draw(m_bottomRight, m_bottomLeft.GetWidth() + bottomSpan, height - m_bottomRight.GetHeight());
    stretch(m_left, m_left.GetWidth(), leftSpan, 0, m_topLeft.GetHeight());
    stretch(m_right, m_right.GetWidth(), rightSpan, width - m_right.GetWidth(), m_topRight.GetHeight());
    // The bitmap must be deselected from the DC before it is converted.
    dc.SelectObject(wxNullBitmap);

    m_composed = bitmap.ConvertToImage();
    m_composed.SetMaskColour(transparent.Red(), transparent.Green(), transparent.Blue());
    return true;
}

void wxSkinFrame::ReanchorBox(wxWindow* box, RelateTo anchor, int& firstX, int topSpan)
{
    // Only boxes anchored to Top move. A box that does not exist is skipped.
    if (anchor != RelateTo::Top || !box)
        return;
    const wxPoint pos = box->GetPosition();
    // The -1 set in the constructor marks an x not yet recorded. The first composition records the
    // position the skin placed the box at.
    if (firstX == -1)
        firstX = pos.x;
    // For example, a recorded x of 200, a top image 250 wide and a top span of 300 give 250. A
    // negative result puts the box just right of the top-left corner.
    int x = firstX + (topSpan - m_top.GetWidth());
    if (x < 0)
        x = m_topLeft.GetWidth();
    box->Move(x, pos.y);
}

void wxSkinFrame::SetClientSizer(wxSizer* content)
{
    // The content sizer is owned here, so it is deleted when it cannot be installed.
    if (!HasBorderPieces())
    {
        // Nowhere to put it; the windows in it stay children of the frame.
        delete content;
        return;
    }
    InstallClientSizer(content, m_top.GetHeight(), m_left.GetWidth(), m_right.GetWidth(), m_bottom.GetHeight());
}

void wxSkinFrame::UpdateClientArea()
{
    if (HasBorderPieces())
        UpdateClientMargins(m_top.GetHeight(), m_left.GetWidth(), m_right.GetWidth(), m_bottom.GetHeight());
}

wxPoint wxSkinFrame::GetTitlePosition(const wxSize& extent) const
{
    // For example, a title bar 24 high and a text 14 high give a y of 5.
    return wxPoint(GetTitleX(extent.x), (m_titleBar.height - extent.y) / 2);
}

void wxSkinFrame::OnPaint(wxPaintEvent&)
{
    wxBufferedPaintDC dc(this);
    if (m_composed.IsOk())
        dc.DrawBitmap(wxBitmap(m_composed), 0, 0, true);
    DrawTitle(dc);
}

void wxSkinFrame::OnSize(wxSizeEvent&)
{
    const wxSize size = GetClientSize();
    // When composition fails, the previous outline is kept. The frame is still repainted and laid
    // out.
    if (ComposeSkin(size.x, size.y))
        SetShape(m_composed);
    Refresh(true);
    Layout();
}
