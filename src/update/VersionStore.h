#ifndef RAVELTO_UPDATE_VERSIONSTORE_H
#define RAVELTO_UPDATE_VERSIONSTORE_H

#include <wx/string.h>

// The installed version, recorded in ProgramFolder/Users/Users.xml.

// The file's path.
wxString LocalVersionPath();

// The installed version; "0" when none is known (a missing file is then
// created empty, with its folder), the empty text when the file's root is
// not "users".
wxString ReadLocalVersion();

// Replaces the file with one naming this version, after flushing the
// installation's file system. The Users folder must exist; a failing write
// leaves the old file as it was and returns false.
bool WriteLocalVersion(const wxString& name, const wxString& version);

// Creates the file and every missing folder on its path. An existing file is
// truncated when overwrite is true and left alone (false) otherwise.
bool CreateFileWithFolders(const wxString& path, bool overwrite);

#endif
