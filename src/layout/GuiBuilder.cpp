/*
 * Keeps the parsed layout tree and the registered windows that the items consult while creating
 * their windows. Parse rebuilds the tree from the stored text and flattens it into m_items, the
 * list that label lookups walk. Registrations are owned copies and survive a new parse.
 */
#include "GuiBuilder.h"

#include <wx/defs.h>

#include "GbFlags.h"
#include "GbParseBuffer.h"

wxGuiBuilder::wxGuiBuilder(const wxString& text)
    : m_text(text)
    , m_nextId(-1)
    , m_incomplete(false)
    , m_windowDefaults(wxGbMakeFlags(0, 0xF1, 5))
    , m_sizerDefaults(wxGbMakeFlags(0, 0xF1, 5))
    , m_topSizer(nullptr)
{
}

wxGuiBuilder::~wxGuiBuilder()
{
    DropTree();
}

void wxGuiBuilder::DropTree()
{
    m_items.clear();
    m_root.reset();
}

bool wxGuiBuilder::Parse()
{
    // The old tree is dropped first, so after a failed parse there is no root and GetRoot returns
    // none.
    DropTree();
    wxGbParseBuffer buffer(m_text);
    auto root = std::make_unique<wxGbSizerItem>(nullptr, m_windowDefaults, m_sizerDefaults);
    if (root->ParseSizer(buffer) < 0)
    {
        wxGbLogError(buffer, "Error parsing the top sizer");
        return false;
    }
    m_root = std::move(root);
    m_root->Collect(m_items);
    return true;
}

bool wxGuiBuilder::HasLabel(const wxString& label) const
{
    for (const wxGbBaseItem* item : m_items)
    {
        if (item->m_label == label)
            return true;
    }
    return false;
}

bool wxGuiBuilder::RegisterWindow(const wxGbWindowStub& stub)
{
    // Ids below 1 are refused, and each id may be registered only once.
    if (stub.m_id < 1)
    {
        wxGbLogError("Illegal stub ID!");
        return false;
    }
    for (const auto& registered : m_registered)
    {
        if (registered->m_id == stub.m_id)
        {
            wxGbLogError("Stub window ID already registered!");
            return false;
        }
    }
    m_registered.push_back(std::make_unique<wxGbWindowStub>(stub));
    return true;
}

const wxGbRegWindowBase* wxGuiBuilder::FindRegistered(const wxString& label) const
{
    for (const auto& registered : m_registered)
    {
        if (registered->m_label == label)
            return registered.get();
    }
    return nullptr;
}

// An empty label never matches, and a registration with id -1 is skipped so that a later one with
// the same label can supply the id.
int wxGuiBuilder::FindRegisteredId(const wxString& label) const
{
    if (label.empty())
        return -1;
    for (const auto& registered : m_registered)
    {
        if (registered->m_label == label && registered->m_id != -1)
            return registered->m_id;
    }
    return -1;
}

int wxGuiBuilder::NextWindowId()
{
    // While m_nextId is -1 every window gets wxID_ANY; otherwise ids are handed out counting up
    // from it.
    return m_nextId == -1 ? int(wxID_ANY) : m_nextId++;
}
