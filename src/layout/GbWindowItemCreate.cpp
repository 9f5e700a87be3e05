/*
 * Builds the window of one layout item inside a parent while the builder realizes a layout.
 * CreateWindow either hands back the window placed in advance for a substitute item, after moving
 * it under the parent and out of any earlier sizer, or chooses an id, size and style from the
 * builder's registrations and lets MakeWindow construct the control of the item's kind. Panels
 * then get the sizer of their own sub-layout and notebooks get one page per child item. A window
 * or panel sizer that cannot be made marks the builder incomplete instead of stopping the build.
 */
#include "GbItems.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "GuiBuilder.h"

namespace
{
// Two-step creation, so that a window the toolkit cannot make is seen as
// none instead of a half-made object.
template <class Window, class... Args>
Window* Make(Args&&... args)
{
    auto* window = new Window;
    if (!window->Create(std::forward<Args>(args)...))
    {
        delete window;
        return nullptr;
    }
    return window;
}

// Style used unless a registered window supplies a nonzero one: panels get tab traversal without a
// border, a text control becomes multi-line only when the item asks for it, and every other kind
// gets 0.
long DefaultStyle(int kind, bool multiline)
{
    switch (kind)
    {
    case wxGbWindowItem::Panel: return wxTAB_TRAVERSAL | wxNO_BORDER;
    case wxGbWindowItem::TextCtrl: return multiline ? wxTE_MULTILINE : 0;
    default: return 0;
    }
}
} // namespace

wxWindow* wxGbWindowItem::CreateWindow(wxGuiBuilder& builder, wxWindow* parent)
{
    if (m_kind == Substitute)
    {
        if (!m_window)
            return nullptr;
        if (m_window->GetParent() != parent)
            m_window->Reparent(parent);
        // Placed by an earlier layout of the same frame: the toolkit refuses
        // a window that another sizer still holds.
        if (wxSizer* earlier = m_window->GetContainingSizer())
            earlier->Detach(m_window);
        return m_window;
    }

    // The id comes from the item itself, else from a registered window with the same label, else
    // from the builder's counter, which yields wxID_ANY while that counter is -1.
    int id = m_id;
    if (id == -1)
        id = builder.FindRegisteredId(m_label);
    if (id == -1)
        id = builder.NextWindowId();

    wxSize size = wxDefaultSize;
    long style = DefaultStyle(m_kind, m_multiline);
    if (const wxGbRegWindowBase* registered = builder.FindRegistered(m_label))
    {
        size = registered->m_size;
        // A registered style replaces the default as a whole, so a multi-line text item gets
        // wxTE_MULTILINE put back and wxTE_PROCESS_ENTER removed; a registered style of 0 keeps
        // the default.
        if (registered->m_style != 0)
        {
            style = registered->m_style;
            if (m_kind == TextCtrl && m_multiline)
                style = (style | wxTE_MULTILINE) & ~long(wxTE_PROCESS_ENTER);
        }
    }

    wxWindow* window = MakeWindow(parent, id, size, style);
    if (!window)
    {
        builder.SetIncomplete();
        return nullptr;
    }
    // A panel whose sizer cannot be made is still kept and returned, only flagged incomplete.
    if (m_kind == Panel && !FillPanel(builder, window))
        builder.SetIncomplete();
    if (m_kind == Notebook)
        FillNotebook(builder, window);
    m_window = window;
    return window;
}

wxWindow* wxGbWindowItem::MakeWindow(wxWindow* parent, int id, const wxSize& size, long style)
{
    const wxPoint pos = wxDefaultPosition;
    switch (m_kind)
    {
    case Panel: return Make<wxPanel>(parent, id, pos, size, style, "panel");
    case Notebook: return Make<wxNotebook>(parent, id, pos, size, style, "notebook");
    case Button: return Make<wxButton>(parent, id, m_text, pos, size, style, wxDefaultValidator, "button");
    case RadioButton:
    {
        // The checked state can only be set once Create has succeeded.
        auto* radio = Make<wxRadioButton>(parent, id, m_text, pos, size, style, wxDefaultValidator, "radioButton");
        if (radio)
            radio->SetValue(m_checked);
        return radio;
    }
    case TextCtrl: return Make<wxTextCtrl>(parent, id, m_text, pos, size, style, wxDefaultValidator, "text");
    case CheckBox:
    {
        auto* check = Make<wxCheckBox>(parent, id, m_text, pos, size, style, wxDefaultValidator, "check");
        if (check)
            check->SetValue(m_checked);
        return check;
    }
    case StaticText: return Make<wxStaticText>(parent, id, m_text, pos, size, style, "staticText");
    case HorizontalLine:
    case VerticalLine:
        // Lines keep their own size and orientation whatever is registered.
        return Make<wxStaticLine>(parent, id, pos, wxDefaultSize,
                                  m_kind == HorizontalLine ? wxLI_HORIZONTAL : wxLI_VERTICAL, "staticLine");
    default: return nullptr;
    }
}

bool wxGbWindowItem::FillPanel(wxGuiBuilder& builder, wxWindow* panel)
{
    // A panel without a layout of its own stays empty and counts as success.
    if (!m_sizerItem)
        return true;
    wxSizer* sizer = m_sizerItem->CreateSizer(builder, panel);
    if (!sizer)
        return false;
    // Passing true deletes any sizer the panel held before.
    panel->SetSizer(sizer, true);
    return true;
}

void wxGbWindowItem::FillNotebook(wxGuiBuilder& builder, wxWindow* notebook)
{
    auto* book = static_cast<wxNotebook*>(notebook);
    for (const auto& page : m_pages)
    {
        // Pages are added in order without selecting them; the first page that cannot be made ends
        // the loop, so the pages after it are dropped too, with no report from here.
        wxWindow* made = page->CreateWindow(builder, book);
        if (!made)
            break;
        book->AddPage(made, page->m_text, false);
    }
}
