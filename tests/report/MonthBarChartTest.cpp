/*
 * Checks DrawDailyBarChart by drawing a 600 by 400 month chart into a temporary PNG, loading it
 * back and probing pixels at places recomputed by Slots and Height. The geometry assumes a
 * 40-pixel margin on every side: slots span x 40 to W - 40, and values scale into the 320 pixels
 * above the zero line at y 360. The fixture's Draw requires each drawing to succeed with an empty
 * log, so the tests only look at the pixels.
 */
#include <cmath>
#include <limits>

#include "ChartTestSupport.h"
#include "RecordingReporter.h"
#include "report/Charts.h"

namespace {

// Zero is the y of the zero line, 40 pixels above the bottom edge: 360.
constexpr int W = 600, H = 400, Zero = H - 40;

// Bar geometry of a month chart: slot width S, bar width 3/4 S.
struct Slots {
    // s is the plot width 520 shared by count slots; for 30 slots s is about 17.33 and b is 13.0.
    double s, b;
    Slots(size_t count) : s(double(W - 80) / double(count)), b(s - 0.25 * s) {}
    // The bar is centred on its slot centre and truncated to whole pixels: for slot 0 of 30, 17.33
    // / 2 + 40 - 6.5 = 42.17 gives x 42.
    int Left(size_t j) const { return int(s * j + s / 2 + 40 - b / 2); }
    // Half the bar width by integer division: 42 + 13 / 2 = 48 for slot 0 of 30.
    int Middle(size_t j) const { return Left(j) + int(b) / 2; }
    // Kept unrounded, because the label is centred on it after its own width is halved.
    double LabelCentre(size_t j) const { return s * j + s / 2 + 40; }
};

// The maximum fills H - 80 = 320 pixels and the result is truncated: 12.1 of a maximum of 20 gives
// int(193.6) = 193.
int Height(double v, double maximum)
{
    return int(v * (H - 80) / maximum);
}

class MonthBarChartTest : public ::testing::Test {
protected:
    // Each test gets its own temporary directory, and the settings are built for it with
    // ChartSettings and the date 1.1.2008.
    MonthBarChartTest() : settings(ChartSettings(dir.Path(), Date(1, 1, 2008))) {}

    // expected is the value of the grey expectation line, minBars the least number of slots, and
    // highlight the index drawn in violet red; the chart must draw with nothing logged before the
    // PNG is loaded.
    wxImage Draw(const DoubleArray& values, double expected, unsigned minBars, unsigned highlight)
    {
        EXPECT_TRUE(DrawDailyBarChart(settings, path, W, H, values, titles, expected, minBars,
                                      highlight, reporter));
        EXPECT_EQ(wxString(), reporter.log);
        return LoadPng(path);
    }

