/*
 * Locates a skin package, keeps its skin.xml text, and answers file queries against the package's
 * base path for the check. Open must succeed before ReadDocument parses the kept text into an XML
 * document and a line list. PlaceOf then uses that list to turn an element into a line and column.
 */
#include "PackageFiles.h"

#include "skin/SkinPackageReader.h"

#include <wx/filefn.h>
#include <wx/filesys.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/tokenzr.h>

#include <memory>

bool PackageFiles::Open(const wxString& path, wxString& problem)
{
    const bool folder = wxDirExists(path);
    m_loadPath = folder ? path + "/skin.xml" : path;
    if (!wxFileExists(m_loadPath))
    {
        problem = folder ? "the folder holds no skin.xml" : "no such file or folder";
        return false;
    }
    // What the reader finds wrong is reported as the skin manager logs it.
    wxLogNull quiet;
    m_text.clear();
    // When the reader fails, Open still returns true with empty text, so ReadDocument returns
    // false afterwards.
    if (!SkinPackageReader::ReadDocument(m_loadPath, m_basePath, m_text))
        return true;
    // The reader takes a zip without skin.xml for the document itself.
    if (!m_basePath.EndsWith("#zip:") && m_text.compare(0, 4, "PK\x03\x04") == 0)
    {
        problem = "the package holds no skin.xml at its root";
        return false;
    }
    return true;
}

bool PackageFiles::HasFile(const wxString& name) const
{
    if (name.empty())
        return false;
    wxLogNull quiet;
    wxFileSystem fs;
    // Only opens the file to prove it exists; nothing is read.
    std::unique_ptr<wxFSFile> file(fs.OpenFile(m_basePath + name, wxFS_READ));
    return file != nullptr;
}

bool PackageFiles::ReadFile(const wxString& name, std::size_t cap, std::string& bytes) const
{
    wxLogNull quiet;
    return !name.empty() && SkinPackageReader::ReadFile(m_basePath + name, cap, bytes);
}

bool PackageFiles::ReadDocument()
{
    if (m_text.empty())
        return false;
    m_lines.clear();
    // The lines are kept so PlaceOf can look up an element's text by its line number.
    for (const wxString& line : wxSplit(wxString::FromUTF8(m_text.data(), m_text.size()), '\n', '\0'))
        m_lines.push_back(line);
    wxLogNull quiet;
    wxMemoryInputStream in(m_text.data(), m_text.size());
    return m_document.Load(in) && m_document.GetRoot();
}

TextPlace PackageFiles::PlaceOf(const wxXmlNode* element) const
{
    TextPlace place;
    place.line = element ? element->GetLineNumber() : 0;
    // An element outside the known lines keeps its line number but gets no column.
    if (place.line < 1 || place.line > static_cast<int>(m_lines.size()))
        return place;
    // The column is one past the first "<name" on that line, e.g. "  <closebox" gives 3; with two
    // such tags on one line the first one wins.
    const int at = m_lines[place.line - 1].Find("<" + element->GetName());
    if (at != wxNOT_FOUND)
        place.column = at + 1;
    return place;
}
