#ifndef RAVELTO_SKINTOOL_PACKAGEFILES_H
#define RAVELTO_SKINTOOL_PACKAGEFILES_H

#include <wx/string.h>
#include <wx/xml/xml.h>

#include <cstddef>
#include <string>
#include <vector>

// Where something was written in a text file, 1-based; 0 when unknown.
struct TextPlace
{
    int line = 0;
    int column = 0;
};

// A skin package as the tool sees it: where its document is, the files it
// holds, and where each element of skin.xml was written. Its bytes come
// through the skin kit's package reader, caps included, and what the
// package means is left to the skin manager, so the tool reads what the
// updater reads.
class PackageFiles
{
public:
    // PATH is a zip archive holding skin.xml, a folder holding skin.xml, or
    // a skin.xml itself. False, with the reason, when no document is there;
    // a document that does not read is left for the skin manager to report.
    bool Open(const wxString& path, wxString& problem);

    // What the skin manager is given to load this package.
    const wxString& GetLoadPath() const { return m_loadPath; }
    // The prefix that turns a file name of the package into a location.
    const wxString& GetBasePath() const { return m_basePath; }

    bool HasFile(const wxString& name) const;
    // The bytes of a file of the package; false when it does not open or
    // holds more than cap bytes.
    bool ReadFile(const wxString& name, std::size_t cap, std::string& bytes) const;

    // Parses skin.xml for the places of its elements, quietly: its errors
    // are the skin manager's to report. False when it does not parse.
    bool ReadDocument();
    const wxXmlNode* GetRoot() const { return m_document.GetRoot(); }
    // Line of the element and column of its opening "<".
    TextPlace PlaceOf(const wxXmlNode* element) const;

private:
    wxString m_loadPath;
    wxString m_basePath;
    // skin.xml as the reader gave it; empty when it did not read.
    std::string m_text;
    wxXmlDocument m_document;
    std::vector<wxString> m_lines;
};

// Calls `visit` with every element child of `parent`, in document order.
template <typename Visit>
void ForEachChildElement(const wxXmlNode* parent, Visit visit)
{
    for (const wxXmlNode* node = parent ? parent->GetChildren() : nullptr; node; node = node->GetNext())
    {
        if (node->GetType() == wxXML_ELEMENT_NODE)
            visit(node);
    }
}

#endif
