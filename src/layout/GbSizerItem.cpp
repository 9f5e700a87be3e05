/*
 * Parses one sizer: a letter H, V, F or G in any case, then a quoted label for box sizers or a
 * size in parentheses for grids, then items in braces, then the sizer's own flags. Directives
 * starting with % change the default flags within this sizer, and each child starts from the
 * defaults that are current when it is read. Every stage saves the position and restores it on
 * failure, so messages pile up from the innermost construct outwards and the buffer goes back to
 * where the sizer began.
 */
#include "GbItems.h"

#include "GbFlags.h"
#include "GbParseBuffer.h"

bool wxGbSizerItem::Verify(const wxGbBaseItem* other) const
{
    if (!wxGbBaseItem::Verify(other))
        return false;
    // Only the self-check reports a missing kind; comparing two items adds nothing beyond the base
    // check.
    if (!other && m_kind == Unknown)
    {
        wxGbLogError("No sizer type specified!");
        return false;
    }
    return true;
}

void wxGbSizerItem::Collect(std::vector<wxGbBaseItem*>& list)
{
    list.push_back(this);
    for (const auto& child : m_children)
        child->Collect(list);
}

int wxGbSizerItem::ParseSizer(wxGbParseBuffer& buffer)
{
    buffer.SkipBlanks();
    buffer.SavePosition();
    bool read = false;
    // LeaveLevel runs whether or not EnterLevel succeeded, which keeps the depth count balanced.
    if (buffer.EnterLevel())
        read = ParseBody(buffer);
    else
        wxGbLogError(buffer, wxString::Format("Sizers nested deeper than %i levels", wxGbParseBuffer::MaxDepth));
    buffer.LeaveLevel();
    if (!read)
    {
        buffer.RestorePosition();
        wxGbLogError(buffer, "Unknown type of sizer found!");
        return -1;
    }
    buffer.CommitPosition();
    buffer.SkipBlanks();
    return buffer.GetIndex();
}

bool wxGbSizerItem::ParseBody(wxGbParseBuffer& buffer)
{
    // A quote right after H or V makes a static box sizer, as in V'Options'{...}. After F or G the
    // quote is left for the grid size check, which then fails.
    const bool quoted = buffer.Peek(1) == '\'';
    wxChar letter = buffer.Peek();
    if (letter >= 'a' && letter <= 'z')
        letter = letter - 'a' + 'A';
    switch (letter)
    {
    case 'H': m_kind = quoted ? HorizontalStaticBox : HorizontalBox; break;
    case 'V': m_kind = quoted ? VerticalStaticBox : VerticalBox; break;
    case 'F': m_kind = FlexGrid; break;
    case 'G': m_kind = Grid; break;
    default: return false;
    }
    buffer.Advance();

    if (m_kind == HorizontalStaticBox || m_kind == VerticalStaticBox)
    {
        if (!buffer.ReadQuoted(m_text))
        {
            wxGbLogError(buffer, "Error parsing label of static box sizer");
            return false;
        }
    }
    else if ((m_kind == FlexGrid || m_kind == Grid) && !ParseGridSize(buffer))
        return false;
    return ParseItemsInBraces(buffer);
}

bool wxGbSizerItem::ParseGridSize(wxGbParseBuffer& buffer)
{
    buffer.SavePosition();
    if (!ReadGridSize(buffer))
    {
        buffer.RestorePosition();
        wxGbLogError(buffer, "Invalid or missing row / columns size for wx(flex)GridSizer");
        return false;
    }
    buffer.CommitPosition();
    return true;
}

bool wxGbSizerItem::ReadGridSize(wxGbParseBuffer& buffer)
{
    if (buffer.Peek() != '(')
        return false;
    const char* tooMany = "Row / column count above %i for wx(flex)GridSizer";
    buffer.Advance();
    // A missing number leaves the count at 0, and the bound is checked only for a number that was
    // read. For example, (0,3) and (,3) both give 3 columns, while () fails below.
    if (buffer.ReadInteger(m_rows) && !wxGbWithinBound(buffer, m_rows, wxGbMaxGridLines, tooMany))
        return false;
    if (buffer.Peek() == ',')
    {
        buffer.Advance();
        if (buffer.ReadInteger(m_columns) && !wxGbWithinBound(buffer, m_columns, wxGbMaxGridLines, tooMany))
            return false;
    }
    // Only flex grids accept growable entries; on a plain grid they make the closing parenthesis
    // check fail.
    if (m_kind == FlexGrid && !ReadGrowables(buffer))
        return false;
    if (buffer.Peek() != ')')
        return false;
    buffer.Advance();
    return m_rows != 0 || m_columns != 0;
}

