/*
 * Checks the chart toolkit and every chart drawn with it. It covers GridStep's choice of grid
 * spacing, Trunc and Finite on extreme values, and how ChartKit maps values onto its plot frame.
 * It also covers the frame and credit line drawn by the setup, the refusal of sizes that are too
 * small, saving, and colour lookup by name. CreditLineTest draws each chart kind three times at
 * two picture sizes: normally, with the credit line switched off, and with the credit line off and
 * its place not kept free. Comparing the three pictures finds the credit line's pixels and shows
 * what lies beneath them. ChartSave fills the disk during a second draw and checks that the first
 * file survives.
 */
#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <limits>

#include "ChartTestSupport.h"
#include "RecordingReporter.h"
#include "SiteFixture.h"
#include "report/Banner.h"
#include "report/ChartKit.h"
#include "report/Charts.h"
#include "report/EditorAddress.h"

namespace {

const double Nan = std::numeric_limits<double>::quiet_NaN();
const double Inf = std::numeric_limits<double>::infinity();

TEST(GridStep, FollowsTheStepRule)
{
    struct Case {
        double maximum, step;
    };
    // The resulting line counts stay small: M = 3 gives 6 lines, M = 12 gives 12, M = 45 gives 4.5
    // and M = 599 gives 5.99.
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
    // A zero, negative or non-finite maximum gives a step of 0, which callers read as having no
    // scale.
    for (double m : {0.0, -4.0, Nan, Inf})
        EXPECT_EQ(0, GridStep(m)) << m;
}

TEST(GridStep, GivesFewLinesForAnyMaximum)
{
    // Steps m from 0.01 up to 1e7 by a factor of 1.37, and requires between 2 and fewer than 16
    // grid lines each time.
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
    // Huge finite values are clamped to ±1000000 instead of overflowing an int.
    EXPECT_EQ(1000000, Trunc(1e300));
    EXPECT_EQ(-1000000, Trunc(-1e300));
    EXPECT_EQ(0, Finite(Nan));
    EXPECT_EQ(0, Finite(-Inf));
    EXPECT_EQ(1.5, Finite(1.5));
}

TEST(ChartKit, MapsValuesOntoThePlotFrame)
{
    // The frame lies 40 px inside each edge, so the zero line is row 400 − 40 = 360 and the full
    // scale is row 40. Row(v, max) is 360 − trunc(v × 320 / max); for example, Row(4, 8) = 360 −
    // 160 = 200.
    ChartKit kit(600, 400, ChartBackground, CreditPlace::TopRight);
    ASSERT_TRUE(kit.IsOk());
    EXPECT_EQ(360, kit.Row(0, 8));
    EXPECT_EQ(40, kit.Row(8, 8));
    EXPECT_EQ(200, kit.Row(4, 8));
    EXPECT_EQ(360 - 106, kit.Row(1, 3));   // trunc(320 / 3)
    // Without a scale every value lies on the zero line.
    EXPECT_EQ(360, kit.Row(5, 0));
    EXPECT_EQ(360, kit.Row(5, Nan));
    // A NaN scale gives a bar of zero height.
    EXPECT_EQ(0, kit.BarHeight(Nan, 8));
}

TEST(ChartKit, SetUpDrawsBackgroundFrameAndCredit)
{
    TempDir dir;
    const wxString path = dir.File(wxS("kit.png"));
    {
        ChartKit kit(300, 200, ChartBackground, CreditPlace::BottomRight);
        ASSERT_TRUE(kit.IsOk());
        // Drawn inside its own block, so the kit is destroyed before the file is read back.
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
    // Four pixels outside the frame's left and right sides, the picture is plain background.
    EXPECT_TRUE(SameColour(ChartBackground, PixelAt(image, 36, 100)));
    EXPECT_TRUE(SameColour(ChartBackground, PixelAt(image, 264, 100)));

    // The editor's address, right-aligned in the bottom right corner.
    const wxSize credit = TextSize(wxString(EditorAddress), 8);
    // The credit text's box: its right edge is 2 px inside the picture's right edge, and it ends
    // at the bottom row.
    const wxRect text(300 - 2 - credit.x, 200 - credit.y, credit.x, credit.y);
    EXPECT_GT(CountDark(image, text), 20);
    // Left of the text in the strip below the frame, and in a 5 px band just above the text,
    // nothing but background is drawn.
    EXPECT_EQ(0, CountOther(image, wxRect(0, 165, text.x - 1, 35), ChartBackground));
    EXPECT_EQ(0, CountOther(image, wxRect(text.x - 1, 200 - credit.y - 6, credit.x, 5), ChartBackground));
}

TEST(ChartKit, SizesWithoutRoomForTheFrameAreRefused)
{
    struct Case {
        int w, h;
        bool fits;
    };
    // Each side needs 40 px of margin, so 80 leaves no inside to the frame and 81 is the smallest
    // size accepted. Zero and negative sizes are refused too.
    const Case cases[] = {{80, 400, false}, {600, 80, false}, {0, 0, false}, {-3, 400, false},
                          {81, 81, true},   {600, 400, true}};
    for (const Case& c : cases) {
        RecordingReporter reporter;
        EXPECT_EQ(c.fits, ChartSizeFits(c.w, c.h, wxS("x.png"), &reporter)) << c.w << "x" << c.h;
        // A refusal is logged with the file's name; an accepted size logs nothing. The ChartKit
        // constructor agrees with ChartSizeFits.
        EXPECT_EQ(c.fits, reporter.log.empty()) << reporter.log;
        EXPECT_EQ(!c.fits, reporter.log.Contains(wxS("x.png")));
        ChartKit kit(c.w, c.h, ChartBackground, CreditPlace::TopRight);
        EXPECT_EQ(c.fits, kit.IsOk());
    }
}

TEST(ChartKit, SaveIntoAMissingFolderFails)
{
    TempDir dir;
    ChartKit kit(200, 200, ChartBackground, CreditPlace::TopRight);
    // A failed save leaves the kit usable, so a later save to an existing folder still succeeds.
    EXPECT_FALSE(kit.Save(dir.Path() + wxS("/missing/chart.png")));
    EXPECT_TRUE(kit.Save(dir.File(wxS("chart.png"))));
}

TEST(NamedColour, ComesFromTheToolkitsColourDatabase)
{
    // The database's numbers; GTK's names of the same spelling differ for
    // most of them (its "green" is 0,128,0).
    struct Case {
        const char* name;
        unsigned char r, g, b;
    };
    const Case cases[] = {
        {"red", 255, 0, 0},       {"green", 0, 255, 0},       {"violet red", 204, 50, 153},
        {"grey", 128, 128, 128},  {"Grey", 128, 128, 128},   {"blue", 0, 0, 255},
        {"black", 0, 0, 0},       {"Yellow", 255, 255, 0},   {"yellow", 255, 255, 0},
        {"Coral", 255, 127, 0},   {"violet", 79, 47, 79},    {"cyan", 0, 255, 255},
        {"Gold", 204, 127, 50},   {"magenta", 255, 0, 255},  {"Maroon", 142, 35, 107},
        {"TURQUOISE", 173, 234, 234}, {"navy", 35, 35, 142}, {"orchid", 219, 112, 219},
        {"orange", 204, 50, 50},  {"Sienna", 142, 107, 35},
    };
    // Lookup ignores case: "Grey" and "grey" give the same colour, and so do "TURQUOISE" and the
    // database's spelling.
    for (const Case& c : cases)
        EXPECT_TRUE(SameColour(wxColour(c.r, c.g, c.b), NamedColour(wxString::FromAscii(c.name)))) << c.name;
    // An unknown name gives black.
    EXPECT_TRUE(SameColour(*wxBLACK, NamedColour(wxS("no such colour"))));
}

// Every chart kind, drawn with and without the credit line at 600 x 400 and
// 400 x 300, with the demo's values and with values that run into the
// credit line's place (an expectation or a projection beyond the scale, a
// day far below zero): the credit line must be whole inside the picture and
// stand where the chart itself leaves only background.
class CreditLineTest : public ::testing::TestWithParam<wxSize> {
protected:
    CreditLineTest() : settings(ChartSettings(dir.Path(), Date(1, 6, 2012)))
    {
        // The picture size comes from the test parameter, so every kind is drawn at both sizes.
        settings.ImageWidth = GetParam().x;
        settings.ImageHeight = GetParam().y;
        settings.Nennleistung = 4.8;
        // The demo's expectation: July's 31 days of 20 kWh lift its line
        // above the year charts' scale of June's 30.
        const double sollwert[12] = {3, 6, 10, 15, 19, 20, 20, 17, 12, 7, 3.5, 2};
        std::copy(std::begin(sollwert), std::end(sollwert), settings.Sollwert);
        // Gives each day from the start through now a yield between 3 and 25 kWh, since (i × 37) %
        // 23 runs from 0 to 22.
        ResetDayYields(model, settings.Inbetriebnahme, now);
        for (size_t i = 0; i < model.dayYields.size(); ++i)
            model.dayYields[i] = 3 + double((i * 37) % 23);
    }

    using Drawing = std::function<wxString()>;   // draws a chart, returns its path

    // Thirty days of scale × (4 … 22) kWh. A non-zero lastDay replaces the last day, so −1e4 pulls
    // that bar far below the zero line.
    wxString Month(double scale, double lastDay = 0)
    {
        DoubleArray values;
        for (int d = 0; d < 30; ++d)
            values.push_back(scale * (4 + (d * 7) % 19));
        if (lastDay != 0)
            values.back() = lastDay;
        const wxString path = dir.File(wxS("202609.png"));
        EXPECT_TRUE(DrawDailyBarChart(settings, path, W(), H(), values,
                                      {wxS("Dag"), wxS("kWh"), wxS("September 2026")}, 12 * scale, 30, 13,
                                      reporter));
        return path;
    }

    wxString Year(size_t years, unsigned index, bool daily, const char* name, const char* title, double scale = 1)
    {
        // Uses the fixture's settings and its time of 14.12.2026, which makes month index 11 the
        // current month.
        return YearOf(settings, now, years, index, daily, name, title, scale);
    }
    // The same with settings and a time of their own; the value of the
    // current month (index) is the chart's highest.
    wxString YearOf(const Settings& s, const wxDateTime& at, size_t years, unsigned index, bool daily,
                    const char* name, const char* title, double scale = 1)
    {
        DoubleArray values;
        for (size_t i = 0; i < 12 * years; ++i)
            values.push_back(scale * (100 + double((i * 53) % 500)));
        if (index < values.size())
            values[index] = scale * 599;
        const wxString path = dir.File(wxString::FromAscii(name));
        EXPECT_TRUE(DrawYearChart(s, values, path, wxString::FromAscii(title), index, daily,
                                  2027 - int(years), at, reporter));
        return path;
    }
    // The settings with August's expectation raised just above the year
    // charts' scale (30 days of July's 20 kWh, the values' 599 below it), so
    // that its line runs 21 px below the top edge, through the rows below
    // the title.
    Settings AugustHighest(double nennleistung) const
    {
        Settings s = settings;
        // At H = 400, this gives 339 × 600 / 320 / 31 ≈ 20.5 kWh a day. Over 31 days that is about
        // 635.6 kWh, which on a 600 kWh scale across the 320 px between rows 40 and 360 lands at
        // row 360 − 339 = 21.
        s.Sollwert[7] = (H() - 40 - 21.0) * 600 / (H() - 80) / 31;
        s.Nennleistung = nennleistung;
        return s;
    }

    static Series Curve(unsigned first, unsigned last, double peak, const char* colour, const char* name)
    {
        Series s;
        // Points every 5 minutes form a triangle that peaks at minute 790 and would reach zero 520
        // minutes either side. At minute 300, for example, the value is peak × (1 − 490/520) ≈
        // 0.058 × peak.
        for (unsigned m = first; m <= last; m += 5) {
            Point p;
            p.minuteOfDay = m;
            p.value = peak * (1 - std::abs(double(m) - 790) / 520);
            s.points.push_back(p);
        }
        s.colour = NamedColour(wxString::FromAscii(colour));
        s.name = wxString::FromAscii(name);
        return s;
    }

    wxString Day(const wxString& title, const wxString& unit, bool rightAxis, std::vector<Series> series)
    {
        const wxString path = dir.File(wxS("20260614.png"));
        DayChart chart(path);
        chart.SetSize(W(), H());
        chart.SetBackgroundColour(ChartBackground);
        chart.SetUnit(unit);
        chart.SetTitle(title);
        if (rightAxis) {
            chart.SetRightAxisLabel(wxS("kW/kWp [%]"));
            // The right axis shows the left axis's values divided by the nominal power of 4.8 kWp.
            chart.SetRightAxisFactor(1 / settings.Nennleistung);
        }
        for (const Series& s : series)
            chart.AddSeries(s);
        EXPECT_TRUE(chart.Draw(&reporter));
        return path;
    }

    struct Kind {
        const char* name;
        Drawing draw;
        // A kind marked true must show chart ink in the credit line's place once that place is no
        // longer kept free; the other kinds must be unchanged by it.
        bool reaches = false;   // its values run into the credit line's place unless it is kept free
    };
    std::vector<Kind> Kinds()
    {
        const wxString overlay = wxS("Dag  verloop 14.06.2026   Vergeleken met 02.06.2026");
        const wxString compare = wxS("  Vergelijking omvormers op 14.06.2026");
        const char* const archive = "Archief  alle Jaren";
        // Each lambda captures this through [=] and draws into the fixture's directory, so it must
        // be called while the fixture lives. Kinds that share a file name overwrite each other's
        // files.
        return {
            {"month", [=] { return Month(1); }},
            {"month of 1e6 kWh days", [=] { return Month(1e5); }},
            {"month whose last day is far below zero", [=] { return Month(1, -1e4); }, true},
            {"current year, August expected highest",
             [=] { return YearOf(AugustHighest(4.8), now, 1, 11, false, "2026.png", "Jaar  overzicht 2026"); },
             true},
            {"current year without nominal power, August expected highest",
             [=] { return YearOf(AugustHighest(0), now, 1, 11, false, "2026.png", "Jaar  overzicht 2026"); },
             true},
            {"archive of 15 years, August expected highest",
             [=] { return YearOf(AugustHighest(4.8), now, 15, YearColourMode, false, "archiv.png", archive); },
             true},
            {"current year, September projected beyond the scale",
             [=] {
                 // At 14.09.2026, September (index 8) is the current month, and its projection for
                 // the whole month rises beyond the scale.
                 return YearOf(settings, Date(14, 9, 2026, 10), 1, 8, false, "2026.png", "Jaar  overzicht 2026");
             },
             true},
            {"current year", [=] { return Year(1, 11, false, "2026.png", "Jaar  overzicht 2026"); }},
            {"past year", [=] { return Year(1, YearColourMode, false, "2025.png", "Jaar  overzicht 2025"); }},
            {"archive of 15 years",
             [=] { return Year(15, YearColourMode, false, "archiv.png", "Archief  alle Jaren"); }},
            {"archive of 8 years of 1e6 kWh days",
             [=] { return Year(8, YearColourMode, false, "archiv.png", "Archief  alle Jaren", 3e4); }},
            {"best days", [=] {
                 return Year(1, YearColourMode, true, "top12.png", "Overzicht van de maandelijkse Topdagen       ");
             }},
            {"cumulative", [=] {
                 // Writes CO2.png into the output folder, whose path is returned for loading.
                 EXPECT_TRUE(DrawCumulativeCo2Chart(settings, model, now, reporter));
                 return dir.File(wxS("CO2.png"));
             }},
            {"day", [=] {
                 return Day(wxS("Dag  verloop 14.06.2026"), wxS("kW"), true,
                            {Curve(300, 1280, 4.1, "blue", "14.06.2026")});
             }},
            {"best-day overlay", [=] {
                 return Day(overlay, wxS("kW"), true,
                            {Curve(300, 1280, 4.1, "blue", "14.06.2026"), Curve(290, 1290, 4.6, "green", "02.06.2026")});
             }},
            {"two inverters", [=] {
                 return Day(compare, wxS("W"), false,
                            {Curve(300, 1280, 2100, "red", "2100000001"), Curve(300, 1280, 1900, "blue", "2100000002")});
             }},
            {"three inverters", [=] {
                 return Day(compare, wxS("kW"), false,
                            {Curve(300, 1280, 2.1, "red", "WR 1"), Curve(300, 1280, 1.9, "blue", "WR 2"),
                             Curve(300, 1280, 1.5, "Coral", "WR 3")});
             }},
        };
    }

    int W() const { return settings.ImageWidth; }
    int H() const { return settings.ImageHeight; }

    TempDir dir;
    Settings settings;
    YieldModel model;
    RecordingReporter reporter;
    // December 14, 2026, so year charts drawn with index 11 have December as their current month.
    const wxDateTime now = Date(14, 12, 2026, 10);
};

TEST_P(CreditLineTest, StandsOnBackgroundOnlyInEveryChartKind)
{
    // The ink box is the part of the text that is actually coloured; the extent is the full text
    // box, which starts at the ink box's offset back from the ink.
    const wxRect ink = TextInk(wxString(EditorAddress), 8);
    const wxSize extent = TextSize(wxString(EditorAddress), 8);
    for (const Kind& kind : Kinds()) {
        SCOPED_TRACE(testing::Message() << kind.name << " at " << W() << " x " << H());
        const wxImage with = LoadPng(kind.draw());
        wxImage without, open;
        {
            // Scope guards: without is drawn with the credit line off, and open is drawn with it
            // still off and its place also not kept free. Both are restored when the block ends.
            ChartKit::CreditLineOff off;
            without = LoadPng(kind.draw());
            ChartKit::CreditPlaceOpen anywhere;
            open = LoadPng(kind.draw());
        }
        ASSERT_TRUE(with.IsOk() && without.IsOk() && open.IsOk());
        // The credit line is all that differs, and all of its ink is there.
        const wxRect credit = DiffBox(with, without);
        EXPECT_EQ(ink.GetSize(), credit.GetSize());
        // Beneath its whole text extent the chart has only background.
        const wxRect box(credit.x - ink.x, credit.y - ink.y, extent.x, extent.y);
        EXPECT_TRUE(box.GetLeft() >= 0 && box.GetTop() >= 0 && box.GetRight() < W() && box.GetBottom() < H())
            << box.x << "," << box.y;
        EXPECT_TRUE(InkBox(without, box, ChartBackground).IsEmpty())
            << "chart ink at " << InkBox(without, box, ChartBackground).x << ","
            << InkBox(without, box, ChartBackground).y << " under the credit line at " << box.x << "," << box.y;
        // Keeping the place free takes nothing from a chart whose values keep
        // away from it; the other inputs do run into it.
        if (kind.reaches) {
            // The values do reach the place when it is not kept free, so keeping it free is what
            // kept it empty.
            EXPECT_FALSE(InkBox(open, box, ChartBackground).IsEmpty()) << "the values do not reach the place";
        } else {
            // Keeping the place free changed nothing in this chart.
            EXPECT_TRUE(DiffBox(open, without).IsEmpty());
        }
    }
    EXPECT_EQ(wxString(), reporter.log);
}

INSTANTIATE_TEST_SUITE_P(Sizes, CreditLineTest, ::testing::Values(wxSize(600, 400), wxSize(400, 300)),
                         [](const testing::TestParamInfo<wxSize>& info) {
                             return std::to_string(info.param.x) + "x" + std::to_string(info.param.y);
                         });

// A full disk: every chart kind fails with its own log line and leaves the
// chart of the previous run as it was.
TEST(ChartSave, FullDiskKeepsThePreviousChart)
{
    TempDir dir;
    // Five chart kinds share this model: day yields from 0 to 16 kWh, and 2 kW readings every 10
    // minutes from 0:00 to 19:50 on the chart day.
    Settings settings = ChartSettings(dir.Path(), Date(1, 1, 2025));
    YieldModel model;
    const wxDateTime now = Date(14, 6, 2026, 12);
    ResetDayYields(model, settings.Inbetriebnahme, now);
    for (size_t i = 0; i < model.dayYields.size(); ++i)
        model.dayYields[i] = double(i % 17);
    for (int m = 0; m < 60 * 20; m += 10) {
        Point p;
        p.when = Date(14, 6, 2026, m / 60, m % 60);
        p.value = 2;
        model.totalPoints.push_back(p);
    }
    struct Case {
        const char* file;
        std::function<bool(Reporter&)> draw;
        const char* log;
    };
    const Case cases[] = {
        {"202606.png",
         [&](Reporter& r) {
             return DrawDailyBarChart(settings, dir.File(wxS("202606.png")), 600, 400, DoubleArray(14, 5.0),
                                      {wxS("Dag"), wxS("kWh"), wxS("Juni 2026")}, 6, 30, NoHighlight, r);
         },
         "Fehler beim Speichern der Datei.\n"},
        {"2026.png",
         [&](Reporter& r) {
             return DrawYearChart(settings, DoubleArray(12, 100.0), dir.File(wxS("2026.png")), wxS("Jaar  overzicht 2026"),
                                  5, false, 2026, now, r);
         },
         "Fehler beim Speichern\n"},
        {"CO2.png", [&](Reporter& r) { return DrawCumulativeCo2Chart(settings, model, now, r); },
         "Fehler beim Speichern\n"},
        {"banner.png", [&](Reporter& r) { return DrawBanner(settings, model, now, r); },
         "Fehler beim erstellen Der Datei.\n"},
        {"20260614.png",
         [&](Reporter& r) {
             DayChart chart(dir.File(wxS("20260614.png")));
             chart.SetSize(600, 400);
             Series s;
             SelectDayPoints(model.totalPoints, now, s.points);
             s.colour = *wxBLUE;
             chart.AddSeries(s);
             return chart.Draw(&r);
         },
         "Fehler beim Speichern von 20260614.png\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const wxString path = dir.File(wxString::FromAscii(c.file));
        // The previous run's chart.
        RecordingReporter reporter;
        ASSERT_TRUE(c.draw(reporter));
        // The first file must be bigger than 512 bytes, so that the 512-byte limit below is sure
        // to cut off the second write.
        const std::string before = ReadBytes(path);
        ASSERT_GT(before.size(), 512u);
        {
            // For as long as this guard lives, writes that go past 512 bytes fail.
            FileSizeLimit full(512);
            EXPECT_FALSE(c.draw(reporter));
        }
        // The same reporter logged nothing for the successful first draw, so the log holds only
        // the failure line of this kind.
        EXPECT_EQ(wxString::FromAscii(c.log), reporter.log);
        EXPECT_TRUE(before == ReadBytes(path)) << "the previous chart was changed";
    }
    // No temporary file is left behind (Files lists hidden ones too).
    EXPECT_EQ(5u, dir.Files().size());
}

} // namespace
