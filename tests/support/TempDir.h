#ifndef RAVELTO_TESTS_TEMPDIR_H
#define RAVELTO_TESTS_TEMPDIR_H

#include <wx/string.h>

#include <string>

// A fresh folder under the system's temporary folder, removed with all its
// content when the object goes.
class TempDir
{
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const wxString& Path() const { return m_path; }
    // Path() + "/" + relative.
    wxString Sub(const wxString& relative) const;

    // Writes a file below the folder, making its folders; returns its path.
    wxString Write(const wxString& relative, const std::string& content) const;

private:
    wxString m_path;
};

// Whole content of a file as bytes; empty when it cannot be read.
std::string ReadFileBytes(const wxString& path);

#endif
