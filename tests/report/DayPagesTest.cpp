/*
 * Tests WriteDayChartsAndPages, which writes PNG day charts and, in expert mode, inverter
 * comparison charts and HTML day pages into the site folder of a SiteFixture. Each test fills the
 * fixture's model with readings from SiteFixture::Curve and usually calls UpdateModelForSite. It
 * then runs the writer with a RecordingReporter and checks the log, the files that exist
 * afterwards, and model fields the writer updates, such as currentPower and inverterCount. The
 * constructor creates the output folder and turns on Daily and Spar with a Spartage of 7. In the
 * first test that charts March 3rd to 10th but not the 2nd.
 */
#include <gtest/gtest.h>
#include <wx/file.h>
#include <wx/filename.h>

#include "../support/RecordingReporter.h"
#include "../support/TestEnvironment.h"
#include "ChartTestSupport.h"
#include "SiteFixture.h"
#include "report/DayPages.h"
#include "report/SiteFrame.h"
#include "report/SiteRun.h"

namespace {

class DayPages : public testing::Test {
protected:
    DayPages()
    {
        wxFileName::Mkdir(fx.settings.OutputDir);
        fx.settings.Daily = true;
        fx.settings.Spar = true;
        fx.settings.Spartage = 7;
    }
    // Appends n readings for the given day of March 2009 to the total curve, keeping readings
    // added earlier.
    void AddReadings(int day, int n) { Append(fx.model.totalPoints, SiteFixture::Curve(Date(day, 3, 2009), n, 4)); }
    static void Append(PointArray& to, const PointArray& from) { to.insert(to.end(), from.begin(), from.end()); }
    // Checks for a file in the fixture's site subfolder.
    bool Exists(const char* name) const { return wxFileName::FileExists(fx.Out(wxS("site/") + wxString::FromAscii(name))); }

