#include "VersionStore.h"

#include "InstallPaths.h"
#include "ProgramFolder.h"
#include "ReplacementFile.h"

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/xml/xml.h>

#include <fcntl.h>
#include <unistd.h>

namespace
{
wxString EscapeAttribute(const wxString& text)
{
    wxString escaped;
    for (wxString::const_iterator it = text.begin(); it != text.end(); ++it)
    {
        switch ((*it).GetValue())
        {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        case '\r': escaped += "&#xD;"; break;
        case '\t': escaped += "&#x9;"; break;
        case '\n': escaped += "&#xA;"; break;
        default: escaped += *it; break;
        }
    }
    return escaped;
}
} // namespace

wxString LocalVersionPath()
{
    const wxString sep = wxFileName::GetPathSeparator();
    return ProgramFolder + sep + "Users" + sep + "Users.xml";
}

wxString ReadLocalVersion()
{
    const wxString path = LocalVersionPath();
    if (!wxFileName::FileExists(path))
    {
        CreateFileWithFolders(path, false);
        return "0";
    }
    // An empty or broken store is an ordinary state (the first run leaves
    // an empty file); the parser's complaints must not reach the user.
    wxLogNull quiet;
    wxXmlDocument document;
    if (!document.Load(path))
        return "0";
    const wxXmlNode* root = document.GetRoot();
    if (root == nullptr || root->GetName() != "users")
        return wxString();
    const wxXmlNode* first = root->GetChildren();
    if (first == nullptr)
        return "0";
    return first->GetAttribute("version", "0");
}

bool WriteLocalVersion(const wxString& name, const wxString& version)
{
    const wxString text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                          "<users Version=\"1.0\">\n"
                          "  <user name=\"" +
                          EscapeAttribute(name) + "\" version=\"" + EscapeAttribute(version) +
                          "\"/>\n"
                          "</users>\n";
    const wxScopedCharBuffer bytes = text.utf8_str();
    // Whatever the run changed reaches the disk before the version that
    // vouches for it: after a power loss the store never names a version
    // whose files are not all there.
    const int folder = ::open(ProgramFolder.fn_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0)
    {
        ::syncfs(folder);
        ::close(folder);
    }
    ReplacementFile file(LocalVersionPath());
    return file.Write(bytes.data(), bytes.length()) && file.Commit();
}

bool CreateFileWithFolders(const wxString& path, bool overwrite)
{
    if (!MakeParentFolders(path, wxTOKEN_RET_EMPTY_ALL))
        return false;
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (overwrite ? O_TRUNC : O_EXCL);
    const int fd = ::open(path.fn_str(), flags, 0666);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}
