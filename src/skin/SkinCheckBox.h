#ifndef RAVELTO_SKIN_SKINCHECKBOX_H
#define RAVELTO_SKIN_SKINCHECKBOX_H

#include "skin/SkinWindow.h"

// A check box drawn from skin images: its second image (the pressed slot)
// is the check mark, drawn over the state image while checked. A press
// toggles it and sends a check-box command; the label is never drawn.
class wxSkinCheckBox : public wxSkinWindow
{
public:
    // Only for run-time creation: no native window, no default skin.
    wxSkinCheckBox();
    // Every "&" of the label is dropped here; SetLabel keeps them.
    wxSkinCheckBox(wxWindow* parent, wxWindowID id, const wxString& label = wxEmptyString,
                   const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                   const wxString& name = "wxSkinCheckBox");
    virtual ~wxSkinCheckBox();

    virtual void SetLabel(const wxString& label) override;
    virtual void DrawCustom(wxDC& dc) override;

    virtual bool GetValue() const;
    // Sends no event.
    virtual void SetValue(bool checked);
    virtual bool IsChecked() const;

protected:
    virtual wxSize DoGetBestSize() const override;

    void OnLeftDown(wxMouseEvent& event);

    bool m_checked;

private:
    wxDECLARE_DYNAMIC_CLASS(wxSkinCheckBox);
    wxDECLARE_EVENT_TABLE();
};

#endif
