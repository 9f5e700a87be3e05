#ifndef RAVELTO_TESTS_SKINTOOLFIXTURE_H
#define RAVELTO_TESTS_SKINTOOLFIXTURE_H

// Runs ravelto-skin as a real process, on packages made from the shipped
// skin's sources.

#include <wx/string.h>

#include <map>
#include <string>
#include <vector>

class TempDir;

struct ToolRun
{
    int status = -1;
    std::vector<std::string> lines;
    std::string errors;
};

// A first argument "--no-display" runs it with DISPLAY unset.
ToolRun RunSkinTool(const std::vector<std::string>& args);

// The shipped skin as zip members, changed a little before it is packed.
class PackageBuilder
{
public:
    // skin.xml and every image of the shipped skin.
    PackageBuilder();

    // Replaces the first occurrence in skin.xml; fails the test when absent.
    PackageBuilder& Replace(const std::string& from, const std::string& to);
    PackageBuilder& Drop(const std::string& member);
    PackageBuilder& Put(const std::string& member, const std::string& bytes);

    // 1-based line of skin.xml, as it is now, holding the text; 0 if none.
    int LineOf(const std::string& text) const;
    // Writes the zip into the folder; returns its path.
    std::string WriteZip(const TempDir& folder, const std::string& name = "skin.zip") const;

private:
    std::map<std::string, std::string> m_members;
};

// The shipped skin's source folder and a file of it.
std::string ShippedSkinFolder();
std::string ReadShippedFile(const std::string& relative);

// UTF-16LE bytes of an ASCII layout description.
std::string Utf16Layout(const std::string& text);

#endif
