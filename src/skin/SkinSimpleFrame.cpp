#include "skin/SkinSimpleFrame.h"

#include <wx/dcclient.h>
#include <wx/sizer.h>

wxIMPLEMENT_CLASS(wxSkinSimpleFrame, wxSkinFrameBase);

wxBEGIN_EVENT_TABLE(wxSkinSimpleFrame, wxSkinFrameBase)
    EVT_PAINT(wxSkinSimpleFrame::OnPaint)
    EVT_SIZE(wxSkinSimpleFrame::OnSize)
wxEND_EVENT_TABLE()

wxSkinSimpleFrame::wxSkinSimpleFrame(const wxString& title, const wxString& name)
    : wxSkinFrameBase(title, name)
    , m_bodyScaled(1, 1, true)
    , m_body(m_bodyScaled)
    , m_clientArea(0, 0, 0, 0)
{
    m_movable = false;
    m_titlePlacement = TitlePlacement::Left;
    SetClientSize(m_body.GetWidth(), m_body.GetHeight());
    SetShape(m_bodyScaled);
}

wxSkinSimpleFrame::~wxSkinSimpleFrame() = default;

void wxSkinSimpleFrame::SetSkinSize(int width, int height)
{
    if (!m_body.IsOk() || width < 1 || height < 1)
        return;
    m_bodyScaled = m_body.Scale(width, height, wxIMAGE_QUALITY_NORMAL);
    SetShape(m_bodyScaled);
}

int wxSkinSimpleFrame::RightMargin() const
{
    return m_bodyScaled.GetWidth() - m_clientArea.width - m_clientArea.x;
}

int wxSkinSimpleFrame::BottomMargin() const
{
    return m_bodyScaled.GetHeight() - m_clientArea.height - m_clientArea.y;
}

void wxSkinSimpleFrame::SetClientSizer(wxSizer* content)
{
    if (!m_bodyScaled.IsOk())
    {
        // Nowhere to put it; the windows in it stay children of the frame.
        delete content;
        return;
    }
    InstallClientSizer(content, m_clientArea.y, m_clientArea.x, RightMargin(), BottomMargin());
}

void wxSkinSimpleFrame::UpdateClientArea()
{
    if (!m_bodyScaled.IsOk())
        return;
    UpdateClientMargins(m_clientArea.y, m_clientArea.x, RightMargin(), BottomMargin());
}

wxPoint wxSkinSimpleFrame::GetTitlePosition(const wxSize& extent) const
{
    return wxPoint(GetTitleX(extent.x), m_titleBar.y + m_titleBar.height - extent.y - 1);
}

void wxSkinSimpleFrame::OnPaint(wxPaintEvent&)
{
    // Unbuffered: the body is drawn once, as it is.
    wxPaintDC dc(this);
    if (m_bodyScaled.IsOk())
        dc.DrawBitmap(wxBitmap(m_bodyScaled), 0, 0, true);
    DrawTitle(dc);
}

void wxSkinSimpleFrame::OnSize(wxSizeEvent&)
{
    // The body keeps its size. Only a sizer places the children: a lone
    // child must not be stretched over the frame as a plain frame would.
    if (GetSizer())
        Layout();
}
