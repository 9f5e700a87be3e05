/*
 * Parses one window item by trying each kind in a fixed order. A kind whose opening does not match
 * gives way to the next; one that matched and then failed ends the attempt; the first that reads
 * decides the item. The flags after the item start from the window defaults of the enclosing
 * sizer. Panels may own a nested sizer and notebooks a list of panel pages, both parsed
 * recursively with the same defaults and no parent. Verify checks the kind and substitute numbers,
 * and Collect lists the item, its panel sizer and its pages in pre-order.
 */
#include "GbItems.h"

#include "GbFlags.h"
#include "GbParseBuffer.h"

namespace
{
// ASCII letters only, so the name of a button auto ID holds no digits or underscores.
bool IsNameCharacter(wxChar c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
} // namespace

bool wxGbWindowItem::Verify(const wxGbBaseItem* other) const
{
    if (!wxGbBaseItem::Verify(other))
        return false;
    if (other)
    {
        const auto* window = dynamic_cast<const wxGbWindowItem*>(other);
        // Substitute numbers are label sums, so different labels can clash: $ab and $ba both give
        // 97 + 98 = 195.
        if (window && m_kind == Substitute && window->m_kind == Substitute && m_number == window->m_number)
        {
            wxGbLogError(wxString::Format("Substitute element $%i is defined more then once!", m_number));
            return false;
        }
        return true;
    }
    if (m_kind == None)
    {
        wxGbLogError("No window type specified!");
        return false;
    }
    if (m_kind == Substitute && m_number == 0)
    {
        wxGbLogError("No substitute number found!");
        return false;
    }
    // A substitute must already have its window assigned when it is verified on its own.
    if (m_kind == Substitute && !m_window)
    {
        wxGbLogError(wxString::Format("No assigned window for element $%i", m_number));
        return false;
    }
    return true;
}

void wxGbWindowItem::Collect(std::vector<wxGbBaseItem*>& list)
{
    list.push_back(this);
    if (m_sizerItem)
        m_sizerItem->Collect(list);
    for (const auto& page : m_pages)
        page->Collect(list);
}

int wxGbWindowItem::ParseWindow(wxGbParseBuffer& buffer)
{
    using TryKind = Attempt (wxGbWindowItem::*)(wxGbParseBuffer&);
    // Order matters for the kinds that open with [: a button gives way unless _ or a quote
    // follows, so [X] reaches the check box and [--] reaches the text control.
    static const TryKind kinds[] = {
        &wxGbWindowItem::TrySubstitute, &wxGbWindowItem::TryStaticText,   &wxGbWindowItem::TryPanel,
        &wxGbWindowItem::TryButton,     &wxGbWindowItem::TryRadioButton,  &wxGbWindowItem::TryCheckBox,
        &wxGbWindowItem::TryTextCtrl,   &wxGbWindowItem::TryLineOrSpacer, &wxGbWindowItem::TryNotebook,
    };

    buffer.SkipBlanks();
    // The outer save covers the whole item, flags included; the inner one covers a single attempt.
    buffer.SavePosition();
    for (TryKind kind : kinds)
    {
        buffer.SavePosition();
        const Attempt attempt = (this->*kind)(buffer);
        if (attempt == Attempt::Read)
        {
            buffer.CommitPosition();
            m_flags = m_windowDefaults;
            // Flags are read after the kind, so a failure here restores the outer save and the
            // whole item fails.
            if (!wxGbReadFlags(buffer, m_flags, m_label))
                break;
            buffer.CommitPosition();
            return buffer.GetIndex();
        }
        buffer.RestorePosition();
        if (attempt == Attempt::Failed)
            break;
    }
    buffer.RestorePosition();
    return -1;
}

wxGbWindowItem::Attempt wxGbWindowItem::TrySubstitute(wxGbParseBuffer& buffer)
{
    if (buffer.Peek() != '$')
        return Attempt::GiveWay;
    buffer.Advance();
    wxString label;
    // A $name takes its number from the label, so $ok gives 111 + 107 = 218; $12 takes 12 as
    // written.
    if (buffer.ReadIdentifier(label))
    {
        m_label = label;
        m_number = wxGbLabelNumber(label);
    }
    else if (!buffer.ReadInteger(m_number))
    {
        wxGbLogError(buffer, "Error while parsing substitute number");
        return Attempt::Failed;
    }
    m_kind = Substitute;
    return Attempt::Read;
}

wxGbWindowItem::Attempt wxGbWindowItem::TryStaticText(wxGbParseBuffer& buffer)
{
    if (buffer.Peek() != '\'')
        return Attempt::GiveWay;
    if (!buffer.ReadQuoted(m_text))
    {
        wxGbLogError(buffer, "Error while parsing static text label");
        return Attempt::Failed;
    }
    m_kind = StaticText;
    return Attempt::Read;
}

wxGbWindowItem::Attempt wxGbWindowItem::TryPanel(wxGbParseBuffer& buffer)
{
    if (buffer.Peek() != '#')
        return Attempt::GiveWay;
    buffer.Advance();
    wxString title;
    // An unterminated title gives way rather than failing. No later kind opens with #, so only the
    // callers' messages follow.
    if (buffer.Peek() == '\'' && !buffer.ReadQuoted(title))
        return Attempt::GiveWay;

    // Flags written before the "=" are read with their errors, but only a
    // label given there outlives the flags read after the panel.
    m_flags = m_windowDefaults;
    if (!wxGbReadFlags(buffer, m_flags, m_label))
        return Attempt::Failed;

    if (buffer.Peek() == '=')
    {
        buffer.Advance();
        // Only a sizer letter after = starts a nested sizer; otherwise the = is consumed and the
        // panel has no sizer.
        if (wxGbIsSizerLetter(buffer.Peek()))
        {
            auto sizer = std::make_unique<wxGbSizerItem>(nullptr, m_windowDefaults, m_sizerDefaults);
            if (sizer->ParseSizer(buffer) < 0)
            {
                wxGbLogError(buffer, "Unable to parse and assign sizer item");
                return Attempt::Failed;
            }
            m_sizerItem = std::move(sizer);
        }
    }
    // The title is kept in m_text, where a notebook looks for the tab label.
    m_text = title;
    m_kind = Panel;
    return Attempt::Read;
}

wxGbWindowItem::Attempt wxGbWindowItem::TryButton(wxGbParseBuffer& buffer)
{
    if (buffer.Peek() != '[')
        return Attempt::GiveWay;
    buffer.Advance();

    int id = -1;
    // An auto ID is letters between underscores, optionally followed by a colon and quoted text,
    // as in [_name_:'Text'].
    if (buffer.Peek() == '_')
    {
        buffer.Advance();
        buffer.SavePosition();
        wxString name;
        while (IsNameCharacter(buffer.Peek()))
            name += buffer.Advance();
        if (buffer.Peek() != '_')
        {
            buffer.RestorePosition();
            wxGbLogError(buffer, "Premature end for button auto ID (missing end marker)");
            return Attempt::Failed;
        }
        buffer.CommitPosition();
        buffer.Advance();
        id = wxGbStandardButtonId(name);
        if (id == 0)
        {
            wxGbLogError(buffer, "Unknown auto ID for button!");
            return Attempt::Failed;
        }
        if (buffer.Peek() == ':')
            buffer.Advance();
    }

    wxString text;
    const bool hasText = buffer.Peek() == '\'';
    if (hasText && !buffer.ReadQuoted(text))
    {
        wxGbLogError(buffer, "Error while parsing button text");
        return Attempt::Failed;
    }
    // A [ followed by neither an auto ID nor a quote gives way, leaving it to the check box and
    // the text control.
    if (id == -1 && !hasText)
        return Attempt::GiveWay;

    m_id = id;
    m_text = text;
    // Without its closing bracket the item reads but stays of no kind, which
    // the verification reports.
    if (buffer.Peek() == ']')
    {
        buffer.Advance();
        m_kind = Button;
    }
    return Attempt::Read;
}

wxGbWindowItem::Attempt wxGbWindowItem::TryRadioButton(wxGbParseBuffer& buffer)
{
    return TryToggle(buffer, '(', " *.", ')', RadioButton);
}

wxGbWindowItem::Attempt wxGbWindowItem::TryCheckBox(wxGbParseBuffer& buffer)
{
    return TryToggle(buffer, '[', " Xx", ']', CheckBox);
}

wxGbWindowItem::Attempt wxGbWindowItem::TryToggle(wxGbParseBuffer& buffer, wxChar open, const wxString& marks,
                                                  wxChar close, int kind)
{
    const wxChar mark = buffer.Peek(1);
    // Exactly three characters open the item: for instance, (*) is a checked radio button, ( ) an
    // unchecked one, and [x] a checked check box.
    if (buffer.Peek() != open || mark == 0 || marks.Find(mark) == wxNOT_FOUND || buffer.Peek(2) != close)
        return Attempt::GiveWay;
    buffer.Advance(3);
    buffer.SkipBlanks();
    wxString text;
    if (buffer.Peek() == '\'' && !buffer.ReadQuoted(text))
    {
        // The same message also serves radio buttons.
        wxGbLogError(buffer, "Error while parsing checkbox text");
        return Attempt::Failed;
    }
    m_checked = mark != ' ';
    m_text = text;
    m_kind = kind;
    return Attempt::Read;
}

wxGbWindowItem::Attempt wxGbWindowItem::TryTextCtrl(wxGbParseBuffer& buffer)
{
    // For example, [--'a' 'b'--] reads ab, while [=='a' 'b'==] is multiline with a, a line end,
    // then b. The runs of dashes or equals signs need not match in length.
    const wxChar run = buffer.Peek(1);
    if (buffer.Peek() != '[' || (run != '-' && run != '='))
        return Attempt::GiveWay;
    buffer.Advance();
    while (buffer.Peek() == run)
        buffer.Advance();

    const bool multiline = run == '=';
    wxString value;
    for (;;)
    {
        buffer.SkipBlanks();
        if (buffer.Peek() != '\'')
            break;
        wxString part;
        if (!buffer.ReadQuoted(part))
        {
            wxGbLogError(buffer, "Error while parsing text");
            return Attempt::Failed;
        }
        if (multiline && !value.empty())
            value += '\n';
        value += part;
    }

    while (buffer.Peek() == run)
        buffer.Advance();
    if (buffer.Peek() != ']')
    {
        wxGbLogError(buffer, "End of text ctrl element expected");
        return Attempt::Failed;
    }
    buffer.Advance();
    m_text = value;
    m_multiline = multiline;
    m_kind = TextCtrl;
    return Attempt::Read;
}

wxGbWindowItem::Attempt wxGbWindowItem::TryLineOrSpacer(wxGbParseBuffer& buffer)
{
    wxString name;
    if (buffer.Peek() != '<')
        return Attempt::GiveWay;
    buffer.Advance();
    // The name must follow < directly.
    if (!buffer.ReadIdentifier(name))
        return Attempt::GiveWay;

    // Any other name closed by ">" reads as an item of no kind, which the
    // verification reports.
    int kind = None;
    if (name == "hdiv")
        kind = HorizontalLine;
    else if (name == "vdiv")
        kind = VerticalLine;
    else if (name == "spc")
        kind = Spacer;

    wxSize size(5, 5);
    // For example, <spc:10> is 10 by 10, <spc:10,20> is 10 by 20 and <spc:8,> stays 8 by 8.
    // <spc:,20> keeps 5 by 5, because the size changes only when a width was read.
    if (kind == Spacer && buffer.Peek() == ':')
    {
        buffer.Advance();
        int width = 0;
        const bool hasWidth = buffer.ReadInteger(width);
        if (!hasWidth && buffer.Peek() != ',')
        {
            wxGbLogError(buffer, "Error parsing spacer width / height values!");
            return Attempt::Failed;
        }
        int height = width;
        if (buffer.Peek() == ',')
        {
            buffer.Advance();
            buffer.ReadInteger(height);
        }
        const char* tooLarge = "Spacer width / height above %i pixels!";
        if (!wxGbWithinBound(buffer, width, wxGbMaxPixels, tooLarge) ||
            !wxGbWithinBound(buffer, height, wxGbMaxPixels, tooLarge))
            return Attempt::Failed;
        if (hasWidth)
            size = wxSize(width, height);
    }

    // A missing > gives way. No later kind opens with <, so the item fails with only the callers'
    // messages.
    if (buffer.Peek() != '>')
        return Attempt::GiveWay;
    buffer.Advance();
    m_kind = kind;
    m_spacerSize = size;
    return Attempt::Read;
}

wxGbWindowItem::Attempt wxGbWindowItem::TryNotebook(wxGbParseBuffer& buffer)
{
    // Only an uppercase T followed directly by { opens a notebook.
    if (buffer.Peek() != 'T' || buffer.Peek(1) != '{')
        return Attempt::GiveWay;
    buffer.Advance(2);
    buffer.SkipBlanks();

    std::vector<std::unique_ptr<wxGbWindowItem>> pages;
    // Each page is a whole window item, flags included, and must open with #, so it is read as a
    // panel. An untitled third page is named Tab 3.
    while (buffer.Peek() == '#')
    {
        auto page = std::make_unique<wxGbWindowItem>(nullptr, m_windowDefaults, m_sizerDefaults);
        if (page->ParseWindow(buffer) < 0)
        {
            wxGbLogError(buffer, "Error while parsing tabsheet item");
            return Attempt::Failed;
        }
        if (page->m_text.empty())
            page->m_text = wxString::Format("Tab %i", static_cast<int>(pages.size()) + 1);
        pages.push_back(std::move(page));
        buffer.SkipBlanks();
    }
    if (buffer.Peek() != '}')
    {
        wxGbLogError(buffer, "Only panel items allowed in a wxNotebook item");
        return Attempt::Failed;
    }
    buffer.Advance();
    // Pages are moved in only on success, so a failed notebook keeps none.
    m_pages = std::move(pages);
    m_kind = Notebook;
    return Attempt::Read;
}
