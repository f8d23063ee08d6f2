/*
 * Tests DayChart, which plots series of per-minute readings into a PNG, by drawing into a
 * temporary folder and probing the saved image. Each test gets a chart from Chart(), which fixes
 * the size, background, unit and title. It then adds series built by MakeSeries or Day, calls
 * Draw, loads the file and checks the pixels where curves, hour grid lines, legends and axis
 * labels should land. The expected positions take the plot as spanning x from 40 to W − 40 and y
 * from 40 down to Zero. Totals, maxima and the last value that the chart reports are checked
 * alongside the pixels.
 */
#include <limits>

#include "ChartTestSupport.h"
#include "RecordingReporter.h"
#include "report/Charts.h"
#include "yield/TextHelpers.h"

namespace {

// Zero is the y of the zero line, 40 pixels above the bottom; with H 400 it is 360.
constexpr int W = 600, H = 400, Zero = H - 40;

// Each pair is (minute of day, value). The default name is a date string, the form the legend
// shows.
Series MakeSeries(const std::vector<std::pair<unsigned, double>>& readings, const char* colour,
                  const wxString& name = wxS("14.06.2010"))
{
    Series s;
    for (const auto& r : readings) {
        Point p;
        p.minuteOfDay = r.first;
        p.value = r.second;
        s.points.push_back(p);
    }
    s.name = name;
    s.colour = Named(colour);
    return s;
}

// Readings every step minutes from first to last, rising to peak at noon.
Series Day(unsigned first, unsigned last, unsigned step, double peak, const char* colour)
{
    std::vector<std::pair<unsigned, double>> r;
    for (unsigned m = first; m <= last; m += step)
        r.push_back({m, peak * (1 - std::abs(double(m) - 720) / 720)});
    return MakeSeries(r, colour);
}

class DayChartTest : public ::testing::Test {
protected:
    // Returned by value. Every test writes 20100614.png into its own folder unless another name is
    // passed.
    DayChart Chart(const wxString& name = wxS("20100614.png"))
    {
        DayChart chart(dir.File(name));
        chart.SetSize(W, H);
        chart.SetBackgroundColour(ChartBackground);
        chart.SetUnit(wxS("kW"));
        chart.SetTitle(wxS("Dag  verloop 14.06.2010"));
        return chart;
    }

    static int HourX(unsigned t, unsigned first, unsigned last)
    {
        // Maps minute t linearly from the first..last reading span onto 520 pixels starting at x
        // 40. For first 312 and last 1300, 6 o'clock (360) gives 48·520/988 = 25 in unsigned
        // division, so x is 65. The unsigned arithmetic needs t ≥ first.
        return int((t - first) * (W - 80) / (last - first)) + 40;
    }

    static int Greens(const wxImage& image, int x)
    {
        // A 3-pixel-wide strip over the plot height, so a dotted green line one pixel off is still
        // counted; the default tolerance admits blended dot ends.
        return CountNear(image, wxRect(x - 1, 45, 3, Zero - 50), Named("green"));
    }

