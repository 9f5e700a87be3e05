#ifndef RAVELTO_TESTS_SKIN_SKINPACKAGEFILES_H
#define RAVELTO_TESTS_SKIN_SKINPACKAGEFILES_H

#include <wx/image.h>
#include <wx/string.h>

#include <map>
#include <string>

#include "TempDir.h"

// Skin packages written by the tests; none of this needs a display.

// Files of a skin package by their names inside it.
using PackageFiles = std::map<wxString, std::string>;

// The bytes of the image written in the given format.
std::string EncodeImage(const wxImage& image, wxBitmapType type = wxBITMAP_TYPE_PNG);

// Writes the files into a zip archive written by the toolkit's zip stream;
// returns the archive's path.
wxString WriteZipPackage(const TempDir& dir, const wxString& fileName, const PackageFiles& files);

// Writes the files into a folder; returns the path of the folder's skin.xml.
wxString WriteFolderPackage(const TempDir& dir, const wxString& folder, const PackageFiles& files);

// skin.xml with the given elements inside its root.
std::string SkinXml(const std::string& body);

#endif
