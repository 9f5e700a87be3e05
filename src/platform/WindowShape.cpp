#include "platform/WindowShape.h"

#include <gtk/gtk.h>
#include <wx/image.h>
#include <wx/window.h>

#include <utility>
#include <vector>

namespace
{
// Runs of covered pixels in a row, as first column and width.
typedef std::vector<std::pair<int, int>> RowRuns;

void ReadRowRuns(const wxImage& image, int y, RowRuns& runs)
{
    runs.clear();
    const unsigned char* pixel = image.GetData() + static_cast<size_t>(y) * image.GetWidth() * 3;
    const unsigned char red = image.GetMaskRed();
    const unsigned char green = image.GetMaskGreen();
    const unsigned char blue = image.GetMaskBlue();
    int start = -1;
    for (int x = 0; x < image.GetWidth(); ++x, pixel += 3)
    {
        const bool covered = pixel[0] != red || pixel[1] != green || pixel[2] != blue;
        if (covered && start < 0)
            start = x;
        else if (!covered && start >= 0)
        {
            runs.emplace_back(start, x - start);
            start = -1;
        }
    }
    if (start >= 0)
        runs.emplace_back(start, image.GetWidth() - start);
}

void AddBand(wxRegion& region, const RowRuns& runs, int top, int bottom)
{
    for (const auto& [x, width] : runs)
        region.Union(x, top, width, bottom - top);
}

// The outline waiting on a widget for its window, as object data.
const char* const ShapeKey = "ravelto-window-shape";
const char* const RealizeHookKey = "ravelto-window-shape-hook";

// Only a native window can carry an outline of its own; a client-side one
// would be drawn by its parent over the whole rectangle.
void ApplyShape(GtkWidget* widget)
{
    GdkWindow* window = gtk_widget_get_window(widget);
    if (!window)
        return;
    gdk_window_ensure_native(window);
    const auto* shape = static_cast<const cairo_region_t*>(g_object_get_data(G_OBJECT(widget), ShapeKey));
    gdk_window_shape_combine_region(window, shape, 0, 0);
    gdk_window_input_shape_combine_region(window, shape, 0, 0);
}

void OnRealize(GtkWidget* widget, gpointer)
{
    ApplyShape(widget);
}

cairo_region_t* ToCairoRegion(const wxRegion& region)
{
    cairo_region_t* result = cairo_region_create();
    for (wxRegionIterator it(region); it; ++it)
    {
        const cairo_rectangle_int_t rect = {it.GetX(), it.GetY(), it.GetW(), it.GetH()};
        cairo_region_union_rectangle(result, &rect);
    }
    return result;
}

} // namespace

bool SetChildWindowShape(wxWindow* window, const wxRegion& region)
{
    GtkWidget* widget = window ? window->GetHandle() : nullptr;
    if (!widget)
        return false;

    // Null data means no outline: the whole rectangle shows again.
    cairo_region_t* shape = region.IsEmpty() ? nullptr : ToCairoRegion(region);
    g_object_set_data_full(G_OBJECT(widget), ShapeKey, shape, reinterpret_cast<GDestroyNotify>(cairo_region_destroy));
    if (!g_object_get_data(G_OBJECT(widget), RealizeHookKey))
    {
        // A window made again (reparented, or shown for the first time)
        // must get the outline again.
        g_signal_connect_after(widget, "realize", G_CALLBACK(OnRealize), nullptr);
        g_object_set_data(G_OBJECT(widget), RealizeHookKey, widget);
    }
    if (gtk_widget_get_realized(widget))
        ApplyShape(widget);
    return true;
}

wxRegion ImageRegion(const wxImage& image)
{
    if (!image.IsOk())
        return wxRegion();
    if (!image.HasMask())
        return wxRegion(0, 0, image.GetWidth(), image.GetHeight());
    wxRegion region;
    RowRuns band;
    RowRuns row;
    int bandTop = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
    {
        ReadRowRuns(image, y, row);
        if (y > 0 && row == band)
            continue;
        AddBand(region, band, bandTop, y);
        band.swap(row);
        bandTop = y;
    }
    AddBand(region, band, bandTop, image.GetHeight());
    return region;
}
