#ifndef RAVELTO_SKIN_SKINSLIDER_H
#define RAVELTO_SKIN_SKINSLIDER_H

#include "skin/SkinWindow.h"

// A horizontal slider drawn from skin images: the normal image is the track,
// the second image slot the knob and the over image the knob while it is
// dragged. The value follows the mouse from a left press to a left release
// over the slider; the mouse is not captured.
class wxSkinSlider : public wxSkinWindow
{
public:
    // Only for run-time creation: no native window, no default skin.
    wxSkinSlider();
    // A range below 1 is taken as 1, a negative value as 0.
    wxSkinSlider(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                 const wxSize& size = wxDefaultSize, const wxString& name = "wxSkinSlider", int range = 100,
                 int value = 0);
    virtual ~wxSkinSlider();

    virtual void DrawCustom(wxDC& dc) override;

    int GetRange() const { return m_range; }
    int GetValue() const { return m_value; }
    // Where the knob was last drawn.
    const wxRect& GetKnobRect() const { return m_knobRect; }
    bool IsKnobHot() const { return m_knobHot; }

protected:
    virtual wxSize DoGetBestSize() const override;

    void OnEnterWindow(wxMouseEvent& event);
    void OnLeaveWindow(wxMouseEvent& event);
    void OnMouse(wxMouseEvent& event);

    int m_range;
    int m_value;
    wxRect m_knobRect;
    bool m_knobHot;
    int m_leftDown;

private:
    // The value under client x, kept low enough for the whole knob to stay
    // inside the slider.
    int ValueAt(int x, int clientWidth) const;

    wxDECLARE_DYNAMIC_CLASS(wxSkinSlider);
    wxDECLARE_EVENT_TABLE();
};

#endif