    TempDir dir;
};

TEST_F(DayChartTest, HourGridOverTheReadingsTimeSpan)
{
    struct Case {
        unsigned first, last;
        unsigned firstHour, lastHour;
    };
    // The cases pin down which hours get lines. 312 (5:12) to 1300 (21:40) gives 6h..21h. Starting
    // exactly at 360 skips 6h and begins at 7h. 300 to 1320 (22:00) includes 22h. So lines run
    // from the first full hour after the first reading up to and including the last reading's
    // hour.
    for (const Case c : {Case{312, 1300, 6, 21}, Case{360, 1300, 7, 21}, Case{300, 1320, 6, 22}}) {
        DayChart chart = Chart();
        chart.AddSeries(Day(c.first, c.last, 4, 3, "blue"));
        ASSERT_TRUE(chart.Draw());
        const wxImage image = LoadPng(dir.File(wxS("20100614.png")));
        SCOPED_TRACE(testing::Message() << c.first << ".." << c.last);
        for (unsigned h = c.firstHour; h <= c.lastHour; ++h) {
            const int x = HourX(h * 60, c.first, c.last);
            EXPECT_GT(Greens(image, x), 100) << h;
            // A point 15 pixels right of a line must be nearly free of green, which shows the line
            // is narrow and not a fill.
            EXPECT_LT(Greens(image, x + 15), 60) << h;
            const wxString label = wxString::Format(wxS("%uh"), h);
            const wxSize size = TextSize(label);
            // Each label reads like "6h" and is centred under its line, starting 36 pixels above
            // the bottom edge.
            EXPECT_GT(CountDark(image, wxRect(x - size.x / 2, H - 36, size.x, size.y)), 5) << h;
        }
        // No line on the first reading's own hour.
        EXPECT_LT(CountNear(image, wxRect(40, 45, 1, Zero - 50), Named("green")), 20);
    }
}

TEST_F(DayChartTest, TotalsMaximaAndLastValue)
{
    DayChart chart = Chart();
    chart.AddSeries(MakeSeries({{0, 0}, {60, 1}, {120, 1}}, "blue"));             // 1.5 kWh
    chart.AddSeries(MakeSeries({{100, 7}, {700, 2}}, "green"));                   // too short to draw
    chart.AddSeries(MakeSeries({{600, 1}, {660, 2}, {720, 3}, {780, 4}}, "red")); // last is highest
    ASSERT_TRUE(chart.Draw());
    // Both values match the first series. Its trapezoid sum is (0+1)/2 + (1+1)/2 = 1.5 over two
    // one-hour steps, and its last reading is 1.
    EXPECT_DOUBLE_EQ(1.5, chart.GetTotal());
    EXPECT_DOUBLE_EQ(1, chart.GetLastValue());
    // The green series has only two readings, so its total and maximum are 0 even though it holds
    // a reading of 7.
    const std::vector<double> totals{1.5, 0, 1.5 + 2.5 + 3.5};
    const std::vector<double> maxima{1, 0, 4};
    EXPECT_EQ(totals, chart.SeriesTotals());
    EXPECT_EQ(maxima, chart.SeriesMaxima());

    DayChart two = Chart();
    two.AddSeries(MakeSeries({{100, 5}, {200, 6}}, "blue"));
    ASSERT_TRUE(two.Draw());
    // A lone two-reading series likewise totals 0, yet its last value 6 is still reported.
    EXPECT_EQ(0, two.GetTotal());
    EXPECT_EQ(6, two.GetLastValue());
}

TEST_F(DayChartTest, CurveFollowsTheReadings)
{
    DayChart chart = Chart();
    chart.AddSeries(MakeSeries({{360, 0}, {720, 4}, {1080, 0}}, "blue"));
    // The short series widens the time span and raises the scale to 8.
    chart.AddSeries(MakeSeries({{240, 8}, {1200, 0}}, "red"));
    ASSERT_TRUE(chart.Draw());
    const wxImage image = LoadPng(dir.File(wxS("20100614.png")));
    // The expected mapping takes the span 240..1200 (960 minutes) onto 520 pixels and the values
    // 0..8 onto the 320 pixels above Zero. For example, x(720) = 480·520/960 + 40 = 300 and y(4) =
    // 360 − 160 = 200.
    auto x = [](unsigned m) { return int((m - 240) * 520 / 960) + 40; };
    auto y = [](double v) { return Zero - int(v * 320 / 8); };
    EXPECT_TRUE(ColourNear(image, x(720), y(4), Named("blue"), 1));
    EXPECT_TRUE(ColourNear(image, x(360), y(0), Named("blue"), 1));
    // The midpoint between two readings lies on the curve, which shows the readings are joined by
    // straight segments.
    EXPECT_TRUE(ColourNear(image, (x(360) + x(720)) / 2, (y(0) + y(4)) / 2, Named("blue"), 1));
    // The short series draws no curve.
    EXPECT_EQ(0, CountColour(image, wxRect(41, 70, W - 82, Zero - 75), Named("red")));
}

TEST_F(DayChartTest, LegendAtTheBottomOrInTheCorner)
{
    // The bottom legend row is expected one unit-label height, plus 2 pixels, above the bottom
    // edge.
    const wxSize unit = TextSize(wxS("kW/kWp [%]"));
    for (size_t count : {1, 2, 3}) {
        DayChart chart = Chart();
        chart.SetRightAxisLabel(wxS("kW/kWp [%]"));
        chart.SetRightAxisFactor(0.2);
        const char* colours[] = {"blue", "red", "magenta"};
        for (size_t i = 0; i < count; ++i)
            chart.AddSeries(Day(400 + 20 * unsigned(i), 1100, 10, 2 + double(i), colours[i]));
        ASSERT_TRUE(chart.Draw());
        const wxImage image = LoadPng(dir.File(wxS("20100614.png")));
        SCOPED_TRACE(testing::Message() << count << " series");
        const wxSize line = TextSize(wxS("Tot: Max:"), 8);
        const wxRect corner(42, 42, 200, line.y);
        const wxRect bottom(40, H - unit.y - 2, 150, line.y);
        for (size_t i = 0; i < count; ++i) {
            // With three series each legend line is listed in the corner, stacked at the 8 pt line
            // height plus 2 pixels.
            if (count > 2) {
                const wxRect r(42, 42 + int(i) * (line.y + 2), 200, line.y);
                EXPECT_GT(CountNear(image, r, Named(colours[i]), 60), 10) << i;
            }
        }
        // One or two series use the bottom row and leave the corner empty; with three series the
        // blue entry is in the corner instead.
        EXPECT_EQ(count > 2, CountNear(image, bottom, Named("blue"), 60) == 0);
        EXPECT_EQ(count > 2, CountNear(image, corner, Named("blue"), 60) > 10);
    }
}

TEST_F(DayChartTest, LegendTextThatDoesNotFitIsListedInTheCorner)
{
    DayChart chart = Chart();
    // At 300 x 200 the long second name cannot share the bottom row. Only that entry goes to the
    // corner, while the first stays at the bottom.
    chart.SetSize(300, 200);
    chart.AddSeries(Day(400, 1100, 10, 2, "blue"));
    Series second = Day(400, 1100, 10, 1, "red");
    second.name = wxS("a name long enough to leave no room on the bottom line");
    chart.AddSeries(second);
    ASSERT_TRUE(chart.Draw());
    const wxImage image = LoadPng(dir.File(wxS("20100614.png")));
    const wxSize line = TextSize(wxS("Tot: Max:"), 8);
    EXPECT_GT(CountNear(image, wxRect(42, 42, 200, line.y), Named("red"), 60), 10);
    EXPECT_GT(CountNear(image, wxRect(40, 200 - TextSize(wxS("kW")).y - 2, 100, line.y), Named("blue"), 60), 10);
}

TEST_F(DayChartTest, BottomLegendWrapsOnlyPastTheFrameEdge)
{
    struct Case {
        int width;
        bool fits;
    };
    // Two dated curves share the bottom line up to x = W - 40; on a narrow
    // chart the second goes to the frame's top left corner.
    for (const Case c : {Case{600, true}, Case{400, false}}) {
        DayChart chart = Chart();
        chart.SetSize(c.width, H);
        Series one = Day(400, 1100, 10, 3, "blue"), two = Day(400, 1100, 10, 4, "red");
        one.name = wxS("14.06.2010");
        two.name = wxS("02.06.2010");
        chart.AddSeries(one);
        chart.AddSeries(two);
        ASSERT_TRUE(chart.Draw());
        const wxImage image = LoadPng(dir.File(wxS("20100614.png")));
        // Rebuilds the legend text with two decimals, the way the chart is expected to format it,
        // so its measured width predicts where the second entry starts.
        auto legend = [&](size_t i) {
            return chart.GetSeries()[i].name + wxS(" Tot: ") + FormatNumber(chart.SeriesTotals()[i], 2) +
                   wxS(" kWh Max: ") + FormatNumber(chart.SeriesMaxima()[i], 2) + wxS(" kW ");
        };
        const wxSize first = TextSize(legend(0), 8), second = TextSize(legend(1), 8);
        // Guards the case table: both entries fit between x 40 and width − 40 exactly when fits is
        // set.
        ASSERT_EQ(c.fits, 40 + first.x + second.x <= c.width - 40);
        SCOPED_TRACE(c.width);
        const int y = H - TextSize(wxS("kW")).y - 2;
        EXPECT_GT(CountNear(image, wxRect(40, y, first.x, first.y), Named("blue"), 60), 10);
        EXPECT_EQ(c.fits, CountNear(image, wxRect(40 + first.x, y, second.x, second.y), Named("red"), 60) > 10);
        // The corner holds it only when it does not fit.
        EXPECT_EQ(!c.fits, CountNear(image, wxRect(42, 42, 100, 14), Named("red"), 60) > 10);
    }
}

TEST_F(DayChartTest, RightAxisOnlyWithALabelAndAFiniteFactor)
{
    struct Case {
        const char* label;
        double factor;
        bool values, unit;
    };
    // An empty label hides both the values and the unit. An infinite factor hides the values but
    // still draws the unit.
    const Case cases[] = {{"", 0.2, false, false},
                          {"kW/kWp [%]", 0.2, true, true},
                          {"kW/kWp [%]", std::numeric_limits<double>::infinity(), false, true}};
    for (const Case& c : cases) {
        DayChart chart = Chart();
        chart.SetRightAxisLabel(wxString::FromAscii(c.label));
        chart.SetRightAxisFactor(c.factor);
        chart.AddSeries(Day(400, 1100, 10, 4, "blue"));
        ASSERT_TRUE(chart.Draw());
        const wxImage image = LoadPng(dir.File(wxS("20100614.png")));
        SCOPED_TRACE(c.label);
        // The right axis values are expected in the 38-pixel column at the right edge.
        EXPECT_EQ(c.values, CountDark(image, wxRect(W - 38, 60, 38, 280)) > 0);
        // Below the credit line, which has the top rows.
        EXPECT_EQ(c.unit, CountDark(image, wxRect(W - 80, 16, 80, 19)) > 0);
    }
}

TEST_F(DayChartTest, NoScaleStillDrawsTheChart)
{
    // All readings in one minute: no time span.
    DayChart sameMinute = Chart();
    // Three readings in minute 600 give no time span. The total is 0 and the maximum is still 3,
    // but no blue curve pixel appears inside the frame.
    sameMinute.AddSeries(MakeSeries({{600, 1}, {600, 3}, {600, 2}}, "blue"));
    ASSERT_TRUE(sameMinute.Draw());
    EXPECT_EQ(0, sameMinute.GetTotal());
    EXPECT_EQ(3, sameMinute.SeriesMaxima()[0]);
    wxImage image = LoadPng(dir.File(wxS("20100614.png")));
    EXPECT_EQ(0, CountColour(image, wxRect(41, 41, W - 82, Zero - 42), Named("blue")));

    // All values 0: no vertical scale; the curve lies on the zero line.
    DayChart zero = Chart();
    zero.AddSeries(MakeSeries({{400, 0}, {600, 0}, {800, 0}}, "blue"));
    ASSERT_TRUE(zero.Draw());
    EXPECT_EQ(0, zero.GetTotal());
    image = LoadPng(dir.File(wxS("20100614.png")));
    // With all values zero the curve runs along the zero line, so blue appears at x 300 on Zero
    // and nowhere above it.
    EXPECT_TRUE(ColourNear(image, 300, Zero, Named("blue")));
    EXPECT_EQ(0, CountColour(image, wxRect(41, 41, W - 82, Zero - 45), Named("blue")));
}

TEST_F(DayChartTest, NothingWrittenWithoutSeriesOrRoom)
{
    DayChart empty = Chart();
    // Without series Draw returns false and writes no file.
    EXPECT_FALSE(empty.Draw());
    EXPECT_FALSE(wxFileName::FileExists(dir.File(wxS("20100614.png"))));

    DayChart small = Chart();
    // A width of 80 leaves no plot area once 40 pixels are taken from each side. The failure is
    // logged with the file's path, and no file is written.
    small.SetSize(80, 300);
    small.AddSeries(Day(400, 1100, 10, 4, "blue"));
    RecordingReporter reporter;
    EXPECT_FALSE(small.Draw(&reporter));
    EXPECT_TRUE(reporter.log.Contains(dir.File(wxS("20100614.png"))));
    EXPECT_FALSE(wxFileName::FileExists(dir.File(wxS("20100614.png"))));

    // Saving into a folder that does not exist makes Draw return false.
    DayChart unsaved(dir.Path() + wxS("/missing/20100614.png"));
    unsaved.SetSize(W, H);
    unsaved.AddSeries(Day(400, 1100, 10, 4, "blue"));
    EXPECT_FALSE(unsaved.Draw());
}

} // namespace
