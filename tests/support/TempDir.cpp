/*
 * Creates a uniquely named folder with mkdtemp under TMPDIR, or under /tmp when that is unset or
 * empty, and removes it recursively on destruction; Sub and Write build paths beneath it.
 */
#include "TempDir.h"

#include <wx/filename.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

TempDir::TempDir()
{
    const char* base = std::getenv("TMPDIR");
    // mkdtemp replaces the trailing XXXXXX in place, so afterwards pattern holds the created path,
    // such as /tmp/ravelto-test-a1B2c3.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/ravelto-test-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    m_path = wxString::FromUTF8(pattern.c_str());
}

TempDir::~TempDir()
{
    wxFileName::Rmdir(m_path, wxPATH_RMDIR_RECURSIVE);
}

wxString TempDir::Sub(const wxString& relative) const
{
    return m_path + "/" + relative;
}

wxString TempDir::Write(const wxString& relative, const std::string& content) const
{
    const wxString path = Sub(relative);
    // Creates every missing parent first, so "a/b/c.txt" gets a and a/b; failures to create or
    // write are not reported.
    wxFileName::Mkdir(wxFileName(path).GetPath(), 0755, wxPATH_MKDIR_FULL);
    std::ofstream out(path.utf8_string(), std::ios::binary | std::ios::trunc);
    out << content;
    return path;
}

std::string ReadFileBytes(const wxString& path)
{
    // If the file cannot be opened, streaming its buffer writes nothing and the result is empty.
    std::ifstream in(path.utf8_string(), std::ios::binary);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}
