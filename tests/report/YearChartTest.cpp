/*
 * Tests for DrawYearChart. Each fixture test sets values and settings, calls Draw to write the
 * chart as a PNG into a temporary directory, then reloads it and checks pixel colours. The
 * positions come from the chart's geometry: a 600 x 400 image, a 40-pixel frame margin, and bars
 * placed by Groups and scaled by Row. The last tests call DrawYearChart directly, because they
 * expect it to fail and check what the reporter recorded.
 */
#include "ChartTestSupport.h"
#include "RecordingReporter.h"
#include "report/Charts.h"

namespace {

// Zero is the baseline row, 360. Bars rise from there by at most H - 80 = 320 rows, so the tallest
// bar reaches row 40.
constexpr int W = 600, H = 400, Zero = H - 40;

// Bars of width C side by side per month group of width U = C x (years + 1).
struct Groups {
    // c is one bar's width and u is one month group's width. The extra bar in each group is the
    // gap between groups.
    double c, u;
    // With two years, c = 520 / 36 = 14.44 and u = 43.33. With one year, c = 520 / 24 = 21.67 and
    // u is again 43.33, so a group's width does not depend on the year count.
    explicit Groups(int years) : c(double(W - 80) / (12 * years + 12)), u(c * (years + 1)) {}
    // The left edge adds half a bar of lead, the 40-pixel margin, the month's group offset and the
    // year's bar offset. For two years, year 1 in January gives 7.22 + 40 + 0 + 14.44 = 61.67,
    // which truncates to 61.
    int Left(int year, int month) const { return int(c / 2 + 40 + u * month + c * year); }
    // Adds half the truncated bar width, so with c = 14.44 the point is 7 pixels into the bar.
    int Middle(int year, int month) const { return Left(year, month) + int(c) / 2; }
    // Inside the gap at the end of a group.
    int Gap(int month) const { return int(u * month + 40 + u - c / 4); }
};

// Maps a value linearly so that the maximum lands on row 40. For example, Row(60, 210) = 360 -
// int(91.4) = 269.
int Row(double v, double maximum)
{
    // The scaled height is truncated before it is subtracted from Zero.
    return Zero - int(v * (H - 80) / maximum);
}

// 2000 is a leap year, so February counts 29 days.
int DaysIn2000(int month)
{
    return wxDateTime::GetNumberOfDays(static_cast<wxDateTime::Month>(month), 2000);
}

class YearChartTest : public ::testing::Test {
protected:
    // dir is declared before settings, so dir.Path() is already valid when settings is initialised
    // here.
    YearChartTest() : settings(ChartSettings(dir.Path(), Date(1, 1, 2008))) {}

    // The chart's first year is 2009 and the default now is 14 June 2010 at noon. The draw must
    // succeed without a log line or a message box, or the calling test fails.
    wxImage Draw(const DoubleArray& values, unsigned index, bool daily = false,
                 const wxDateTime& now = Date(14, 6, 2010, 12), const wxString& name = wxS("2010.png"))
    {
        const wxString path = dir.Path() + wxS("/") + name;
        EXPECT_TRUE(DrawYearChart(settings, values, path, wxS("Jaar  overzicht 2010"), index, daily,
                                  2009, now, reporter));
        EXPECT_EQ(wxString(), reporter.log);
        EXPECT_TRUE(reporter.boxes.empty());
        return LoadPng(path);
    }

