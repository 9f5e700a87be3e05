/*
 * Turns a manifest's usepath and name into a path under ProgramFolder, and creates the folders
 * such a path needs. BuildInstallPath checks the raw pieces before joining them, then checks the
 * joined result against the folder's prefix; MakeParentFolders works on a path that is already
 * built.
 */
#include "InstallPaths.h"

#include "ProgramFolder.h"

#include <wx/filename.h>

#include <sys/stat.h>

namespace
{
bool IsPlainFileName(const wxString& name)
{
    // The two-character set holds both separators, so a name with either one is refused on any
    // platform; an embedded NUL would cut the path short at the system call.
    return !name.empty() && name != "." && name != ".." && name.find_first_of(wxString("/\\", 2)) == wxString::npos &&
           name.find(wxUniChar(0)) == wxString::npos;
}

// Only the updater writes the version store; a manifest entry naming it,
// whatever the spelling of its folder, would let the service record a
// version the run never reached.
bool IsVersionStore(const wxString& usepath, const wxString& name)
{
    if (name != "Users.xml")
        return false;
    wxArrayString folders;
    // Empty pieces are dropped and "." pieces skipped, so "\Users\", "Users" and ".\Users\.\" all
    // match while "\Users\Sub\" does not; the comparison is case-sensitive.
    for (const wxString& piece : wxStringTokenize(usepath, "\\/", wxTOKEN_STRTOK))
    {
        if (piece != ".")
            folders.push_back(piece);
    }
    return folders.size() == 1 && folders[0] == "Users";
}

bool StaysInside(const wxString& usepath)
{
    const wxArrayString pieces = wxStringTokenize(usepath, "\\/", wxTOKEN_RET_EMPTY_ALL);
    for (const wxString& piece : pieces)
    {
        if (piece == "..")
            return false;
    }
    return usepath.find(wxUniChar(0)) == wxString::npos;
}
} // namespace

bool BuildInstallPath(const wxString& usepath, const wxString& name, wxString& path)
{
    path.clear();
    if (!IsPlainFileName(name) || !StaysInside(usepath) || IsVersionStore(usepath, name))
        return false;
    const wxString sep = wxFileName::GetPathSeparator();
    wxString folder = usepath;
    folder.Replace("\\", sep);
    const wxString joined = ProgramFolder + folder + name;
    // Example: ProgramFolder "/opt/r", usepath "\lib\" and name "a.so" give "/opt/r/lib/a.so";
    // usepath "lib\" gives "/opt/rlib/a.so", which fails the prefix test, as does an empty
    // usepath.
    if (ProgramFolder.empty() || !joined.StartsWith(ProgramFolder + sep))
        return false;
    path = joined;
    return true;
}

bool MakeParentFolders(const wxString& path, wxStringTokenizerMode mode)
{
    const wxString sep = wxFileName::GetPathSeparator();
    const wxArrayString pieces = wxStringTokenize(path, sep, mode);
    wxString prefix;
    // Every piece but the last becomes a prefix, so "/a/b/f" split with empty pieces kept gives
    // "/", "/a/" and "/a/b/"; the first failing mkdir stops the walk and leaves the folders
    // already made.
    for (size_t i = 0; i + 1 < pieces.size(); ++i)
    {
        prefix += pieces[i] + sep;
        if (!wxFileName::DirExists(prefix) && ::mkdir(prefix.fn_str(), 0777) != 0)
            return false;
    }
    return true;
}
