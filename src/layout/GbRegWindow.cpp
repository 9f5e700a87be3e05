/*
 * Builds registrations; a stub's window id is its label's character sum, and it accepts any window
 * item.
 */
#include "GbRegWindow.h"

#include "GbFlags.h"

wxGbRegWindowBase::wxGbRegWindowBase(const wxString& label, int id)
    : m_label(label)
    , m_id(id)
{
}

wxGbWindowStub::wxGbWindowStub(const wxString& label, wxWindow* window)
    : wxGbRegWindowBase(label, wxGbLabelNumber(label))
    , m_window(window)
{
}

bool wxGbWindowStub::SetReference(wxGbWindowItem*)
{
    return true;
}
