#ifndef RAVELTO_SKINTOOL_WINDOWSHOT_H
#define RAVELTO_SKINTOOL_WINDOWSHOT_H

#include <wx/image.h>
#include <wx/string.h>

class wxTopLevelWindow;

// What the X server shows of a top-level window, with the parts its outline
// cuts away fully transparent. Waits, running the toolkit's events, until
// two pictures in a row agree, so that every paint has landed. Not OK, with
// the reason, on failure.
wxImage ShootSettledWindow(wxTopLevelWindow* window, wxString& error);

// The same at once, without running any events: for a look that the next
// paint would take away (a pressed button).
wxImage ShootWindowNow(wxTopLevelWindow* window, wxString& error);

#endif
