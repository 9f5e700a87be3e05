#ifndef RAVELTO_LAYOUT_GBPARSEBUFFER_H
#define RAVELTO_LAYOUT_GBPARSEBUFFER_H

#include <wx/string.h>

#include <vector>

// Reads a layout description character by character. Every construct that
// may fail saves the position first and either commits or restores it, so
// nothing read by a failed construct survives.
class wxGbParseBuffer
{
public:
    // Deepest nesting of sizers the parser accepts; deeper descriptions are
    // refused instead of running the recursion into the end of the stack.
    static const int MaxDepth = 200;

    explicit wxGbParseBuffer(const wxString& text);
    virtual ~wxGbParseBuffer() = default;

    // Whether the whole text has been consumed.
    bool AtEnd() const { return static_cast<size_t>(GetIndex()) >= m_text.length(); }
    // Character at the current index plus offset; 0 past the end.
    wxChar Peek(size_t offset = 0) const;
    // Consumes up to count characters; returns the last one consumed, 0 when
    // already at the end.
    wxChar Advance(size_t count = 1);
    // Tabs, line ends, spaces and comments.
    void SkipBlanks();

    // Each reads one element at the current position; on failure the
    // position is left where it was.
    bool ReadInteger(int& value);
    bool ReadIdentifier(wxString& value);
    // Expects the opening quote at the current position.
    bool ReadQuoted(wxString& value);

    void SavePosition();
    void RestorePosition();
    void CommitPosition();

    int GetIndex() const { return m_positions.back().index; }
    int GetRow() const { return m_positions.back().row; }
    int GetColumn() const { return m_positions.back().column; }
    // "At Row %i, Col %i (Pos %i) - " for the current position.
    wxString PositionText() const;

    // Counts the sizers being read; EnterLevel is false once the limit is
    // passed (LeaveLevel must still follow).
    bool EnterLevel();
    void LeaveLevel();

private:
    struct Position
    {
        int index;
        int row;
        int column;
    };

    wxString m_text;
    std::vector<Position> m_positions;
    int m_depth;
};

// Logs one parse or build error; the text is never taken as a format.
void wxGbLogError(const wxString& message);
// The same with the position prefix of the buffer's current position.
void wxGbLogError(const wxGbParseBuffer& buffer, const wxString& message);

#endif
