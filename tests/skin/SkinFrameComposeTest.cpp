// The bordered frame: its picture composed from nine pieces, its boxes
// anchored to the top edge, its client area and its outline on screen.
#include <gtest/gtest.h>
#include <wx/sizer.h>

#include <chrono>

#include "SkinFrameTestKit.h"
#include "SkinTestSupport.h"
#include "TestSupport.h"
#include "skin/SkinButton.h"
#include "skin/SkinManager.h"

using namespace std::chrono_literals;

namespace
{

using P = FramePieces;

// Reads one pixel as an RGB colour, ignoring the mask.
wxColour At(const wxImage& image, int x, int y)
{
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

class SkinFrameComposeTest : public SkinFrameTest
{
protected:
    // Every test starts with a fresh recording frame that already holds the standard set of frame
    // pieces.
    SkinFrameComposeTest()
        : m_frame(new RecordingFrame())
    {
        FramePieces::Give(m_frame);
    }

    RecordingFrame* m_frame;
};

TEST_F(SkinFrameComposeTest, PiecesLandAtTheCornersAndEdgesAroundTheStretchedBody)
{
    ASSERT_TRUE(m_frame->ComposeSkin(100, 80));
    const wxImage composed = m_frame->GetComposed();
    ASSERT_EQ(composed.GetSize(), wxSize(100, 80));
    // Pixels covered by no piece are filled with the manager's transparent colour and masked out,
    // as the checks after the loop confirm.
    const wxColour hole = SkinManager::Get()->GetTransparentColour();

    // Spans: top and bottom 100 - 10 - 14 = 76; left 80 - 12 - 9 = 59;
    // right 80 - 12 - 9 = 59.
    const struct
    {
        int x;
        int y;
        wxColour colour;
    } pixels[] = {
        {0, 0, P::TopLeft},
        {9, 11, P::TopLeft},
        {10, 0, P::Top},
        {85, 7, P::Top},
        {86, 0, P::TopRight},
        {99, 11, P::TopRight},
        {0, 12, P::Left},
        {6, 70, P::Left},
        {92, 12, P::Right},
        {99, 70, P::Right},
        {0, 71, P::BottomLeft},
        {9, 79, P::BottomLeft},
        {10, 74, P::Bottom},
        {85, 79, P::Bottom},
        {86, 71, P::BottomRight},
        {99, 79, P::BottomRight},
        {10, 8, P::Body},
        {85, 66, P::Body},
        {50, 40, P::Body},
        // Between the narrow left edge and the body, and below the body.
        {8, 40, hole},
        {50, 70, hole},
    };
    for (const auto& p : pixels)
        EXPECT_EQ(Rgb(At(composed, p.x, p.y)), Rgb(p.colour)) << "at " << p.x << "," << p.y;
    EXPECT_TRUE(composed.HasMask());
    EXPECT_TRUE(composed.IsTransparent(8, 40));
    EXPECT_FALSE(composed.IsTransparent(50, 40));

    EXPECT_EQ(m_frame->GetTitleBar().x, 10);
    EXPECT_EQ(m_frame->GetTitleBar().width, 76);
    // The minimum size is the two corners plus a one-pixel span: 10 + 14 + 1 = 25 wide and 12 + 9
    // + 1 = 22 high.
    EXPECT_EQ(m_frame->GetMinSize(), wxSize(25, 22));
}

TEST_F(SkinFrameComposeTest, FrameSmallerThanItsCornersGetsSpansOfOne)
{
    // The corners together are 24 wide, more than 20, so the top span falls to 1 and the top-right
    // corner starts at x 11. The composed image still stays 20x15.
    ASSERT_TRUE(m_frame->ComposeSkin(20, 15));
    const wxImage composed = m_frame->GetComposed();
    EXPECT_EQ(composed.GetSize(), wxSize(20, 15));
    EXPECT_EQ(m_frame->GetTitleBar().width, 1);
    EXPECT_EQ(Rgb(At(composed, 10, 0)), Rgb(P::Top)) << "the top edge is one pixel wide";
    EXPECT_EQ(Rgb(At(composed, 11, 0)), Rgb(P::TopRight));
}

TEST_F(SkinFrameComposeTest, MissingBorderPieceFailsAndKeepsTheImageButAMissingBodyDoesNot)
{
    ASSERT_TRUE(m_frame->ComposeSkin(60, 50));
    const wxImage before = m_frame->GetComposed();

    // Without the bottom-right piece, composing fails and the previous composed image is kept
    // unchanged.
    m_frame->SetBottomRight(wxImage());
    EXPECT_FALSE(m_frame->ComposeSkin(90, 70));
    EXPECT_TRUE(m_frame->GetComposed().IsSameAs(before));

    // Restores all pieces before only the body is removed. A missing body still composes, and the
    // centre is left transparent.
    FramePieces::Give(m_frame);
    m_frame->SetBody(wxImage());
    ASSERT_TRUE(m_frame->ComposeSkin(90, 70));
    EXPECT_EQ(Rgb(At(m_frame->GetComposed(), 45, 35)), Rgb(SkinManager::Get()->GetTransparentColour()));
}

TEST_F(SkinFrameComposeTest, BoxesAnchoredToTheTopKeepTheirDistanceFromItsRightEnd)
{
    const struct
    {
        RelateTo anchor;
        int skinX;
        int atWidth100;
        int atWidth25;
    } cases[] = {
        // The natural width is 29 (top span 5): wider by 71, then narrower
        // than the corners (span 1).
        {RelateTo::Top, 20, 91, 16},
        // A position that would go negative falls back to the corner's width.
        {RelateTo::Top, 2, 73, 10},
        {RelateTo::Absolute, 20, 20, 20},
        {RelateTo::TopLeft, 20, 20, 20},
        {RelateTo::TopRight, 20, 20, 20},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.anchor));
        SCOPED_TRACE(c.skinX);
        RecordingFrame* frame = new RecordingFrame();
        FramePieces::Give(frame);
        frame->SetCloseBox(SolidImage(6, 6, wxColour(200, 0, 0)), wxPoint(c.skinX, 2));
        frame->SetMinimizeBox(SolidImage(6, 6, wxColour(0, 0, 200)), wxPoint(c.skinX, 3));
        frame->SetMaximizeBox(SolidImage(6, 6, wxColour(0, 200, 0)), wxPoint(c.skinX, 4));
        frame->SetCloseBoxRelateTo(c.anchor);
        frame->SetMinimizeBoxRelateTo(c.anchor);

        // Composing at the natural width 29 first fixes the reference from which the top-anchored
        // boxes are shifted.
        ASSERT_TRUE(frame->ComposeSkin(29, 30));
        ASSERT_TRUE(frame->ComposeSkin(100, 30));
        // With the top anchor, going from width 29 to 100 widens the span from 5 to 76, so x 20
        // moves to 91 and x 2 moves to 73. Going down to width 25 narrows the span to 1, giving
        // 16. For x 2 that would be -2, so it falls back to 10, the top-left corner's width. Other
        // anchors keep the skin position.
        EXPECT_EQ(frame->GetCloseBox()->GetPosition(), wxPoint(c.atWidth100, 2));
        EXPECT_EQ(frame->GetMinimizeBox()->GetPosition(), wxPoint(c.atWidth100, 3));
        ASSERT_TRUE(frame->ComposeSkin(25, 30));
        EXPECT_EQ(frame->GetCloseBox()->GetPosition(), wxPoint(c.atWidth25, 2));
        // Only the close and minimize boxes get an anchor here; the maximize box keeps its
        // default.
        EXPECT_EQ(frame->GetMaximizeBox()->GetPosition(), wxPoint(c.skinX, 4)) << "the maximize box never moves";
        frame->Destroy();
    }
}

