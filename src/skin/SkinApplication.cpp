// Handing registered windows the skins stored under their names.
#include "skin/SkinManager.h"

#include "layout/GbRegWindow.h"
#include "layout/GuiBuilder.h"
#include "skin/SkinButton.h"
#include "skin/SkinFrame.h"
#include "skin/SkinImageLimits.h"
#include "skin/SkinPackageReader.h"
#include "skin/SkinSimpleFrame.h"
#include "skin/SkinWindow.h"

#include <wx/filesys.h>
#include <wx/log.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// Hides a frame for the time its skin changes and shows it again afterwards
// if it was shown.
class HiddenWhileSkinned
{
public:
    // Hides only a frame that is shown, and records that in m_wasShown. The class has no
    // destructor, so the caller must show the frame again by checking WasShown.
    explicit HiddenWhileSkinned(wxFrame* frame)
        : m_frame(frame)
        , m_wasShown(frame->IsShown())
    {
        if (m_wasShown)
            m_frame->Hide();
    }
    bool WasShown() const { return m_wasShown; }

private:
    wxFrame* m_frame;
    bool m_wasShown;
};

// Only the box's x and y are used here. SetBox takes the box's size from its normal image.
wxPoint BoxPosition(const SkinBox& box)
{
    return wxPoint(box.measure.x, box.measure.y);
}

wxRect ToRect(const SkinMeasure& measure)
{
    return wxRect(measure.x, measure.y, measure.width, measure.height);
}

// The skin's title font, or the system's when the skin names none.
wxFont TitleFont(const SkinFont& skinFont)
{
    // When no font is given, the system font is returned as it is. None of the skin's other font
    // fields are read.
    if (!skinFont.given)
        return wxSystemSettings::GetFont(wxSYS_SYSTEM_FONT);
    // Starting from the normal font means any attribute the skin does not set (family, encoding)
    // comes from that font.
    wxFont font(*wxNORMAL_FONT);
    font.SetFaceName(skinFont.face);
    // A non-positive size keeps the default size, which is what a font of
    // height 0 gets on the platform the skins were made for; here it would
    // make a font too small to read. A size beyond any title's overflows the
    // renderer's units and keeps the default too.
    const int largestSize = 1000;
    // For example, sizes 0, -12 or 5000 leave the normal font's size in place, while 12 is
    // applied.
    if (skinFont.pointSize > 0 && skinFont.pointSize <= largestSize)
        font.SetPointSize(skinFont.pointSize);
    font.SetUnderlined(skinFont.underlined);
    font.SetStyle(skinFont.italic ? wxFONTSTYLE_ITALIC : wxFONTSTYLE_NORMAL);
    // A weight outside these three cases keeps the normal font's weight.
    switch (skinFont.weight)
    {
    case SkinFontWeight::Bold: font.SetWeight(wxFONTWEIGHT_BOLD); break;
    case SkinFontWeight::Light: font.SetWeight(wxFONTWEIGHT_LIGHT); break;
    case SkinFontWeight::Normal: font.SetWeight(wxFONTWEIGHT_NORMAL); break;
    }
    return font;
}
} // namespace

// This only records the window. It gets its skin at the next ApplySkins call.
void SkinManager::AssignSkin(const wxString& name, wxWindow* window)
{
    // The first registration of a name wins.
    m_registeredWindows.emplace(name, window);
}

void SkinManager::ApplySkins()
{
    // Lookups run in a fixed order: simple frame, bordered frame, control, placement. A name found
    // in an earlier kind is never tried in a later one. So a simple-frame skin registered for a
    // window that is not a wxSkinSimpleFrame leaves that window untouched.
    for (const auto& [name, window] : m_registeredWindows)
    {
        if (const SimpleFrameSkin* simple = FindSimpleFrameSkin(name))
        {
            if (auto* frame = wxDynamicCast(window, wxSkinSimpleFrame))
                ApplySimpleFrameSkin(*simple, frame);
        }
        else if (const FrameSkin* bordered = FindFrameSkin(name))
        {
            if (auto* frame = wxDynamicCast(window, wxSkinFrame))
                ApplyFrameSkin(*bordered, frame);
        }
        else if (const ControlSkin* control = FindControlSkin(name))
        {
            if (auto* skinned = wxDynamicCast(window, wxSkinWindow))
                ApplyControlSkin(*control, skinned);
        }
        else if (const WidgetPlacement* placement = FindWidgetPlacement(name))
        {
            // A placement applies to any window class, with no cast check.
            PlaceWindow(window, placement->x, placement->y, placement->width, placement->height, placement->shown);
        }
    }
}

