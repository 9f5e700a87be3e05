/*
 * A horizontal slider whose value maps linearly onto its client width. Mouse events set a
 * left-button flag. While the flag is set, each event, motion included, recomputes the value from
 * the pointer's x through ValueAt and sends a wxEVT_SLIDER command. DrawCustom then places the
 * knob at the matching x and records its rectangle.
 */
#include "skin/SkinSlider.h"

#include <wx/dc.h>

#include <algorithm>

wxIMPLEMENT_DYNAMIC_CLASS(wxSkinSlider, wxSkinWindow);

// Enter, leave and motion are taken before the group entry for all mouse
// events; the empty enter handler keeps the whole slider from ever taking
// its over look, which belongs to the knob.
wxBEGIN_EVENT_TABLE(wxSkinSlider, wxSkinWindow)
    EVT_ENTER_WINDOW(wxSkinSlider::OnEnterWindow)
    EVT_LEAVE_WINDOW(wxSkinSlider::OnLeaveWindow)
    EVT_MOTION(wxSkinSlider::OnMouse)
    EVT_MOUSE_EVENTS(wxSkinSlider::OnMouse)
wxEND_EVENT_TABLE()

wxSkinSlider::wxSkinSlider()
    : m_range(100)
    , m_value(0)
    , m_knobRect(0, 0, 0, 0)
    , m_knobHot(false)
    , m_leftDown(0)
{
}

// A range of at least 1 keeps the divisions in DrawCustom and ValueAt off zero.
wxSkinSlider::wxSkinSlider(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                           const wxString& name, int range, int value)
    : wxSkinWindow(parent, id, pos, size, name, SkinControlKind::Slider)
    , m_range(std::max(1, range))
    , m_value(std::max(0, value))
    , m_knobRect(0, 0, 0, 0)
    , m_knobHot(false)
    , m_leftDown(0)
{
}

wxSkinSlider::~wxSkinSlider() = default;

wxSize wxSkinSlider::DoGetBestSize() const
{
    // Without a track image the slider asks for 70 by 30 pixels.
    return m_imgNormal.IsOk() ? m_imgNormal.GetSize() : wxSize(70, 30);
}

void wxSkinSlider::DrawCustom(wxDC& dc)
{
    if (!m_imgPressed.IsOk())
        return;
    m_knobRect.width = m_imgPressed.GetWidth();
    m_knobRect.height = m_imgPressed.GetHeight();
    const int clientWidth = GetClientSize().x;
    // With a 200-pixel client, range 100 and value 50, the knob's left edge lands at x 100. A
    // value at or past the range would put it on or beyond the right edge, so the knob is pulled
    // back to end at that edge.
    int x = static_cast<int>(static_cast<double>(clientWidth) / m_range * m_value);
    if (x >= clientWidth)
        x = clientWidth - m_knobRect.width;
    m_knobRect.x = x;
    m_knobRect.y = 0;
    // The over image shows only while the knob is hot, that is during a drag. The pressed image
    // stands in when there is no over image.
    const wxImage& knob = m_knobHot && m_imgOver.IsOk() ? m_imgOver : m_imgPressed;
    dc.DrawBitmap(wxBitmap(knob), x, 0, false);
}

int wxSkinSlider::ValueAt(int x, int clientWidth) const
{
    const int knobWidth = m_imgPressed.IsOk() ? m_imgPressed.GetWidth() : 0;
    // With range 100, client width 200 and a 20-pixel knob, the limit is 90. A pointer at x 190
    // (value 95) then yields 90, so the knob still fits. A pointer left of the slider gives a
    // negative value, which becomes 0.
    const double limit = m_range - static_cast<double>(knobWidth) * m_range / clientWidth;
    const double value = static_cast<double>(m_range) / clientWidth * x;
    return std::max(0, static_cast<int>(std::min(value, limit)));
}

void wxSkinSlider::OnEnterWindow(wxMouseEvent&)
{
}

void wxSkinSlider::OnLeaveWindow(wxMouseEvent&)
{
    // Leaving drops the hot look but keeps the button flag, so a drag that comes back over the
    // slider before a release carries on.
    m_knobHot = false;
    if (HasCapture())
        ReleaseMouse();
    Refresh(true);
}

void wxSkinSlider::OnMouse(wxMouseEvent& event)
{
    if (event.LeftDown())
        m_leftDown = 1;
    else if (event.LeftUp())
        m_leftDown = 0;

    const int clientWidth = GetClientSize().x;
    // The width check keeps ValueAt from dividing by zero.
    if (m_leftDown == 1 && clientWidth > 0)
    {
        m_knobHot = true;
        m_value = ValueAt(event.GetX(), clientWidth);
        SendCommand(wxEVT_SLIDER, m_value);
    }
    else if (m_leftDown == 0)
    {
        m_knobHot = false;
        if (HasCapture())
            ReleaseMouse();
    }
    Refresh(true);
}
