#include "skin/SkinWindow.h"

#include <wx/dcbuffer.h>

#include "platform/WindowShape.h"
#include "skin/SkinManager.h"

wxIMPLEMENT_ABSTRACT_CLASS(wxSkinWindow, wxWindow);

wxBEGIN_EVENT_TABLE(wxSkinWindow, wxWindow)
    EVT_ERASE_BACKGROUND(wxSkinWindow::OnEraseBackground)
    EVT_PAINT(wxSkinWindow::OnPaint)
    EVT_SIZE(wxSkinWindow::OnSize)
    EVT_ENTER_WINDOW(wxSkinWindow::OnEnterWindow)
    EVT_LEAVE_WINDOW(wxSkinWindow::OnLeaveWindow)
wxEND_EVENT_TABLE()

wxSkinWindow::wxSkinWindow()
    : m_hover(false)
    , m_kind(SkinControlKind::Button)
{
}

wxSkinWindow::wxSkinWindow(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                           const wxString& name, SkinControlKind kind)
    : wxWindow(parent, id, pos, size, wxBORDER_NONE, name)
    , m_hover(false)
    , m_kind(kind)
{
    // Everything is painted by the paint handler; nothing is erased first.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SkinManager::Get()->ApplyDefaultSkin(this);
}

wxSkinWindow::~wxSkinWindow() = default;

bool wxSkinWindow::SetShape(const wxRegion& region)
{
    return SetChildWindowShape(this, region);
}

bool wxSkinWindow::SetShape(const wxBitmap& bitmap)
{
    // The region of a bitmap without a mask is its whole rectangle.
    return SetShape(wxRegion(bitmap));
}

bool wxSkinWindow::SetShape(const wxImage& image)
{
    if (!image.HasAlpha())
        return SetShape(ImageRegion(image));
    wxImage shape = image;
    shape.ConvertAlphaToMask(128);
    return SetShape(ImageRegion(shape));
}

wxString wxSkinWindow::StripMnemonics(const wxString& label)
{
    wxString shown = label;
    shown.Replace("&", "");
    return shown;
}

void wxSkinWindow::DrawCheckMark(wxDC& dc, const wxImage& mark, bool checked)
{
    if (checked && mark.IsOk())
        dc.DrawBitmap(wxBitmap(mark), 0, 0, true);
}

void wxSkinWindow::SendCommand(wxEventType type, int value)
{
    wxCommandEvent command(type, GetId());
    command.SetEventObject(this);
    command.SetInt(value);
    GetEventHandler()->ProcessEvent(command);
}

const wxImage* wxSkinWindow::ChooseStateImage() const
{
    // The over image wins even for a disabled window while the mouse is on it.
    if (m_hover && m_imgOver.IsOk())
        return &m_imgOver;
    if (IsEnabled() && m_imgNormal.IsOk())
        return &m_imgNormal;
    if (m_imgDisabled.IsOk())
        return &m_imgDisabled;
    return nullptr;
}

void wxSkinWindow::OnEraseBackground(wxEraseEvent&)
{
    // Never erased: the paint covers everything the outline lets show.
}

void wxSkinWindow::OnPaint(wxPaintEvent&)
{
    // The toolkit buffers painting itself where it can; an extra buffer
    // of our own never reached the screen of an outlined window.
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetSize();
    const wxImage* image = ChooseStateImage();
    if (image && size.x > 0 && size.y > 0)
        dc.DrawBitmap(wxBitmap(image->Scale(size.x, size.y)), 0, 0, true);
    DrawCustom(dc);
}

void wxSkinWindow::OnSize(wxSizeEvent&)
{
    if (!m_imgNormal.IsOk())
        return;
    const wxSize size = GetSize();
    if (size.x < 1 || size.y < 1)
        return;
    // Read from the mask alone, as a bitmap of the image would give it: an
    // alpha channel of its own does not cut the outline here.
    SetShape(ImageRegion(m_imgNormal.Scale(size.x + 1, size.y + 1)));
}

void wxSkinWindow::OnEnterWindow(wxMouseEvent&)
{
    m_hover = true;
    if (m_imgOver.IsOk())
        Refresh(true);
}

void wxSkinWindow::OnLeaveWindow(wxMouseEvent&)
{
    m_hover = false;
    if (HasCapture())
        ReleaseMouse();
    Refresh(true);
}
