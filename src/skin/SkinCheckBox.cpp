/*
 * Implements a skin-drawn check box whose state lives only in m_checked. A left press toggles that
 * state, sends a wxEVT_CHECKBOX command carrying 1 or 0, and repaints. SetValue changes the state
 * and repaints without sending anything. DrawCustom hands the pressed-slot image and the state to
 * DrawCheckMark. The best size is the normal image's size, or 25 by 25.
 */
#include "skin/SkinCheckBox.h"

#include <wx/dc.h>

wxIMPLEMENT_DYNAMIC_CLASS(wxSkinCheckBox, wxSkinWindow);

wxBEGIN_EVENT_TABLE(wxSkinCheckBox, wxSkinWindow)
    EVT_LEFT_DOWN(wxSkinCheckBox::OnLeftDown)
wxEND_EVENT_TABLE()

wxSkinCheckBox::wxSkinCheckBox()
    : m_checked(false)
{
}

wxSkinCheckBox::wxSkinCheckBox(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos,
                               const wxSize& size, const wxString& name)
    : wxSkinWindow(parent, id, pos, size, name, SkinControlKind::CheckBox)
    , m_checked(false)
{
    // Inside the constructor this calls this class's own SetLabel, which also refreshes.
    SetLabel(StripMnemonics(label));
}

wxSkinCheckBox::~wxSkinCheckBox() = default;

void wxSkinCheckBox::SetLabel(const wxString& label)
{
    wxSkinWindow::SetLabel(label);
    Refresh(true);
}

bool wxSkinCheckBox::GetValue() const
{
    return m_checked;
}

void wxSkinCheckBox::SetValue(bool checked)
{
    m_checked = checked;
    Refresh(true);
}

bool wxSkinCheckBox::IsChecked() const
{
    return GetValue();
}

wxSize wxSkinCheckBox::DoGetBestSize() const
{
    // The label plays no part in the best size.
    return m_imgNormal.IsOk() ? m_imgNormal.GetSize() : wxSize(25, 25);
}

void wxSkinCheckBox::DrawCustom(wxDC& dc)
{
    DrawCheckMark(dc, m_imgPressed, m_checked);
}

void wxSkinCheckBox::OnLeftDown(wxMouseEvent&)
{
    // A press on a disabled box leaves it unchecked, and still sends the command with 0. On an
    // enabled box, checked becomes unchecked (0) and unchecked becomes checked (1).
    m_checked = IsEnabled() && !m_checked;
    SendCommand(wxEVT_CHECKBOX, m_checked ? 1 : 0);
    Refresh(true);
}
