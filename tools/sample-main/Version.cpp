/*
 * Checks index 1 because the first entry of the argument list is the program itself; a blank or
 * whitespace-only first line of the file falls through to "unknown".
 */
#include "Version.h"

#include <wx/filename.h>
#include <wx/textfile.h>

wxString ReadVersion(const wxArrayString& arguments, const wxString& executablePath)
{
    if (arguments.size() > 1 && !arguments[1].empty())
        return arguments[1];
    wxFileName file(executablePath);
    file.SetFullName("version.txt");
    wxTextFile text;
    if (file.FileExists() && text.Open(file.GetFullPath(), wxConvUTF8) && text.GetLineCount() > 0)
    {
        wxString line = text.GetFirstLine();
        line.Trim(true).Trim(false);
        if (!line.empty())
            return line;
    }
    return "unknown";
}
