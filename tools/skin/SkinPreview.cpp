/*
 * Draws preview pictures of a skin package. DrawPreview loads the package into a fresh skin
 * manager, then either shoots one frame skin alone or builds the updater's window and shoots it.
 * That one window serves every picture, so each shot first puts the button back to enabled and
 * unhovered before setting its own state. The optional sheet is drawn before the main picture's
 * label and gauge are set.
 */
#include "SkinPreview.h"

#include "PackageFiles.h"
#include "WindowShot.h"

#include "app/VornFrame.h"
#include "skin/SkinButton.h"
#include "skin/SkinFrame.h"
#include "skin/SkinGauge.h"
#include "skin/SkinManager.h"
#include "skin/SkinStaticText.h"

#include <wx/graphics.h>
#include <wx/log.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace
{
const wxString ButtonStates[] = {"normal", "over", "pressed", "disabled"};
const int SheetGauges[] = {0, 50, 100};
const int SheetGap = 16;
const int CaptionHeight = 22;

// The update window skinned from the loaded package, in the order the
// updater's start-up follows.
VornFrame* MakeUpdaterWindow()
{
    DecodeUpdaterSkinsAhead();
    VornFrame* frame = new VornFrame(L"Ravelto升级程序");
    frame->Move(0, 0);
    SkinUpdaterWindow(frame);
    frame->Show(true);
    return frame;
}

void SendMouse(wxWindow* window, wxEventType type)
{
    wxMouseEvent event(type);
    event.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(event);
}

// The window with its button in that state, as the pointer and the program
// would put it there.
wxImage ShootInState(VornFrame* frame, const wxString& state, wxString& error)
{
    wxSkinButton* button = frame->GetButton();
    // Enabling and sending a leave undo whatever an earlier shot of this window set.
    button->Enable(true);
    SendMouse(button, wxEVT_LEAVE_WINDOW);
    if (state == "over")
        SendMouse(button, wxEVT_ENTER_WINDOW);
    else if (state == "disabled")
        button->Enable(false);
    wxImage picture = ShootSettledWindow(frame, error);
    if (state == "pressed" && picture.IsOk())
    {
        // The button draws its pressed look at once and the next paint takes
        // it away, so the picture is taken before any event runs.
        SendMouse(button, wxEVT_LEFT_DOWN);
        picture = ShootWindowNow(frame, error);
        // The refresh removes the pressed look again before the next shot.
        button->Refresh();
    }
    return picture;
}

// The pictures side by side, `columns` to a row, each with its caption.
wxImage Sheet(const std::vector<std::pair<wxString, wxImage>>& pictures, int columns)
{
    // pictures must not be empty; its first entry sets the cell size, and every picture is drawn
    // scaled to it.
    const wxSize cell = pictures.front().second.GetSize();
    const int rows = (static_cast<int>(pictures.size()) + columns - 1) / columns;
    // Rows round up: seven pictures at four columns give two rows. With 300 by 200 cells the sheet
    // is 16+4×316 = 1280 wide and 16+2×238 = 492 high.
    wxImage sheet(SheetGap + columns * (cell.x + SheetGap), SheetGap + rows * (cell.y + CaptionHeight + SheetGap));
    sheet.InitAlpha();
    // The background is fully transparent, so only pictures and captions show.
    std::fill_n(sheet.GetAlpha(), sheet.GetWidth() * sheet.GetHeight(), wxIMAGE_ALPHA_TRANSPARENT);
    {
        // The context is scoped so its drawing lands in the image before the sheet is returned.
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(sheet));
        gc->SetFont(wxFont(wxFontInfo(10).Family(wxFONTFAMILY_SWISS)), wxColour(90, 90, 90));
        for (size_t i = 0; i < pictures.size(); ++i)
        {
            const double x = SheetGap + static_cast<double>(i % columns) * (cell.x + SheetGap);
            const double y = SheetGap + static_cast<double>(i / columns) * (cell.y + CaptionHeight + SheetGap);
            gc->DrawBitmap(wxBitmap(pictures[i].second), x, y, cell.x, cell.y);
            gc->DrawText(pictures[i].first, x, y + cell.y + 4);
        }
    }
    return sheet;
}

