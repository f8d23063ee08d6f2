/*
 * Runs MakeCharts over the whole period from the start date to a given time, and checks the
 * result. The checks cover which month, year and cumulative charts are written, their size, the
 * order of the progress log, and the final status. Bars are checked by single pixels 3 px above
 * the zero line, using BarMiddle to find each day's bar. Further tests change settings before Run:
 * highlighting today, the mode that redraws only recent days, start dates after the charts' end,
 * and folders or sizes that fail. Run resets and fills the day yields each time, so it can be
 * called more than once in one test.
 */
#include "ChartTestSupport.h"
#include "RecordingReporter.h"
#include "report/Charts.h"

namespace {

// Zero is the zero line's row: the plot frame lies 40 px inside the picture's bottom edge.
constexpr int W = 600, H = 400, Zero = H - 40;

std::vector<wxString> Names(std::initializer_list<const char*> names)
{
    std::vector<wxString> v;
    for (const char* n : names)
        v.push_back(wxString::FromAscii(n));
    // Sorted, because the expected lists are compared whole with dir.Files().
    std::sort(v.begin(), v.end());
    return v;
}

// Middle of bar j of a month chart of the given number of slots.
int BarMiddle(size_t j, size_t slots)
{
    // The slot width s splits the 520 px between the frame's sides, and each bar is 75 % of a
    // slot. For 31 slots and j = 0: s ≈ 16.77 and b ≈ 12.58, so int(8.39 + 40 − 6.29) = 42, plus
    // int(12.58) / 2 = 6, gives 48.
    const double s = double(W - 80) / double(slots), b = 0.75 * s;
    return int(s * j + s / 2 + 40 - b / 2) + int(b) / 2;
}

class ChartRunTest : public ::testing::Test {
protected:
    // Start on 10.5.2008, so the first month begins with nine days before the start.
    ChartRunTest() : settings(ChartSettings(dir.Path(), Date(10, 5, 2008))) {}

    // Every day from the start through now yields 5 to 11 kWh.
    bool Run(const wxDateTime& now)
    {
        ResetDayYields(model, settings.Inbetriebnahme, now);
        for (size_t i = 0; i < model.dayYields.size(); ++i)
            model.dayYields[i] = 5 + double(i % 7);
        return MakeCharts(settings, model, now, reporter);
    }

