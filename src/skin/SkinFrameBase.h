#ifndef RAVELTO_SKIN_SKINFRAMEBASE_H
#define RAVELTO_SKIN_SKINFRAMEBASE_H

#include <wx/frame.h>
#include <wx/image.h>
#include <wx/menu.h>

#include <memory>

#include "skin/SkinRecords.h"

class wxDC;
class wxSizer;
class wxSkinButton;

// Base of the skinned top-level frames. The outline comes from a skin image,
// so the native caption and borders, lying outside it, are never seen; the
// frame draws its own title, is dragged by its title bar (or by its whole
// body when movable) and owns up to three skinned boxes that close, minimize
// and maximize it.
class wxSkinFrameBase : public wxFrame
{
public:
    wxSkinFrameBase(const wxString& title, const wxString& name);
    virtual ~wxSkinFrameBase();

    // Repaints too, since the title is drawn by the frame itself.
    void SetTitle(const wxString& title) override;

    using wxFrame::SetShape;
    // Makes the image's unmasked pixels the frame's outline. An alpha
    // channel is turned into a mask first, in the image itself, because a
    // region built from a bitmap knows only masks.
    bool SetShape(wxImage& form);

    // Each box is created on its first valid image, moved and resized to a
    // later one, and destroyed by an image that is not valid.
    void SetCloseBox(const wxImage& normal, const wxPoint& pos);
    void SetMinimizeBox(const wxImage& normal, const wxPoint& pos);
    void SetMaximizeBox(const wxImage& normal, const wxPoint& pos);
    wxSkinButton* GetCloseBox() const { return m_closeBox; }
    wxSkinButton* GetMinimizeBox() const { return m_minimizeBox; }
    wxSkinButton* GetMaximizeBox() const { return m_maximizeBox; }

    // The title bar, in client coordinates: where the title is drawn, where
    // a left press starts a drag and a right press opens the frame menu.
    void SetTitleBar(const wxRect& titleBar) { m_titleBar = titleBar; }
    const wxRect& GetTitleBar() const { return m_titleBar; }
    void SetTitlePlacement(TitlePlacement placement) { m_titlePlacement = placement; }
    TitlePlacement GetTitlePlacement() const { return m_titlePlacement; }
    // Movable: a left press anywhere on the frame starts a drag.
    void SetMovable(bool movable) { m_movable = movable; }
    bool IsMovable() const { return m_movable; }

    // Left edge of a title of that width inside the title bar.
    int GetTitleX(int textWidth) const;
    // Where a title of that extent is drawn; each frame kind has its own
    // height for it.
    virtual wxPoint GetTitlePosition(const wxSize& extent) const = 0;

    // The title-bar menu (Restore, Minimize, Maximize, Close), owned by the
    // caller. Building it is kept apart from acting on the choice so that
    // neither needs a popup that blocks.
    std::unique_ptr<wxMenu> CreateFrameMenu() const;
    // Acts on a choice of that menu as the frame's own handlers do.
    void ApplyFrameCommand(int id);

protected:
    // Wraps the content sizer in spacers that keep it inside the margins
    // and makes the result the frame's sizer. Takes the content sizer.
    void InstallClientSizer(wxSizer* content, int top, int left, int right, int bottom);
    // Gives the spacers of InstallClientSizer new margins.
    void UpdateClientMargins(int top, int left, int right, int bottom);
    // Draws the title in the frame's font and foreground colour.
    void DrawTitle(wxDC& dc) const;

    void OnEraseBackground(wxEraseEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnCloseFrame(wxCommandEvent& event);
    void OnIconizeFrame(wxCommandEvent& event);
    void OnMaximizeFrame(wxCommandEvent& event);
    void OnRestoreFrame(wxCommandEvent& event);

    TitlePlacement m_titlePlacement;
    wxRect m_titleBar;
    wxPoint m_lastMouse;
    wxSkinButton* m_closeBox;
    wxSkinButton* m_minimizeBox;
    wxSkinButton* m_maximizeBox;
    bool m_movable;
    wxPoint m_dragOffset;

private:
    void SetBox(wxSkinButton*& box, wxWindowID id, const wxImage& normal, const wxPoint& pos);

    wxDECLARE_ABSTRACT_CLASS(wxSkinFrameBase);
    wxDECLARE_EVENT_TABLE();
};

#endif
