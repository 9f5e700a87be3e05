#ifndef RAVELTO_TESTS_SKIN_SKINFRAMETESTKIT_H
#define RAVELTO_TESTS_SKIN_SKINFRAMETESTKIT_H

#include <gtest/gtest.h>
#include <wx/image.h>

#include <string>
#include <vector>

#include "skin/SkinFrame.h"
#include "skin/SkinSimpleFrame.h"

// The headless X server has no window manager, so iconizing or maximizing
// would change nothing that could be seen: these frames note the window
// commands they receive instead, and veto every close request after noting
// whether it could be vetoed.
template <class Frame>
class Recording : public Frame
{
public:
    template <class... Args>
    explicit Recording(Args&&... args)
        : Frame(std::forward<Args>(args)...)
    {
        this->Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
            m_calls.push_back(event.CanVeto() ? "close vetoable" : "close forced");
            event.Veto();
        });
    }

    void Iconize(bool iconize) override { m_calls.push_back(iconize ? "iconize" : "deiconize"); }
    void Maximize(bool maximize) override
    {
        m_calls.push_back(maximize ? "maximize" : "unmaximize");
        m_maximized = maximize;
    }
    bool IsMaximized() const override { return m_maximized; }
    void Restore() override { m_calls.push_back("restore"); }
    void OnPaint(wxPaintEvent& event) override
    {
        ++m_paints;
        Frame::OnPaint(event);
    }

    const wxPoint& LastMouse() const { return this->m_lastMouse; }

    std::vector<std::string> m_calls;
    bool m_maximized = false;
    int m_paints = 0;
};

using RecordingSimpleFrame = Recording<wxSkinSimpleFrame>;
using RecordingFrame = Recording<wxSkinFrame>;

// Frames on the real X server, driven by the real (simulated) mouse. Every
// frame still open is destroyed after each test, and the skin manager too.
class SkinFrameTest : public testing::Test
{
protected:
    SkinFrameTest();
    ~SkinFrameTest() override;

    // A simple frame skinned as the skin manager does it, with the body
    // (whose size gives the frame's), shown at the screen position.
    RecordingSimpleFrame* ShowSimpleFrame(const wxImage& body, const wxPoint& pos);
    // Shows a frame at the screen position and waits until the screen shows
    // the colour at the client point.
    void ShowAt(wxFrame* frame, const wxPoint& pos, const wxPoint& probe, const wxColour& colour);
};

// The bordered frame's nine pieces, each of its own colour and size.
struct FramePieces
{
    static const wxColour TopLeft, Top, TopRight, Left, Right, BottomLeft, Bottom, BottomRight, Body;
    // Sizes (width x height): top-left 10x12, top 5x8, top-right 14x12,
    // left 7x5, right 8x5, bottom-left 10x9, bottom 5x6, bottom-right 14x9,
    // body 3x3. The frame's natural width is 29.
    static void Give(wxSkinFrame* frame);
};

#endif
