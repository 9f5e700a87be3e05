/*
 * Implements a skin-drawn push button. A left press paints the pressed image straight onto a
 * client DC, scaled to the client size. Any left release while the button is enabled repaints it,
 * releases a held capture, and sends a wxEVT_BUTTON command through the button's own handler. The
 * best size comes from the label's text extent, then the normal image, then a 10 by 10 fallback.
 * DrawCustom centres the label over the image.
 */
#include "skin/SkinButton.h"

#include <wx/dcclient.h>
#include <wx/pen.h>

wxIMPLEMENT_DYNAMIC_CLASS(wxSkinButton, wxSkinWindow);

wxBEGIN_EVENT_TABLE(wxSkinButton, wxSkinWindow)
    EVT_LEFT_DOWN(wxSkinButton::OnLeftDown)
    EVT_LEFT_UP(wxSkinButton::OnLeftUp)
wxEND_EVENT_TABLE()

wxSkinButton::wxSkinButton(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos,
                           const wxSize& size, const wxString& name)
    : wxSkinWindow(parent, id, pos, size, name, SkinControlKind::Button)
{
    // The base SetLabel is called directly, so the stripped label is stored without a second
    // refresh from this class's override.
    wxSkinWindow::SetLabel(StripMnemonics(label));
    InvalidateBestSize();
    Refresh(true);
}

wxSkinButton::~wxSkinButton() = default;

void wxSkinButton::SetLabel(const wxString& label)
{
    wxSkinWindow::SetLabel(label);
    // The label is what the best size measures.
    InvalidateBestSize();
    Refresh(true);
}

wxSize wxSkinButton::DoGetBestSize() const
{
    const wxString label = GetLabel();
    if (!label.empty())
    {
        const wxSize text = GetTextExtent(label);
        // For example, a label measuring 40 by 14 gives 46 by 20.
        return wxSize(text.x + 6, text.y + 6);
    }
    if (m_imgNormal.IsOk())
        return m_imgNormal.GetSize();
    return wxSize(10, 10);
}

void wxSkinButton::DrawCustom(wxDC& dc)
{
    const wxString label = GetLabel();
    if (label.empty())
        return;
    const wxSize size = GetSize();
    dc.SetFont(GetFont());
    const wxSize text = dc.GetTextExtent(label);
    dc.SetTextForeground(IsEnabled() ? GetForegroundColour() : wxGREY_PEN->GetColour());
    dc.SetBackgroundMode(wxTRANSPARENT);
    // For example, in a 60 pixel wide button a 40 pixel text starts at x 10. A text wider than the
    // button gets a negative x.
    dc.DrawText(label, (size.x - text.x) / 2, (size.y - text.y) / 2);
}

void wxSkinButton::OnLeftDown(wxMouseEvent&)
{
    if (!IsEnabled() || !m_imgPressed.IsOk())
        return;
    // Shown at once, outside the paint cycle; the next paint takes it away.
    wxClientDC dc(this);
    const wxSize size = dc.GetSize();
    if (size.x < 1 || size.y < 1)
        return;
    // The pressed image is scaled to the DC size at each press.
    dc.DrawBitmap(wxBitmap(m_imgPressed.Scale(size.x, size.y)), 0, 0, false);
}

void wxSkinButton::OnLeftUp(wxMouseEvent&)
{
    if (!IsEnabled())
        return;
    Refresh(true);
    if (HasCapture())
        ReleaseMouse();
    wxCommandEvent click(wxEVT_BUTTON, GetId());
    click.SetEventObject(this);
    // The command goes through the button's own handler. A wxEVT_BUTTON command can travel up to
    // the parent frame, where the box IDs are handled.
    GetEventHandler()->ProcessEvent(click);
}
