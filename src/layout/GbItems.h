#ifndef RAVELTO_LAYOUT_GBITEMS_H
#define RAVELTO_LAYOUT_GBITEMS_H

#include <wx/gdicmn.h>
#include <wx/sizer.h>
#include <wx/string.h>

#include <memory>
#include <vector>

class wxFlexGridSizer;
class wxGbParseBuffer;
class wxGbSizerItem;
class wxGuiBuilder;
class wxSizer;
class wxWindow;

// One node of a parsed layout: what every sizer and window item shares.
// Items are plain records filled by the parser and read by the builder.
class wxGbBaseItem
{
public:
    // The defaults are those of the containing sizer at the moment the item
    // is read.
    wxGbBaseItem(wxGbSizerItem* parent, const wxSizerFlags& windowDefaults, const wxSizerFlags& sizerDefaults);
    virtual ~wxGbBaseItem() = default;
    wxGbBaseItem(const wxGbBaseItem&) = delete;
    wxGbBaseItem& operator=(const wxGbBaseItem&) = delete;

    // Without other: the item's own consistency. With other: whether the two
    // clash. Reports what it finds to the error log.
    virtual bool Verify(const wxGbBaseItem* other) const;
    // Appends the item and everything below it, in pre-order.
    virtual void Collect(std::vector<wxGbBaseItem*>& list) = 0;

    wxGbSizerItem* m_parent;
    wxSizerFlags m_flags;
    wxString m_label;
    wxSizerFlags m_windowDefaults;
    wxSizerFlags m_sizerDefaults;
    wxString m_text;
};

struct wxGbGrowable
{
    bool column;
    int index;
    int proportion;
};

class wxGbSizerItem : public wxGbBaseItem
{
public:
    enum Kind
    {
        HorizontalBox,
        VerticalBox,
        FlexGrid,
        HorizontalStaticBox,
        VerticalStaticBox,
        Grid,
        Unknown
    };

    using wxGbBaseItem::wxGbBaseItem;

    bool Verify(const wxGbBaseItem* other) const override;
    void Collect(std::vector<wxGbBaseItem*>& list) override;

    // Reads a sizer with its items and flags, then the blanks after it.
    // Returns the index reached, or -1 after reporting the failure.
    int ParseSizer(wxGbParseBuffer& buffer);
    // Makes the toolkit sizer and everything in it; none for an unknown kind.
    wxSizer* CreateSizer(wxGuiBuilder& builder, wxWindow* parent);

    std::vector<std::unique_ptr<wxGbBaseItem>> m_children;
    std::vector<wxGbGrowable> m_growables;
    int m_kind = Unknown;
    wxSizer* m_sizer = nullptr;
    int m_columns = 0;
    int m_rows = 0;

private:
    bool ParseBody(wxGbParseBuffer& buffer);
    bool ParseGridSize(wxGbParseBuffer& buffer);
    bool ReadGridSize(wxGbParseBuffer& buffer);
    bool ReadGrowables(wxGbParseBuffer& buffer);
    bool ParseItemsInBraces(wxGbParseBuffer& buffer);
    bool ParseItems(wxGbParseBuffer& buffer);
    bool ParseDirective(wxGbParseBuffer& buffer);
    bool ParseChild(wxGbParseBuffer& buffer, wxChar first);
    // Whether a grid already holds as many items as its cells.
    bool IsFull() const;
    bool AddChild(wxGuiBuilder& builder, wxWindow* parent, wxGbBaseItem& child);
    void AddGrowables(wxFlexGridSizer* grid) const;
};

class wxGbWindowItem : public wxGbBaseItem
{
public:
    enum Kind
    {
        None = -1,
        Substitute = 0,
        Panel = 1,
        Notebook = 2,
        Button = 3,
        RadioButton = 4,
        TextCtrl = 5,
        CheckBox = 6,
        HorizontalLine = 7,
        VerticalLine = 8,
        StaticText = 9,
        Spacer = 10
    };

    using wxGbBaseItem::wxGbBaseItem;

    bool Verify(const wxGbBaseItem* other) const override;
    void Collect(std::vector<wxGbBaseItem*>& list) override;

    // Reads one window item with its flags. Returns the index reached, or -1
    // (the errors of a construct that began to match are reported).
    int ParseWindow(wxGbParseBuffer& buffer);
    // Makes the toolkit window inside parent; none when it cannot be made.
    wxWindow* CreateWindow(wxGuiBuilder& builder, wxWindow* parent);

    int m_number = 0;
    int m_kind = None;
    wxWindow* m_window = nullptr;
    std::unique_ptr<wxGbSizerItem> m_sizerItem;
    std::vector<std::unique_ptr<wxGbWindowItem>> m_pages;
    int m_id = -1;
    bool m_checked = false;
    bool m_multiline = false;
    wxSize m_spacerSize{5, 5};

private:
    // How one kind's attempt ended: its opening did not match, it read the
    // item, or it matched and then failed (already reported).
    enum class Attempt
    {
        GiveWay,
        Read,
        Failed
    };

    Attempt TrySubstitute(wxGbParseBuffer& buffer);
    Attempt TryStaticText(wxGbParseBuffer& buffer);
    Attempt TryPanel(wxGbParseBuffer& buffer);
    Attempt TryButton(wxGbParseBuffer& buffer);
    Attempt TryRadioButton(wxGbParseBuffer& buffer);
    Attempt TryCheckBox(wxGbParseBuffer& buffer);
    Attempt TryToggle(wxGbParseBuffer& buffer, wxChar open, const wxString& marks, wxChar close, int kind);
    Attempt TryTextCtrl(wxGbParseBuffer& buffer);
    Attempt TryLineOrSpacer(wxGbParseBuffer& buffer);
    Attempt TryNotebook(wxGbParseBuffer& buffer);

    wxWindow* MakeWindow(wxWindow* parent, int id, const wxSize& size, long style);
    bool FillPanel(wxGuiBuilder& builder, wxWindow* panel);
    void FillNotebook(wxGuiBuilder& builder, wxWindow* notebook);
};

#endif
