/*
 * Checks the banner in two ways: the text lines BannerLines builds from the settings, the yield
 * model and a fixed time, and the PNG that DrawBanner writes as banner.png into the output folder.
 * The fixture points the output folder at a temporary directory. Draw expects a successful draw
 * with an empty log and then loads the written picture. Tests change the model's readings and the
 * settings' size or nominal power before drawing, and read single pixels or count colours in
 * regions of the result.
 */
#include "ChartTestSupport.h"
#include "RecordingReporter.h"
#include "report/Banner.h"
#include "report/Charts.h"

namespace {

// A fixed time, so the time-stamp line is known and Reading's points fall on the banner's own day.
const wxDateTime Now = Date(14, 6, 2010, 12, 30);

// Builds a reading at the given time on Now's day, with the value in kW.
Point Reading(int hour, int minute, double kw)
{
    Point p;
    p.when = Date(14, 6, 2010, hour, minute);
    p.value = kw;
    return p;
}

class BannerTest : public ::testing::Test {
protected:
    // Output goes to the temporary directory, with a start date of 1.1.2008.
    BannerTest() : settings(ChartSettings(dir.Path(), Date(1, 1, 2008))) {}

    wxImage Draw()
    {
        // EXPECT rather than ASSERT, so a failed draw is reported and the file is still loaded for
        // the remaining checks.
        EXPECT_TRUE(DrawBanner(settings, model, Now, reporter));
        EXPECT_EQ(wxString(), reporter.log);
        return LoadPng(dir.File(wxS("banner.png")));
    }

    int Yellow(const wxImage& image) const
    {
        // Counts pixels near yellow, with a tolerance of 60, one pixel inside each edge, so the
        // border row and column are left out.
        return CountNear(image, wxRect(1, 1, settings.BBreite - 2, settings.BHoehe - 2), Named("Yellow"), 60);
    }