TEST_F(SkinFrameComposeTest, ResizingRecomposesAndReshapesTheFrameOnScreen)
{
    m_frame->SetClientSize(120, 90);
    ShowAt(m_frame, wxPoint(200, 150), wxPoint(60, 45), P::Body);
    EXPECT_EQ(m_frame->GetComposed().GetSize(), wxSize(120, 90));
    EXPECT_EQ(Rgb(ScreenPixel(m_frame, 119, 89)), Rgb(P::BottomRight));

    m_frame->SetClientSize(200, 120);
    // The frame recomposes after the resize rather than during the call, so the test waits up to
    // two seconds for the new size.
    EXPECT_TRUE(RunLoopUntil([&] { return m_frame->GetComposed().GetSize() == wxSize(200, 120); }, 2s));
    EXPECT_TRUE(WaitForScreenPixel(m_frame, 199, 119, P::BottomRight));
    EXPECT_TRUE(WaitForScreenPixel(m_frame, 100, 60, P::Body));
    // The title bar spans the top edge between the corners: 200 − 10 − 14.
    EXPECT_EQ(m_frame->GetTitleBar().width, 200 - 24);
}

TEST_F(SkinFrameComposeTest, ContentSitsInsideTheBorderPieces)
{
    m_frame->SetClientSize(120, 90);
    ShowAt(m_frame, wxPoint(200, 150), wxPoint(60, 45), P::Body);
    auto* content = new wxBoxSizer(wxVERTICAL);
    auto* child = new wxWindow(m_frame, wxID_ANY);
    content->Add(child, 1, wxEXPAND);
    m_frame->SetClientSizer(content);
    // Margins: top height 8, left width 7, right width 8, bottom height 6.
    EXPECT_EQ(child->GetRect(), wxRect(7, 8, 120 - 15, 90 - 14));

    m_frame->SetTop(SolidImage(5, 20, P::Top));
    m_frame->SetLeft(SolidImage(12, 5, P::Left));
    m_frame->UpdateClientArea();
    // After the top piece becomes 20 high and the left piece 12 wide, the inset becomes 12 + 8 =
    // 20 across and 20 + 6 = 26 down.
    EXPECT_EQ(child->GetRect(), wxRect(12, 20, 120 - 20, 90 - 26));

    m_frame->SetRight(wxImage());
    m_frame->SetClientSizer(new wxBoxSizer(wxVERTICAL));
    // The frame's top sizer holds the client sizer as item 1 of a nested sizer. With the right
    // piece gone, the new sizer is not installed and the earlier content sizer remains in place.
    EXPECT_EQ(m_frame->GetSizer()->GetItem(1)->GetSizer()->GetItem(1)->GetSizer(), content)
        << "without all border pieces the content stays as it was";
}

} // namespace
