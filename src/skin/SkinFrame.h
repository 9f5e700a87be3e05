#ifndef RAVELTO_SKIN_SKINFRAME_H
#define RAVELTO_SKIN_SKINFRAME_H

#include "skin/SkinFrameBase.h"

// A skinned frame of any size, composed from four corners, four edges and
// a body. The composition is redone at every size change and gives both the
// picture and the outline.
class wxSkinFrame : public wxSkinFrameBase
{
public:
    wxSkinFrame();
    virtual ~wxSkinFrame();

    virtual void OnPaint(wxPaintEvent& event);

    // Composes the frame image for that size. False, keeping the previous
    // image, when a border piece is missing.
    bool ComposeSkin(int width, int height);
    const wxImage& GetComposed() const { return m_composed; }

    // Installs the content sizer inside the border pieces (the frame takes
    // it). Needs all eight border pieces.
    void SetClientSizer(wxSizer* content);
    // Re-applies the border pieces' sizes to the installed spacers.
    void UpdateClientArea();

    // The pieces, written by the skin manager.
    void SetTop(const wxImage& image) { m_top = image; }
    void SetTopLeft(const wxImage& image) { m_topLeft = image; }
    void SetTopRight(const wxImage& image) { m_topRight = image; }
    void SetBottom(const wxImage& image) { m_bottom = image; }
    void SetBottomLeft(const wxImage& image) { m_bottomLeft = image; }
    void SetBottomRight(const wxImage& image) { m_bottomRight = image; }
    void SetLeft(const wxImage& image) { m_left = image; }
    void SetRight(const wxImage& image) { m_right = image; }
    void SetBody(const wxImage& image) { m_body = image; }
    // Only Top keeps a box at its distance from the right end of the top
    // edge when the frame is resized.
    void SetCloseBoxRelateTo(RelateTo anchor) { m_closeBoxRelateTo = anchor; }
    void SetMinimizeBoxRelateTo(RelateTo anchor) { m_minimizeBoxRelateTo = anchor; }

    // Where a title of that extent is drawn: centred in the title bar's
    // height, measured from the frame's top.
    wxPoint GetTitlePosition(const wxSize& extent) const override;

protected:
    void OnSize(wxSizeEvent& event);

    wxImage m_composed;
    wxImage m_top;
    wxImage m_topLeft;
    wxImage m_topRight;
    wxImage m_bottom;
    wxImage m_bottomLeft;
    wxImage m_bottomRight;
    wxImage m_left;
    wxImage m_right;
    wxImage m_body;
    int m_closeBoxX;
    RelateTo m_closeBoxRelateTo;
    int m_minimizeBoxX;
    RelateTo m_minimizeBoxRelateTo;

private:
    bool HasBorderPieces() const;
    // Keeps a box anchored to the top edge at its distance from the edge's
    // right end; the first call records where the skin put it.
    void ReanchorBox(wxWindow* box, RelateTo anchor, int& firstX, int topSpan);

    wxDECLARE_DYNAMIC_CLASS(wxSkinFrame);
    wxDECLARE_EVENT_TABLE();
};

#endif