    TempDir dir;
    Settings settings;   // 5 kWp, navy background, white text
    YieldModel model;
    RecordingReporter reporter;
};

TEST_F(BannerTest, TextLines)
{
    struct Case {
        double power, today, kwp;
        const char* actual;
        const char* yield;
        const char* size;
    };
    // For the first case, 0.85 kW on 5 kWp gives 850 W and 17 %, and 12.5 kWh gives 2.5 kWh/kWp.
    // At exactly 1.0 kW the power is still written in W. At 1.2 kW it switches to kW, giving 1.2 /
    // 4 = 30 % and 30 / 4 = 7.5 kWh/kWp.
    const Case cases[] = {
        {0.85, 12.5, 5, "Actueel: 850,00 W - 17,0 %", "Vandaag12,50 kWh - 2,5 kWh/kWp", "5,0 kWp in 1234"},
        {1.0, 0, 5, "Actueel: 1.000,00 W - 20,0 %", "Vandaag0,00 kWh - 0,0 kWh/kWp", "5,0 kWp in 1234"},
        {1.2, 30, 4, "Actueel: 1,20 kW - 30,0 %", "Vandaag30,00 kWh - 7,5 kWh/kWp", "4,0 kWp in 1234"},
        // Without a nominal power the ratios are left out.
        {0.85, 12.5, 0, "Actueel: 850,00 W", "Vandaag12,50 kWh", "0,0 kWp in 1234"},
    };
    for (const Case& c : cases) {
        model.currentPower = c.power;
        model.todayYield = c.today;
        settings.Nennleistung = c.kwp;
        const wxArrayString lines = BannerLines(settings, model, Now);
        // ASSERT, because the indexed checks below would read past the end of a shorter array.
        ASSERT_EQ(6u, lines.size());
        EXPECT_EQ(wxS("Dak"), lines[0]);
        EXPECT_EQ(wxString::FromAscii(c.size), lines[1]);
        EXPECT_EQ(wxString::FromAscii(c.actual), lines[2]);
        EXPECT_EQ(wxString::FromAscii(c.yield), lines[3]);
        EXPECT_EQ(wxS("Stand: 14.06.2010 12:30"), lines[4]);
        EXPECT_EQ(wxS("Klik HIER voor de site  "), lines[5]);
    }
}

TEST_F(BannerTest, BackgroundBorderAndTodaysCurve)
{
    settings.BHoehe = 200;   // room below the text for the curve
    // Today's curve: zero at 6:00, a 1 kW peak at noon and zero again at 18:00.
    for (const Point& p : {Reading(6, 0, 0), Reading(12, 0, 1), Reading(18, 0, 0)})
        model.totalPoints.push_back(p);
    model.totalPoints.push_back(Reading(12, 0, 4.9));   // another day's reading is not today's
    // Moved to the previous day; if it were drawn, its 4.9 kW at noon would lift the peak close to
    // the top edge, and (100, 160) would no longer lie on the curve.
    model.totalPoints.back().when = Date(13, 6, 2010, 12, 0);
    const wxImage image = Draw();
    ASSERT_EQ(200, image.GetWidth());
    ASSERT_EQ(200, image.GetHeight());
    // Black border pixels on all four edges.
    for (const wxPoint& p : {wxPoint(0, 50), wxPoint(199, 50), wxPoint(0, 120), wxPoint(199, 120), wxPoint(100, 0), wxPoint(100, 199)})
        EXPECT_TRUE(SameColour(*wxBLACK, PixelAt(image, p.x, p.y))) << p.x << "," << p.y;
    EXPECT_TRUE(SameColour(settings.Hintergrund, PixelAt(image, 3, 3)));
    EXPECT_TRUE(SameColour(settings.Hintergrund, PixelAt(image, 196, 3)));
    EXPECT_TRUE(SameColour(settings.Hintergrund, PixelAt(image, 100, 190)));
    // From (0, 200) up to the peak (100, 200 - 1 x 200 / 5) and down to (200, 200).
    auto nearYellow = [&](int x, int y) {
        return CountNear(image, wxRect(x - 1, y - 1, 3, 3), Named("Yellow"), 60) > 0;
    };
    EXPECT_TRUE(nearYellow(100, 160));
    EXPECT_TRUE(nearYellow(50, 180));
    EXPECT_TRUE(nearYellow(150, 180));
    // The point (100, 175) lies below the peak, between the curve and the bottom edge, so the
    // curve is drawn as a line and not as a filled area.
    EXPECT_FALSE(nearYellow(100, 175));
    // The lines of text in the foreground colour.
    EXPECT_GT(CountColour(image, wxRect(0, 5, 200, 100), *wxWHITE), 50);
}

TEST_F(BannerTest, NoCurveWithoutAScale)
{
    struct Case {
        std::vector<Point> readings;
        double kwp;
    };
    // Each case lacks something the curve needs: a third reading, a nominal power for the scale, a
    // time span longer than one minute, or any reading at all.
    const Case cases[] = {
        {{Reading(6, 0, 0), Reading(12, 0, 1)}, 5},                      // two readings
        {{Reading(6, 0, 0), Reading(12, 0, 1), Reading(18, 0, 0)}, 0},   // no nominal power
        {{Reading(12, 0, 0), Reading(12, 0, 1), Reading(12, 0, 2)}, 5},  // one minute
        {{}, 5},
    };
    for (const Case& c : cases) {
        model.totalPoints = c.readings;
        settings.Nennleistung = c.kwp;
        const wxImage image = Draw();
        EXPECT_EQ(0, Yellow(image)) << c.readings.size() << " readings, " << c.kwp << " kWp";
        EXPECT_TRUE(SameColour(settings.Hintergrund, PixelAt(image, 3, 3)));
    }
}

// Both an unwritable folder and a zero width make DrawBanner return false with the same log line.
// With the zero width, no banner.png is written at all.
TEST_F(BannerTest, FailuresAreLogged)
{
    settings.OutputDir = dir.Path() + wxS("/missing");
    EXPECT_FALSE(DrawBanner(settings, model, Now, reporter));
    EXPECT_EQ(wxS("Fehler beim erstellen Der Datei.\n"), reporter.log);

    reporter.Clear();
    settings.OutputDir = dir.Path();
    settings.BBreite = 0;
    EXPECT_FALSE(DrawBanner(settings, model, Now, reporter));
    EXPECT_EQ(wxS("Fehler beim erstellen Der Datei.\n"), reporter.log);
    EXPECT_FALSE(wxFileName::FileExists(dir.File(wxS("banner.png"))));
}

} // namespace