bool Save(const wxImage& picture, const wxString& path, wxString& error)
{
    if (picture.SaveFile(path, wxBITMAP_TYPE_PNG))
        return true;
    error = "cannot write " + path;
    return false;
}

// A frame of the named skin, titled with the skin's own name.
wxSkinFrameBase* MakeSkinFrame(const wxString& name, wxString& error)
{
    SkinManager* skins = SkinManager::Get();
    wxSkinFrameBase* frame = nullptr;
    // A SimpleFrame of the name is chosen over a Frame of the same name.
    if (skins->FindSimpleFrameSkin(name))
        frame = new wxSkinSimpleFrame(skins->GetSkinName());
    else if (skins->FindFrameSkin(name))
    {
        frame = new wxSkinFrame();
        frame->SetTitle(skins->GetSkinName());
    }
    else
    {
        error = "the package has no frame skin named " + name;
        return nullptr;
    }
    frame->Move(0, 0);
    frame->Show(true);
    skins->AssignSkin(name, frame);
    skins->ApplySkins();
    return frame;
}

bool DrawFrame(const PreviewRequest& request, wxString& error)
{
    wxSkinFrameBase* frame = MakeSkinFrame(request.frame, error);
    SkinManager::Destroy();
    if (!frame)
        return false;
    const wxImage picture = ShootSettledWindow(frame, error);
    frame->Destroy();
    return picture.IsOk() && Save(picture, request.out, error);
}

bool DrawSheet(VornFrame* frame, const wxString& path, wxString& error)
{
    std::vector<std::pair<wxString, wxImage>> pictures;
    for (const wxString& state : ButtonStates)
        pictures.emplace_back("button " + state, ShootInState(frame, state, error));
    for (int percent : SheetGauges)
    {
        frame->GetGauge()->SetValue(percent);
        // Gauge pictures use the normal button. The gauge is left at 100, which DrawPreview
        // overwrites before its own picture.
        pictures.emplace_back(wxString::Format("gauge %d", percent), ShootInState(frame, "normal", error));
    }
    for (const auto& picture : pictures)
    {
        if (!picture.second.IsOk())
            return false;
    }
    // Four to a row: the button states fill the first row and the three gauges the second.
    return Save(Sheet(pictures, 4), path, error);
}
} // namespace

bool IsButtonState(const wxString& state)
{
    return std::find(std::begin(ButtonStates), std::end(ButtonStates), state) != std::end(ButtonStates);
}

bool DrawPreview(const PreviewRequest& request, wxString& error)
{
    PackageFiles package;
    if (!package.Open(request.package, error))
        return false;
    SkinManager::Destroy();
    {
        wxLogNull quiet;
        // Load messages are silenced here; the check command reports them.
        if (!SkinManager::Get()->LoadSkin(package.GetLoadPath()))
        {
            error = "the skin manager cannot load it; run ravelto-skin check";
            return false;
        }
    }
    // A frame request skips the updater window and the sheet.
    if (!request.frame.empty())
        return DrawFrame(request, error);
    VornFrame* frame = MakeUpdaterWindow();
    bool done = true;
    if (!request.sheet.empty())
        done = DrawSheet(frame, request.sheet, error);
    if (done)
    {
        if (request.hasLabel)
            frame->GetFileLabel()->SetLabel(request.label);
        frame->GetGauge()->SetValue(request.gauge);
        const wxImage picture = ShootInState(frame, request.state, error);
        done = picture.IsOk() && Save(picture, request.out, error);
    }
    // The window is destroyed on every path past its creation.
    frame->Destroy();
    return done;
}
