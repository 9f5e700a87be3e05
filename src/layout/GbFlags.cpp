/*
 * Parses the flag suffix of a layout item into wxSizerFlags, in a fixed order: an optional '.'
 * border part, alignment characters, a ',' proportion, and a ':' label. The helpers alongside it
 * map button names to ids, reduce labels to numbers and recognise sizer letters.
 */
#include "GbFlags.h"

#include "GbParseBuffer.h"

#include <cstdint>

namespace
{
// These masks cover the four side bits and the four alignment bits, and they are cleared before
// new values are set.
const int BorderSides = 0xF0;
const int AlignmentBits = 0xF00;

// The letters of the border part; false for any other character.
bool ApplyBorderLetter(wxChar c, int& sides)
{
    switch (c)
    {
    // 'a' sets all four sides at once, whatever letters came before it.
    case 'a': sides = wxALL; return true;
    case 'b': sides |= wxBOTTOM; return true;
    case 'l': sides |= wxLEFT; return true;
    case 'r': sides |= wxRIGHT; return true;
    case 't': sides |= wxTOP; return true;
    default: return false;
    }
}

// One alignment character applied to the flag bits; false for a character
// that is none.
bool ApplyAlignment(wxChar c, int& bits)
{
    // '+' adds expand and leaves the alignment alone. Every other character replaces the alignment
    // bits, so the last one wins: "-_" gives bottom only. '<' and '^' clear the alignment.
    if (c == '+')
    {
        bits |= wxEXPAND;
        return true;
    }
    int alignment = 0;
    switch (c)
    {
    case '-': alignment = wxALIGN_CENTRE_HORIZONTAL; break;
    case '/': alignment = wxALIGN_CENTRE_VERTICAL; break;
    case '<':
    case '^': break;
    case '>': alignment = wxALIGN_RIGHT; break;
    case '_': alignment = wxALIGN_BOTTOM; break;
    case '|': alignment = 0x1; break;
    default: return false;
    }
    bits = (bits & ~AlignmentBits) | alignment;
    return true;
}

bool ReadBorder(wxGbParseBuffer& buffer, int& bits, int& border)
{
    // A number after the dot replaces the width of 5; a number above wxGbMaxPixels fails.
    int width = 5;
    if (buffer.ReadInteger(width) && !wxGbWithinBound(buffer, width, wxGbMaxPixels, "Border width above %i pixels!"))
        return false;
    int sides = 0;
    bool any = false;
    while (ApplyBorderLetter(buffer.Peek(), sides))
    {
        buffer.Advance();
        any = true;
    }
    // At least one side letter is required: ".10" fails, while ".10lr" gives a 10-pixel border on
    // the left and right.
    if (!any)
    {
        wxGbLogError(buffer, "Missing border flags!");
        return false;
    }
    // The new sides replace the old side bits but keep all other flags.
    bits = (bits & ~BorderSides) | sides;
    border = width;
    return true;
}

struct StandardButton
{
    const char* name;
    int id;
};

// Looked up case-insensitively by wxGbStandardButtonId, which returns 0 for a name not in the
// table.
const StandardButton StandardButtons[] = {
    {"OK", 5100},          {"CANCEL", 5101},   {"APPLY", 5102},   {"YES", 5103},   {"NO", 5104},    {"STATIC", 5105},
    {"FORWARD", 5106},     {"BACKWARD", 5107}, {"DEFAULT", 5108}, {"MORE", 5109},  {"SETUP", 5110}, {"RESET", 5111},
    {"CONTEXTHELP", 5112}, {"YESTOALL", 5113}, {"NOTOALL", 5114}, {"ABORT", 5115}, {"RETRY", 5116}, {"IGNORE", 5117},
    {"ADD", 5118},         {"REMOVE", 5119},   {"UP", 5120},      {"DOWN", 5121},  {"HOME", 5122},  {"REFRESH", 5123},
    {"STOP", 5124},        {"INDEX", 5125},
};
} // namespace

bool wxGbWithinBound(const wxGbParseBuffer& buffer, int value, int bound, const char* message)
{
    if (value <= bound)
        return true;
    wxGbLogError(buffer, wxString::Format(message, bound));
    return false;
}

wxSizerFlags wxGbMakeFlags(int proportion, int flags, int border)
{
    // The side bits go to Border together with the width; all other bits go to Align.
    wxSizerFlags result(proportion);
    result.Align(flags & ~wxALL);
    result.Border(flags & wxALL, border);
    return result;
}

bool wxGbReadFlags(wxGbParseBuffer& buffer, wxSizerFlags& flags, wxString& label)
{
    // Starting from the given flags means any part missing from the text keeps its default. For
    // example, ".3lr-+,1:name" yields a 3-pixel border on the left and right, horizontal centring
    // with expand, proportion 1 and the label "name". A part given out of order is left in the
    // buffer for the caller.
    int proportion = flags.GetProportion();
    int bits = flags.GetFlags();
    int border = flags.GetBorderInPixels();

    if (buffer.Peek() == '.')
    {
        buffer.Advance();
        if (!ReadBorder(buffer, bits, border))
            return false;
    }
    while (ApplyAlignment(buffer.Peek(), bits))
        buffer.Advance();
    if (buffer.Peek() == ',')
    {
        buffer.Advance();
        if (!buffer.ReadInteger(proportion))
        {
            wxGbLogError(buffer, "Missing proportion number!");
            return false;
        }
        if (!wxGbWithinBound(buffer, proportion, wxGbMaxProportion, "Proportion above %i!"))
            return false;
    }
    if (buffer.Peek() == ':')
    {
        buffer.Advance();
        if (!buffer.ReadIdentifier(label))
        {
            wxGbLogError(buffer, "Missing label at end of item");
            return false;
        }
    }
    flags = wxGbMakeFlags(proportion, bits, border);
    return true;
}

int wxGbLabelNumber(const wxString& label)
{
    // Summed with wrap-around, so that no label can overflow the sum.
    unsigned sum = 0;
    // Each character adds its low byte taken as a signed value, so bytes from 0x80 up subtract.
    // For example, "ab" gives 97 + 98 = 195.
    for (wxUniChar c : label)
        sum += static_cast<unsigned>(static_cast<int8_t>(static_cast<uint8_t>(c.GetValue() & 0xFF)));
    return static_cast<int>(sum);
}

int wxGbStandardButtonId(const wxString& name)
{
    for (const StandardButton& button : StandardButtons)
    {
        if (name.IsSameAs(button.name, false))
            return button.id;
    }
    return 0;
}

// True only for F, G, H and V, in either case.
bool wxGbIsSizerLetter(wxChar c)
{
    switch (c)
    {
    case 'F':
    case 'f':
    case 'G':
    case 'g':
    case 'H':
    case 'h':
    case 'V':
    case 'v': return true;
    default: return false;
    }
}
