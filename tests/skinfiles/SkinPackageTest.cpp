// The shipped skin package, read through the real skin manager: what the
// update window asks of it, and what its images must be for the skinned
// frame and controls to draw it cleanly.
#include <gtest/gtest.h>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/filesys.h>
#include <wx/fs_arc.h>
#include <wx/settings.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "TestSupport.h"
#include "skin/SkinManager.h"

namespace
{
// A place on the body where a control sits, with every image drawn there.
struct ControlPlace
{
    wxString what;
    wxRect rect;
    std::vector<wxString> images;
};

class SkinPackageTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!wxFileSystem::HasHandlerForPath("x.zip#zip:a"))
            wxFileSystem::AddHandler(new wxArchiveFSHandler);
        LogCapture log;
        ASSERT_TRUE(Skins().LoadSkin(RAVELTO_SKIN_PACKAGE));
        ASSERT_TRUE(log.Errors().empty()) << log.Errors().front();
        m_frame = Skins().FindSimpleFrameSkin("PlayerFrame");
        m_button = Skins().FindControlSkin("button_up");
        m_gauge = Skins().FindControlSkin("label_gauge");
        ASSERT_NE(m_frame, nullptr);
        ASSERT_NE(m_button, nullptr);
        ASSERT_NE(m_gauge, nullptr);
        m_body = Image(m_frame->body);
        ASSERT_TRUE(m_body.IsOk());
    }

    void TearDown() override { SkinManager::Destroy(); }

    static SkinManager& Skins() { return *SkinManager::Get(); }
    static wxImage Image(const wxString& name) { return Skins().LoadImage(Skins().GetBasePath() + name); }

    // The image as stored, before the manager turns alpha into a mask.
    static wxImage RawImage(const wxString& name)
    {
        wxFileSystem files;
        std::unique_ptr<wxFSFile> file(files.OpenFile(Skins().GetBasePath() + name));
        wxImage image;
        if (file)
            image.LoadFile(*file->GetStream(), wxBITMAP_TYPE_PNG);
        return image;
    }

    static int TransparentPixels(const wxImage& image)
    {
        int count = 0;
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x)
                count += image.IsTransparent(x, y) ? 1 : 0;
        return count;
    }

    std::vector<ControlPlace> Places() const
    {
        auto box = [](const wxString& what, const SkinBox& b) {
            return ControlPlace{what,
                                wxRect(b.measure.x, b.measure.y, b.measure.width, b.measure.height),
                                {b.normal, b.over, b.pressed}};
        };
        auto control = [](const wxString& what, const ControlSkin& c, std::vector<wxString> images) {
            return ControlPlace{what, wxRect(c.x, c.y, c.width, c.height), images};
        };
        return {
            box("close box", m_frame->closeBox),
            box("minimize box", m_frame->minimizeBox),
            control("button", *m_button, {m_button->normal, m_button->pressed, m_button->over, m_button->disabled}),
            control("gauge", *m_gauge, {m_gauge->normal, m_gauge->pressed}),
        };
    }

    // Where the update window's status line shows its text: from (50, 130)
    // to the body's right edge, one line of the window's font high.
    wxRect StatusLine() const
    {
        wxBitmap bitmap(8, 8);
        wxMemoryDC dc(bitmap);
        dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
        const int height = dc.GetTextExtent(L"正在下载Ravelto.exe").GetHeight();
        return wxRect(50, 130, m_body.GetWidth() - 1 - 50, height);
    }

    const SimpleFrameSkin* m_frame = nullptr;
    const ControlSkin* m_button = nullptr;
    const ControlSkin* m_gauge = nullptr;
    wxImage m_body;
};
}

TEST_F(SkinPackageTest, IsAZipWithEveryImageTheWindowNeeds)
{
    EXPECT_TRUE(Skins().GetBasePath().EndsWith("#zip:")) << Skins().GetBasePath();
    EXPECT_EQ(m_button->kind, SkinControlKind::Button);
    EXPECT_EQ(m_gauge->kind, SkinControlKind::Gauge);
    EXPECT_TRUE(m_button->shown);
    EXPECT_TRUE(m_gauge->shown);
    EXPECT_TRUE(m_frame->titleFont.given);
    for (const ControlPlace& place : Places())
    {
        ASSERT_FALSE(place.images.empty());
        for (const wxString& name : place.images)
        {
            EXPECT_FALSE(name.empty()) << place.what;
            EXPECT_TRUE(Image(name).IsOk()) << place.what << ": " << name;
        }
    }
}