    SiteFixture fx;
    RecordingReporter reporter;
};

TEST_F(DayPages, EconomyModeDrawsTheLastDaysAndTodayWhenTheyHaveThreeReadings)
{
    AddReadings(2, 3);   // before the range
    AddReadings(3, 3);
    AddReadings(4, 2);
    AddReadings(10, 5);
    UpdateModelForSite(fx.settings, fx.model, fx.now);
    ASSERT_TRUE(WriteDayChartsAndPages(fx.settings, fx.model, fx.now, reporter)) << reporter.log;
    wxString expected;
    // Every day in the range is logged, including the 4th, whose two readings produce no chart.
    // Only days with at least three readings, the 3rd and the 10th, get PNG files.
    for (int day = 3; day <= 10; ++day)
        expected << wxString::Format(wxS("Dag grafiek von %02d.03.2009 erzeugen.\n"), day);
    EXPECT_EQ(reporter.log, expected);
    EXPECT_FALSE(Exists("20090302.png"));
    EXPECT_TRUE(Exists("20090303.png"));
    EXPECT_FALSE(Exists("20090304.png"));
    EXPECT_TRUE(Exists("20090310.png"));
    // Today's last reading is the current power.
    EXPECT_DOUBLE_EQ(fx.model.currentPower, 4.0);
}

TEST_F(DayPages, TodayWithTooFewReadingsKeepsTheCurrentPower)
{
    AddReadings(9, 4);
    AddReadings(10, 2);
    // Today has only two readings, so the preset 0.75 must stay unchanged.
    fx.model.currentPower = 0.75;
    UpdateModelForSite(fx.settings, fx.model, fx.now);
    fx.settings.Top = true;
    fx.model.topDay[2] = Date(9, 3, 2009);   // drawn beside every March day
    fx.settings.Nennleistung = 0;            // no per-cent axis then
    ASSERT_TRUE(WriteDayChartsAndPages(fx.settings, fx.model, fx.now, reporter));
    EXPECT_TRUE(Exists("20090309.png"));
    EXPECT_FALSE(Exists("20090310.png"));
    EXPECT_EQ(fx.model.currentPower, 0.75);
}

TEST_F(DayPages, NoReadingsAtAllDoNothing)
{
    fx.settings.Expert = true;
    fx.settings.SerienWR.Add(wxS("A1"));
    ASSERT_TRUE(WriteDayChartsAndPages(fx.settings, fx.model, fx.now, reporter));
    EXPECT_TRUE(reporter.log.empty());
    // With no readings the writer logs nothing and creates no file, yet still returns true.
    EXPECT_TRUE(ListFiles(fx.settings.OutputDir).empty());
}

TEST_F(DayPages, ComparisonPaletteRepeatsAfterSixteen)
{
    // red, blue, Coral, violet, cyan, green, Grey, Gold, yellow, magenta,
    // Maroon, TURQUOISE, navy, orchid, orange, Sienna of the toolkit's database.
    const unsigned char rgb[16][3] = {{255, 0, 0},     {0, 0, 255},     {255, 127, 0},   {79, 47, 79},
                                      {0, 255, 255},   {0, 255, 0},     {128, 128, 128}, {204, 127, 50},
                                      {255, 255, 0},   {255, 0, 255},   {142, 35, 107},  {173, 234, 234},
                                      {35, 35, 142},   {219, 112, 219}, {204, 50, 50},   {142, 107, 35}};
    // Indices 16 to 31 must repeat the colours of 0 to 15.
    for (int i = 0; i < 16; ++i) {
        const wxColour expected(rgb[i][0], rgb[i][1], rgb[i][2]);
        EXPECT_EQ(ComparisonColour(i), expected) << i;
        EXPECT_EQ(ComparisonColour(i + 16), expected) << i + 16;
    }
}

TEST_F(DayPages, ExpertModeWritesComparisonChartsAndDayPages)
{
    fx.settings.Expert = true;
    fx.settings.Quelle = 0;
    fx.settings.Bild = wxS("foto.jpg");
    fx.settings.Meta = wxS("<meta name=\"x\" content=\"y\" />");
    for (const char* serial : {"A1", "B2", "C3"})
        fx.settings.SerienWR.Add(wxString::FromAscii(serial));
    AddReadings(8, 4);
    AddReadings(10, 4);
    fx.model.inverterPoints.resize(2);   // the third inverter has no list
    Append(fx.model.inverterPoints[0], SiteFixture::Curve(Date(10, 3, 2009), 4, 2));
    Append(fx.model.inverterPoints[1], SiteFixture::Curve(Date(10, 3, 2009), 3, 2));
    Append(fx.model.inverterPoints[1], SiteFixture::Curve(Date(8, 3, 2009), 2, 2));
    // A comparison chart of an earlier run still gets its page.
    wxFile().Create(fx.Out(wxS("site/20090305_.png")));

    UpdateModelForSite(fx.settings, fx.model, fx.now);
    ASSERT_TRUE(WriteDayChartsAndPages(fx.settings, fx.model, fx.now, reporter)) << reporter.log;
    EXPECT_EQ(fx.model.inverterCount, 3);
    EXPECT_TRUE(Exists("20090310_.png"));
    // The 8th gets no comparison chart: the first inverter list has no reading that day and the
    // second has only two.
    EXPECT_FALSE(Exists("20090308_.png")) << "too few readings per inverter";
    EXPECT_FALSE(Exists("20090308.html"));
    // The 5th has no readings, but its page is written because a comparison PNG from an earlier
    // run exists.
    EXPECT_TRUE(Exists("20090305.html"));
    EXPECT_TRUE(reporter.log.Contains(wxS("  Vergelijking omvormers op 03.03.2009 erzeugen.\n")));
    EXPECT_TRUE(reporter.log.Contains(wxS("Gemaakt dag  overzicht van  10.03.2009 .\n")));

    const std::vector<std::string> lines = CrLfLines(ReadBytes(fx.Out(wxS("site/20090310.html"))));
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[2], "<html><head><title>   Vergelijking omvormers op 10.03.2009</title>"
                        "<link rel=\"stylesheet\" href=\"css.css\" type=\"text/css\" />"
                        "<meta name=\"x\" content=\"y\" /></head>");
    const std::string bar = DayPageLinkBar(fx.settings).utf8_string();
    EXPECT_EQ(lines[3].rfind("<body><p>" + bar + "</p><hr/><h1>  Vergelijking omvormers  Dak Oost van 10.03.2009</h1>"
                             "<h2>Totaal</h2><p><img src=\"20090310.png\" alt=\"20090310.png\" /></p>"
                             "<h2> Omvormers vergelijken </h2><p><img src=\"20090310_.png\" alt=\"20090310_.png\" /></p>"
                             "<hr/><p>" + bar + "</p><hr/><p>Bewerkt door",
                             0),
              0u)
        << lines[3];
}