// With onlyNamed false, an empty name still calls the setter with whatever LoadPackageImage gives
// for an empty name. With true, an empty name keeps the box's current image.
void SkinManager::ApplyBoxImages(wxSkinButton* box, const SkinBox& skin, bool onlyNamed) const
{
    if (box == nullptr)
        return;
    if (!onlyNamed || !skin.over.empty())
        box->SetOverImage(LoadPackageImage(skin.over));
    if (!onlyNamed || !skin.pressed.empty())
        box->SetPressedImage(LoadPackageImage(skin.pressed));
}

template <class Frame>
void SkinManager::FillClientArea(Frame* frame, const wxString& layoutFile) const
{
    // The margins of an already installed client sizer are refreshed even when there is no layout
    // file to build.
    frame->UpdateClientArea();
    if (layoutFile.empty())
        return;
    // If the layout fails to build, the frame keeps whatever sizer it had.
    if (wxSizer* sizer = BuildLayout(layoutFile, frame))
        frame->SetClientSizer(sizer);
}

void SkinManager::ApplySimpleFrameSkin(const SimpleFrameSkin& skin, wxSkinSimpleFrame* frame) const
{
    // The frame stays hidden until the end of this method, so no half-applied skin is shown.
    HiddenWhileSkinned hidden(frame);

    const wxImage body = LoadPackageImage(skin.body);
    frame->SetBody(body);
    frame->SetBodyScaled(body);
    // A body image that fails to load gives a 0 by 0 client and skin size.
    const int width = body.IsOk() ? body.GetWidth() : 0;
    const int height = body.IsOk() ? body.GetHeight() : 0;
    frame->SetClientSize(width, height);
    frame->SetSkinSize(width, height);

    frame->SetMovable(skin.movable);
    frame->SetClientArea(ToRect(skin.clientArea));

    // The close and minimize boxes are always set here. An image that fails to load makes SetBox
    // destroy the existing box.
    frame->SetCloseBox(LoadPackageImage(skin.closeBox.normal), BoxPosition(skin.closeBox));
    ApplyBoxImages(frame->GetCloseBox(), skin.closeBox, false);
    frame->SetMinimizeBox(LoadPackageImage(skin.minimizeBox.normal), BoxPosition(skin.minimizeBox));
    ApplyBoxImages(frame->GetMinimizeBox(), skin.minimizeBox, false);
    // The maximize box is created only when the skin names one. Otherwise an existing box keeps
    // its normal image, and ApplyBoxImages skips the empty names.
    if (!skin.maximizeBox.normal.empty())
        frame->SetMaximizeBox(LoadPackageImage(skin.maximizeBox.normal), BoxPosition(skin.maximizeBox));
    ApplyBoxImages(frame->GetMaximizeBox(), skin.maximizeBox, true);

    frame->SetTitleBar(ToRect(skin.titleBar));
    frame->SetTitlePlacement(skin.titlePlacement);
    frame->SetFont(TitleFont(skin.titleFont));
    FillClientArea(frame, skin.guiBuilder);

    if (hidden.WasShown())
        frame->Show();
    // Restore comes after Show, and runs whether or not the frame was shown before.
    frame->Restore();
}

