#ifndef RAVELTO_LAYOUT_GBREGWINDOW_H
#define RAVELTO_LAYOUT_GBREGWINDOW_H

#include <wx/gdicmn.h>
#include <wx/string.h>

class wxGbWindowItem;
class wxWindow;

// A registration: what the application tells the builder about the item
// that carries a given label.
class wxGbRegWindowBase
{
public:
    wxGbRegWindowBase(const wxString& label, int id);
    virtual ~wxGbRegWindowBase() = default;

    // Called after realization with the window item that carries the label;
    // false when the registration cannot use it.
    virtual bool SetReference(wxGbWindowItem* item) = 0;

    wxString m_label;
    wxSize m_size{-1, -1};
    long m_style = 0;
    // The window id an item with this label receives; -1 for none.
    int m_id;
};

// A window the application made itself, to be placed where a substitute
// with the same number (the label's character sum) stands.
class wxGbWindowStub : public wxGbRegWindowBase
{
public:
    wxGbWindowStub(const wxString& label, wxWindow* window);

    bool SetReference(wxGbWindowItem* item) override;

    wxWindow* m_window;
};

#endif
