#include "GuiBuilder.h"

#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/window.h>

#include "GbParseBuffer.h"

bool wxGuiBuilder::Realize(wxWindow* parent)
{
    if (!m_root && !Parse())
        return false;
    m_incomplete = false;
    m_items.clear();
    m_root->Collect(m_items);
    PlaceStubs();

    if (!VerifyItems() || !VerifyPlacedWindows(parent))
    {
        wxGbLogError("Verification error(s) encountered");
        DropTree();
        return false;
    }

    // A description may combine flags that a sizer ignores (alignment along
    // a box's own direction, alignment with expand); the toolkit would stop
    // on an assertion for each of them, so its checks are switched off.
    wxSizerFlags::DisableConsistencyChecks();
    m_topSizer = m_root->CreateSizer(*this, parent);
    if (!m_topSizer)
    {
        wxGbLogError("Error realizing sizer structure");
        DropTree();
        return false;
    }
    if (m_incomplete)
        wxGbLogError("Not all elements have been created succesfully");

    CheckReferences(parent);
    return true;
}

void wxGuiBuilder::PlaceStubs()
{
    for (const auto& registered : m_registered)
    {
        const auto* stub = dynamic_cast<const wxGbWindowStub*>(registered.get());
        if (!stub)
            continue;
        for (wxGbBaseItem* item : m_items)
        {
            auto* window = dynamic_cast<wxGbWindowItem*>(item);
            if (window && window->m_kind == wxGbWindowItem::Substitute && window->m_number == stub->m_id)
            {
                window->m_window = stub->m_window;
                break;
            }
        }
    }
}

bool wxGuiBuilder::VerifyItems() const
{
    if (m_items.size() < 2)
    {
        wxGbLogError("There are not enough window items or sizers to realize!");
        return false;
    }
    // After the first failure the remaining items get only their own check,
    // so that one clash is not reported once from each side.
    bool valid = true;
    for (const wxGbBaseItem* item : m_items)
    {
        valid = item->Verify(nullptr) && valid;
        for (const wxGbBaseItem* other : m_items)
        {
            if (!valid)
                break;
            if (other != item)
                valid = item->Verify(other);
        }
    }
    return valid;
}

bool wxGuiBuilder::VerifyPlacedWindows(const wxWindow* parent) const
{
    // A substitute's window is moved into the parent: the parent itself or
    // one of its ancestors would make the window tree a loop, and a
    // top-level window cannot become a child.
    bool valid = true;
    for (const wxGbBaseItem* item : m_items)
    {
        const auto* window = dynamic_cast<const wxGbWindowItem*>(item);
        if (!window || window->m_kind != wxGbWindowItem::Substitute || !window->m_window)
            continue;
        if (window->m_window->IsTopLevel() || window->m_window->IsDescendant(const_cast<wxWindow*>(parent)))
        {
            wxGbLogError(
                wxString::Format("Substitute element $%i refers to a top-level window or to the layout's own parent!",
                                 window->m_number));
            valid = false;
        }
    }
    return valid;
}

void wxGuiBuilder::CheckReferences(wxWindow* parent)
{
    wxString lines;
    for (const auto& registered : m_registered)
    {
        wxGbWindowItem* found = nullptr;
        for (wxGbBaseItem* item : m_items)
        {
            auto* window = dynamic_cast<wxGbWindowItem*>(item);
            if (window && window->m_label == registered->m_label)
            {
                found = window;
                break;
            }
        }
        wxString line;
        if (!found)
            line = "Registered label '" + registered->m_label + "' did not reference any control!";
        else if (!registered->SetReference(found))
            line = "Unable to set pointer reference for label '" + registered->m_label + "'";
        if (line.empty())
            continue;
        if (!lines.empty())
            lines += '\n';
        lines += line;
    }
    if (lines.empty())
        return;
    if (wxMessageBox(lines, "Fatal errors!", wxYES_NO | wxICON_ERROR, parent) == wxYES)
        wxLogFatalError("%s", lines);
}
