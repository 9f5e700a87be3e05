#ifndef RAVELTO_SKIN_SKINRADIOBUTTON_H
#define RAVELTO_SKIN_SKINRADIOBUTTON_H

#include "skin/SkinWindow.h"

// A radio button drawn from skin images, with the check mark in its second
// image slot. Checking one unchecks the other radio buttons of its group:
// the siblings from the nearest one at or before it whose style has
// wxRB_GROUP up to the next sibling with that style. A press on a checked
// radio button unchecks it.
class wxSkinRadiobutton : public wxSkinWindow
{
public:
    // Only for run-time creation: no native window, no default skin.
    wxSkinRadiobutton();
    // Every "&" of the label is dropped here; SetLabel keeps them.
    wxSkinRadiobutton(wxWindow* parent, wxWindowID id, const wxString& label = wxEmptyString,
                      const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                      const wxString& name = "wxSkinRadiobutton");
    virtual ~wxSkinRadiobutton();

    virtual void SetLabel(const wxString& label) override;
    virtual void DrawCustom(wxDC& dc) override;

    virtual bool GetValue() const;
    // Checking unchecks the rest of the group. Sends no event.
    virtual void SetValue(bool checked);

protected:
    virtual wxSize DoGetBestSize() const override;

    void OnLeftDown(wxMouseEvent& event);

    bool m_checked;

private:
    void UncheckGroup();

    wxDECLARE_DYNAMIC_CLASS(wxSkinRadiobutton);
    wxDECLARE_EVENT_TABLE();
};

#endif
