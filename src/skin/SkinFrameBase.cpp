/*
 * Provides the shared base for skinned frames. It is a shaped wxFrame whose close, minimize and
 * maximize boxes are wxSkinButton children carrying the standard frame IDs. Their button events,
 * and the right-click title-bar menu, go to the same handlers as menu commands. A left press in
 * the title bar, or anywhere when movable, captures the mouse; motion records the pointer, and the
 * release moves the frame once. The content sizer sits between four spacers whose positions
 * UpdateClientMargins relies on.
 */
#include "skin/SkinFrameBase.h"

#include <wx/dc.h>
#include <wx/menu.h>
#include <wx/sizer.h>

#include "platform/WindowShape.h"
#include "skin/SkinButton.h"

wxIMPLEMENT_ABSTRACT_CLASS(wxSkinFrameBase, wxFrame);

wxBEGIN_EVENT_TABLE(wxSkinFrameBase, wxFrame)
    EVT_ERASE_BACKGROUND(wxSkinFrameBase::OnEraseBackground)
    EVT_LEFT_DOWN(wxSkinFrameBase::OnLeftDown)
    EVT_RIGHT_DOWN(wxSkinFrameBase::OnRightDown)
    EVT_LEFT_UP(wxSkinFrameBase::OnLeftUp)
    EVT_MOTION(wxSkinFrameBase::OnMotion)
    EVT_MOUSE_CAPTURE_LOST(wxSkinFrameBase::OnCaptureLost)
    EVT_MENU(wxID_CLOSE_FRAME, wxSkinFrameBase::OnCloseFrame)
    EVT_MENU(wxID_ICONIZE_FRAME, wxSkinFrameBase::OnIconizeFrame)
    EVT_MENU(wxID_MAXIMIZE_FRAME, wxSkinFrameBase::OnMaximizeFrame)
    EVT_MENU(wxID_RESTORE_FRAME, wxSkinFrameBase::OnRestoreFrame)
    EVT_BUTTON(wxID_CLOSE_FRAME, wxSkinFrameBase::OnCloseFrame)
    EVT_BUTTON(wxID_ICONIZE_FRAME, wxSkinFrameBase::OnIconizeFrame)
    EVT_BUTTON(wxID_MAXIMIZE_FRAME, wxSkinFrameBase::OnMaximizeFrame)
wxEND_EVENT_TABLE()

namespace
{
// The native caption and borders stay outside the skin's outline; the
// shaped flag is what lets the outline be set at all.
const long SkinFrameStyle = wxDEFAULT_FRAME_STYLE | wxBORDER_SIMPLE | wxFRAME_SHAPED;
} // namespace

// Until a skin sets them, the frame is not movable and its title bar is empty. So neither dragging
// nor the right-click menu is possible yet.
wxSkinFrameBase::wxSkinFrameBase(const wxString& title, const wxString& name)
    : wxFrame(nullptr, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, SkinFrameStyle, name)
    , m_titlePlacement(TitlePlacement::Left)
    , m_titleBar(0, 0, 0, 0)
    , m_lastMouse(0, 0)
    , m_closeBox(nullptr)
    , m_minimizeBox(nullptr)
    , m_maximizeBox(nullptr)
    , m_movable(false)
    , m_dragOffset(0, 0)
{
}

wxSkinFrameBase::~wxSkinFrameBase()
{
    // The boxes are children: the toolkit destroys them with the frame.
    m_closeBox = nullptr;
    m_minimizeBox = nullptr;
    m_maximizeBox = nullptr;
}

void wxSkinFrameBase::SetTitle(const wxString& title)
{
    wxFrame::SetTitle(title);
    Refresh(true);
}

// The image is changed in place. With alpha and no mask, pixels with alpha below 128 become masked
// before ImageRegion reads it.
bool wxSkinFrameBase::SetShape(wxImage& form)
{
    if (!form.IsOk())
        return false;
    if (form.HasAlpha() && !form.HasMask())
        form.ConvertAlphaToMask(128);
    return wxFrame::SetShape(ImageRegion(form));
}

void wxSkinFrameBase::SetCloseBox(const wxImage& normal, const wxPoint& pos)
{
    SetBox(m_closeBox, wxID_CLOSE_FRAME, normal, pos);
}

void wxSkinFrameBase::SetMinimizeBox(const wxImage& normal, const wxPoint& pos)
{
    SetBox(m_minimizeBox, wxID_ICONIZE_FRAME, normal, pos);
}

void wxSkinFrameBase::SetMaximizeBox(const wxImage& normal, const wxPoint& pos)
{
    SetBox(m_maximizeBox, wxID_MAXIMIZE_FRAME, normal, pos);
}

// A normal image that fails to load destroys any existing box. Otherwise the box is created, or
// moved, at the image's size. Its ID is the frame command, which routes its clicks to the
// EVT_BUTTON entries.
void wxSkinFrameBase::SetBox(wxSkinButton*& box, wxWindowID id, const wxImage& normal, const wxPoint& pos)
{
    if (!normal.IsOk())
    {
        if (box)
            box->Destroy();
        box = nullptr;
        return;
    }
    const wxSize size(normal.GetWidth(), normal.GetHeight());
    if (!box)
    {
        box = new wxSkinButton(this, id, wxEmptyString, pos, size, "wxSkinButton");
    }
    else
    {
        box->Move(pos);
        box->SetSize(size);
    }
    box->SetNormalImage(normal);
}

