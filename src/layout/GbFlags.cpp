#include "GbFlags.h"

#include "GbParseBuffer.h"

#include <cstdint>

namespace
{
const int BorderSides = 0xF0;
const int AlignmentBits = 0xF00;

// The letters of the border part; false for any other character.
bool ApplyBorderLetter(wxChar c, int& sides)
{
    switch (c)
    {
    case wxT('a'): sides = wxALL; return true;
    case wxT('b'): sides |= wxBOTTOM; return true;
    case wxT('l'): sides |= wxLEFT; return true;
    case wxT('r'): sides |= wxRIGHT; return true;
    case wxT('t'): sides |= wxTOP; return true;
    default: return false;
    }
}

// One alignment character applied to the flag bits; false for a character
// that is none.
bool ApplyAlignment(wxChar c, int& bits)
{
    if (c == wxT('+'))
    {
        bits |= wxEXPAND;
        return true;
    }
    int alignment = 0;
    switch (c)
    {
    case wxT('-'): alignment = wxALIGN_CENTRE_HORIZONTAL; break;
    case wxT('/'): alignment = wxALIGN_CENTRE_VERTICAL; break;
    case wxT('<'):
    case wxT('^'): break;
    case wxT('>'): alignment = wxALIGN_RIGHT; break;
    case wxT('_'): alignment = wxALIGN_BOTTOM; break;
    case wxT('|'): alignment = 0x1; break;
    default: return false;
    }
    bits = (bits & ~AlignmentBits) | alignment;
    return true;
}

bool ReadBorder(wxGbParseBuffer& buffer, int& bits, int& border)
{
    int width = 5;
    if (buffer.ReadInteger(width) && !wxGbWithinBound(buffer, width, wxGbMaxPixels, wxT("Border width above %i pixels!")))
        return false;
    int sides = 0;
    bool any = false;
    while (ApplyBorderLetter(buffer.Peek(), sides))
    {
        buffer.Advance();
        any = true;
    }
    if (!any)
    {
        wxGbLogError(buffer, wxT("Missing border flags!"));
        return false;
    }
    bits = (bits & ~BorderSides) | sides;
    border = width;
    return true;
}

struct StandardButton
{
    const wxChar* name;
    int id;
};

const StandardButton StandardButtons[] = {
    {wxT("OK"), 5100},        {wxT("CANCEL"), 5101},   {wxT("APPLY"), 5102},
    {wxT("YES"), 5103},       {wxT("NO"), 5104},       {wxT("STATIC"), 5105},
    {wxT("FORWARD"), 5106},   {wxT("BACKWARD"), 5107}, {wxT("DEFAULT"), 5108},
    {wxT("MORE"), 5109},      {wxT("SETUP"), 5110},    {wxT("RESET"), 5111},
    {wxT("CONTEXTHELP"), 5112}, {wxT("YESTOALL"), 5113}, {wxT("NOTOALL"), 5114},
    {wxT("ABORT"), 5115},     {wxT("RETRY"), 5116},    {wxT("IGNORE"), 5117},
    {wxT("ADD"), 5118},       {wxT("REMOVE"), 5119},   {wxT("UP"), 5120},
    {wxT("DOWN"), 5121},      {wxT("HOME"), 5122},     {wxT("REFRESH"), 5123},
    {wxT("STOP"), 5124},      {wxT("INDEX"), 5125},
};
} // namespace

bool wxGbWithinBound(const wxGbParseBuffer& buffer, int value, int bound, const wxChar* message)
{
    if (value <= bound)
        return true;
    wxGbLogError(buffer, wxString::Format(message, bound));
    return false;
}

wxSizerFlags wxGbMakeFlags(int proportion, int flags, int border)
{
    wxSizerFlags result(proportion);
    result.Align(flags & ~wxALL);
    result.Border(flags & wxALL, border);
    return result;
}

bool wxGbReadFlags(wxGbParseBuffer& buffer, wxSizerFlags& flags, wxString& label)
{
    int proportion = flags.GetProportion();
    int bits = flags.GetFlags();
    int border = flags.GetBorderInPixels();

    if (buffer.Peek() == wxT('.'))
    {
        buffer.Advance();
        if (!ReadBorder(buffer, bits, border))
            return false;
    }
    while (ApplyAlignment(buffer.Peek(), bits))
        buffer.Advance();
    if (buffer.Peek() == wxT(','))
    {
        buffer.Advance();
        if (!buffer.ReadInteger(proportion))
        {
            wxGbLogError(buffer, wxT("Missing proportion number!"));
            return false;
        }
        if (!wxGbWithinBound(buffer, proportion, wxGbMaxProportion, wxT("Proportion above %i!")))
            return false;
    }
    if (buffer.Peek() == wxT(':'))
    {
        buffer.Advance();
        if (!buffer.ReadIdentifier(label))
        {
            wxGbLogError(buffer, wxT("Missing label at end of item"));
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

bool wxGbIsSizerLetter(wxChar c)
{
    switch (c)
    {
    case wxT('F'): case wxT('f'):
    case wxT('G'): case wxT('g'):
    case wxT('H'): case wxT('h'):
    case wxT('V'): case wxT('v'):
        return true;
    default:
        return false;
    }
}
