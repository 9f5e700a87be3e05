#ifndef RAVELTO_LAYOUT_GBFLAGS_H
#define RAVELTO_LAYOUT_GBFLAGS_H

#include <wx/sizer.h>
#include <wx/string.h>

class wxGbParseBuffer;

// Bounds on the numbers a description may hold, far beyond any real layout.
// Larger values make the toolkit allocate per grid row, overflow its sums of
// sizes and proportions, or hand the renderer rectangles it refuses.
const int wxGbMaxGridLines = 10000;
const int wxGbMaxPixels = 100000;
const int wxGbMaxProportion = 10000;

// Reports the message (a format for the bound) at the buffer's position and
// is false when value is above bound.
bool wxGbWithinBound(const wxGbParseBuffer& buffer, int value, int bound, const char* message);

// A flags record with exactly these values, bits the toolkit's sizers do
// not use included.
wxSizerFlags wxGbMakeFlags(int proportion, int flags, int border);

// Reads the optional border, alignment, proportion and label parts of an
// item's flags into the record; label is changed only when one is written.
// Reports its own errors; false when one occurred.
bool wxGbReadFlags(wxGbParseBuffer& buffer, wxSizerFlags& flags, wxString& label);

// The number of a substitute named by a label: the sum of its character
// codes, each code's lowest 8 bits read as a signed 8-bit value.
int wxGbLabelNumber(const wxString& label);

// The toolkit's command id for a standard button name in any letter case;
// 0 for an unknown name.
int wxGbStandardButtonId(const wxString& name);

// F, G, H or V in either case.
bool wxGbIsSizerLetter(wxChar c);

#endif
