#ifndef RAVELTO_SKIN_SKINPANEL_H
#define RAVELTO_SKIN_SKINPANEL_H

#include "skin/SkinWindow.h"

// A skinned background for other windows: only its state image, no events.
class wxSkinPanel : public wxSkinWindow
{
public:
    // Only for run-time creation: no native window, no default skin.
    wxSkinPanel() = default;
    wxSkinPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, const wxString& name = "wxSkinPanel");
    virtual ~wxSkinPanel();

    virtual void DrawCustom(wxDC& dc) override;

protected:
    virtual wxSize DoGetBestSize() const override;

private:
    wxDECLARE_DYNAMIC_CLASS(wxSkinPanel);
};

#endif
