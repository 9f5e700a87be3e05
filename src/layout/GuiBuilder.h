#ifndef RAVELTO_LAYOUT_GUIBUILDER_H
#define RAVELTO_LAYOUT_GUIBUILDER_H

#include <wx/sizer.h>
#include <wx/string.h>

#include <memory>
#include <vector>

#include "GbItems.h"
#include "GbRegWindow.h"

class wxWindow;

// Turns a layout description into sizers and windows inside a parent.
// Used as: construct, Parse, RegisterWindow for the labels HasLabel
// confirms, Realize, GetTopSizer. Everything runs on the GUI thread.
class wxGuiBuilder
{
public:
    explicit wxGuiBuilder(const wxString& text);
    virtual ~wxGuiBuilder();
    wxGuiBuilder(const wxGuiBuilder&) = delete;
    wxGuiBuilder& operator=(const wxGuiBuilder&) = delete;

    // Reads the description into a new tree; errors go to the error log.
    bool Parse();
    // Whether any item, sizers included, carries exactly this label.
    bool HasLabel(const wxString& label) const;
    // Keeps a copy of the stub unless its number is not positive or already
    // registered (reported to the error log).
    bool RegisterWindow(const wxGbWindowStub& stub);
    // Verifies the tree and creates its sizers and windows inside parent.
    bool Realize(wxWindow* parent);
    // The sizer made by the last Realize; the caller installs it.
    wxSizer* GetTopSizer() const { return m_topSizer; }

    // The parsed tree; none before a successful Parse or after a failure.
    const wxGbSizerItem* GetRoot() const { return m_root.get(); }

    // Used by the items while they create their windows.
    const wxGbRegWindowBase* FindRegistered(const wxString& label) const;
    int FindRegisteredId(const wxString& label) const;
    int NextWindowId();
    void SetIncomplete() { m_incomplete = true; }

private:
    void DropTree();
    void PlaceStubs();
    bool VerifyItems() const;
    bool VerifyPlacedWindows(const wxWindow* parent) const;
    void CheckReferences(wxWindow* parent);

    std::vector<wxGbBaseItem*> m_items;
    std::vector<std::unique_ptr<wxGbRegWindowBase>> m_registered;
    wxString m_text;
    std::unique_ptr<wxGbSizerItem> m_root;
    int m_nextId;
    bool m_incomplete;
    wxSizerFlags m_windowDefaults;
    wxSizerFlags m_sizerDefaults;
    wxSizer* m_topSizer;
};

#endif
