#ifndef RAVELTO_SKIN_SKINGAUGE_H
#define RAVELTO_SKIN_SKINGAUGE_H

#include "skin/SkinWindow.h"

// A horizontal progress bar: the whole-gauge image (the skin's "foreground")
// with the fill image (its "background") drawn over the left part in
// proportion to the value.
class wxSkinGauge : public wxSkinWindow
{
public:
    // Only for run-time creation: no native window, no default skin, range 0.
    wxSkinGauge() = default;
    wxSkinGauge(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, const wxString& name = "wxSkinGauge");
    virtual ~wxSkinGauge();

    // Kept as given, not clamped to the range; the fill drawn for a larger
    // value stops at the gauge's right edge.
    void SetValue(int value);
    int GetValue() const { return m_value; }
    int GetRange() const { return m_range; }

    virtual void DrawCustom(wxDC& dc) override;

protected:
    virtual wxSize DoGetBestSize() const override;

    int m_range = 0;
    int m_value = 0;

private:
    wxDECLARE_DYNAMIC_CLASS(wxSkinGauge);
    wxDECLARE_EVENT_TABLE();
};

#endif