    TempDir dir;
    Settings settings;
    RecordingReporter reporter;
    const wxString path = dir.File(wxS("200806.png"));
    const ChartTitles titles{wxS("Dag"), wxS("kWh"), wxS("Juni 2008")};
};

TEST_F(MonthBarChartTest, BarsStandInTheirSlotsWithTheirColours)
{
    // Two equal maxima (green), one highlighted day, a half month of 30 slots.
    const DoubleArray values{10, 20, 5, 20, 8, 12, 16, 3, 18, 9};
    // Expected 7, at least 30 slots, day 5 highlighted.
    const wxImage image = Draw(values, 7, 30, 5);
    ASSERT_TRUE(image.IsOk());
    const Slots slots(30);
    // 520 / 30 is about 17.33, and three quarters of that truncates to 13.
    ASSERT_EQ(13, int(slots.b));
    for (size_t j = 0; j < values.size(); ++j) {
        // The highlighted day wins over everything else, every day at the maximum 20 is green, and
        // every other day is red.
        const wxColour colour = j == 5 ? Named("violet red") : values[j] == 20 ? Named("green") : Named("red");
        const int x = slots.Middle(j), top = Zero - Height(values[j], 20);
        SCOPED_TRACE(testing::Message() << "bar " << j);
        // The probes lie 3 pixels above the zero line and 2 pixels inside the bar's top; 2 pixels
        // above the top must already differ.
        EXPECT_TRUE(SameColour(colour, PixelAt(image, x, Zero - 3)));
        EXPECT_TRUE(SameColour(colour, PixelAt(image, x, top + 2)));
        EXPECT_NE(colour, PixelAt(image, x, top - 2));
        // Three quarters of the slot wide.
        EXPECT_TRUE(SameColour(colour, PixelAt(image, slots.Left(j) + 2, Zero - 3)));
        EXPECT_TRUE(SameColour(colour, PixelAt(image, slots.Left(j) + 10, Zero - 3)));
        EXPECT_NE(colour, PixelAt(image, slots.Left(j) + 15, Zero - 3));
    }
    // Slots without a value stay empty, but the bars keep the width of a full month.
    for (size_t j = 10; j < 30; ++j)
        EXPECT_TRUE(SameColour(ChartBackground, PixelAt(image, slots.Middle(j), Zero - 3))) << j;
}

TEST_F(MonthBarChartTest, AverageExpectationAndGridLines)
{
    const DoubleArray values{10, 20, 5, 20, 8, 12, 16, 3, 18, 9};   // average 12.1
    const wxImage image = Draw(values, 7, 30, NoHighlight);
    // Slot 20 holds no bar, so the horizontal lines are seen there uncovered.
    const int x = Slots(30).Middle(20);   // an empty slot
    // The average is drawn at 360 - 193 = 167 in blue, and the expectation 7 at 360 - 112 = 248 in
    // grey; ColourNear allows for where the line lands.
    EXPECT_TRUE(ColourNear(image, x, Zero - int(12.1 * 320 / 20), Named("blue")));
    EXPECT_TRUE(ColourNear(image, x, Zero - int(7.0 * 320 / 20), Named("grey")));
    // The grid steps by 5 up to 20: dotted green lines at 5, 10 and 15.
    for (double g : {5.0, 10.0, 15.0}) {
        const int y = Zero - Height(g, 20);
        // A three-row band at the grid height must hold more than 20 green pixels over 60 columns,
        // while five rows just above it hold none, so the line lies at that height and not
        // elsewhere.
        EXPECT_GT(CountNear(image, wxRect(x - 30, y - 1, 60, 3), Named("green")), 20) << g;
        EXPECT_EQ(0, CountNear(image, wxRect(x - 30, y - 8, 60, 5), Named("green"))) << g;
    }
}

TEST_F(MonthBarChartTest, ExpectedLineOnlyBelowTheMaximum)
{
    struct Case {
        double expected;
        bool line;
    };
    const DoubleArray values{10, 20, 5};
    // With a maximum of 20, the line is drawn only for 19 and 1: an expectation of 0, one equal to
    // the maximum, or one above it draws none.
    for (const Case c : {Case{0, false}, Case{20, false}, Case{25, false}, Case{19, true}, Case{1, true}}) {
        const wxImage image = Draw(values, c.expected, 31, NoHighlight);
        const int x = Slots(31).Middle(25);
        // A 5-pixel-wide strip through empty slot 25, from just below the top margin down to just
        // above the zero line.
        const int grey = CountColour(image, wxRect(x - 2, 37, 5, Zero - 38), Named("grey"));
        EXPECT_EQ(c.line, grey > 0) << c.expected;
        // The "Verw" text stands above the frame whether or not the line is drawn.
        const wxSize verw = TextSize(wxS("Verw"));
        EXPECT_GT(CountOther(image, wxRect(70, 40 - verw.y, verw.x, verw.y), ChartBackground), 10);
    }
}

// One 9 among 31 fours, so day 7 is the only maximum; highlighted, it is violet red and no bar is
// green.
TEST_F(MonthBarChartTest, HighlightWinsOverTheMaximumAndOutOfRangeHighlightsNothing)
{
    DoubleArray values(31, 4.0);
    values[7] = 9;
    wxImage image = Draw(values, 0, 31, 7);
    const Slots slots(31);
    EXPECT_TRUE(SameColour(Named("violet red"), PixelAt(image, slots.Middle(7), Zero - 3)));
    for (size_t j = 0; j < values.size(); ++j)
        EXPECT_NE(Named("green"), PixelAt(image, slots.Middle(j), Zero - 3)) << j;

    // Without a highlight, no violet red appears anywhere, the maximum is green again, and the
    // last day stays red.
    image = Draw(values, 0, 31, NoHighlight);
    EXPECT_EQ(0, CountColour(image, wxRect(0, 0, W, H), Named("violet red")));
    EXPECT_TRUE(SameColour(Named("green"), PixelAt(image, slots.Middle(7), Zero - 3)));
    EXPECT_TRUE(SameColour(Named("red"), PixelAt(image, slots.Middle(30), Zero - 3)));
}

TEST_F(MonthBarChartTest, SlotsFollowTheValuesOrTheMinimum)
{
    struct Case {
        size_t values;
        unsigned minBars;
        size_t slots;
    };
    // The slot count is the larger of the value count and minBars: 10 values with 30 as the
    // minimum give 30 slots, 31 with 28 give 31, and 5 with 0 give 5. With all values equal, each
    // is a maximum, so the last value's bar is green.
    for (const Case c : {Case{10, 30, 30}, Case{31, 28, 31}, Case{5, 0, 5}}) {
        const wxImage image = Draw(DoubleArray(c.values, 6.0), 0, c.minBars, NoHighlight);
        const Slots slots(c.slots);
        SCOPED_TRACE(testing::Message() << c.values << " values, " << c.minBars << " slots at least");
        EXPECT_TRUE(SameColour(Named("green"), PixelAt(image, slots.Middle(c.values - 1), Zero - 3)));
        // The last slot is labelled with its day number, centred under it.
        const wxString label = wxString::Format(wxS("%u"), unsigned(c.slots));
        const wxSize size = TextSize(label);
        const int left = int(slots.LabelCentre(c.slots - 1) - size.x / 2);
        // Dark pixels inside the label's box, and none from 6 pixels past it to the right margin,
        // show that the label of slot count is the last one drawn.
        EXPECT_GT(CountDark(image, wxRect(left, H - 36, size.x, size.y)), 5);
        EXPECT_EQ(0, CountDark(image, wxRect(left + size.x + 6, H - 36, W - 40 - left - size.x - 6, size.y)));
    }
}

TEST_F(MonthBarChartTest, RightAxisAndItsUnitNeedANominalPower)
{
    const DoubleArray values{10, 20, 5};
    // The band right of the plot, where the right-hand scale and its kWh/kWp unit, centred on x W
    // - 40 above the frame, are expected.
    const wxRect rightAxis(W - 38, 60, 38, 280);
    const wxSize unitSize = TextSize(wxS("kWh/kWp"));
    const wxRect unit(W - 40 - unitSize.x / 2, 40 - unitSize.y, unitSize.x, unitSize.y);
    wxImage image = Draw(values, 0, 30, NoHighlight);
    EXPECT_GT(CountDark(image, rightAxis), 20);
    EXPECT_GT(CountDark(image, unit), 20);
    // With a nominal power of 0, neither the right-hand scale nor its unit is drawn.
    settings.Nennleistung = 0;
    image = Draw(values, 0, 30, NoHighlight);
    EXPECT_EQ(0, CountDark(image, rightAxis));
    EXPECT_EQ(0, CountDark(image, unit));
}

TEST_F(MonthBarChartTest, AllZeroMonthIsDrawnWithoutScale)
{
    // Twelve zeros with an expectation of 5 give no bars, no grid and no grey line.
    const wxImage image = Draw(DoubleArray(12, 0.0), 5, 30, NoHighlight);
    // The plot interior, one pixel inside the 40-pixel frame, so the frame lines are not counted.
    const wxRect plot(41, 41, W - 82, Zero - 43);
    EXPECT_EQ(0, CountColour(image, plot, Named("red")));
    EXPECT_EQ(0, CountNear(image, plot, Named("green")));
    EXPECT_EQ(0, CountColour(image, plot, Named("grey")));
    // The average 0 lies on the zero line.
    EXPECT_TRUE(ColourNear(image, 300, Zero, Named("blue")));
}

TEST_F(MonthBarChartTest, NonFiniteValuesCountAsZero)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // NaN and infinity count as zero, so the maximum is 10 and only slots 1 and 3 hold bars.
    const wxImage image = Draw(DoubleArray{nan, 10, inf, 5}, 7, 4, NoHighlight);
    const Slots slots(4);
    // At maximum 10, bar 1 reaches the top of the plot, so y 45 is inside it.
    EXPECT_TRUE(SameColour(Named("green"), PixelAt(image, slots.Middle(1), 45)));
    EXPECT_TRUE(SameColour(Named("red"), PixelAt(image, slots.Middle(3), Zero - 3)));
    EXPECT_TRUE(SameColour(ChartBackground, PixelAt(image, slots.Middle(0), Zero - 3)));
    EXPECT_TRUE(SameColour(ChartBackground, PixelAt(image, slots.Middle(2), Zero - 3)));
    // Average 15 / 4 over all four days.
    EXPECT_TRUE(ColourNear(image, slots.Middle(0), Zero - int(3.75 * 320 / 10), Named("blue")));
}

