// ravelto-skin preview: the update window drawn from the shipped skin, read
// back pixel by pixel against the skin's own images.
#include "SkinToolFixture.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <wx/colour.h>
#include <wx/image.h>

#include <cstdlib>

namespace
{
// Largest difference allowed in each of red, green and blue. For example, 100 against 108 still
// matches, but 100 against 109 does not.
const int Tolerance = 8;

// Loads from the shipped skin's source folder. A load failure is reported with the path, but the
// not-OK image is still returned, so the caller's later checks fail as well.
wxImage ShippedImage(const std::string& relative)
{
    wxImage image(wxString::FromUTF8(ShippedSkinFolder() + "/" + relative), wxBITMAP_TYPE_PNG);
    EXPECT_TRUE(image.IsOk()) << relative;
    return image;
}

// The PNG that a preview run writes; not OK when the run fails.
wxImage Preview(const TempDir& folder, const std::vector<std::string>& options)
{
    // The output PNG goes into the test's temporary folder. Extra options follow the three
    // positional arguments: the command, the package and the output path.
    const std::string out = folder.Sub("preview.png").utf8_string();
    std::vector<std::string> args = {"preview", RAVELTO_SKIN_PACKAGE, out};
    args.insert(args.end(), options.begin(), options.end());
    const ToolRun run = RunSkinTool(args);
    EXPECT_EQ(run.status, 0) << run.errors;
    // The file is loaded even after a failed run, so the caller's IsOk check is what stops the
    // test.
    return wxImage(wxString::FromUTF8(out), wxBITMAP_TYPE_PNG);
}

// Only colour is compared, never alpha. Each image has its own point, so a window pixel can be
// checked against a source image at other coordinates.
bool SameColour(const wxImage& a, const wxPoint& at, const wxImage& b, const wxPoint& bt)
{
    return std::abs(a.GetRed(at.x, at.y) - b.GetRed(bt.x, bt.y)) <= Tolerance &&
           std::abs(a.GetGreen(at.x, at.y) - b.GetGreen(bt.x, bt.y)) <= Tolerance &&
           std::abs(a.GetBlue(at.x, at.y) - b.GetBlue(bt.x, bt.y)) <= Tolerance;
}

// Pixels of the area that differ clearly from the body image behind them.
int InkIn(const wxImage& window, const wxRect& area, const wxImage& body)
{
    int ink = 0;
    // wxRect's GetBottom and GetRight are inclusive, so the loops add one to cover the full area.
    // TitleBar spans x 45..360 and y 0..30, which is 9796 pixels. The body is read at the same
    // coordinates, so the window and the body must line up pixel for pixel.
    for (int y = area.y; y < area.GetBottom() + 1; ++y)
    {
        for (int x = area.x; x < area.GetRight() + 1; ++x)
            ink += SameColour(window, wxPoint(x, y), body, wxPoint(x, y)) ? 0 : 1;
    }
    return ink;
}

// Where the shipped skin puts its button and gauge, and a point of the
// button image away from its label and rounded corners.
const wxPoint ButtonAt(145, 190);
// Inside the window the sample lands at ButtonAt + ButtonSample = (157, 209).
const wxPoint ButtonSample(12, 19);
// The gauge covers x 50..389 and y 160..167.
const wxRect GaugeRect(50, 160, 340, 8);
const wxRect TitleBar(45, 0, 316, 31);

TEST(SkinPreview, EachButtonStateShowsItsImageInTheSkinnedWindow)
{
    const wxImage body = ShippedImage("images/frame_body.png");
    const char* states[] = {"normal", "over", "pressed", "disabled"};
    std::vector<wxColour> seen;
    for (const char* state : states)
    {
        SCOPED_TRACE(state);
        // Each state gets a fresh folder, so an output left by an earlier state can never be read
        // back.
        TempDir folder;
        const wxImage window = Preview(folder, {"--state", state});
        ASSERT_TRUE(window.IsOk());
        // The same size as the body is what lets InkIn compare the two coordinate by coordinate.
        EXPECT_EQ(window.GetSize(), body.GetSize());
        ASSERT_TRUE(window.HasAlpha());
        EXPECT_EQ(window.GetAlpha(0, 0), wxIMAGE_ALPHA_TRANSPARENT) << "the rounded corner is cut away";
        // The bottom-right corner is checked as well as the top-left one, and the centre must stay
        // opaque, so the cut-away is limited to the corners.
        EXPECT_EQ(window.GetAlpha(body.GetWidth() - 1, body.GetHeight() - 1), wxIMAGE_ALPHA_TRANSPARENT);
        EXPECT_EQ(window.GetAlpha(body.GetWidth() / 2, body.GetHeight() / 2), wxIMAGE_ALPHA_OPAQUE);
        // More than 40 of the 9796 title-bar pixels must differ from the body behind them.
        EXPECT_GT(InkIn(window, TitleBar, body), 40) << "the title is drawn in the title bar";

        const wxImage expected = ShippedImage(std::string("images/button_") + state + ".png");
        // The window's pixel at (157, 209) is matched against the pixel at (12, 19) of the button
        // image for this state.
        EXPECT_TRUE(SameColour(window, ButtonAt + ButtonSample, expected, ButtonSample));
        seen.push_back(wxColour(window.GetRed(ButtonAt.x + ButtonSample.x, ButtonAt.y + ButtonSample.y),
                                window.GetGreen(ButtonAt.x + ButtonSample.x, ButtonAt.y + ButtonSample.y),
                                window.GetBlue(ButtonAt.x + ButtonSample.x, ButtonAt.y + ButtonSample.y)));
    }
    // The sample tells the four states apart, or it would prove nothing.
    for (size_t i = 0; i < seen.size(); ++i)
    {
        // Four states make six pairs. Each pair must differ exactly, with no tolerance.
        for (size_t j = i + 1; j < seen.size(); ++j)
            EXPECT_NE(seen[i], seen[j]) << states[i] << " and " << states[j];
    }
}

TEST(SkinPreview, LabelAndGaugeShowWhatTheyAreGiven)
{
    const wxImage body = ShippedImage("images/frame_body.png");
    const wxImage fill = ShippedImage("images/gauge_fill.png");
    const wxImage track = ShippedImage("images/gauge_track.png");
    TempDir plainFolder, busyFolder;
    const wxImage plain = Preview(plainFolder, {});
    // The label mixes non-ASCII text with a path, and the gauge is set to half.
    const wxImage busy = Preview(busyFolder, {"--label", "正在下载 sounds/marimba.pak", "--gauge", "50"});
    ASSERT_TRUE(plain.IsOk() && busy.IsOk());

    const wxRect labelLine(50, 130, 300, 16);
    // The label line spans x 50..349 and y 130..145. The label must add more than 100 differing
    // pixels to that line compared with the plain run.
    EXPECT_GT(InkIn(busy, labelLine, body), InkIn(plain, labelLine, body) + 100) << "the longer label reaches further";
    // row = 160 + 8 / 2 = 164, the middle row of the gauge.
    const int row = GaugeRect.y + GaugeRect.height / 2;
    // The filled point is at x = 50 + 85 = 135 and the empty point at x = 50 + 255 = 305. At 50
    // the fill must reach the first point but not the second.
    const wxPoint filled(GaugeRect.x + GaugeRect.width / 4, row), empty(GaugeRect.x + 3 * GaugeRect.width / 4, row);
    // The point (170, 4) is sampled from the fill and track images themselves.
    const wxPoint inImage(GaugeRect.width / 2, GaugeRect.height / 2);
    EXPECT_TRUE(SameColour(busy, filled, fill, inImage));
    EXPECT_TRUE(SameColour(busy, empty, track, inImage));
    // Without --gauge, the quarter point still shows the track, so the default draws no fill
    // there.
    EXPECT_TRUE(SameColour(plain, filled, track, inImage));
}

TEST(SkinPreview, SheetWithoutADisplayHoldsEveryStateAndThreeGauges)
{
    TempDir folder;
    const std::string window = folder.Sub("window.png").utf8_string();
    const std::string sheet = folder.Sub("sheet.png").utf8_string();
    // Without DISPLAY the tool starts an X server of its own.
    const ToolRun run = RunSkinTool({"--no-display", "preview", RAVELTO_SKIN_PACKAGE, window, "--sheet", sheet});
    ASSERT_EQ(run.status, 0) << run.errors;
    const wxImage picture(wxString::FromUTF8(sheet), wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(picture.IsOk());
    const wxImage body = ShippedImage("images/frame_body.png");
    // Four windows to a row, two rows, 16 pixels apart, a caption under each.
    const int gap = 16, caption = 22;
    // For example, a 400 by 300 body would give a sheet of 16 + 4 × 416 = 1680 by 16 + 2 × 338 =
    // 692 pixels.
    EXPECT_EQ(picture.GetSize(),
              wxSize(gap + 4 * (body.GetWidth() + gap), gap + 2 * (body.GetHeight() + caption + gap)));
    const char* states[] = {"normal", "over", "pressed", "disabled"};
    for (int i = 0; i < 4; ++i)
    {
        // The first row holds one window per button state, in the order of states.
        const wxPoint cell(gap + i * (body.GetWidth() + gap), gap);
        const wxImage expected = ShippedImage(std::string("images/button_") + states[i] + ".png");
        EXPECT_TRUE(SameColour(picture, cell + ButtonAt + ButtonSample, expected, ButtonSample)) << states[i];
        // Each cell's top-left pixel is the window's cut-away corner, so it must be transparent.
        EXPECT_EQ(picture.GetAlpha(cell.x, cell.y), wxIMAGE_ALPHA_TRANSPARENT) << states[i];
    }
    const wxImage fill = ShippedImage("images/gauge_fill.png");
    const wxImage track = ShippedImage("images/gauge_track.png");
    // The second row starts below the first window, its caption and one more gap.
    const int secondRow = gap + body.GetHeight() + caption + gap;
    const wxPoint inImage(GaugeRect.width / 2, GaugeRect.height / 2);
    // At 40% of the gauge only 50 and 100 have filled it; at 75%, only 100.
    const int row = GaugeRect.y + GaugeRect.height / 2;
    // twoFifths is at x = 50 + 136 = 186 and threeQuarters at x = 50 + 255 = 305, both on row 164.
    const wxPoint twoFifths(GaugeRect.x + GaugeRect.width * 2 / 5, row),
        threeQuarters(GaugeRect.x + GaugeRect.width * 3 / 4, row);
    // The first gauge shows track at both points, the second shows fill only at two fifths, and
    // the third shows fill at both.
    const bool filledAtTwoFifths[] = {false, true, true};
    const bool filledAtThreeQuarters[] = {false, false, true};
    for (int i = 0; i < 3; ++i)
    {
        const wxPoint cell(gap + i * (body.GetWidth() + gap), secondRow);
        EXPECT_TRUE(SameColour(picture, cell + twoFifths, filledAtTwoFifths[i] ? fill : track, inImage))
            << "gauge " << i;
        EXPECT_TRUE(SameColour(picture, cell + threeQuarters, filledAtThreeQuarters[i] ? fill : track, inImage))
            << "gauge " << i;
    }
}

TEST(SkinPreview, ReadmePictureIsWhatPreviewDraws)
{
    TempDir folder;
    const wxImage drawn = Preview(folder, {});
    const wxImage committed(wxString::FromUTF8(RAVELTO_DOCS "/updater-window.png"), wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(drawn.IsOk() && committed.IsOk());
    ASSERT_EQ(drawn.GetSize(), committed.GetSize());
    ASSERT_TRUE(drawn.HasAlpha() && committed.HasAlpha());
    // The product is taken in size_t. GetData holds three bytes per pixel and GetAlpha one byte
    // per pixel.
    const size_t pixels = static_cast<size_t>(drawn.GetWidth()) * drawn.GetHeight();
    // The comparison is byte for byte, with no Tolerance, so any difference in drawing makes the
    // committed picture count as stale.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(drawn.GetData()), pixels * 3),
              std::string(reinterpret_cast<const char*>(committed.GetData()), pixels * 3))
        << "docs/updater-window.png is out of date: build the target ravelto_skin_pictures";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(drawn.GetAlpha()), pixels),
              std::string(reinterpret_cast<const char*>(committed.GetAlpha()), pixels));
}

