#ifndef RAVELTO_SKIN_SKINBUTTON_H
#define RAVELTO_SKIN_SKINBUTTON_H

#include "skin/SkinWindow.h"

// A push button drawn from skin images: shows the pressed image while the
// left button is down, sends a button-click command when it is released over
// it, and draws its label centred over the image.
class wxSkinButton : public wxSkinWindow
{
public:
    // Only for run-time creation: no native window, no default skin.
    wxSkinButton() = default;
    // Every "&" of the label is dropped here; SetLabel keeps them.
    wxSkinButton(wxWindow* parent, wxWindowID id, const wxString& label = wxEmptyString,
                 const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                 const wxString& name = "wxSkinButton");
    virtual ~wxSkinButton();

    virtual void SetLabel(const wxString& label) override;
    virtual void DrawCustom(wxDC& dc) override;

protected:
    virtual wxSize DoGetBestSize() const override;

    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);

private:
    wxDECLARE_DYNAMIC_CLASS(wxSkinButton);
    wxDECLARE_EVENT_TABLE();
};

#endif