TEST_F(MonthBarChartTest, NothingToDrawWritesNothing)
{
    // Empty values still return true, but no file is written and nothing is logged.
    EXPECT_TRUE(DrawDailyBarChart(settings, path, W, H, DoubleArray(), titles, 5, 30, NoHighlight, reporter));
    EXPECT_FALSE(wxFileName::FileExists(path));
    EXPECT_EQ(wxString(), reporter.log);
}

TEST_F(MonthBarChartTest, FailuresAreReported)
{
    const wxString missing = dir.Path() + wxS("/missing/200806.png");
    // The directory does not exist: the call returns false and logs one fixed line.
    EXPECT_FALSE(DrawDailyBarChart(settings, missing, W, H, DoubleArray{1, 2}, titles, 5, 30,
                                   NoHighlight, reporter));
    EXPECT_EQ(wxS("Fehler beim Speichern der Datei.\n"), reporter.log);

    reporter.Clear();
    // At a width of 80 the call fails, writes no file, and its log names the path.
    EXPECT_FALSE(DrawDailyBarChart(settings, path, 80, H, DoubleArray{1, 2}, titles, 5, 30,
                                   NoHighlight, reporter));
    EXPECT_FALSE(wxFileName::FileExists(path));
    EXPECT_TRUE(reporter.log.Contains(path)) << reporter.log;
}

} // namespace