TEST_F(SkinPackageTest, BodyHasTransparentRoundedCornersAndASolidInside)
{
    const int w = m_body.GetWidth(), h = m_body.GetHeight();
    ASSERT_TRUE(RawImage(m_frame->body).HasAlpha());
    for (const wxPoint& corner : {wxPoint(0, 0), wxPoint(w - 1, 0), wxPoint(0, h - 1), wxPoint(w - 1, h - 1)})
        EXPECT_TRUE(m_body.IsTransparent(corner.x, corner.y)) << corner.x << "," << corner.y;
    for (const wxPoint& inside :
         {wxPoint(w / 2, 0), wxPoint(0, h / 2), wxPoint(w / 2, h / 2), wxPoint(w - 1, h / 2), wxPoint(w / 2, h - 1)})
        EXPECT_FALSE(m_body.IsTransparent(inside.x, inside.y)) << inside.x << "," << inside.y;

    const SkinMeasure& title = m_frame->titleBar;
    EXPECT_GT(title.width, 0);
    EXPECT_GT(title.height, 0);
    EXPECT_TRUE(wxRect(0, 0, w, h).Contains(wxRect(title.x, title.y, title.width, title.height)));
}

// Every control covers its place exactly and sits on solid body, so the
// window behind never shows through around it.
TEST_F(SkinPackageTest, ControlImagesFitTheirPlaceOnTheBody)
{
    const wxRect body(0, 0, m_body.GetWidth(), m_body.GetHeight());
    for (const ControlPlace& place : Places())
    {
        const wxRect& r = place.rect;
        EXPECT_TRUE(body.Contains(r)) << place.what;
        for (const wxPoint& corner : {r.GetTopLeft(), r.GetTopRight(), r.GetBottomLeft(), r.GetBottomRight()})
            EXPECT_FALSE(m_body.IsTransparent(corner.x, corner.y)) << place.what;
        for (const wxString& name : place.images)
            EXPECT_EQ(Image(name).GetSize(), r.GetSize()) << place.what << ": " << name;
    }
}

// A pressed button is drawn without its mask and the gauge's fill too: a
// masked or half-transparent pixel in any control image would show there.
// Nor may an image hold the transparency colour, which would become a hole.
TEST_F(SkinPackageTest, ControlImagesAreSolidWithoutTheTransparencyColour)
{
    for (const ControlPlace& place : Places())
    {
        for (const wxString& name : place.images)
        {
            const wxImage raw = RawImage(name);
            ASSERT_TRUE(raw.IsOk()) << name;
            if (raw.HasAlpha())
            {
                const unsigned char* alpha = raw.GetAlpha();
                const int count = raw.GetWidth() * raw.GetHeight();
                EXPECT_EQ(std::count(alpha, alpha + count, 255), count) << name;
            }
            EXPECT_EQ(TransparentPixels(Image(name)), 0) << name;
        }
    }
}

// The status line is drawn straight onto the body, shaped to its glyphs: it
// needs one flat colour behind it and no control over it. That colour is
// the skin's transparency colour, so a label rendered while the skin is
// loaded blends its glyph edges into the body exactly.
TEST_F(SkinPackageTest, StatusLineSitsOnTheTransparencyColourAndIsNotCovered)
{
    const wxRect line = StatusLine();
    const wxColour key = Skins().GetTransparentColour();
    int others = 0;
    for (int y = line.GetTop(); y <= line.GetBottom(); ++y)
    {
        for (int x = line.GetLeft(); x < line.GetRight(); ++x)
        {
            if (m_body.GetRed(x, y) != key.Red() || m_body.GetGreen(x, y) != key.Green() ||
                m_body.GetBlue(x, y) != key.Blue())
                ++others;
        }
    }
    EXPECT_EQ(others, 0) << "pixels behind the status line that differ from the transparency colour";
    for (const ControlPlace& place : Places())
        EXPECT_FALSE(place.rect.Intersects(line)) << place.what;
}