    TempDir dir;
    Settings settings;   // Sollwert: June 7, July 2 kWh a day
    RecordingReporter reporter;
};

// Across the table, each step adds 53 to red, 64 to green and -89 to blue, all modulo 256.
TEST(YearColour, ChannelsPerGroup)
{
    const unsigned char expected[][3] = {
        {18, 128, 134}, {71, 192, 45}, {124, 0, 212}, {177, 64, 123}, {230, 128, 34}, {27, 192, 201}};
    for (unsigned k = 0; k < 6; ++k)
        EXPECT_TRUE(SameColour(wxColour(expected[k][0], expected[k][1], expected[k][2]), YearColour(k))) << k;
}

TEST_F(YearChartTest, YearColouredBarsAndExpectationLines)
{
    // Two years of values: month m of year k sits at index 12k + m.
    DoubleArray values(24);
    for (int m = 0; m < 12; ++m) {
        values[m] = 100 + 10 * m;
        values[12 + m] = 150 + 5 * m;
    }
    values[0] = 400;   // above everything: reaches the frame's top edge
    const wxImage image = Draw(values, YearColourMode);
    const Groups g(2);
    // 520 / 36 = 14.44, which truncates to 14.
    ASSERT_EQ(14, int(g.c));
    for (int k = 0; k < 2; ++k)
        for (int m = 0; m < 12; ++m) {
            SCOPED_TRACE(testing::Message() << "year " << k << " month " << m);
            const double v = values[12 * k + m];
            // Checks three rows per bar: just above the baseline, just inside the bar's top, and
            // just above its top. The scale is the maximum value, 400.
            EXPECT_TRUE(SameColour(YearColour(k), PixelAt(image, g.Middle(k, m), Zero - 3)));
            EXPECT_TRUE(SameColour(YearColour(k), PixelAt(image, g.Left(k, m) + 2, Row(v, 400) + 2)));
            EXPECT_NE(YearColour(k), PixelAt(image, g.Middle(k, m), Row(v, 400) - 2));
        }
    // A value of 400 maps to row 40, so row 41 is still inside the bar.
    EXPECT_TRUE(SameColour(YearColour(0), PixelAt(image, g.Middle(0, 0), 41)));
    // Month totals of the expectation (days of 2000), 3 px grey across each group.
    for (int m = 0; m < 12; ++m) {
        const int y = Row(settings.Sollwert[m] * DaysIn2000(m), 400);
        EXPECT_TRUE(SameColour(Named("grey"), PixelAt(image, g.Gap(m), y))) << m;
        // The line is 3 pixels thick, so 4 rows below it is clear.
        EXPECT_NE(Named("grey"), PixelAt(image, g.Gap(m), y + 4)) << m;
    }
    // The legend names both years in their colours.
    const wxSize year = TextSize(wxS(" 2009 "), 10, true);
    // The legend starts at x 70 in the bottom 20 rows, with one year's text after the other.
    EXPECT_GT(CountColour(image, wxRect(70, H - 20, year.x, year.y), YearColour(0)), 5);
    EXPECT_GT(CountColour(image, wxRect(70 + year.x, H - 20, year.x, year.y), YearColour(1)), 5);
}

TEST_F(YearChartTest, CurrentMonthWithProjection)
{
    // Twelve values form a single year, and index 5 makes June the current month.
    DoubleArray values(12, 150);
    values[5] = 60;
    for (int m = 6; m < 12; ++m)
        values[m] = 50;
    // The scale is the June expectation 7 x 30 = 210 kWh.
    const Groups g(1);
    struct Case {
        int day;
        bool projection;
    };
    // On day 14 the projection is 60 / 14 x 30 = 128.6. On day 3 it is 600, above the 210 scale.
    // Days 2 and 1 draw no projection at all.
    for (const Case c : {Case{14, true}, Case{3, true}, Case{2, false}, Case{1, false}}) {
        SCOPED_TRACE(testing::Message() << "day " << c.day);
        const wxImage image = Draw(values, 5, false, Date(c.day, 6, 2010, 12));
        const int bar = Row(60, 210);
        // Earlier months are red, while the current month and later months are violet red.
        EXPECT_TRUE(SameColour(Named("violet red"), PixelAt(image, g.Middle(0, 5), bar + 2)));
        EXPECT_TRUE(SameColour(Named("red"), PixelAt(image, g.Middle(0, 0), Zero - 3)));
        EXPECT_TRUE(SameColour(Named("violet red"), PixelAt(image, g.Middle(0, 6), Zero - 3)));
        EXPECT_TRUE(SameColour(Named("violet red"), PixelAt(image, g.Middle(0, 11), Zero - 3)));
        // The month projected to its 30 days stands grey behind the bar.
        const int projected = Row(60.0 / c.day * 30, 210);
        // Counts grey in a 5-pixel column between the frame's top and the bar.
        const int greys = CountColour(image, wxRect(g.Middle(0, 5) - 2, 43, 5, bar - 43), Named("grey"));
        if (c.projection) {
            EXPECT_TRUE(SameColour(Named("grey"), PixelAt(image, g.Middle(0, 5), bar - 3)));
            // On day 3 the projection exceeds the scale, so its top is clamped to the frame's top
            // edge at row 40.
            EXPECT_TRUE(SameColour(Named("grey"), PixelAt(image, g.Left(0, 5) + 2, std::max(projected, 40) + 2)));
            EXPECT_NE(Named("grey"), PixelAt(image, g.Left(0, 5) + 2, projected - 2));
        } else {
            EXPECT_EQ(0, greys);
        }
        const wxSize legend = TextSize(wxS("Huidige maandopbrengst   "), 10, true);
        EXPECT_GT(CountColour(image, wxRect(70, H - 20, legend.x, legend.y), Named("violet red")), 5);
    }
}

TEST_F(YearChartTest, ProjectionTopAndHeightAreTruncatedEach)
{
    DoubleArray values(12, 0.0);
    values[5] = 60;
    const wxImage image = Draw(values, 5, false, Date(14, 6, 2010, 12));
    // J = 60 / 14 x 30 x 320 / 210 = 195.9: the top is trunc(360 - 195.9) =
    // 164 (its black outline), not 360 - trunc(195.9) = 165.
    const int x = Groups(1).Left(0, 5) + 2;
    // The row above the outline must still show background.
    EXPECT_TRUE(SameColour(ChartBackground, PixelAt(image, x, 163)));
    EXPECT_TRUE(SameColour(*wxBLACK, PixelAt(image, x, 164)));
    EXPECT_TRUE(SameColour(Named("grey"), PixelAt(image, x, 165)));
}

TEST_F(YearChartTest, RightAxisAndItsUnitNeedANominalPower)
{
    // values is the right-hand axis labels beside the frame; unit is the unit text just above the
    // frame's top.
    const wxRect values(W - 38, 60, 38, 280);
    const wxRect unit(W - 40, 40 - TextSize(wxS("kWh/kWp")).y, 40, TextSize(wxS("kWh/kWp")).y);
    // The axis and its unit must appear for 5 kWp and vanish for 0.
    for (double kwp : {5.0, 0.0}) {
        settings.Nennleistung = kwp;
        const wxImage image = Draw(DoubleArray(12, 100), YearColourMode);
        EXPECT_EQ(kwp > 0, CountDark(image, values) > 20) << kwp;
        EXPECT_EQ(kwp > 0, CountDark(image, unit) > 20) << kwp;
    }
}

TEST_F(YearChartTest, BestDaysUseTheDailyExpectation)
{
    // daily draws best days: each month's expectation line sits at the daily Sollwert, not the
    // month total. The scale is 9.
    DoubleArray values(12, 4);
    values[6] = 9;   // July's best day sets the scale
    const wxImage image = Draw(values, YearColourMode, true, Date(14, 6, 2010), wxS("top12.png"));
    const Groups g(1);
    for (int m = 0; m < 12; ++m)
        EXPECT_TRUE(SameColour(Named("grey"), PixelAt(image, g.Gap(m), Row(settings.Sollwert[m], 9)))) << m;
    // July's 9 maps to row 40, so row 42 is inside its bar.
    EXPECT_TRUE(SameColour(YearColour(0), PixelAt(image, g.Middle(0, 6), 42)));
}

TEST_F(YearChartTest, LegendDependsOnTheFileNameOnly)
{
    struct Case {
        const char* name;
        bool legend;
    };
    // The subdirectory lets the first case's path be written.
    wxFileName::Mkdir(dir.File(wxS("topfolder")));
    // These cases agree with a rule of no legend exactly when the file's own name, not its folder,
    // contains a lower-case "top".
    for (const Case c : {Case{"topfolder/archiv.png", true}, Case{"top12.png", false},
                         Case{"Top12.png", true}, Case{"2009.png", true}, Case{"laptop.png", false}}) {
        const wxImage image = Draw(DoubleArray(12, 100), YearColourMode, false, Date(14, 6, 2010),
                                   wxString::FromAscii(c.name));
        const wxSize year = TextSize(wxS(" 2009 "), 10, true);
        EXPECT_EQ(c.legend, CountColour(image, wxRect(70, H - 20, year.x, year.y), YearColour(0)) > 5)
            << c.name;
    }
}

TEST_F(YearChartTest, BadValueCountShowsTheBox)
{
    // None of these counts is 12 or 24, the counts the other tests draw with.
    for (size_t n : {0, 11, 13, 25}) {
        reporter.Clear();
        const wxString path = dir.File(wxS("bad.png"));
        EXPECT_FALSE(DrawYearChart(settings, DoubleArray(n, 1.0), path, wxS("t"), YearColourMode, false,
                                   2009, Date(1, 1, 2010), reporter));
        ASSERT_EQ(1u, reporter.boxes.size()) << n;
        EXPECT_EQ(wxS("Fehlerhafte Anzahl von Argumenten"), reporter.boxes[0].text);
        EXPECT_EQ(wxS("Message"), reporter.boxes[0].caption);
        // A refused count leaves no file behind.
        EXPECT_FALSE(wxFileName::FileExists(path));
    }
}

TEST_F(YearChartTest, ZeroScaleDrawsNoLines)
{
    // With every expectation, value and nominal power at zero, the scale's maximum is zero.
    for (double& s : settings.Sollwert)
        s = 0;
    settings.Nennleistung = 0;
    const wxImage image = Draw(DoubleArray(12, 0.0), 5);
    // The frame's interior, one pixel inside its edges.
    const wxRect plot(41, 41, W - 82, Zero - 43);
    EXPECT_EQ(0, CountColour(image, plot, Named("grey")));
    EXPECT_EQ(0, CountNear(image, plot, Named("green")));
    EXPECT_EQ(0, CountColour(image, plot, Named("violet red")));
}

TEST_F(YearChartTest, FailuresAreReported)
{
    // The parent directory does not exist, so saving must fail and be logged.
    const wxString missing = dir.Path() + wxS("/missing/2010.png");
    EXPECT_FALSE(DrawYearChart(settings, DoubleArray(12, 1.0), missing, wxS("t"), YearColourMode, false,
                               2010, Date(1, 1, 2010), reporter));
    EXPECT_EQ(wxS("Fehler beim Speichern\n"), reporter.log);

    reporter.Clear();
    // An image only 60 pixels high leaves no room for the 80 rows of margins. The log must name
    // the file, and no file may be written.
    settings.ImageHeight = 60;
    EXPECT_FALSE(DrawYearChart(settings, DoubleArray(12, 1.0), dir.File(wxS("2010.png")), wxS("t"),
                               YearColourMode, false, 2010, Date(1, 1, 2010), reporter));
    EXPECT_TRUE(reporter.log.Contains(wxS("2010.png")));
    EXPECT_FALSE(wxFileName::FileExists(dir.File(wxS("2010.png"))));
}

} // namespace
