#include <cmath>
#include <limits>

#include "ChartTestSupport.h"
#include "RecordingReporter.h"
#include "report/ChartKit.h"
#include "report/EditorAddress.h"

namespace {

const double Nan = std::numeric_limits<double>::quiet_NaN();
const double Inf = std::numeric_limits<double>::infinity();

TEST(GridStep, FollowsTheStepRule)
{
    struct Case {
        double maximum, step;
    };
    const Case cases[] = {
        {3, 0.5},     {3.9, 0.5}, {4, 1},       {12, 1},       {15, 2.5},  {45, 10},
        {150, 25},    {1.5, 0.25}, {1500, 250}, {15000, 2500},
        {10, 1},      {100, 10},  {1000, 100},  {1e6, 1e5},    {0.1, 0.01}, {599, 100},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(c.step, GridStep(c.maximum)) << "M = " << c.maximum;
}

TEST(GridStep, NoStepWithoutAScale)
{
    for (double m : {0.0, -4.0, Nan, Inf})
        EXPECT_EQ(0, GridStep(m)) << m;
}

TEST(GridStep, GivesFewLinesForAnyMaximum)
{
    for (double m = 0.01; m < 1e7; m *= 1.37) {
        const double lines = m / GridStep(m);
        EXPECT_GE(lines, 2) << m;
        EXPECT_LT(lines, 16) << m;
    }
}

TEST(Trunc, TowardZeroAndNeverFromANonFiniteValue)
{
    EXPECT_EQ(2, Trunc(2.9));
    EXPECT_EQ(-2, Trunc(-2.9));
    EXPECT_EQ(0, Trunc(Nan));
    EXPECT_EQ(0, Trunc(Inf));
    EXPECT_EQ(0, Trunc(-Inf));
    EXPECT_EQ(1000000, Trunc(1e300));
    EXPECT_EQ(-1000000, Trunc(-1e300));
    EXPECT_EQ(0, Finite(Nan));
    EXPECT_EQ(0, Finite(-Inf));
    EXPECT_EQ(1.5, Finite(1.5));
}

TEST(ChartKit, MapsValuesOntoThePlotFrame)
{
    ChartKit kit(600, 400, ChartBackground);
    ASSERT_TRUE(kit.IsOk());
    EXPECT_EQ(360, kit.Row(0, 8));
    EXPECT_EQ(40, kit.Row(8, 8));
    EXPECT_EQ(200, kit.Row(4, 8));
    EXPECT_EQ(360 - 106, kit.Row(1, 3));   // trunc(320 / 3)
    // Without a scale every value lies on the zero line.
    EXPECT_EQ(360, kit.Row(5, 0));
    EXPECT_EQ(360, kit.Row(5, Nan));
    EXPECT_EQ(0, kit.BarHeight(Nan, 8));
}

TEST(ChartKit, SetUpDrawsBackgroundFrameAndCredit)
{
    TempDir dir;
    const wxString path = dir.File(wxS("kit.png"));
    {
        ChartKit kit(300, 200, ChartBackground);
        ASSERT_TRUE(kit.IsOk());
        kit.CreditLine();
        ASSERT_TRUE(kit.Save(path));
    }
    const wxImage image = LoadPng(path);
    ASSERT_EQ(300, image.GetWidth());
    ASSERT_EQ(200, image.GetHeight());
    EXPECT_TRUE(SameColour(ChartBackground, PixelAt(image, 5, 5)));
    EXPECT_TRUE(SameColour(ChartBackground, PixelAt(image, 150, 100)));
    // Frame 40 px from every edge: x 40..259, y 40..159.
    for (const wxPoint& p : {wxPoint(40, 100), wxPoint(259, 100), wxPoint(150, 40), wxPoint(150, 159)})
        EXPECT_TRUE(ColourNear(image, p.x, p.y, *wxBLACK)) << p.x << "," << p.y;
    EXPECT_TRUE(SameColour(ChartBackground, PixelAt(image, 36, 100)));
    EXPECT_TRUE(SameColour(ChartBackground, PixelAt(image, 264, 100)));

    // The editor's address, right-aligned in the bottom right corner.
    const wxSize credit = TextSize(wxString(EditorAddress), 8);
    const wxRect text(300 - 2 - credit.x, 200 - credit.y, credit.x, credit.y);
    EXPECT_GT(CountDark(image, text), 20);
    EXPECT_EQ(0, CountOther(image, wxRect(0, 165, text.x - 1, 35), ChartBackground));
    EXPECT_EQ(0, CountOther(image, wxRect(text.x - 1, 200 - credit.y - 6, credit.x, 5), ChartBackground));
}

TEST(ChartKit, SizesWithoutRoomForTheFrameAreRefused)
{
    struct Case {
        int w, h;
        bool fits;
    };
    const Case cases[] = {{80, 400, false}, {600, 80, false}, {0, 0, false}, {-3, 400, false},
                          {81, 81, true},   {600, 400, true}};
    for (const Case& c : cases) {
        RecordingReporter reporter;
        EXPECT_EQ(c.fits, ChartSizeFits(c.w, c.h, wxS("x.png"), &reporter)) << c.w << "x" << c.h;
        EXPECT_EQ(c.fits, reporter.log.empty()) << reporter.log;
        EXPECT_EQ(!c.fits, reporter.log.Contains(wxS("x.png")));
        ChartKit kit(c.w, c.h, ChartBackground);
        EXPECT_EQ(c.fits, kit.IsOk());
    }
}

TEST(ChartKit, SaveIntoAMissingFolderFails)
{
    TempDir dir;
    ChartKit kit(200, 200, ChartBackground);
    EXPECT_FALSE(kit.Save(dir.Path() + wxS("/missing/chart.png")));
    EXPECT_TRUE(kit.Save(dir.File(wxS("chart.png"))));
}

} // namespace