bool wxGbSizerItem::ReadGrowables(wxGbParseBuffer& buffer)
{
    // Reads entries such as c1:2 or r0,1 (lowercase letters only) until the next non-blank is
    // neither letter; F(2,3 c1:1) makes column 1 grow with proportion 1. The blanks before
    // something that is not an entry are left unread.
    for (;;)
    {
        buffer.SavePosition();
        buffer.SkipBlanks();
        const wxChar which = buffer.Peek();
        if (which != 'r' && which != 'c')
        {
            buffer.RestorePosition();
            return true;
        }
        buffer.Advance();
        int index = 0;
        if (!buffer.ReadInteger(index))
        {
            buffer.RestorePosition();
            return false;
        }
        const wxChar separator = buffer.Peek();
        if (separator != ',' && separator != ':')
        {
            // An index without proportion ends the list and is dropped.
            buffer.CommitPosition();
            return true;
        }
        buffer.Advance();
        int proportion = 0;
        if (!buffer.ReadInteger(proportion) ||
            !wxGbWithinBound(buffer, proportion, wxGbMaxProportion, "Proportion above %i!"))
        {
            buffer.RestorePosition();
            return false;
        }
        buffer.CommitPosition();
        // The index is not bounded here; AddGrowables passes over indexes outside the grid.
        m_growables.push_back({which == 'c', index, proportion});
    }
}

bool wxGbSizerItem::ParseItemsInBraces(wxGbParseBuffer& buffer)
{
    // The brace must follow the letter, label or size with no blanks between.
    if (buffer.Peek() != '{')
    {
        wxGbLogError(buffer, "Expected begin sizer element '{'");
        return false;
    }
    buffer.Advance();
    buffer.SavePosition();
    bool read = ParseItems(buffer);
    if (read)
    {
        // Consumes the closing brace on which ParseItems stopped.
        buffer.Advance();
        // The sizer's own flags start from its sizer defaults as the
        // directives inside it left them.
        m_flags = m_sizerDefaults;
        read = wxGbReadFlags(buffer, m_flags, m_label);
    }
    if (!read)
    {
        buffer.RestorePosition();
        wxGbLogError(buffer, "Error parsing sizer contents");
        return false;
    }
    buffer.CommitPosition();
    return true;
}

bool wxGbSizerItem::ParseItems(wxGbParseBuffer& buffer)
{
    for (;;)
    {
        buffer.SkipBlanks();
        if (buffer.Peek() == '%')
        {
            if (!ParseDirective(buffer))
                return false;
            buffer.SkipBlanks();
        }
        if (buffer.AtEnd())
        {
            wxGbLogError(buffer, "Reached premature EOF (no sizer end found)");
            return false;
        }
        const wxChar next = buffer.Peek();
        if (next == '}')
            return true;
        if (!ParseChild(buffer, next))
            return false;
    }
}

bool wxGbSizerItem::IsFull() const
{
    // Only a grid with both counts given has a fixed number of cells; the
    // product of two bounded counts fits a long long.
    if ((m_kind != Grid && m_kind != FlexGrid) || m_rows <= 0 || m_columns <= 0)
        return false;
    return static_cast<long long>(m_children.size()) >= static_cast<long long>(m_rows) * m_columns;
}

bool wxGbSizerItem::ParseChild(wxGbParseBuffer& buffer, wxChar first)
{
    // Checked before each child, so G(2,2) takes four items and refuses a fifth.
    if (IsFull())
    {
        wxGbLogError(buffer, wxString::Format("Too many items for wx(flex)GridSizer of %i x %i", m_rows, m_columns));
        return false;
    }
    // These characters open window items: $ a substitute, ' static text, # a panel, [ a button,
    // check box or text control, ( a radio button, < a line or spacer, and T a notebook.
    if (wxString("$'#[(<T").Find(first) != wxNOT_FOUND)
    {
        auto item = std::make_unique<wxGbWindowItem>(this, m_windowDefaults, m_sizerDefaults);
        if (item->ParseWindow(buffer) < 0)
        {
            wxGbLogError(buffer, "Unable to parse window item");
            return false;
        }
        // A child joins the list only after it has parsed in full, so a failed one is discarded.
        m_children.push_back(std::move(item));
        return true;
    }
    if (wxGbIsSizerLetter(first))
    {
        auto item = std::make_unique<wxGbSizerItem>(this, m_windowDefaults, m_sizerDefaults);
        if (item->ParseSizer(buffer) < 0)
        {
            wxGbLogError(buffer, "Unable to parse sizer item");
            return false;
        }
        m_children.push_back(std::move(item));
        return true;
    }
    wxGbLogError(buffer, "Unknown item '" + wxString(first) + "' to parse");
    return false;
}

bool wxGbSizerItem::ParseDirective(wxGbParseBuffer& buffer)
{
    // Skips the % sign. A following w selects the window defaults and s the sizer defaults;
    // anything else updates both, starting from a default-constructed flags record.
    buffer.Advance();
    const wxChar which = buffer.Peek();
    wxSizerFlags flags;
    if (which == 'w')
        flags = m_windowDefaults;
    else if (which == 's')
        flags = m_sizerDefaults;
    if (which == 'w' || which == 's')
        buffer.Advance();

    wxString ignoredLabel;
    // A label written in a directive is read and then dropped.
    if (!wxGbReadFlags(buffer, flags, ignoredLabel))
    {
        // Logged without a position prefix, unlike the other parse errors.
        wxGbLogError("Error parsing default flags!");
        return false;
    }
    if (which != 's')
        m_windowDefaults = flags;
    if (which != 'w')
        m_sizerDefaults = flags;
    return true;
}
