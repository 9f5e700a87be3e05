#ifndef RAVELTO_SKIN_SKINSIMPLEFRAME_H
#define RAVELTO_SKIN_SKINSIMPLEFRAME_H

#include "skin/SkinFrameBase.h"

// A skinned frame drawn from one body image of fixed size, which also gives
// its outline. Until a skin is applied it is a single black pixel.
class wxSkinSimpleFrame : public wxSkinFrameBase
{
public:
    wxSkinSimpleFrame(const wxString& title, const wxString& name = "wxSkinSimpleFrame");
    virtual ~wxSkinSimpleFrame();

    // Draws the body and the title; a subclass may replace the drawing.
    virtual void OnPaint(wxPaintEvent& event);

    // Scales the body to that size and takes the outline from it. Without a
    // body nothing changes.
    void SetSkinSize(int width, int height);

    // Installs the content sizer inside the client area (the frame takes
    // it). Needs a valid scaled body.
    void SetClientSizer(wxSizer* content);
    // Re-applies the client area and the scaled body to the installed
    // spacers, after either has changed.
    void UpdateClientArea();

    // Written by the skin manager. The body is shown only once scaled by
    // SetSkinSize; the client area counts in body pixels.
    void SetBody(const wxImage& body) { m_body = body; }
    void SetBodyScaled(const wxImage& body) { m_bodyScaled = body; }
    void SetClientArea(const wxRect& area) { m_clientArea = area; }
    const wxImage& GetBody() const { return m_body; }
    const wxImage& GetBodyScaled() const { return m_bodyScaled; }
    const wxRect& GetClientArea() const { return m_clientArea; }

    // Where a title of that extent is drawn: on the bottom of the title
    // bar, one pixel up.
    wxPoint GetTitlePosition(const wxSize& extent) const override;

protected:
    void OnSize(wxSizeEvent& event);

    wxImage m_bodyScaled;
    wxImage m_body;
    wxRect m_clientArea;

private:
    // Margins of the client area inside the scaled body.
    int RightMargin() const;
    int BottomMargin() const;

    wxDECLARE_CLASS(wxSkinSimpleFrame);
    wxDECLARE_EVENT_TABLE();
};

#endif
