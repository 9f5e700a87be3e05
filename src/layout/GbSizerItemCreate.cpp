/*
 * Turns a parsed sizer tree into toolkit sizers. Each sizer item makes its sizer, stores it in
 * m_sizer, then creates every child in order and adds it with the child's flags. Windows and
 * static boxes are made inside the given parent. The first child that cannot be made stops the
 * loop and marks the builder incomplete, and the partly filled sizer is still returned.
 */
#include "GbItems.h"

#include <wx/sizer.h>
#include <wx/statbox.h>

#include "GuiBuilder.h"

namespace
{
// A grid with a row count only when rows are given or no column count is
// positive; otherwise the toolkit derives the rows from the columns.
template <class Grid>
Grid* MakeGrid(int rows, int columns)
{
    // For example, (2,0) passes rows 2 and columns 0, while (0,3) uses the toolkit's columns-only
    // constructor; neither sets any gaps.
    if (rows != 0 || columns <= 0)
        return new Grid(rows, columns, 0, 0);
    return new Grid(columns, 0, 0);
}
} // namespace

wxSizer* wxGbSizerItem::CreateSizer(wxGuiBuilder& builder, wxWindow* parent)
{
    wxSizer* sizer = nullptr;
    switch (m_kind)
    {
    case HorizontalBox: sizer = new wxBoxSizer(wxHORIZONTAL); break;
    case VerticalBox: sizer = new wxBoxSizer(wxVERTICAL); break;
    case HorizontalStaticBox: sizer = new wxStaticBoxSizer(wxHORIZONTAL, parent, m_text); break;
    case VerticalStaticBox: sizer = new wxStaticBoxSizer(wxVERTICAL, parent, m_text); break;
    case Grid: sizer = MakeGrid<wxGridSizer>(m_rows, m_columns); break;
    case FlexGrid:
    {
        wxFlexGridSizer* grid = MakeGrid<wxFlexGridSizer>(m_rows, m_columns);
        AddGrowables(grid);
        sizer = grid;
        break;
    }
    default: return nullptr;
    }
    // Stored before the children are added, since AddChild adds into m_sizer.
    m_sizer = sizer;

    for (const auto& child : m_children)
    {
        if (!AddChild(builder, parent, *child))
        {
            builder.SetIncomplete();
            break;
        }
    }
    return sizer;
}

bool wxGbSizerItem::AddChild(wxGuiBuilder& builder, wxWindow* parent, wxGbBaseItem& child)
{
    // Any child that is not a sizer item is taken as a window item.
    if (auto* childSizer = dynamic_cast<wxGbSizerItem*>(&child))
    {
        wxSizer* made = childSizer->CreateSizer(builder, parent);
        if (made)
            m_sizer->Add(made, child.m_flags);
        return made != nullptr;
    }
    auto& window = static_cast<wxGbWindowItem&>(child);
    if (window.m_kind == wxGbWindowItem::Spacer)
    {
        // A spacer becomes a sizer spacer built from its size and the parts of its flags; no
        // window is made.
        m_sizer->Add(window.m_spacerSize.x, window.m_spacerSize.y, window.m_flags.GetProportion(),
                     window.m_flags.GetFlags(), window.m_flags.GetBorderInPixels());
        return true;
    }
    wxWindow* made = window.CreateWindow(builder, parent);
    if (made)
        m_sizer->Add(made, child.m_flags);
    return made != nullptr;
}

void wxGbSizerItem::AddGrowables(wxFlexGridSizer* grid) const
{
    for (const wxGbGrowable& growable : m_growables)
    {
        // The toolkit refuses, with an assertion, an index outside the
        // declared count or one already growable; such entries of a
        // description are passed over.
        const size_t index = static_cast<size_t>(growable.index);
        if (growable.column)
        {
            // A count of 0 leaves that direction unbounded; for F(0,3 c5:1), column 5 is passed
            // over.
            if ((m_columns == 0 || growable.index < m_columns) && !grid->IsColGrowable(index))
                grid->AddGrowableCol(index, growable.proportion);
        }
        else if ((m_rows == 0 || growable.index < m_rows) && !grid->IsRowGrowable(index))
            grid->AddGrowableRow(index, growable.proportion);
    }
}
