// The skinned static text: rendered into its normal image, sized to it and
// outlined by its glyphs on every label.
#include <gtest/gtest.h>

#include <algorithm>

#include "SkinTestSupport.h"
#include "TestSupport.h"
#include "skin/SkinManager.h"
#include "skin/SkinStaticText.h"

namespace
{

// Glyph pixels are checked against this ink. With the panel backdrop (0,160,0) as paper, a glyph
// pixel must have red 0, green at most 160 and blue at most 210.
const wxColour Ink(0, 0, 210);

// Reads the colour only. Mask and alpha are ignored here, so callers ask IsTransparent separately.
wxColour PixelOf(const wxImage& image, int x, int y)
{
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

class SkinStaticTextTest : public SkinScreenTest
{
protected:
    // The text sits at (20,20) on the panel. The label is set again last, after the font and
    // colours, so the normal image the tests read is drawn with them.
    wxSkinStaticText* MakeText(const wxString& label)
    {
        auto* text = new wxSkinStaticText(m_panel, label, wxPoint(20, 20));
        // Fixed width, so that some labels differ in their glyphs only.
        text->SetFont(wxFont(wxFontInfo(18).Family(wxFONTFAMILY_TELETYPE).Bold()));
        text->SetForegroundColour(Ink);
        text->SetBackgroundColour(Backdrop);
        text->SetLabel(label);
        return text;
    }

    // The outline is where the text, drawn on the transparent colour, is
    // not that colour: every masked pixel must show the panel behind, every
    // other one the text's own pixel. Those are drawn on the text's
    // background, so each lies between the ink and that background and
    // none is tinted by the transparent colour.
    void ExpectScreenShowsOnlyTheGlyphs(const wxSkinStaticText* text, const wxColour& transparent)
    {
        const wxImage& rendered = text->GetNormalImage();
        ASSERT_TRUE(rendered.IsOk());
        const wxColour paper = text->GetBackgroundColour();
        // The bounds are inclusive and may come in either order, so ink darker or lighter than the
        // paper both pass.
        const auto between = [](unsigned char value, unsigned char a, unsigned char b) {
            return value >= std::min(a, b) && value <= std::max(a, b);
        };
        int background = 0;
        int glyph = 0;
        int tinted = 0;
        for (int y = 0; y < rendered.GetHeight(); ++y)
        {
            for (int x = 0; x < rendered.GetWidth(); ++x)
            {
                // First pass, off screen: masked pixels count as background and every other pixel
                // as glyph.
                if (rendered.IsTransparent(x, y))
                {
                    ++background;
                    continue;
                }
                ++glyph;
                const wxColour own = PixelOf(rendered, x, y);
                // Worked case: with ink (0,0,210) and paper (0,160,0), a magenta pixel (255,0,255)
                // fails on red and blue, and so does any edge blended toward the transparent
                // colour.
                if (own == transparent || !between(own.Red(), Ink.Red(), paper.Red()) ||
                    !between(own.Green(), Ink.Green(), paper.Green()) || !between(own.Blue(), Ink.Blue(), paper.Blue()))
                    ++tinted;
            }
        }
        // Both counts must be non-zero, or an image without a mask, or one wholly masked, would
        // pass the blend check trivially.
        ASSERT_GT(background, 0);
        ASSERT_GT(glyph, 0);
        EXPECT_TRUE(rendered.IsTransparent(0, 0)) << "the corner lies outside the glyphs";
        EXPECT_EQ(tinted, 0) << "glyph pixels not blended between ink " << Rgb(Ink) << " and " << Rgb(paper);

        // The middle pixel is used only to name a colour in the failure message.
        const wxPoint probe = wxPoint(rendered.GetWidth() / 2, rendered.GetHeight() / 2);
        int wrong = 0;
        // Second pass, on the real screen: for up to three seconds, each masked pixel must show
        // the panel backdrop and each other pixel its own image colour exactly.
        const bool settled = RunLoopUntil(
            [&] {
                const wxImage screen = ScreenImage(text);
                // Reset on every poll, so the message reports the last attempt's count.
                wrong = 0;
                for (int y = 0; y < rendered.GetHeight(); ++y)
                {
                    for (int x = 0; x < rendered.GetWidth(); ++x)
                    {
                        const wxColour own = PixelOf(rendered, x, y);
                        const wxColour expected = rendered.IsTransparent(x, y) ? Backdrop : own;
                        if (PixelOf(screen, x, y) != expected)
                            ++wrong;
                    }
                }
                return wrong == 0;
            },
            std::chrono::seconds(3));
        EXPECT_TRUE(settled) << wrong << " pixels differ from what the outline lets show, near "
                             << Rgb(ScreenPixel(text, probe.x, probe.y));
    }
};

TEST_F(SkinStaticTextTest, EveryLabelIsRenderedSizedAndOutlinedAnew)
{
    // The control is created with the label that also ends the list, so the last row sets an
    // identical label again.
    wxSkinStaticText* text = MakeText("文件名称");
    const struct
    {
        const char* label;
    } labels[] = {{"Downloading Ravelto.exe"}, {"ok"}, {"ko"}, {"文件名称"}, {"已是最新版本 不需要更新"}};
    wxSize previous;
    for (const auto& row : labels)
    {
        const wxString label = wxString::FromUTF8(row.label);
        SCOPED_TRACE(row.label);
        text->SetLabel(label);
        const wxSize rendered = text->GetNormalImage().GetSize();
        EXPECT_EQ(text->GetLabel(), label);
        EXPECT_EQ(text->GetSize(), rendered);
        EXPECT_EQ(text->GetBestSize(), rendered);
        EXPECT_EQ(text->GetPosition(), wxPoint(20, 20)) << "resized without moving";
        ExpectScreenShowsOnlyTheGlyphs(text, wxColour(255, 0, 255));
        // Only when the new image is narrower: the last column of the previous width, on row 0,
        // lies outside the shrunk window. For example, after "Downloading Ravelto.exe" then "ok"
        // it must show the backdrop again. The first row skips this because previous starts at 0.
        if (previous.x > rendered.x)
        {
            EXPECT_TRUE(WaitForScreenPixel(text, previous.x - 1, 0, Backdrop))
                << "the area the longer text left shows the window behind";
        }
        previous = rendered;
    }
}

TEST_F(SkinStaticTextTest, OutlineFollowsTheSkinsTransparentColour)
{
    // The skin sets only a cyan transparent colour. The glyph edges must then avoid cyan, as the
    // first test, with no skin loaded, checks against magenta.
    LoadPackage("<Transparency red=\"0\" green=\"255\" blue=\"255\"/>");
    wxSkinStaticText* text = MakeText("Cyan backed");
    ExpectScreenShowsOnlyTheGlyphs(text, wxColour(0, 255, 255));
}

TEST_F(SkinStaticTextTest, EmptyLabelHasNoSize)
{
    wxSkinStaticText* text = MakeText("something");
    // Emptied after a non-empty label, so size and best size must drop to zero rather than keep
    // the old ones.
    text->SetLabel("");
    EXPECT_FALSE(text->GetNormalImage().IsOk());
    EXPECT_EQ(text->GetSize(), wxSize(0, 0));
    EXPECT_EQ(text->GetBestSize(), wxSize(0, 0));
}

} // namespace
