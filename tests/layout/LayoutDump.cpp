/*
 * Writes a parsed item tree as a single line, in the format described in LayoutDump.h. DumpTree
 * tests the item's dynamic type and hands it to DumpSizer or DumpWindow. Each of those starts with
 * Common (kind, flags, label, text) and then adds its own fields. A sizer's children and a
 * notebook's pages go through Braced, which calls DumpTree again, so the recursion follows the
 * tree. Kind names are taken by index from two tables, so every kind value has to fall inside its
 * table.
 */
#include "LayoutDump.h"

#include "layout/GbItems.h"

namespace
{
// Indexed directly by the sizer kind's value, so the order has to follow that enumeration.
const char* const SizerKinds[] = {"hbox", "vbox", "flex", "hstatic", "vstatic", "grid", "unknown"};
// Indexed by the window kind plus one, so a kind value of -1 prints as "none".
const char* const WindowKinds[] = {"none",     "sub",   "panel", "notebook", "button", "radio",
                                   "textctrl", "check", "hline", "vline",    "text",   "spacer"};

wxString Common(const char* kind, const wxGbBaseItem& item)
{
    // For example "[f1/5/0]" is flags 0xF1, border 5 and proportion 0, which are the defaults seen
    // throughout ParseTest.
    wxString out = wxString::Format("%s[%x/%d/%d]", kind, item.m_flags.GetFlags(), item.m_flags.GetBorderInPixels(),
                                    item.m_flags.GetProportion());
    if (!item.m_label.empty())
        out += ":" + item.m_label;
    if (!item.m_text.empty())
    {
        wxString text = item.m_text;
        // Line breaks are escaped so the dump stays on one line; a multi-line control's "a" and
        // "b" print as 'a\nb'.
        text.Replace("\n", "\\n");
        out += "'" + text + "'";
    }
    return out;
}

template <class List>
wxString Braced(const List& items)
{
    wxString out = "{";
    for (const auto& item : items)
        out += (out.length() > 1 ? " " : "") + DumpTree(*item);
    return out + "}";
}

wxString DumpSizer(const wxGbSizerItem& sizer)
{
    wxString out = Common(SizerKinds[sizer.m_kind], sizer);
    // Only the two grid kinds print their rows and columns.
    if (sizer.m_kind == wxGbSizerItem::Grid || sizer.m_kind == wxGbSizerItem::FlexGrid)
        out += wxString::Format("(%d,%d)", sizer.m_rows, sizer.m_columns);
    for (const wxGbGrowable& growable : sizer.m_growables)
        out += wxString::Format(" %c%d:%d", growable.column ? 'c' : 'r', growable.index, growable.proportion);
    return out + Braced(sizer.m_children);
}

wxString DumpWindow(const wxGbWindowItem& window)
{
    wxString out = Common(WindowKinds[window.m_kind + 1], window);
    // The number is printed only for substitutes.
    if (window.m_kind == wxGbWindowItem::Substitute)
        out += wxString::Format("#%d", window.m_number);
    // An id of -1 means no id and is left out.
    if (window.m_id != -1)
        out += wxString::Format(" id=%d", window.m_id);
    if (window.m_checked)
        out += " checked";
    if (window.m_multiline)
        out += " multi";
    if (window.m_kind == wxGbWindowItem::Spacer)
        out += wxString::Format(" %dx%d", window.m_spacerSize.x, window.m_spacerSize.y);
    // A panel's sizer follows "=".
    if (window.m_sizerItem)
        out += "=" + DumpSizer(*window.m_sizerItem);
    if (window.m_kind == wxGbWindowItem::Notebook)
        out += Braced(window.m_pages);
    return out;
}
} // namespace

wxString DumpTree(const wxGbBaseItem& item)
{
    // Any item that is not a sizer is cast to a window item, so these must be the only two kinds
    // of item in a tree.
    if (const auto* sizer = dynamic_cast<const wxGbSizerItem*>(&item))
        return DumpSizer(*sizer);
    return DumpWindow(static_cast<const wxGbWindowItem&>(item));
}
