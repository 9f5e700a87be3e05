/*
 * Shared fixture and helpers for the skinned frame tests. Construction parks the mouse out of the
 * way. Teardown destroys every top-level window, runs idle processing until none remain or 3
 * seconds pass, and only then destroys the skin manager. ShowSimpleFrame skins a frame from one
 * image and hands it to ShowAt, which moves and shows it, then waits until the screen holds it.
 */
#include "SkinFrameTestKit.h"

#include <wx/app.h>

#include <chrono>

#include "SkinTestSupport.h"
#include "TestSupport.h"
#include "skin/SkinManager.h"

using namespace std::chrono_literals;

SkinFrameTest::SkinFrameTest()
{
    MoveMouse(wxPoint(1000, 740));
}

SkinFrameTest::~SkinFrameTest()
{
    // A copy of the list, so the loop does not walk a list that destroying windows may change.
    const wxWindowList open = wxTopLevelWindows;
    for (wxWindow* window : open)
        window->Destroy();
    // Destroyed frames go at idle time, which only the idle step brings.
    RunLoopUntil(
        [] {
            wxTheApp->ProcessIdle();
            return wxTopLevelWindows.IsEmpty();
        },
        3s);
    // Done last, after every frame has gone.
    SkinManager::Destroy();
}

RecordingSimpleFrame* SkinFrameTest::ShowSimpleFrame(const wxImage& body, const wxPoint& pos)
{
    auto* frame = new RecordingSimpleFrame("Ravelto");
    frame->SetBody(body);
    // The raw and the scaled body get the same image, so the frame shows it unscaled.
    frame->SetBodyScaled(body);
    frame->SetClientSize(body.GetSize());
    frame->SetSkinSize(body.GetWidth(), body.GetHeight());
    // The probe is the body's middle pixel: for a 100x80 body whose left half is transparent, that
    // is (50,40), the first opaque column.
    const wxPoint middle(body.GetWidth() / 2, body.GetHeight() / 2);
    ShowAt(
        frame, pos, middle,
        wxColour(body.GetRed(middle.x, middle.y), body.GetGreen(middle.x, middle.y), body.GetBlue(middle.x, middle.y)));
    return frame;
}

void SkinFrameTest::ShowAt(wxFrame* frame, const wxPoint& pos, const wxPoint& probe, const wxColour& colour)
{
    frame->Move(pos);
    frame->Show();
    // Waits up to 3 seconds, because the X server places the window some time after the request.
    EXPECT_TRUE(RunLoopUntil([&] { return frame->GetScreenPosition() == pos; }, 3s)) << "never placed";
    EXPECT_TRUE(WaitForScreenPixel(frame, probe.x, probe.y, colour)) << "never shown";
}

// Each piece has its own colour, so any screen pixel shows which piece drew it.
const wxColour FramePieces::TopLeft(200, 0, 0);
const wxColour FramePieces::Top(0, 200, 0);
const wxColour FramePieces::TopRight(0, 0, 200);
const wxColour FramePieces::Left(255, 128, 0);
const wxColour FramePieces::Right(0, 128, 255);
const wxColour FramePieces::BottomLeft(200, 200, 0);
const wxColour FramePieces::Bottom(0, 200, 200);
const wxColour FramePieces::BottomRight(128, 0, 128);
const wxColour FramePieces::Body(100, 100, 100);

// The top row's widths add up to the natural width: 10 + 5 + 14 = 29.
void FramePieces::Give(wxSkinFrame* frame)
{
    frame->SetTopLeft(SolidImage(10, 12, TopLeft));
    frame->SetTop(SolidImage(5, 8, Top));
    frame->SetTopRight(SolidImage(14, 12, TopRight));
    frame->SetLeft(SolidImage(7, 5, Left));
    frame->SetRight(SolidImage(8, 5, Right));
    frame->SetBottomLeft(SolidImage(10, 9, BottomLeft));
    frame->SetBottom(SolidImage(5, 6, Bottom));
    frame->SetBottomRight(SolidImage(14, 9, BottomRight));
    frame->SetBody(SolidImage(3, 3, Body));
}
