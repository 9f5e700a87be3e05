/*
 * Builds skin packages on disk for the tests. Images are encoded in memory, the named files are
 * written into a zip archive or into a plain folder, and body elements are wrapped in a skin.xml
 * root.
 */
#include "SkinPackageFiles.h"

#include <wx/mstream.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

std::string EncodeImage(const wxImage& image, wxBitmapType type)
{
    wxMemoryOutputStream out;
    // An empty string marks a failed save, which the tests assert against.
    if (!image.SaveFile(out, type))
        return std::string();
    std::string bytes(out.GetLength(), '\0');
    out.CopyTo(&bytes[0], bytes.size());
    return bytes;
}

wxString WriteZipPackage(const TempDir& dir, const wxString& fileName, const PackageFiles& files)
{
    const wxString path = dir.Sub(fileName);
    wxFFileOutputStream file(path);
    wxZipOutputStream zip(file);
    for (const auto& entry : files)
    {
        zip.PutNextEntry(entry.first);
        zip.Write(entry.second.data(), entry.second.size());
    }
    // Closing the zip stream first finishes the archive before the underlying file is closed.
    zip.Close();
    file.Close();
    return path;
}

wxString WriteFolderPackage(const TempDir& dir, const wxString& folder, const PackageFiles& files)
{
    for (const auto& entry : files)
        dir.Write(folder + "/" + entry.first, entry.second);
    // Returning the skin.xml path, rather than the folder, is how the reader receives a folder
    // package.
    return dir.Sub(folder + "/skin.xml");
}

std::string SkinXml(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<skin>" + body + "</skin>\n";
}
