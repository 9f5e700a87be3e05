#ifndef RAVELTO_UPDATE_PROGRAMFOLDER_H
#define RAVELTO_UPDATE_PROGRAMFOLDER_H

#include <wx/string.h>

// The folder of the updater's executable, which is the installation it
// updates: absolute, without a trailing separator. Set once at start-up
// (tests point it at a temporary folder) and only read afterwards, also from
// the worker thread.
extern wxString ProgramFolder;

#endif