TEST(SkinPreview, BorderedFrameIsComposedFromItsPiecesWithItsLayout)
{
    TempDir folder;
    const std::string out = folder.Sub("dialog.png").utf8_string();
    // Unlike the other tests, this one draws a named frame of the example skin instead of the
    // shipped update window.
    const ToolRun run = RunSkinTool({"preview", RAVELTO_EXAMPLE_SKIN_PACKAGE, out, "--frame", "DialogFrame"});
    ASSERT_EQ(run.status, 0) << run.errors;
    const wxImage dialog(wxString::FromUTF8(out), wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(dialog.IsOk() && dialog.HasAlpha());
    const std::string images = std::string(RAVELTO_EXAMPLE_SKIN_SOURCE) + "/images/dialog_";
    const wxImage topLeft(wxString::FromUTF8(images + "top_left.png"), wxBITMAP_TYPE_PNG);
    const wxImage top(wxString::FromUTF8(images + "top.png"), wxBITMAP_TYPE_PNG);
    const wxImage topRight(wxString::FromUTF8(images + "top_right.png"), wxBITMAP_TYPE_PNG);
    const wxImage bottom(wxString::FromUTF8(images + "bottom.png"), wxBITMAP_TYPE_PNG);
    const wxImage left(wxString::FromUTF8(images + "left.png"), wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(topLeft.IsOk() && top.IsOk() && topRight.IsOk() && bottom.IsOk() && left.IsOk());
    // Width of the three top pieces, height of a corner, an edge and the bottom.
    EXPECT_EQ(dialog.GetSize(), wxSize(topLeft.GetWidth() + top.GetWidth() + topRight.GetWidth(),
                                       topLeft.GetHeight() + left.GetHeight() + bottom.GetHeight()));
    EXPECT_EQ(dialog.GetAlpha(0, 0), wxIMAGE_ALPHA_TRANSPARENT) << "the rounded corner is cut away";
    // The rim point is the middle of the left edge piece: half its width across, and below the
    // top-left corner by half the piece's height.
    const wxPoint rim(left.GetWidth() / 2, topLeft.GetHeight() + left.GetHeight() / 2);
    EXPECT_EQ(dialog.GetAlpha(rim.x, rim.y), wxIMAGE_ALPHA_OPAQUE);
    EXPECT_TRUE(SameColour(dialog, rim, left, wxPoint(rim.x, left.GetHeight() / 2)));
    // The layout's first line of text, left in the body under the header.
    const wxImage body(wxString::FromUTF8(images + "body.png"), wxBITMAP_TYPE_PNG);
    // The first line starts right of the left edge and just below the top-left corner. It is 200
    // by 24 pixels, 4800 in all.
    const wxRect firstLine(left.GetWidth(), topLeft.GetHeight(), 200, 24);
    int ink = 0;
    for (int y = firstLine.y; y < firstLine.GetBottom() + 1; ++y)
    {
        for (int x = firstLine.x; x < firstLine.GetRight() + 1; ++x)
            ink += SameColour(dialog, wxPoint(x, y), body, wxPoint(0, 0)) ? 0 : 1;
    }
    EXPECT_GT(ink, 100) << "the layout's text is drawn";
}

TEST(SkinPreview, BadArgumentsAreRefused)
{
    TempDir folder;
    const std::string out = folder.Sub("x.png").utf8_string();
    // Exit status 2 is expected for bad usage: an unknown state, a gauge above 100, or a missing
    // output path.
    EXPECT_EQ(RunSkinTool({"preview", RAVELTO_SKIN_PACKAGE, out, "--state", "hovering"}).status, 2);
    EXPECT_EQ(RunSkinTool({"preview", RAVELTO_SKIN_PACKAGE, out, "--gauge", "101"}).status, 2);
    EXPECT_EQ(RunSkinTool({"preview", RAVELTO_SKIN_PACKAGE}).status, 2);
    // Exit status 1 is expected when the arguments are well-formed but the run cannot proceed. The
    // error text must say which thing was missing.
    const ToolRun missing = RunSkinTool({"preview", folder.Sub("none.zip").utf8_string(), out});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.errors.find("no such file or folder"), std::string::npos) << missing.errors;
    const ToolRun noFrame = RunSkinTool({"preview", RAVELTO_SKIN_PACKAGE, out, "--frame", "Nowhere"});
    EXPECT_EQ(noFrame.status, 1);
    EXPECT_NE(noFrame.errors.find("no frame skin named Nowhere"), std::string::npos) << noFrame.errors;
}
} // namespace
