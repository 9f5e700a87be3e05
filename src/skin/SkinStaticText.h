#ifndef RAVELTO_SKIN_SKINSTATICTEXT_H
#define RAVELTO_SKIN_SKINSTATICTEXT_H

#include "skin/SkinWindow.h"

class wxMemoryDC;

// A label that renders its text into its own normal image and takes the
// glyphs as its outline, so that the window behind shows between the
// letters. Always exactly as large as its rendered text.
class wxSkinStaticText : public wxSkinWindow
{
public:
    wxSkinStaticText(wxWindow* parent, const wxString& label, const wxPoint& pos = wxDefaultPosition,
                     const wxString& name = "wxSkinStaticText");
    virtual ~wxSkinStaticText();

    // Renders the text anew, outlines the window by it and resizes the
    // window to it, keeping its position.
    virtual void SetLabel(const wxString& label) override;
    // The text is already in the normal image.
    virtual void DrawCustom(wxDC& dc) override;

protected:
    virtual wxSize DoGetBestSize() const override;

private:
    void OnResize(wxSizeEvent& event);
    // The label drawn in the foreground colour on a background of its own.
    wxImage RenderText(wxMemoryDC& dc, const wxString& label, const wxSize& extent, const wxColour& background) const;

    wxDECLARE_CLASS(wxSkinStaticText);
};

#endif
