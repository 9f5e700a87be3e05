#include "skin/SkinPanel.h"

wxIMPLEMENT_DYNAMIC_CLASS(wxSkinPanel, wxSkinWindow);

wxSkinPanel::wxSkinPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, const wxString& name)
    : wxSkinWindow(parent, id, pos, size, name, SkinControlKind::Panel)
{
}

wxSkinPanel::~wxSkinPanel() = default;

wxSize wxSkinPanel::DoGetBestSize() const
{
    // A missing image has no size rather than a failed one.
    return m_imgNormal.IsOk() ? m_imgNormal.GetSize() : wxSize(0, 0);
}

void wxSkinPanel::DrawCustom(wxDC&)
{
    // The state image is all a panel shows.
}
