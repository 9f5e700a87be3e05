/*
 * A radio button that draws its check mark from the pressed image and keeps its own checked flag.
 * A press or SetValue(true) first sets the flag and then walks the parent's children to clear the
 * other skinned radio buttons of the same group. Only a press sends a wxEVT_RADIOBUTTON command.
 */
#include "skin/SkinRadioButton.h"

#include <wx/radiobut.h>

wxIMPLEMENT_DYNAMIC_CLASS(wxSkinRadiobutton, wxSkinWindow);

wxBEGIN_EVENT_TABLE(wxSkinRadiobutton, wxSkinWindow)
    EVT_LEFT_DOWN(wxSkinRadiobutton::OnLeftDown)
wxEND_EVENT_TABLE()

wxSkinRadiobutton::wxSkinRadiobutton()
    : m_checked(false)
{
}

wxSkinRadiobutton::wxSkinRadiobutton(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos,
                                     const wxSize& size, const wxString& name)
    : wxSkinWindow(parent, id, pos, size, name, SkinControlKind::RadioButton)
    , m_checked(false)
{
    SetLabel(StripMnemonics(label));
}

wxSkinRadiobutton::~wxSkinRadiobutton() = default;

void wxSkinRadiobutton::SetLabel(const wxString& label)
{
    wxSkinWindow::SetLabel(label);
    Refresh(true);
}

bool wxSkinRadiobutton::GetValue() const
{
    return m_checked;
}

void wxSkinRadiobutton::SetValue(bool checked)
{
    m_checked = checked;
    // Clearing a sibling calls SetValue(false), which never starts another group walk, because
    // only a true value does.
    if (checked)
        UncheckGroup();
    Refresh(true);
}

wxSize wxSkinRadiobutton::DoGetBestSize() const
{
    // A missing image has no size rather than a failed one.
    return m_imgNormal.IsOk() ? m_imgNormal.GetSize() : wxSize(0, 0);
}

void wxSkinRadiobutton::DrawCustom(wxDC& dc)
{
    DrawCheckMark(dc, m_imgPressed, m_checked);
}

void wxSkinRadiobutton::OnLeftDown(wxMouseEvent&)
{
    // The command's integer carries the new state. A press that checks the button reports 1. Any
    // other press clears the button and reports 0.
    if (IsEnabled() && !m_checked)
    {
        m_checked = true;
        SendCommand(wxEVT_RADIOBUTTON, 1);
        UncheckGroup();
    }
    else
    {
        m_checked = false;
        SendCommand(wxEVT_RADIOBUTTON, 0);
    }
    Refresh(true);
}

void wxSkinRadiobutton::UncheckGroup()
{
    wxWindow* parent = GetParent();
    if (!parent)
        return;
    const wxWindowList& siblings = parent->GetChildren();
    wxWindowList::compatibility_iterator start = siblings.Find(this);
    if (!start)
        return;
    // The walk goes back to the nearest sibling that has wxRB_GROUP, or to the first child when
    // none has it. With siblings A (group), B, this one, then D (group), it stops at A, clears B
    // and leaves D's group alone.
    while (!start->GetData()->HasFlag(wxRB_GROUP) && start->GetPrevious())
        start = start->GetPrevious();
    for (wxWindowList::compatibility_iterator node = start; node; node = node->GetNext())
    {
        wxWindow* sibling = node->GetData();
        // Any window with the group bit ends the group, whatever its kind.
        if (node != start && sibling->HasFlag(wxRB_GROUP))
            break;
        // Windows of other classes inside the group are passed over. This button is skipped so
        // that its own flag stays set.
        if (sibling != this && sibling->IsKindOf(wxCLASSINFO(wxSkinRadiobutton)))
            static_cast<wxSkinRadiobutton*>(sibling)->SetValue(false);
    }
}
