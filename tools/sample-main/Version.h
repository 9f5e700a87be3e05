#ifndef RAVELTO_SAMPLE_VERSION_H
#define RAVELTO_SAMPLE_VERSION_H

#include <wx/arrstr.h>
#include <wx/string.h>

// The version to show: the first argument when there is one, else the first
// line of version.txt beside the executable (which an update replaces), else
// "unknown".
wxString ReadVersion(const wxArrayString& arguments, const wxString& executablePath);

#endif
