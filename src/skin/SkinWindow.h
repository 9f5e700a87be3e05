#ifndef RAVELTO_SKIN_SKINWINDOW_H
#define RAVELTO_SKIN_SKINWINDOW_H

#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/region.h>
#include <wx/window.h>

#include "skin/SkinRecords.h"

class wxDC;

// Base of every skinned child control: a borderless window drawn entirely
// from one of four state images, outlined by the normal image's mask so that
// its masked pixels let the parent show through and receive the mouse.
class wxSkinWindow : public wxWindow
{
public:
    // Only for run-time creation: no native window, no default skin.
    wxSkinWindow();
    wxSkinWindow(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, const wxString& name,
                 SkinControlKind kind);
    virtual ~wxSkinWindow();

    // Draws what a control shows over its state image, at the end of every
    // paint.
    virtual void DrawCustom(wxDC& dc) = 0;

    // Makes the region (client coordinates) the window's outline; an empty
    // region makes the window rectangular again.
    bool SetShape(const wxRegion& region);
    // The bitmap's unmasked pixels become the outline.
    bool SetShape(const wxBitmap& bitmap);
    // The image's unmasked pixels (alpha 128 and above, for an image with an
    // alpha channel) become the outline.
    bool SetShape(const wxImage& image);

    // The image slots, written by the skin manager. Writing does not
    // repaint: the manager resizes and shows the control afterwards. The
    // normal image is what most controls measure their best size by.
    void SetNormalImage(const wxImage& image)
    {
        m_imgNormal = image;
        InvalidateBestSize();
    }
    void SetPressedImage(const wxImage& image) { m_imgPressed = image; }
    void SetOverImage(const wxImage& image) { m_imgOver = image; }
    void SetDisabledImage(const wxImage& image) { m_imgDisabled = image; }
    const wxImage& GetNormalImage() const { return m_imgNormal; }
    const wxImage& GetPressedImage() const { return m_imgPressed; }
    const wxImage& GetOverImage() const { return m_imgOver; }
    const wxImage& GetDisabledImage() const { return m_imgDisabled; }

    SkinControlKind GetKind() const { return m_kind; }
    bool IsHovered() const { return m_hover; }

protected:
    // A label as the control shows it: every "&" dropped, since skinned
    // controls draw no mnemonics.
    static wxString StripMnemonics(const wxString& label);
    // The check mark (the pressed slot's image) drawn over the state image
    // while checked, as check boxes and radio buttons show it.
    static void DrawCheckMark(wxDC& dc, const wxImage& mark, bool checked);
    // Sends a command synchronously to the control's own handler, so that
    // it propagates to its parents.
    void SendCommand(wxEventType type, int value);

    void OnEraseBackground(wxEraseEvent& event);
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnEnterWindow(wxMouseEvent& event);
    void OnLeaveWindow(wxMouseEvent& event);

    bool m_hover;
    wxImage m_imgNormal;
    wxImage m_imgPressed;
    wxImage m_imgOver;
    wxImage m_imgDisabled;
    SkinControlKind m_kind;

private:
    // The state image to paint now, or null when none is usable.
    const wxImage* ChooseStateImage() const;

    wxDECLARE_ABSTRACT_CLASS(wxSkinWindow);
    wxDECLARE_EVENT_TABLE();
};

#endif