TEST_F(DayPages, DataLoggerKeepsItsInverterCount)
{
    fx.settings.Expert = true;
    // With Quelle 1 the serial list is ignored. The inverter count set before the update stays 0
    // and no comparison is logged.
    fx.settings.Quelle = 1;
    fx.settings.SerienWR.Add(wxS("ignored"));
    AddReadings(10, 4);
    fx.model.inverterCount = 0;
    UpdateModelForSite(fx.settings, fx.model, fx.now);
    ASSERT_TRUE(WriteDayChartsAndPages(fx.settings, fx.model, fx.now, reporter));
    EXPECT_EQ(fx.model.inverterCount, 0);
    EXPECT_FALSE(reporter.log.Contains(wxS("Vergelijking")));
}

TEST_F(DayPages, ComparisonChartsAreLabelledInTheUnitOfTheirReadings)
{
    struct Case {
        int quelle;
        const char* unit;   // the data logger's readings are kW, the workbooks' W
    };
    fx.settings.Expert = true;
    fx.settings.SerienWR.Add(wxS("A1"));
    AddReadings(10, 4);
    fx.model.inverterPoints.assign(1, SiteFixture::Curve(Date(10, 3, 2009), 4, 2));
    fx.model.inverterCount = 1;
    // Quelle 0 should label the comparison chart in W and Quelle 1 in kW. The same file is
    // rewritten on each pass.
    for (const Case c : {Case{0, "W"}, Case{1, "kW"}}) {
        fx.settings.Quelle = c.quelle;
        ASSERT_TRUE(WriteDayChartsAndPages(fx.settings, fx.model, fx.now, reporter)) << reporter.log;
        const wxImage chart = LoadPng(fx.Out(wxS("site/20090310_.png")));
        // The left unit, centred on x = 40 and 5 px higher than the kit's.
        const wxString unit = wxString::FromAscii(c.unit);
        const wxSize size = TextSize(unit);
        // Looks for the unit's ink in a band left of x 80, above the frame. Comparing its width
        // with TextInk of the expected unit tells W from kW whatever the font metrics are.
        const wxRect drawn = InkBox(chart, wxRect(0, 35 - size.y, 80, size.y - 4), fx.settings.Grafikhintergrund);
        EXPECT_EQ(TextInk(unit).width, drawn.width) << c.unit;
    }
}

TEST_F(DayPages, ADayChartTooSmallToDrawIsLoggedOnce)
{
    // A width of 80 leaves no room to draw a day chart, so the writer returns false.
    fx.settings.ImageWidth = 80;
    AddReadings(10, 4);
    EXPECT_FALSE(WriteDayChartsAndPages(fx.settings, fx.model, fx.now, reporter));
    const wxString skipped = wxS(" Pixel sind zu klein.\n");
    // Replacing the message with itself returns how many times it occurs, so this checks that it
    // appears exactly once.
    EXPECT_EQ(1u, reporter.log.Replace(skipped, skipped)) << reporter.log;
    // The size failure must not also be reported as a save error.
    EXPECT_FALSE(reporter.log.Contains(wxS("Fehler beim Speichern"))) << reporter.log;
}

} // namespace