int wxSkinFrameBase::GetTitleX(int textWidth) const
{
    switch (m_titlePlacement)
    {
    // For example, a title bar at x 20 and 200 wide with a 60 pixel text gives 90 for Middle and
    // 159 for Right.
    case TitlePlacement::Middle: return m_titleBar.x + m_titleBar.width / 2 - textWidth / 2;
    case TitlePlacement::Right: return m_titleBar.x + m_titleBar.width - textWidth - 1;
    case TitlePlacement::Left: break;
    }
    // Left, and any value the switch does not name, starts one pixel into the title bar.
    return m_titleBar.x + 1;
}

void wxSkinFrameBase::DrawTitle(wxDC& dc) const
{
    dc.SetTextForeground(GetForegroundColour());
    dc.SetFont(GetFont());
    const wxString title = GetTitle();
    // The position comes from the derived frame's GetTitlePosition.
    dc.DrawText(title, GetTitlePosition(dc.GetTextExtent(title)));
}

std::unique_ptr<wxMenu> wxSkinFrameBase::CreateFrameMenu() const
{
    auto menu = std::make_unique<wxMenu>();
    menu->Append(wxID_RESTORE_FRAME, "Restore");
    menu->Append(wxID_ICONIZE_FRAME, "Minimize");
    menu->Append(wxID_MAXIMIZE_FRAME, "Maximize");
    menu->AppendSeparator();
    menu->Append(wxID_CLOSE_FRAME, "Close");
    return menu;
}

// The command is sent as a menu event through this window. That reaches the EVT_MENU entries,
// including Restore, which has no box.
void wxSkinFrameBase::ApplyFrameCommand(int id)
{
    wxCommandEvent command(wxEVT_MENU, id);
    command.SetEventObject(this);
    ProcessWindowEvent(command);
}

void wxSkinFrameBase::InstallClientSizer(wxSizer* content, int top, int left, int right, int bottom)
{
    // Square spacers: along a box sizer only the one dimension counts.
    auto* outer = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    // Item order matters. The outer sizer holds the top spacer at 0, the row at 1 and the bottom
    // spacer at 2. The row holds the left spacer at 0, the content at 1 and the right spacer at 2.
    // UpdateClientMargins reads these indices.
    outer->Add(top, top);
    row->Add(left, left);
    row->Add(content, 1, wxEXPAND);
    row->Add(right, right);
    outer->Add(row, 1, wxEXPAND);
    outer->Add(bottom, bottom);
    SetSizer(outer);
    Layout();
}

namespace
{
void SetSpacerItem(wxSizer* sizer, size_t index, int margin)
{
    wxSizerItem* item = sizer->GetItem(index);
    // Only spacer items are changed, so a sizer laid out differently is left untouched.
    if (item && item->IsSpacer())
        item->SetMinSize(margin, margin);
}
} // namespace

void wxSkinFrameBase::UpdateClientMargins(int top, int left, int right, int bottom)
{
    wxSizer* outer = GetSizer();
    if (!outer)
        return;
    SetSpacerItem(outer, 0, top);
    wxSizerItem* rowItem = outer->GetItem(1);
    if (rowItem && rowItem->IsSizer())
    {
        SetSpacerItem(rowItem->GetSizer(), 0, left);
        SetSpacerItem(rowItem->GetSizer(), 2, right);
    }
    SetSpacerItem(outer, 2, bottom);
    Layout();
}

// Erasing nothing leaves the whole background to the paint handlers.
void wxSkinFrameBase::OnEraseBackground(wxEraseEvent&)
{
}

void wxSkinFrameBase::OnLeftDown(wxMouseEvent& event)
{
    const wxPoint pos = event.GetPosition();
    // A press outside the title bar on an unmovable frame starts no drag and takes no capture.
    if (!m_movable && !m_titleBar.Contains(pos))
        return;
    if (!HasCapture())
        CaptureMouse();
    const wxPoint screen = ClientToScreen(pos);
    // A release with no motion in between must leave the frame where it is.
    m_lastMouse = screen;
    // For example, a press at screen (500, 300) on a frame at (400, 250) gives an offset of (100,
    // 50).
    m_dragOffset = screen - GetPosition();
}

void wxSkinFrameBase::OnMotion(wxMouseEvent& event)
{
    // Every motion is recorded, even without capture. The frame itself moves only at the release.
    m_lastMouse = ClientToScreen(event.GetPosition());
}

void wxSkinFrameBase::OnLeftUp(wxMouseEvent&)
{
    if (!HasCapture())
        return;
    // The frame jumps once, to the last recorded pointer position minus the offset.
    Move(m_lastMouse - m_dragOffset);
    ReleaseMouse();
}

// Without capture, the next left release returns early, so the frame does not move.
void wxSkinFrameBase::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    // Another window took the mouse: the drag ends where it is.
}

void wxSkinFrameBase::OnRightDown(wxMouseEvent& event)
{
    const wxPoint pos = event.GetPosition();
    if (!m_titleBar.Contains(pos))
        return;
    std::unique_ptr<wxMenu> menu = CreateFrameMenu();
    // The menu pops up at the click. Dismissing it gives wxID_NONE, and no command is sent.
    const int id = GetPopupMenuSelectionFromUser(*menu, pos);
    if (id != wxID_NONE)
        ApplyFrameCommand(id);
}

void wxSkinFrameBase::OnCloseFrame(wxCommandEvent&)
{
    // With false, close handlers may veto the close.
    Close(false);
}

void wxSkinFrameBase::OnIconizeFrame(wxCommandEvent&)
{
    Iconize(true);
}

void wxSkinFrameBase::OnMaximizeFrame(wxCommandEvent&)
{
    // This toggles between maximized and normal.
    Maximize(!IsMaximized());
}

void wxSkinFrameBase::OnRestoreFrame(wxCommandEvent&)
{
    Restore();
}
