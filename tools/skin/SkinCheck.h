#ifndef RAVELTO_SKINTOOL_SKINCHECK_H
#define RAVELTO_SKINTOOL_SKINCHECK_H

#include <wx/string.h>

#include "Findings.h"

// Reads the package at `path` through the skin manager, as the updater
// does, and reports what is wrong with it. With `forUpdater`, also whether
// it has the skins the updater's window asks for.
void CheckSkin(const wxString& path, bool forUpdater, Findings& findings);

#endif
