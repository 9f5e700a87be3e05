// The skinned gauge: the width of its fill for a value, drawn by the gauge
// itself into a bitmap and, once, on the screen.
#include <gtest/gtest.h>

#include "SkinTestSupport.h"
#include "TestSupport.h"
#include "skin/SkinGauge.h"

namespace
{

const wxColour Red(220, 0, 0);
const wxColour Blue(0, 0, 200);
const wxColour Cyan(0, 200, 200);

// A gauge whose range a test can set, as the default constructor leaves it.
class RangedGauge : public wxSkinGauge
{
public:
    using wxSkinGauge::wxSkinGauge;
    void SetRange(int range) { m_range = range; }
};

class SkinGaugeTest : public SkinScreenTest
{
protected:
    SkinGaugeTest()
        : m_gauge(new RangedGauge(m_panel, wxID_ANY, wxPoint(10, 10)))
    {
        m_gauge->SetSize(wxSize(200, 12));
        m_gauge->SetNormalImage(SolidImage(2, 2, Red));
        // Left half blue, right half cyan: shows whether the fill was scaled
        // to its width or squeezed into the gauge.
        wxImage fill = SolidImage(2, 1, Blue);
        fill.SetRGB(1, 0, Cyan.Red(), Cyan.Green(), Cyan.Blue());
        m_gauge->SetPressedImage(fill);
    }

    RangedGauge* m_gauge;
};

wxColour At(const wxImage& image, int x)
{
    return wxColour(image.GetRed(x, 0), image.GetGreen(x, 0), image.GetBlue(x, 0));
}

TEST_F(SkinGaugeTest, FillWidthFollowsTheValue)
{
    // fill: the width the fill image is drawn at; never wider than the gauge.
    const struct
    {
        int width;
        int range;
        int value;
        int fill;
    } cases[] = {
        {200, 100, 0, 1},       {200, 100, 50, 101},       {200, 100, 100, 200},        {200, 100, 150, 200},
        {250, 100, 0, 1},       {250, 100, 33, 83},        {250, 100, 50, 126},         {250, 100, 100, 250},
        {250, 100, 150, 250},   {300, 100, 50, 151},       {300, 100, 150, 300},        {200, 100, 100000, 200},
        {200, 100, 40000, 200}, {200, 1, 2000000000, 200}, {200, 100, 2147483647, 200},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(wxString::Format("width %d, range %d, value %d", c.width, c.range, c.value));
        m_gauge->SetSize(wxSize(c.width, 12));
        m_gauge->SetRange(c.range);
        m_gauge->SetValue(c.value);
        EXPECT_EQ(m_gauge->GetValue(), c.value) << "the value is kept as given";
        const wxImage drawn = DrawnCustom(m_gauge, Red);
        EXPECT_EQ(Rgb(At(drawn, 0)), Rgb(Blue));
        if (c.fill > 8)
        {
            // The fill image is scaled to the drawn width: its left half blue,
            // its right half cyan, its last column at the fill's end.
            EXPECT_EQ(Rgb(At(drawn, c.fill / 2 - 3)), Rgb(Blue));
            EXPECT_EQ(Rgb(At(drawn, c.fill / 2 + 3)), Rgb(Cyan));
            EXPECT_EQ(Rgb(At(drawn, c.fill - 1)), Rgb(Cyan));
        }
        if (c.fill < c.width)
        {
            EXPECT_EQ(Rgb(At(drawn, c.fill)), Rgb(Red)) << "the fill ends at " << c.fill;
        }
    }
}

TEST_F(SkinGaugeTest, NoFillWithoutFillImageOrMeaningfulWidth)
{
    const struct
    {
        const char* what;
        bool fillImage;
        int range;
        int value;
    } cases[] = {
        {"no fill image", false, 100, 50},
        {"negative value", true, 100, -10},
        {"range 0", true, 0, 50},
        {"range 0 and value 0", true, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (!c.fillImage)
            m_gauge->SetPressedImage(wxImage());
        m_gauge->SetRange(c.range);
        m_gauge->SetValue(c.value);
        EXPECT_EQ(Rgb(At(DrawnCustom(m_gauge, Red), 0)), Rgb(Red));
    }
}

TEST_F(SkinGaugeTest, ScreenShowsTheFillOverTheWholeGaugeImage)
{
    m_gauge->SetValue(50);
    EXPECT_TRUE(WaitForScreenPixel(m_gauge, 40, 5, Blue));
    EXPECT_TRUE(WaitForScreenPixel(m_gauge, 90, 5, Cyan));
    EXPECT_TRUE(WaitForScreenPixel(m_gauge, 110, 5, Red));
}

TEST_F(SkinGaugeTest, BestSizeIsTheWholeGaugeImage)
{
    m_gauge->SetNormalImage(SolidImage(120, 16, Red));
    EXPECT_EQ(m_gauge->GetBestSize(), wxSize(120, 16));
    m_gauge->SetNormalImage(wxImage());
    EXPECT_EQ(m_gauge->GetBestSize(), wxSize(70, 30));
}

TEST_F(SkinGaugeTest, RangeIsAHundredFromTheFullConstructorAndZeroFromTheDefault)
{
    EXPECT_EQ(m_gauge->GetRange(), 100);
    EXPECT_EQ(m_gauge->GetValue(), 0);
    const wxSkinGauge unmade;
    EXPECT_EQ(unmade.GetRange(), 0);
    EXPECT_TRUE(unmade.IsKindOf(wxCLASSINFO(wxSkinWindow)));
}

} // namespace
