/*
 * Keeps a cursor over the layout text as a stack of positions, each an index with a 1-based row
 * and column. Peek and Advance work on the top entry. SavePosition pushes a copy, RestorePosition
 * drops it to undo what was read since, and CommitPosition folds it into the entry below to keep
 * it. The readers pair these calls so that a failed read leaves the cursor unmoved. A depth
 * counter bounds sizer nesting, and errors can be logged with the current position in front.
 */
#include "GbParseBuffer.h"

#include <wx/log.h>

#include <climits>

namespace
{
bool IsAsciiDigit(wxChar c)
{
    return c >= '0' && c <= '9';
}

bool IsAsciiLetter(wxChar c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
} // namespace

// The base entry is never popped, since RestorePosition and CommitPosition always leave at least
// one.
wxGbParseBuffer::wxGbParseBuffer(const wxString& text)
    : m_text(text)
    , m_positions{{0, 1, 1}}
    , m_depth(0)
{
}

wxChar wxGbParseBuffer::Peek(size_t offset) const
{
    const size_t index = static_cast<size_t>(GetIndex()) + offset;
    return index < m_text.length() ? static_cast<wxChar>(m_text[index]) : wxChar(0);
}

wxChar wxGbParseBuffer::Advance(size_t count)
{
    Position& pos = m_positions.back();
    wxChar last = 0;
    // Stops early at the end of the text. Each \n or \r starts a new row at column 1; for example,
    // advancing three characters over "a\nb" from the start ends at row 2, column 2.
    while (count-- > 0 && static_cast<size_t>(pos.index) < m_text.length())
    {
        last = m_text[pos.index];
        ++pos.index;
        if (last == '\n' || last == '\r')
        {
            ++pos.row;
            pos.column = 1;
        }
        else
            ++pos.column;
    }
    return last;
}

void wxGbParseBuffer::SkipBlanks()
{
    for (;;)
    {
        const wxChar c = Peek();
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
            Advance();
        else if (c == '/' && Peek(1) == '*')
        {
            Advance(2);
            while (Peek() != 0 && !(Peek() == '*' && Peek(1) == '/'))
                Advance();
            // An unclosed comment runs to the end of the text; Advance stops there, so this final
            // skip does no harm.
            Advance(2);
        }
        else
            return;
    }
}

bool wxGbParseBuffer::ReadInteger(int& value)
{
    if (!IsAsciiDigit(Peek()))
        return false;
    size_t length = 0;
    long long result = 0;
    // Digits are only peeked until the whole number fits, so an overflow such as 2147483648
    // consumes nothing. Checking at each step also keeps the long long from overflowing.
    for (wxChar c = Peek(); IsAsciiDigit(c); c = Peek(++length))
    {
        result = result * 10 + (c - '0');
        if (result > INT_MAX)
            return false;
    }
    Advance(length);
    value = static_cast<int>(result);
    return true;
}

bool wxGbParseBuffer::ReadIdentifier(wxString& value)
{
    const wxChar first = Peek();
    if (!IsAsciiLetter(first) && first != '_')
        return false;
    wxString result;
    for (wxChar c = first; IsAsciiLetter(c) || IsAsciiDigit(c) || c == '_'; c = Peek())
        result += Advance();
    value = result;
    return true;
}

bool wxGbParseBuffer::ReadQuoted(wxString& value)
{
    if (Peek() != '\'')
        return false;
    SavePosition();
    Advance();
    wxString result;
    for (;;)
    {
        wxChar c = Advance();
        // A backslash takes the next character as it is, so \' yields a quote and \n yields the
        // letter n.
        if (c == '\\')
            c = Advance();
        else if (c == '\'')
            break;
        if (c == 0)
        {
            RestorePosition();
            return false;
        }
        result += c;
    }
    CommitPosition();
    value = result;
    return true;
}

void wxGbParseBuffer::SavePosition()
{
    m_positions.push_back(m_positions.back());
}

void wxGbParseBuffer::RestorePosition()
{
    if (m_positions.size() > 1)
        m_positions.pop_back();
}

void wxGbParseBuffer::CommitPosition()
{
    if (m_positions.size() > 1)
    {
        const Position top = m_positions.back();
        m_positions.pop_back();
        m_positions.back() = top;
    }
}

wxString wxGbParseBuffer::PositionText() const
{
    return wxString::Format("At Row %i, Col %i (Pos %i) - ", GetRow(), GetColumn(), GetIndex());
}

bool wxGbParseBuffer::EnterLevel()
{
    // Counts up even when refusing, so with MaxDepth 200 the 201st open level returns false.
    return ++m_depth <= MaxDepth;
}

void wxGbParseBuffer::LeaveLevel()
{
    --m_depth;
}

void wxGbLogError(const wxString& message)
{
    wxLogError("%s", message);
}

void wxGbLogError(const wxGbParseBuffer& buffer, const wxString& message)
{
    wxGbLogError(buffer.PositionText() + message);
}
