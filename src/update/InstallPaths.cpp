#include "InstallPaths.h"

#include "ProgramFolder.h"

#include <wx/filename.h>

#include <sys/stat.h>

namespace
{
bool IsPlainFileName(const wxString& name)
{
    return !name.empty() && name != "." && name != ".." && name.find_first_of(wxString("/\\", 2)) == wxString::npos
        && name.find(wxUniChar(0)) == wxString::npos;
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
    if (!IsPlainFileName(name) || !StaysInside(usepath))
        return false;
    const wxString sep = wxFileName::GetPathSeparator();
    wxString folder = usepath;
    folder.Replace("\\", sep);
    const wxString joined = ProgramFolder + folder + name;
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
    for (size_t i = 0; i + 1 < pieces.size(); ++i)
    {
        prefix += pieces[i] + sep;
        if (!wxFileName::DirExists(prefix) && ::mkdir(prefix.fn_str(), 0777) != 0)
            return false;
    }
    return true;
}