    TempDir dir;
    Settings settings;
    YieldModel model;
    RecordingReporter reporter;
};

TEST_F(ChartRunTest, WritesEveryMonthYearAndTheCumulativeChart)
{
    // From May 2008 through June 2009 that is 14 months, plus 2 years and the cumulative chart: 17
    // files.
    ASSERT_TRUE(Run(Date(3, 6, 2009, 10)));
    EXPECT_EQ(Names({"200805.png", "200806.png", "200807.png", "200808.png", "200809.png", "200810.png",
                     "200811.png", "200812.png", "2008.png", "200901.png", "200902.png", "200903.png",
                     "200904.png", "200905.png", "200906.png", "2009.png", "CO2.png"}),
              dir.Files());
    for (const wxString& name : dir.Files()) {
        const wxImage image = LoadPng(dir.File(name));
        EXPECT_EQ(W, image.GetWidth()) << name;
        EXPECT_EQ(H, image.GetHeight()) << name;
    }
    EXPECT_EQ(wxS("Grafiken fertig"), reporter.status);
    EXPECT_TRUE(reporter.boxes.empty());

    // Each year's months are logged in order, followed by the year itself.
    wxString log;
    for (int m = 5; m <= 12; ++m)
        log << wxString::Format(wxS("Bearbeite Jaren  %d.2008\n"), m);
    log << wxS("Bearbeite Jaren  2008\n");
    for (int m = 1; m <= 6; ++m)
        log << wxString::Format(wxS("Bearbeite Jaren  %d.2009\n"), m);
    log << wxS("Bearbeite Jaren  2009\n");
    EXPECT_EQ(log, reporter.log);
}

TEST_F(ChartRunTest, StartMonthHasEmptyDaysBeforeTheStart)
{
    ASSERT_TRUE(Run(Date(3, 6, 2009, 10)));
    const wxImage image = LoadPng(dir.File(wxS("200805.png")));
    // Days 1 to 9 of May come before the start on the 10th, so they have no bar; every day from
    // the 10th on has one.
    for (size_t j = 0; j < 9; ++j)
        EXPECT_TRUE(SameColour(ChartBackground, PixelAt(image, BarMiddle(j, 31), Zero - 3))) << j;
    for (size_t j = 9; j < 31; ++j)
        EXPECT_NE(ChartBackground, PixelAt(image, BarMiddle(j, 31), Zero - 3)) << j;
}

TEST_F(ChartRunTest, WithoutDailyTheChartsEndYesterday)
{
    // At 1 July, without Daily, the charts end on 30 June. No July chart is written, June's 30
    // days are all present, and no day is highlighted.
    ASSERT_TRUE(Run(Date(1, 7, 2009, 10)));
    const std::vector<wxString> files = dir.Files();
    EXPECT_EQ(files.end(), std::find(files.begin(), files.end(), wxS("200907.png")));
    const wxImage june = LoadPng(dir.File(wxS("200906.png")));
    for (size_t j = 0; j < 30; ++j)
        EXPECT_NE(ChartBackground, PixelAt(june, BarMiddle(j, 30), Zero - 3)) << j;
    EXPECT_EQ(0, CountColour(june, wxRect(0, 0, W, H), Named("violet red")));

    // Mid-month: the month chart stops with yesterday.
    ASSERT_TRUE(Run(Date(14, 6, 2009, 10)));
    const wxImage mid = LoadPng(dir.File(wxS("200906.png")));
    // On the 14th, day 13 (j = 12) has its bar and today (j = 13) has none.
    EXPECT_NE(ChartBackground, PixelAt(mid, BarMiddle(12, 30), Zero - 3));
    EXPECT_TRUE(SameColour(ChartBackground, PixelAt(mid, BarMiddle(13, 30), Zero - 3)));
}

TEST_F(ChartRunTest, DailyHighlightsToday)
{
    settings.Daily = true;
    ASSERT_TRUE(Run(Date(14, 6, 2009, 10)));
    const wxImage image = LoadPng(dir.File(wxS("200906.png")));
    // With Daily set, today's bar is drawn in the highlight colour, and the days after it stay
    // empty.
    EXPECT_TRUE(SameColour(Named("violet red"), PixelAt(image, BarMiddle(13, 30), Zero - 3)));
    for (size_t j = 14; j < 30; ++j)
        EXPECT_TRUE(SameColour(ChartBackground, PixelAt(image, BarMiddle(j, 30), Zero - 3))) << j;

    // The current year's chart shows the current month with its legend;
    // an earlier year's chart names its year.
    const wxSize current = TextSize(wxS("Huidige maandopbrengst   "), 10, true);
    EXPECT_GT(CountColour(LoadPng(dir.File(wxS("2009.png"))), wxRect(70, H - 20, current.x, current.y),
                          Named("violet red")), 5);
    const wxSize year = TextSize(wxS(" 2008 "), 10, true);
    EXPECT_GT(CountColour(LoadPng(dir.File(wxS("2008.png"))), wxRect(70, H - 20, year.x, year.y),
                          YearColour(0)), 5);
}

TEST_F(ChartRunTest, EconomyModeRedrawsTheLastDaysOnly)
{
    settings.Spar = true;
    settings.Spartage = 7;
    ASSERT_TRUE(Run(Date(3, 6, 2009, 10)));
    // The last 7 days before 3 June reach back into May, so only May, June, their year and the
    // cumulative chart are written.
    EXPECT_EQ(Names({"200905.png", "200906.png", "2009.png", "CO2.png"}), dir.Files());
    // Each redrawn month has all of its selected days.
    const wxImage may = LoadPng(dir.File(wxS("200905.png")));
    // May's first day has a bar, so a redrawn month gets all of its days, not only the last seven.
    EXPECT_NE(ChartBackground, PixelAt(may, BarMiddle(0, 31), Zero - 3));
}

TEST_F(ChartRunTest, StartAfterTheEndGoesByCalendarMonths)
{
    struct Case {
        wxDateTime start;
        std::vector<wxString> files;
    };
    // Without Daily the charts end yesterday, 13.06.2009.
    const Case cases[] = {
        // Started today: the month and year that the pages link, drawn empty.
        {Date(14, 6, 2009), Names({"200906.png", "2009.png", "CO2.png"})},
        // Later this year: the year chart only.
        {Date(1, 8, 2009), Names({"2009.png", "CO2.png"})},
        // Next year: none.
        {Date(1, 1, 2010), Names({"CO2.png"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start.FormatISODate().utf8_str().data());
        TempDir out;
        settings.OutputDir = out.Path();
        settings.Inbetriebnahme = c.start;
        reporter.Clear();
        // Each case writes to its own folder, so it can be compared with the exact list of files.
        ASSERT_TRUE(Run(Date(14, 6, 2009, 10)));
        EXPECT_EQ(c.files, out.Files());
        EXPECT_EQ(wxS("Grafiken fertig"), reporter.status);
    }
    // The month of a start today has its 13 days before the start, all empty.
    settings.OutputDir = dir.Path();
    settings.Inbetriebnahme = Date(14, 6, 2009);
    // Back in the fixture's folder, a start on the 14th leaves June's first 13 days before the
    // start.
    ASSERT_TRUE(Run(Date(14, 6, 2009, 10)));
    const wxImage june = LoadPng(dir.File(wxS("200906.png")));
    for (size_t j = 0; j < 30; ++j)
        EXPECT_TRUE(SameColour(ChartBackground, PixelAt(june, BarMiddle(j, 30), Zero - 3))) << j;
}

TEST_F(ChartRunTest, FailedChartsAreNotReportedAsSuccess)
{
    // From May 2008 to February 2009 that is ten months, plus 2008, 2009 and the cumulative chart:
    // 13 charts, which the log counts.
    settings.OutputDir = dir.Path() + wxS("/missing");
    EXPECT_FALSE(Run(Date(3, 2, 2009, 10)));
    EXPECT_NE(wxS("Grafiken fertig"), reporter.status);
    EXPECT_TRUE(reporter.log.Contains(wxS("Fehler beim Speichern der Datei.\n")));
    EXPECT_TRUE(reporter.log.Contains(wxS("Fehler beim Speichern\n")));
    // Ten months, two years and the cumulative chart.
    EXPECT_TRUE(reporter.log.Contains(wxS("13 Grafiken"))) << reporter.log;

    reporter.Clear();
    settings.OutputDir = dir.Path();
    // A width of 80 leaves no room for the frame, so no file is written and Run fails.
    settings.ImageWidth = 80;
    EXPECT_FALSE(Run(Date(3, 2, 2009, 10)));
    EXPECT_TRUE(dir.Files().empty());
    EXPECT_NE(wxS("Grafiken fertig"), reporter.status);
}

} // namespace
