/*
 * Base of the layout items: it keeps the parent item and the default window and sizer flags. It
 * also rejects a second item that carries the same non-empty label.
 */
#include "GbItems.h"

#include "GbParseBuffer.h"

wxGbBaseItem::wxGbBaseItem(wxGbSizerItem* parent, const wxSizerFlags& windowDefaults, const wxSizerFlags& sizerDefaults)
    : m_parent(parent)
    , m_windowDefaults(windowDefaults)
    , m_sizerDefaults(sizerDefaults)
{
}

bool wxGbBaseItem::Verify(const wxGbBaseItem* other) const
{
    if (other && !m_label.empty() && m_label == other->m_label)
    {
        wxGbLogError("Label '" + m_label + "' is defined more then once!");
        return false;
    }
    return true;
}
