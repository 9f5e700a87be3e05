/*
 * Finds a skin package's document and files and reads them through the toolkit's virtual file
 * system. Open works out a load path and a base prefix for a folder, a zip or a lone XML file, and
 * each later read joins a name to that prefix. ReadDocument keeps the document's lines beside its
 * tree for PlaceOf.
 */
#include "SkinPackage.h"

#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/fs_zip.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/strconv.h>
#include <wx/tokenzr.h>

#include <memory>

namespace
{
const wxString DocumentName = "skin.xml";

bool StartsAsZip(const wxString& path)
{
    wxFFile file(path, "rb");
    char magic[4] = {};
    // Tests the signature every zip archive starts with; short or unreadable files count as not
    // zipped.
    return file.IsOpened() && file.Read(magic, 4) == 4 && magic[0] == 'P' && magic[1] == 'K' && magic[2] == 3
           && magic[3] == 4;
}

bool ReadLocation(const wxString& location, std::string& bytes)
{
    wxLogNull quiet;
    wxFileSystem fs;
    std::unique_ptr<wxFSFile> file(fs.OpenFile(location, wxFS_READ));
    if (!file)
        return false;
    wxInputStream* in = file->GetStream();
    bytes.clear();
    char buffer[4096];
    while (in->Read(buffer, sizeof buffer).LastRead() > 0)
        bytes.append(buffer, in->LastRead());
    return true;
}
} // namespace

bool SkinPackage::Open(const wxString& path, wxString& problem)
{
    // The skin manager adds a zip handler of its own each time one is made;
    // the package is looked into here before that.
    static const bool zipHandler = (wxFileSystem::AddHandler(new wxZipFSHandler), true);
    (void)zipHandler;

    if (wxDirExists(path))
    {
        m_basePath = path + "/";
        m_loadPath = m_basePath + DocumentName;
        if (!wxFileExists(m_loadPath))
        {
            problem = "the folder holds no skin.xml";
            return false;
        }
        return true;
    }
    if (!wxFileExists(path))
    {
        problem = "no such file or folder";
        return false;
    }
    m_loadPath = path;
    m_zipped = StartsAsZip(path);
    if (m_zipped)
    {
        // "#zip:" is the file system's syntax for a file inside an archive: a.zip gives
        // a.zip#zip:skin.xml.
        m_basePath = path + "#zip:";
        if (!HasFile(DocumentName))
        {
            problem = "the package holds no skin.xml at its root";
            return false;
        }
        return true;
    }
    m_basePath = wxFileName(path).GetPath(wxPATH_GET_VOLUME) + "/";
    return true;
}

bool SkinPackage::HasFile(const wxString& name) const
{
    if (name.empty())
        return false;
    wxLogNull quiet;
    wxFileSystem fs;
    std::unique_ptr<wxFSFile> file(fs.OpenFile(m_basePath + name, wxFS_READ));
    return file != nullptr;
}

bool SkinPackage::ReadFile(const wxString& name, std::string& bytes) const
{
    return !name.empty() && ReadLocation(m_basePath + name, bytes);
}

bool SkinPackage::ReadDocument()
{
    std::string bytes;
    if (!ReadLocation(m_zipped ? m_basePath + DocumentName : m_loadPath, bytes))
        return false;
    m_lines.clear();
    // With no escape character every line stays as written, so m_lines[n-1] is line n.
    for (const wxString& line : wxSplit(wxString::FromUTF8(bytes.data(), bytes.size()), '\n', '\0'))
        m_lines.push_back(line);
    wxLogNull quiet;
    wxMemoryInputStream in(bytes.data(), bytes.size());
    return m_document.Load(in) && m_document.GetRoot();
}

TextPlace SkinPackage::PlaceOf(const wxXmlNode* element) const
{
    TextPlace place;
    place.line = element ? element->GetLineNumber() : 0;
    if (place.line < 1 || place.line > static_cast<int>(m_lines.size()))
        return place;
    // The column is 1-based at the first "<Name" on the element's line: "  <Button" gives Find 2,
    // so column 3. A line outside the text or no match leaves column 0.
    const int at = m_lines[place.line - 1].Find("<" + element->GetName());
    if (at != wxNOT_FOUND)
        place.column = at + 1;
    return place;
}

wxString SkinPackage::DecodeLayoutText(const std::string& bytes)
{
    // The bytes are read as UTF-16LE units, ending at the first all-zero unit; an odd last byte is
    // dropped. For example, 41 00 42 00 00 00 gives 3 units, cut to 2, so "AB".
    std::size_t units = bytes.size() / 2;
    for (std::size_t i = 0; i < units; ++i)
    {
        if (bytes[2 * i] == '\0' && bytes[2 * i + 1] == '\0')
        {
            units = i;
            break;
        }
    }
    if (units == 0)
        return wxString();
    return wxString(bytes.data(), wxMBConvUTF16LE(), units * 2);
}