void SkinManager::ApplyFrameSkin(const FrameSkin& skin, wxSkinFrame* frame) const
{
    HiddenWhileSkinned hidden(frame);

    // These five pieces are kept in locals because the frame's first size is computed from them.
    const wxImage top = LoadPackageImage(skin.top);
    const wxImage topLeft = LoadPackageImage(skin.topLeft);
    const wxImage topRight = LoadPackageImage(skin.topRight);
    const wxImage bottom = LoadPackageImage(skin.bottom);
    const wxImage left = LoadPackageImage(skin.left);
    frame->SetTop(top);
    frame->SetTopLeft(topLeft);
    frame->SetTopRight(topRight);
    frame->SetBottom(bottom);
    frame->SetBottomLeft(LoadPackageImage(skin.bottomLeft));
    frame->SetBottomRight(LoadPackageImage(skin.bottomRight));
    frame->SetLeft(left);
    frame->SetRight(LoadPackageImage(skin.right));
    frame->SetBody(LoadPackageImage(skin.body));
    const auto widthOf = [](const wxImage& image) { return image.IsOk() ? image.GetWidth() : 0; };
    const auto heightOf = [](const wxImage& image) { return image.IsOk() ? image.GetHeight() : 0; };
    // For example, a top of 100, corners of 20 each, a bottom of 10 and a left of 200 give 140 by
    // 240. OnSize then composes the skin for the size actually given.
    const int width = widthOf(top) + widthOf(topLeft) + widthOf(topRight);
    const int height = heightOf(topLeft) + heightOf(bottom) + heightOf(left);

    frame->SetMovable(skin.movable);

    // Unlike the simple frame, every box here is replaced only when named. An empty name keeps the
    // existing box and its images.
    if (!skin.closeBox.normal.empty())
        frame->SetCloseBox(LoadPackageImage(skin.closeBox.normal), BoxPosition(skin.closeBox));
    ApplyBoxImages(frame->GetCloseBox(), skin.closeBox, true);
    if (!skin.minimizeBox.normal.empty())
        frame->SetMinimizeBox(LoadPackageImage(skin.minimizeBox.normal), BoxPosition(skin.minimizeBox));
    ApplyBoxImages(frame->GetMinimizeBox(), skin.minimizeBox, true);
    if (!skin.maximizeBox.normal.empty())
        frame->SetMaximizeBox(LoadPackageImage(skin.maximizeBox.normal), BoxPosition(skin.maximizeBox));
    ApplyBoxImages(frame->GetMaximizeBox(), skin.maximizeBox, true);
    frame->SetCloseBoxRelateTo(skin.closeBox.relateTo);
    frame->SetMinimizeBoxRelateTo(skin.minimizeBox.relateTo);

    // Only the height comes from the skin. ComposeSkin sets the title bar's x and width from the
    // top edge at every size.
    frame->SetTitleBar(wxRect(0, 0, 0, skin.titleBarHeight));
    frame->SetTitlePlacement(skin.titlePlacement);
    frame->SetFont(TitleFont(skin.titleFont));
    // With wxSIZE_USE_EXISTING, the -1 position keeps the frame where it is.
    frame->SetSize(-1, -1, width, height, wxSIZE_USE_EXISTING);

    FillClientArea(frame, skin.guiBuilder);
    if (hidden.WasShown())
        frame->Show();
}

void SkinManager::ApplyControlSkin(const ControlSkin& skin, wxSkinWindow* control) const
{
    // A control's missing image is not worth a message.
    wxLogNull quiet;
    // Only the images the skin names replace the control's current ones.
    if (!skin.normal.empty())
        control->SetNormalImage(LoadPackageImage(skin.normal));
    if (!skin.pressed.empty())
        control->SetPressedImage(LoadPackageImage(skin.pressed));
    if (!skin.over.empty())
        control->SetOverImage(LoadPackageImage(skin.over));
    if (!skin.disabled.empty())
        control->SetDisabledImage(LoadPackageImage(skin.disabled));
    PlaceWindow(control, skin.x, skin.y, skin.width, skin.height, skin.shown);
}

void SkinManager::PlaceWindow(wxWindow* window, int x, int y, int width, int height, bool shown)
{
    // A control draws its images scaled to its size: a size beyond any image
    // a skin may bring would cost that much memory at every paint.
    const int largest = SkinImageLimits::MaxSide;
    // wxSIZE_AUTO makes a -1 width or height use the best size. A width of 100000 is cut to
    // SkinImageLimits::MaxSide.
    window->SetSize(x, y, std::min(width, largest), std::min(height, largest), wxSIZE_AUTO);
    window->Show(shown);
}

wxSizer* SkinManager::BuildLayout(const wxString& fileName, wxWindow* frame) const
{
    FinishDecodingAhead();
    // A layout file beyond the cap is skipped like one that does not open.
    std::string bytes;
    // The read is capped at MaxLayoutBytes. A failed read returns nullptr, and FillClientArea then
    // installs nothing.
    if (!SkinPackageReader::ReadFile(m_package.basePath + fileName, SkinPackageReader::MaxLayoutBytes, bytes, *m_files))
        return nullptr;

    wxGuiBuilder builder(SkinPackageReader::DecodeLayoutText(bytes));
    builder.Parse();
    // Only registered names that the layout mentions as labels are handed to the builder as
    // existing windows.
    for (const auto& [name, window] : m_registeredWindows)
    {
        if (builder.HasLabel(name))
            builder.RegisterWindow(wxGbWindowStub(name, window));
    }
    // When Realize fails there is no sizer to hand over.
    if (!builder.Realize(frame))
        return nullptr;
    return builder.GetTopSizer();
}
