#ifndef RAVELTO_TESTS_LAYOUT_LAYOUTDUMP_H
#define RAVELTO_TESTS_LAYOUT_LAYOUTDUMP_H

#include <wx/string.h>

#include <ostream>

class wxGbBaseItem;

// One line describing an item tree, so that a parse result can be compared
// with an expectation written by hand. An item is its kind, its flags as
// [flags in hex/border/proportion], then what it has of: ":label", 'text'
// (line breaks as \n), "(rows,columns)" and growables such as " r0:1" for
// grids, "#number" for substitutes, " id=N", " checked", " multi", " WxH"
// for spacers, "=" and the sizer of a panel, and the children of a sizer or
// the pages of a notebook in braces, separated by spaces.
wxString DumpTree(const wxGbBaseItem& item);

// Lets test failures show texts as texts.
inline void PrintTo(const wxString& text, std::ostream* out)
{
    *out << '"' << text.utf8_string() << '"';
}

#endif
