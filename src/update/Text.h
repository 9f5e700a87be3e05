#ifndef RAVELTO_UPDATE_TEXT_H
#define RAVELTO_UPDATE_TEXT_H

#include <wx/string.h>

// Text of a UTF-8 literal: the sources are UTF-8, which the narrow
// constructor would take as the locale's encoding.
inline wxString Text(const char* utf8)
{
    return wxString::FromUTF8(utf8);
}

#endif
