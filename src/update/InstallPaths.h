#ifndef RAVELTO_UPDATE_INSTALLPATHS_H
#define RAVELTO_UPDATE_INSTALLPATHS_H

#include <wx/string.h>
#include <wx/tokenzr.h>

// Paths inside the installation, built from a manifest's "usepath" (wire
// form, backslashes, leading and trailing) and "name". What the service says
// must never reach outside ProgramFolder.

// The target path ProgramFolder + usepath + name, with native separators.
// False when the name is not a plain file name (empty, ".", "..", or with a
// separator), the folder has a ".." piece, the joined path would not lie
// inside ProgramFolder (as happens for a folder without its leading
// backslash), or it names the version store (Users/Users.xml).
bool BuildInstallPath(const wxString& usepath, const wxString& name, wxString& path);

// Creates every missing folder on a file's path (not the file), splitting at
// the native separator; `mode` says whether an empty last piece counts.
bool MakeParentFolders(const wxString& path, wxStringTokenizerMode mode);

#endif
