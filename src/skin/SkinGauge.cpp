#include "skin/SkinGauge.h"

#include <wx/dc.h>

#include <cmath>

wxIMPLEMENT_DYNAMIC_CLASS(wxSkinGauge, wxSkinWindow);

wxBEGIN_EVENT_TABLE(wxSkinGauge, wxSkinWindow)
wxEND_EVENT_TABLE()

wxSkinGauge::wxSkinGauge(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, const wxString& name)
    : wxSkinWindow(parent, id, pos, size, name, SkinControlKind::Gauge)
    , m_range(100)
    , m_value(0)
{
}

wxSkinGauge::~wxSkinGauge() = default;

void wxSkinGauge::SetValue(int value)
{
    m_value = value;
    Refresh(true);
}

wxSize wxSkinGauge::DoGetBestSize() const
{
    return m_imgNormal.IsOk() ? m_imgNormal.GetSize() : wxSize(70, 30);
}

void wxSkinGauge::DrawCustom(wxDC& dc)
{
    if (!m_imgPressed.IsOk())
        return;
    const wxSize size = GetSize();
    // Division first, then the extra pixel, rounded to single precision: the
    // widths the skins were drawn for.
    const float width = static_cast<float>(static_cast<double>(size.x) / m_range * m_value + 1.0);
    // A range of 0 gives no width at all; such a bar has no fill.
    if (!std::isfinite(width) || width < 1.0f || size.x < 1 || size.y < 1)
        return;
    // The fill never reaches past the gauge: a value far beyond the range
    // would otherwise make an image that many times wider than the window.
    const int fillWidth = width >= static_cast<float>(size.x) ? size.x : static_cast<int>(width);
    dc.DrawBitmap(wxBitmap(m_imgPressed.Scale(fillWidth, size.y)), 0, 0, false);
}
