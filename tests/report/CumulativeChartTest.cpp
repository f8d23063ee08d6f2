#include "ChartTestSupport.h"
#include "RecordingReporter.h"
#include "report/Charts.h"
#include "yield/TextHelpers.h"

namespace {

constexpr int W = 600, H = 400, Zero = H - 40;

class CumulativeChartTest : public ::testing::Test {
protected:
    // dayYields of kwh a day from start through now.
    wxImage Draw(const wxDateTime& start, const wxDateTime& now, double kwh)
    {
        settings = ChartSettings(dir.Path(), start);
        ResetDayYields(model, start, now);
        for (double& d : model.dayYields)
            d = kwh;
        EXPECT_TRUE(DrawCumulativeCo2Chart(settings, model, now, reporter));
        EXPECT_EQ(wxString(), reporter.log);
        return LoadPng(dir.File(wxS("CO2.png")));
    }

    // x of a tick at day index i on a chart of c entries.
    static int TickX(int i, int c) { return (W - 80) * i / c + 40; }

    // Green pixels of the dotted tick line at x (one pixel either way).
    static int TickPixels(const wxImage& image, int x)
    {
        return CountNear(image, wxRect(x - 1, 45, 3, Zero - 50), Named("green"));
    }

    TempDir dir;
    Settings settings;
    YieldModel model;
    RecordingReporter reporter;
};

TEST_F(CumulativeChartTest, CurveAndMonthTicksOfAYoungInstallation)
{
    const wxDateTime start = Date(1, 1, 2010), now = Date(1, 5, 2010, 10);
    const wxImage image = Draw(start, now, 10);
    const int c = 121;   // 0 and the 120 days before today
    ASSERT_EQ(120, DaysBetween(now, start));
    // A straight line from 0 to 1.2 MWh.
    for (int i : {1, 30, 60, 90, 119}) {
        const int x = (W - 80) * i / c + 40;
        EXPECT_TRUE(ColourNear(image, x, Zero - int(i * 0.01 * 320 / 1.2), Named("blue"), 2)) << i;
    }
    // A tick on the 1st of every month after the start, each labelled "%m/%y".
    for (const wxDateTime& t : {Date(1, 2, 2010), Date(1, 3, 2010), Date(1, 4, 2010), Date(1, 5, 2010)}) {
        const int x = TickX(DaysBetween(t, start), c);
        EXPECT_GT(TickPixels(image, x), 100) << x;
        const wxString label = t.Format(wxS("%m/%y"));
        const wxSize size = TextSize(label);
        EXPECT_GT(CountDark(image, wxRect(x - size.x / 2, H - 36, size.x, size.y)), 10) << label;
        EXPECT_LT(TickPixels(image, x + 12), 50) << x;
    }
}

TEST_F(CumulativeChartTest, OldInstallationLabelsJanuaryTicksOnly)
{
    struct Case {
        wxDateTime now;
        std::vector<wxDateTime> ticks;
    };
    const wxDateTime start = Date(15, 3, 2005);
    const Case cases[] = {
        // Five years of minutes since April 2005 give a step of 7 months.
        {Date(1, 5, 2010, 10),
         {Date(1, 4, 2005), Date(1, 11, 2005), Date(1, 6, 2006), Date(1, 1, 2007), Date(1, 8, 2007),
          Date(1, 3, 2008), Date(1, 10, 2008), Date(1, 5, 2009), Date(1, 12, 2009)}},
        // 1750 days give 6 months, which never land on January: no label at all.
        {Date(14, 1, 2010, 10),
         {Date(1, 4, 2005), Date(1, 10, 2005), Date(1, 4, 2006), Date(1, 10, 2006), Date(1, 4, 2007),
          Date(1, 10, 2007), Date(1, 4, 2008), Date(1, 10, 2008), Date(1, 4, 2009), Date(1, 10, 2009)}},
    };
    const wxSize size = TextSize(wxS("01/07"));
    for (const Case& k : cases) {
        const wxImage image = Draw(start, k.now, 10);
        const int c = DaysBetween(k.now, start) + 1;
        for (const wxDateTime& t : k.ticks) {
            const int x = TickX(DaysBetween(t, start), c);
            SCOPED_TRACE(t.FormatISODate().utf8_str().data());
            EXPECT_GT(TickPixels(image, x), 100);
            const int labelPixels = CountDark(image, wxRect(x - size.x / 2, H - 36, size.x, size.y));
            if (t.GetMonth() == wxDateTime::Jan)
                EXPECT_GT(labelPixels, 10);
            else
                EXPECT_EQ(0, labelPixels);
        }
        // Between two ticks there is none.
        const int between = (TickX(DaysBetween(k.ticks[0], start), c) + TickX(DaysBetween(k.ticks[1], start), c)) / 2;
        EXPECT_LT(TickPixels(image, between), 50);
    }
}

TEST_F(CumulativeChartTest, ZeroTotalLiesOnTheZeroLine)
{
    const wxImage image = Draw(Date(1, 1, 2010), Date(1, 5, 2010, 10), 0);
    EXPECT_TRUE(ColourNear(image, 300, Zero, Named("blue")));
    EXPECT_EQ(0, CountColour(image, wxRect(41, 41, W - 82, Zero - 45), Named("blue")));
}

TEST_F(CumulativeChartTest, ShortRangesHaveNoTicksOrNoCurve)
{
    struct Case {
        wxDateTime start, now;
        bool curve;
    };
    const Case cases[] = {{Date(10, 5, 2010), Date(20, 5, 2010, 10), true},
                          {Date(18, 5, 2010), Date(20, 5, 2010, 10), false},
                          {Date(20, 5, 2010), Date(20, 5, 2010, 10), false},
                          {Date(20, 6, 2010), Date(20, 5, 2010, 10), false}};
    for (const Case& c : cases) {
        const wxImage image = Draw(c.start, c.now, 10);
        SCOPED_TRACE(c.start.FormatISODate().utf8_str().data());
        EXPECT_EQ(c.curve, CountColour(image, wxRect(0, 0, W, H), Named("blue")) > 0);
        // No month starts between the start and now: no vertical line at all.
        for (int x = 45; x < W - 45; x += 5)
            ASSERT_LT(TickPixels(image, x), 50) << x;
    }
}

TEST_F(CumulativeChartTest, FailedSaveIsLogged)
{
    settings = ChartSettings(dir.Path() + wxS("/missing"), Date(1, 1, 2010));
    EXPECT_FALSE(DrawCumulativeCo2Chart(settings, model, Date(1, 5, 2010), reporter));
    EXPECT_EQ(wxS("Fehler beim Speichern\n"), reporter.log);
}

} // namespace
