#include "GbItems.h"

#include "GbFlags.h"
#include "GbParseBuffer.h"

namespace
{
bool IsNameCharacter(wxChar c)
{
    return (c >= wxT('a') && c <= wxT('z')) || (c >= wxT('A') && c <= wxT('Z'));
}
} // namespace

bool wxGbWindowItem::Verify(const wxGbBaseItem* other) const
{
    if (!wxGbBaseItem::Verify(other))
        return false;
    if (other)
    {
        const auto* window = dynamic_cast<const wxGbWindowItem*>(other);
        if (window && m_kind == Substitute && window->m_kind == Substitute && m_number == window->m_number)
        {
            wxGbLogError(wxString::Format(wxT("Substitute element $%i is defined more then once!"), m_number));
            return false;
        }
        return true;
    }
    if (m_kind == None)
    {
        wxGbLogError(wxT("No window type specified!"));
        return false;
    }
    if (m_kind == Substitute && m_number == 0)
    {
        wxGbLogError(wxT("No substitute number found!"));
        return false;
    }
    if (m_kind == Substitute && !m_window)
    {
        wxGbLogError(wxString::Format(wxT("No assigned window for element $%i"), m_number));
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
    static const TryKind kinds[] = {
        &wxGbWindowItem::TrySubstitute, &wxGbWindowItem::TryStaticText,
        &wxGbWindowItem::TryPanel,      &wxGbWindowItem::TryButton,
        &wxGbWindowItem::TryRadioButton, &wxGbWindowItem::TryCheckBox,
        &wxGbWindowItem::TryTextCtrl,   &wxGbWindowItem::TryLineOrSpacer,
        &wxGbWindowItem::TryNotebook,
    };

    buffer.SkipBlanks();
    buffer.SavePosition();
    for (TryKind kind : kinds)
    {
        buffer.SavePosition();
        const Attempt attempt = (this->*kind)(buffer);
        if (attempt == Attempt::Read)
        {
            buffer.CommitPosition();
            m_flags = m_windowDefaults;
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
    if (buffer.Peek() != wxT('$'))
        return Attempt::GiveWay;
    buffer.Advance();
    wxString label;
    if (buffer.ReadIdentifier(label))
    {
        m_label = label;
        m_number = wxGbLabelNumber(label);
    }
    else if (!buffer.ReadInteger(m_number))
    {
        wxGbLogError(buffer, wxT("Error while parsing substitute number"));
        return Attempt::Failed;
    }
    m_kind = Substitute;
    return Attempt::Read;
}

wxGbWindowItem::Attempt wxGbWindowItem::TryStaticText(wxGbParseBuffer& buffer)
{
    if (buffer.Peek() != wxT('\''))
        return Attempt::GiveWay;
    if (!buffer.ReadQuoted(m_text))
    {
        wxGbLogError(buffer, wxT("Error while parsing static text label"));
        return Attempt::Failed;
    }
    m_kind = StaticText;
    return Attempt::Read;
}

wxGbWindowItem::Attempt wxGbWindowItem::TryPanel(wxGbParseBuffer& buffer)
{
    if (buffer.Peek() != wxT('#'))
        return Attempt::GiveWay;
    buffer.Advance();
    wxString title;
    if (buffer.Peek() == wxT('\'') && !buffer.ReadQuoted(title))
        return Attempt::GiveWay;

    // Flags written before the "=" are read with their errors, but only a
    // label given there outlives the flags read after the panel.
    m_flags = m_windowDefaults;
    if (!wxGbReadFlags(buffer, m_flags, m_label))
        return Attempt::Failed;

    if (buffer.Peek() == wxT('='))
    {
        buffer.Advance();
        if (wxGbIsSizerLetter(buffer.Peek()))
        {
            auto sizer = std::make_unique<wxGbSizerItem>(nullptr, m_windowDefaults, m_sizerDefaults);
            if (sizer->ParseSizer(buffer) < 0)
            {
                wxGbLogError(buffer, wxT("Unable to parse and assign sizer item"));
                return Attempt::Failed;
            }
            m_sizerItem = std::move(sizer);
        }
    }
    m_text = title;
    m_kind = Panel;
    return Attempt::Read;
}

wxGbWindowItem::Attempt wxGbWindowItem::TryButton(wxGbParseBuffer& buffer)
{
    if (buffer.Peek() != wxT('['))
        return Attempt::GiveWay;
    buffer.Advance();

    int id = -1;
    if (buffer.Peek() == wxT('_'))
    {
        buffer.Advance();
        buffer.SavePosition();
        wxString name;
        while (IsNameCharacter(buffer.Peek()))
            name += buffer.Advance();
        if (buffer.Peek() != wxT('_'))
        {
            buffer.RestorePosition();
            wxGbLogError(buffer, wxT("Premature end for button auto ID (missing end marker)"));
            return Attempt::Failed;
        }
        buffer.CommitPosition();
        buffer.Advance();
        id = wxGbStandardButtonId(name);
        if (id == 0)
        {
            wxGbLogError(buffer, wxT("Unknown auto ID for button!"));
            return Attempt::Failed;
        }
        if (buffer.Peek() == wxT(':'))
            buffer.Advance();
    }

    wxString text;
    const bool hasText = buffer.Peek() == wxT('\'');
    if (hasText && !buffer.ReadQuoted(text))
    {
        wxGbLogError(buffer, wxT("Error while parsing button text"));
        return Attempt::Failed;
    }
    if (id == -1 && !hasText)
        return Attempt::GiveWay;

    m_id = id;
    m_text = text;
    // Without its closing bracket the item reads but stays of no kind, which
    // the verification reports.
    if (buffer.Peek() == wxT(']'))
    {
        buffer.Advance();
        m_kind = Button;
    }
    return Attempt::Read;
}

wxGbWindowItem::Attempt wxGbWindowItem::TryRadioButton(wxGbParseBuffer& buffer)
{
    return TryToggle(buffer, wxT('('), wxT(" *."), wxT(')'), RadioButton);
}

wxGbWindowItem::Attempt wxGbWindowItem::TryCheckBox(wxGbParseBuffer& buffer)
{
    return TryToggle(buffer, wxT('['), wxT(" Xx"), wxT(']'), CheckBox);
}

wxGbWindowItem::Attempt wxGbWindowItem::TryToggle(wxGbParseBuffer& buffer, wxChar open,
                                                  const wxString& marks, wxChar close, int kind)
{
    const wxChar mark = buffer.Peek(1);
    if (buffer.Peek() != open || mark == 0 || marks.Find(mark) == wxNOT_FOUND || buffer.Peek(2) != close)
        return Attempt::GiveWay;
    buffer.Advance(3);
    buffer.SkipBlanks();
    wxString text;
    if (buffer.Peek() == wxT('\'') && !buffer.ReadQuoted(text))
    {
        wxGbLogError(buffer, wxT("Error while parsing checkbox text"));
        return Attempt::Failed;
    }
    m_checked = mark != wxT(' ');
    m_text = text;
    m_kind = kind;
    return Attempt::Read;
}

wxGbWindowItem::Attempt wxGbWindowItem::TryTextCtrl(wxGbParseBuffer& buffer)
{
    const wxChar run = buffer.Peek(1);
    if (buffer.Peek() != wxT('[') || (run != wxT('-') && run != wxT('=')))
        return Attempt::GiveWay;
    buffer.Advance();
    while (buffer.Peek() == run)
        buffer.Advance();

    const bool multiline = run == wxT('=');
    wxString value;
    for (;;)
    {
        buffer.SkipBlanks();
        if (buffer.Peek() != wxT('\''))
            break;
        wxString part;
        if (!buffer.ReadQuoted(part))
        {
            wxGbLogError(buffer, wxT("Error while parsing text"));
            return Attempt::Failed;
        }
        if (multiline && !value.empty())
            value += wxT('\n');
        value += part;
    }

    while (buffer.Peek() == run)
        buffer.Advance();
    if (buffer.Peek() != wxT(']'))
    {
        wxGbLogError(buffer, wxT("End of text ctrl element expected"));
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
    if (buffer.Peek() != wxT('<'))
        return Attempt::GiveWay;
    buffer.Advance();
    if (!buffer.ReadIdentifier(name))
        return Attempt::GiveWay;

    // Any other name closed by ">" reads as an item of no kind, which the
    // verification reports.
    int kind = None;
    if (name == wxT("hdiv"))
        kind = HorizontalLine;
    else if (name == wxT("vdiv"))
        kind = VerticalLine;
    else if (name == wxT("spc"))
        kind = Spacer;

    wxSize size(5, 5);
    if (kind == Spacer && buffer.Peek() == wxT(':'))
    {
        buffer.Advance();
        int width = 0;
        const bool hasWidth = buffer.ReadInteger(width);
        if (!hasWidth && buffer.Peek() != wxT(','))
        {
            wxGbLogError(buffer, wxT("Error parsing spacer width / height values!"));
            return Attempt::Failed;
        }
        int height = width;
        if (buffer.Peek() == wxT(','))
        {
            buffer.Advance();
            buffer.ReadInteger(height);
        }
        const wxChar* tooLarge = wxT("Spacer width / height above %i pixels!");
        if (!wxGbWithinBound(buffer, width, wxGbMaxPixels, tooLarge)
            || !wxGbWithinBound(buffer, height, wxGbMaxPixels, tooLarge))
            return Attempt::Failed;
        if (hasWidth)
            size = wxSize(width, height);
    }

    if (buffer.Peek() != wxT('>'))
        return Attempt::GiveWay;
    buffer.Advance();
    m_kind = kind;
    m_spacerSize = size;
    return Attempt::Read;
}

wxGbWindowItem::Attempt wxGbWindowItem::TryNotebook(wxGbParseBuffer& buffer)
{
    if (buffer.Peek() != wxT('T') || buffer.Peek(1) != wxT('{'))
        return Attempt::GiveWay;
    buffer.Advance(2);
    buffer.SkipBlanks();

    std::vector<std::unique_ptr<wxGbWindowItem>> pages;
    while (buffer.Peek() == wxT('#'))
    {
        auto page = std::make_unique<wxGbWindowItem>(nullptr, m_windowDefaults, m_sizerDefaults);
        if (page->ParseWindow(buffer) < 0)
        {
            wxGbLogError(buffer, wxT("Error while parsing tabsheet item"));
            return Attempt::Failed;
        }
        if (page->m_text.empty())
            page->m_text = wxString::Format(wxT("Tab %i"), static_cast<int>(pages.size()) + 1);
        pages.push_back(std::move(page));
        buffer.SkipBlanks();
    }
    if (buffer.Peek() != wxT('}'))
    {
        wxGbLogError(buffer, wxT("Only panel items allowed in a wxNotebook item"));
        return Attempt::Failed;
    }
    buffer.Advance();
    m_pages = std::move(pages);
    m_kind = Notebook;
    return Attempt::Read;
}
