/*
 * Tests ImportSolarLog, which fetches days.csv and per-day minute files over HTTP. The fixture
 * serves a temporary folder through Python's HTTP server, and one test uses a peer that misbehaves
 * on purpose. Each fixture test writes files into the served folder, adjusts Settings, and imports
 * into a model that starts as EarlierModel. It then checks the model, the settings, the reporter's
 * log and the request paths read back from the server's log. Failure cases require the model and
 * the start date to come out unchanged. A seeded generator builds near-valid logger files, so the
 * present and former imports can be compared line by line.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>
#include <wx/filename.h>

#include "FormerSolarLogImport.h"
#include "HttpFetcherOddServer.h"
#include "ProgramTempDir.h"
#include "PythonPeer.h"
#include "RecordingReporter.h"
#include "TestEnvironment.h"
#include "net/CurlHttpFetcher.h"
#include "yield/Settings.h"
#include "yield/SolarLogImport.h"
#include "yield/YieldModel.h"

namespace {

// Holds the demo days.csv and minute files together with expected.txt.
const std::string kDemo = std::string(HELIOVANE_FIXTURES) + "/solarlog";

wxDateTime Date(int day, int month, int year, int hour = 0, int minute = 0)
{
    // wxDateTime counts months from 0, so Date(10, 6, 2026) asks for month index 5, which is June.
    return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(day),
                      static_cast<wxDateTime::Month>(month - 1), year,
                      static_cast<wxDateTime::wxDateTime_t>(hour),
                      static_cast<wxDateTime::wxDateTime_t>(minute));
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// expected.txt of the demo data: figures its generator computed.
std::map<std::string, std::string> DemoExpectations()
{
    // Each line of the form key=value becomes one entry. Lines without '=' are skipped, and a key
    // that appears again overwrites the earlier value. The value is everything after the first
    // '=', so "a=b=c" gives key "a" and value "b=c".
    std::map<std::string, std::string> values;
    std::istringstream in(ReadFile(kDemo + "/expected.txt"));
    std::string line;
    while (std::getline(in, line)) {
        const size_t eq = line.find('=');
        if (eq != std::string::npos)
            values[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return values;
}

double Number(const std::string& text)
{
    // strtod reports no error, so a text that is not a number gives 0.
    return std::strtod(text.c_str(), nullptr);
}

wxDateTime GermanDate(const std::string& text)
{
    wxDateTime d;
    wxString::const_iterator end;
    // Reads day, month and four-digit year separated by dots. The result is returned without
    // checking, so a bad text only shows up when the test compares it with the imported date.
    d.ParseFormat(wxString::FromUTF8(text.c_str()), wxS("%d.%m.%Y"), &end);
    return d;
}

// A model that an earlier import left behind, to see that a failure keeps it.
YieldModel EarlierModel()
{
    // These values cannot come from the test files, so a model that was kept is easy to recognise.
    // Later tests check todayYield 7 and currentPower 4 directly.
    YieldModel m;
    m.dayYields = {1.5, 2.5, 3.5};
    m.totalPoints = {Point{Date(1, 1, 2020, 12), 0, 4.0}};
    // One inverter series, identical to the totals.
    m.inverterPoints = {m.totalPoints};
    m.todayYield = 7;
    m.currentPower = 4;
    m.inverterCount = 1;
    m.topDay[0] = Date(2, 1, 2020);
    return m;
}

void ExpectSameModel(const YieldModel& a, const YieldModel& b)
{
    EXPECT_EQ(a.dayYields, b.dayYields);
    // ASSERT stops the comparison on a size mismatch, so the loop never reads past the shorter
    // array.
    ASSERT_EQ(a.totalPoints.size(), b.totalPoints.size());
    for (size_t i = 0; i < a.totalPoints.size(); ++i) {
        EXPECT_EQ(a.totalPoints[i].when, b.totalPoints[i].when);
        EXPECT_EQ(a.totalPoints[i].value, b.totalPoints[i].value);
    }
    // Only the number of inverter series is compared here; ExpectSameAsTheFormerImport compares
    // their readings one by one.
    EXPECT_EQ(a.inverterPoints.size(), b.inverterPoints.size());
    EXPECT_EQ(a.todayYield, b.todayYield);
    EXPECT_EQ(a.currentPower, b.currentPower);
    EXPECT_EQ(a.inverterCount, b.inverterCount);
    // topDay is indexed by month from 0, so the tests' topDay[4] is May and topDay[5] is June.
    for (int m = 0; m < 12; ++m)
        EXPECT_EQ(a.topDay[m], b.topDay[m]) << "month " << m;
}

// The data logger: Python's HTTP server on a temporary folder.
class SolarLogImportTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The server log sits beside the served folder, not inside it, so it is never served;
        // TearDown removes it separately.
        dir_ = NewTempFolder("solarlog");
        serverLog_ = dir_ + ".log";
        peer_ = std::make_unique<PythonPeer>(PythonPeer::HttpServer(dir_), serverLog_);
        ASSERT_TRUE(peer_->Ok()) << "HTTP server did not start";
        // Every URL the tests expect is built on this base, using the port the peer reports.
        base_ = wxString::Format(wxS("http://127.0.0.1:%d"), peer_->Port());

        settings_.InputDir = base_;
        // An early start date that a plausible oldest day in days.csv replaces, as the demo and
        // range tests show.
        settings_.Inbetriebnahme = Date(1, 1, 2020);
        // Expert starts true. A header with a single inverter clears it, while two inverters keep
        // it.
        settings_.Expert = true;
        settings_.Spartage = 7;
        model_ = EarlierModel();
    }

    void TearDown() override
    {
        peer_.reset();
        wxFileName::Rmdir(wxString::FromUTF8(dir_.c_str()), wxPATH_RMDIR_RECURSIVE);
        std::remove(serverLog_.c_str());
    }

    void Serve(const std::string& name, const std::string& bytes)
    {
        // The temporary stream is flushed and closed at the end of this statement, so the file is
        // complete before any request can reach it.
        std::ofstream(dir_ + "/" + name, std::ios::binary) << bytes;
    }

    void ServeDemo()
    {
        for (const char* name : {"days.csv", "min260609.csv", "min260610.csv"})
            Serve(name, ReadFile(kDemo + "/" + name));
    }

    // Every fixture test imports through this call with the fixed now_, reporter and fetcher. It
    // changes model_ and settings_ in place.
    bool Import() { return ImportSolarLog(settings_, model_, now_, reporter_, fetcher_); }

    // How much the server has logged so far.
    size_t LogMark() const { return ReadFile(serverLog_).size(); }

    // Paths the server was asked for since mark, in order. The server logs a
    // request before it answers, so every answered request is there.
    std::vector<std::string> Requests(size_t mark = 0) const
    {
        std::vector<std::string> paths;
        // mark is a size taken earlier and the log only grows, so substr stays in range. The mark
        // lets a loop see only the requests of its own round.
        std::istringstream in(ReadFile(serverLog_).substr(mark));
        std::string line;
        while (std::getline(in, line)) {
            // Python's server quotes the request line, as in "GET /days.csv HTTP/1.1". The path
            // runs from after "GET " to the next space, and get + 5 skips the quote and "GET ".
            const size_t get = line.find("\"GET ");
            if (get == std::string::npos)
                continue;
            const size_t end = line.find(' ', get + 5);
            paths.push_back(line.substr(get + 5, end - get - 5));
        }
        return paths;
    }

    wxString Url(const char* name) const { return base_ + wxS("/") + wxString::FromUTF8(name); }

    std::string dir_, serverLog_;
    std::unique_ptr<PythonPeer> peer_;
    wxString base_;
    Settings settings_;
    YieldModel model_;
    // The clock is fixed at 14:30, so every fixture test sees the same today and yesterday.
    wxDateTime now_ = Date(10, 6, 2026, 14, 30);
    RecordingReporter reporter_;
    CurlHttpFetcher fetcher_{5};
};

// Spartage 1 with Spar limits the minute files to yesterday and today, as the expected request
// list shows.
TEST_F(SolarLogImportTest, ImportsTheDemoDaysAndTodaysReadings)
{
    ServeDemo();
    const auto expect = DemoExpectations();
    settings_.Daily = true;
    settings_.Spar = true;
    settings_.Spartage = 1;
    settings_.Top = true;

    ASSERT_TRUE(Import()) << reporter_.log;

    EXPECT_EQ(settings_.Inbetriebnahme, GermanDate(expect.at("start")));
    EXPECT_TRUE(settings_.Expert);   // two inverters keep the comparison
    ASSERT_EQ(model_.dayYields.size(), static_cast<size_t>(std::stoi(expect.at("days"))));
    EXPECT_NEAR(model_.dayYields.front(), Number(expect.at("first_day_kwh")), 1e-9);
    // dayYields ends with today, so the entry at size - 2 is yesterday.
    EXPECT_NEAR(model_.dayYields[model_.dayYields.size() - 2], Number(expect.at("yesterday_kwh")),
                1e-9);
    // Today's value of days.csv lags; the readings replace it.
    EXPECT_NEAR(model_.todayYield, Number(expect.at("today_kwh")), 1e-9);
    // Today's entry of dayYields is replaced by the sum of the readings. It must therefore equal
    // todayYield exactly and differ from the days.csv figure by more than 0.5.
    EXPECT_EQ(model_.dayYields.back(), model_.todayYield);
    EXPECT_GT(std::abs(model_.todayYield - Number(expect.at("today_days_csv_kwh"))), 0.5);

    EXPECT_EQ(model_.inverterCount, 2);
    const size_t readings = std::stoul(expect.at("readings"));
    ASSERT_EQ(model_.totalPoints.size(), readings);
    ASSERT_EQ(model_.inverterPoints.size(), 2u);
    ASSERT_EQ(model_.inverterPoints[0].size(), readings);
    ASSERT_EQ(model_.inverterPoints[1].size(), readings);
    const Point& last = model_.totalPoints.back();
    // The last reading of today is at 14:00, before the clock's 14:30.
    EXPECT_EQ(last.when, Date(10, 6, 2026, 14, 0));
    EXPECT_NEAR(last.value, Number(expect.at("today_last_kw")), 1e-9);
    // Each total reading is the sum of the two inverters' values at the same time.
    EXPECT_NEAR(model_.inverterPoints[0].back().value + model_.inverterPoints[1].back().value,
                last.value, 1e-12);
    EXPECT_EQ(model_.topDay[4], GermanDate(expect.at("best_may")));
    EXPECT_EQ(model_.topDay[5], GermanDate(expect.at("best_june")));
    EXPECT_EQ(model_.currentPower, 4);   // the day-chart run sets it, not the import
    // Only these three files are fetched, in this order, with no listing or other file.
    EXPECT_EQ(Requests(), (std::vector<std::string>{"/days.csv", "/min260609.csv", "/min260610.csv"}));

    const wxString minutes9 = Url("min260609.csv"), minutes10 = Url("min260610.csv");
    // The log is compared whole, so any extra or reordered line fails. "Beginne am" shows the
    // first minute day is now_ minus one day, keeping the clock time. The inverter line appears
    // only after the first minute file.
    EXPECT_EQ(reporter_.log,
              wxS("Versuche Datei ") + Url("days.csv") + wxS(" aus dem Netz zu holen.\n") +
                  wxS("Einlesen...\n") +
                  wxS("Datei ") + Url("days.csv") + wxS(" mit 24 Zeilen gelesen\n") +
                  wxS("Startdatum:Wed May 20 00:00:00 2026\n") +
                  wxS("Beginne am Tue Jun  9 14:30:00 2026 \n") +
                  wxS("Versuche Datei ") + minutes9 + wxS(" aus dem Netz zu holen.\n") +
                  wxS("Einlesen...\n") +
                  wxS("Datei ") + minutes9 + wxS(" mit 290 Zeilen gelesen\n") +
                  wxS("Es wurden 2 Wechselrichter gefunden. Schritt 4\n") +
                  wxS("Versuche Datei ") + minutes10 + wxS(" aus dem Netz zu holen.\n") +
                  wxS("Einlesen...\n") +
                  wxS("Datei ") + minutes10 + wxS(" mit 171 Zeilen gelesen\n"));
}

TEST_F(SolarLogImportTest, AsksForTheMinuteFilesOfTheChosenDays)
{
    Serve("days.csv", ReadFile(kDemo + "/days.csv"));   // no minute file: each one is a 404
    settings_.Daily = true;
    // Spartage 7 asks for eight files, today and the seven days before it. 0 asks for today only,
    // and a negative count asks for none.
    const struct {
        bool spar;
        int spartage;
        std::vector<std::string> files;
    } cases[] = {
        {true, 7, {"min260603.csv", "min260604.csv", "min260605.csv", "min260606.csv",
                   "min260607.csv", "min260608.csv", "min260609.csv", "min260610.csv"}},
        {true, 0, {"min260610.csv"}},
        {true, -3, {}},
        {false, 7, {}},        // every day from the start date
        {true, 2000000000, {}},   // not before the start date either
    };
    for (const auto& c : cases) {
        // Each round starts from the earlier model, so a case can only pass on its own result.
        model_ = EarlierModel();
        settings_.Spar = c.spar;
        settings_.Spartage = c.spartage;
        const size_t mark = LogMark();
        ASSERT_TRUE(Import()) << reporter_.log;
        std::vector<std::string> files = c.files;
        // Without Spar, or with a count reaching back before the demo start date, every day from
        // that start date up to now_ is requested, oldest first. The 1000 threshold only separates
        // the huge case from the others.
        if (!c.spar || c.spartage > 1000)
            for (wxDateTime d = Date(20, 5, 2026); d <= now_; d += wxDateSpan::Day())
                files.push_back(std::string(d.Format(wxS("min%y%m%d.csv")).utf8_str()));
        std::vector<std::string> expected = {"/days.csv"};
        for (const std::string& f : files)
            expected.push_back("/" + f);
        // The request log gives every asked path, answered or 404, so the order of days is checked
        // too.
        EXPECT_EQ(Requests(mark), expected) << "Spar " << c.spar << ", Spartage " << c.spartage;
        // Nothing was read, so no inverter may be promised.
        EXPECT_EQ(model_.inverterCount, 0);
        EXPECT_TRUE(model_.inverterPoints.empty());
        // Still 7 from EarlierModel, because today's file was a 404.
        EXPECT_EQ(model_.todayYield, 7);   // kept: today's file was not read
    }
}

TEST_F(SolarLogImportTest, AFailedImportLeavesModelAndSettingsAsTheyWere)
{
    // A port from FreePort, for the refused-connection case.
    const wxString refused = wxString::Format(wxS("http://127.0.0.1:%d"), PythonPeer::FreePort());
    const struct {
        const char* what;
        std::function<void()> prepare;
        wxString address;   // InputDir; empty: the test server
        wxString log;       // a line the failure must leave
    } cases[] = {
        {"no days.csv (404)", [] {}, wxString(), wxS("Datei ") + Url("days.csv") +
                                                     wxS(" kann nicht gelesen werden. Abbruch.\n")},
        {"refused connection", [] {}, refused,
         wxS("Datei ") + refused + wxS("/days.csv kann nicht gelesen werden. Abbruch.\n")},
        {"empty days.csv", [this] { Serve("days.csv", ""); }, wxString(),
         wxS("Datei ") + Url("days.csv") + wxS(" kann nicht gelesen werden. Abbruch.\n")},
        {"HTML page answered with 200",
         [this] {
             // The file server answers this with status 200, so only the content shows it holds no
             // day values.
             Serve("days.csv", "<!DOCTYPE html>\n<html><head><title>Anmeldung</title></head>\n"
                               "<body><p>01.05.08 Passwort:</p></body></html>\n");
         },
         wxString(),
         wxS("Die Datei ") + Url("days.csv") + U8(" enthält keine Tageswerte. Abbruch.\n")},
        {"only the two heading lines",
         [this] { Serve("days.csv", "#Tageswerte\r\n10.06.26;00:00;2500\r\n"); }, wxString(),
         wxS("Die Datei ") + Url("days.csv") + U8(" enthält keine Tageswerte. Abbruch.\n")},
        {"no finite energy",
         [this] { Serve("days.csv", "a\nb\n10.06.26;x;nan\n09.06.26;x;inf\n08.06.26;x;1e999\n"); },
         wxString(),
         wxS("Die Datei ") + Url("days.csv") + U8(" enthält keine Tageswerte. Abbruch.\n")},
        {"start date in the future and none before",
         [this] {
             // Clears the start date, so there is none to keep. The only line's date lies after
             // now_, which is not plausible, so no valid start date remains.
             settings_.Inbetriebnahme = wxDateTime();
             Serve("days.csv", "a\nb\n01.01.30;x;2500\n");
         },
         wxString(), U8("Das Startdatum 01.01.2030 ist nicht plausibel und wird nicht "
                        "übernommen.\nKein gültiges Startdatum. Abbruch.\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty address means the fixture's own server.
        settings_.InputDir = c.address.empty() ? base_ : c.address;
        settings_.Inbetriebnahme = Date(1, 1, 2020);
        settings_.Daily = true;
        reporter_.Clear();
        // days.csv is removed before every case, so one case's file never answers the next case.
        for (const char* name : {"days.csv"})
            std::remove((dir_ + "/" + name).c_str());
        // Runs after the reset above, so a case can override the start date, as the last case
        // does.
        c.prepare();
        // Taken after prepare, so it is the value the case itself set.
        const wxDateTime startBefore = settings_.Inbetriebnahme;

        EXPECT_FALSE(Import()) << reporter_.log;
        ExpectSameModel(model_, EarlierModel());
        // Validity is compared first because two invalid dates are not compared by value.
        EXPECT_EQ(settings_.Inbetriebnahme.IsValid(), startBefore.IsValid());
        if (startBefore.IsValid()) {
            EXPECT_EQ(settings_.Inbetriebnahme, startBefore);
        }
        // Expert is still true from SetUp after every failure.
        EXPECT_TRUE(settings_.Expert);
        EXPECT_TRUE(reporter_.log.Contains(c.log)) << reporter_.log;
    }
}

// Transport failures in the middle of an answer, from a peer that misbehaves:
// the import fails, keeps the model, and a second line says why.
TEST(SolarLogImport, AnAnswerCutShortOrTooSlowIsAFailedImport)
{
    // Each path below makes this peer answer in a different broken way.
    PythonPeer odd({"-c", kOddHttpServer, "{port}"});
    ASSERT_TRUE(odd.Ok());
    CurlHttpFetcher fetcher(1);
    const struct {
        const char* path;
        const char* why;
    } cases[] = {
        {"/short", "Antwort unvollständig"},
        {"/silent", "Zeitüberschreitung"},
        {"/stall", "Zeitüberschreitung"},
        {"/redirect", "Umleitung abgelehnt (Status 302)"},
        {"/not-modified", "Status 304"},   // no redirect, though a 3xx
        {"/error", "Status 500"},
        // Half of a days.csv sent without Content-Length, then a reset.
        {"/reset", "Verbindung abgebrochen"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        Settings settings;
        // The path becomes part of InputDir, so the import asks for that path followed by
        // /days.csv.
        settings.InputDir = wxString::Format(wxS("http://127.0.0.1:%d"), odd.Port()) +
                            wxString::FromUTF8(c.path);
        settings.Inbetriebnahme = Date(1, 1, 2020);
        YieldModel model = EarlierModel();
        RecordingReporter reporter;
        EXPECT_FALSE(ImportSolarLog(settings, model, Date(10, 6, 2026, 12), reporter, fetcher));
        ExpectSameModel(model, EarlierModel());
        EXPECT_EQ(settings.Inbetriebnahme, Date(1, 1, 2020));
        // EndsWith requires the reason line to be the very last thing logged, right after the
        // abort line.
        EXPECT_TRUE(reporter.log.EndsWith(
            wxString(wxS("/days.csv kann nicht gelesen werden. Abbruch.\nGrund: ")) + U8(c.why) +
            wxS("\n")))
            << reporter.log;
    }
}

// Only the date decides where a line goes. Extra fields, a CR and repeated days are accepted, and
// dates outside start date to today are dropped.
TEST_F(SolarLogImportTest, AddsUpTheDayLinesOfTheRangeOnly)
{
    Serve("days.csv", "#Tageswerte\n"
                      "Datum;Zeit;Etag\n"
                      "12.06.26;00:00;1000\n"      // after today
                      "10.06.26;00:00;2500;x\n"
                      "09.06.26;00:00;1000\n"
                      "09.06.26;00:00;500\r\n"      // a second line of the same day adds up
                      "05.06.26;00:00;kein Wert\n"  // no number reads as 0
                      "01.06.26;00:00;nan\n"        // not a yield
                      "Summe;;99999\n"              // no date: ignored
                      "30.05.26;00:00;1,5\n"        // strtod stops at the comma
                      "15.05.26;00:00;800\n"        // before the start date
                      "20.05.26;00:00;3000\n");
    settings_.Top = true;
    ASSERT_TRUE(Import()) << reporter_.log;

    // The start date comes from the last line with a date, 20.05.26. The earlier 15.05.26 above it
    // is then before the start and dropped.
    EXPECT_EQ(settings_.Inbetriebnahme, Date(20, 5, 2026));
    // From 20.05 to 10.06 is 22 days. Index 0 is 20.05 (3000 Wh gives 3.0), index 10 is 30.05
    // ("1,5" reads as 1 Wh, 0.001), index 20 is 09.06 (1000 + 500 Wh gives 1.5), and index 21 is
    // today (2500 Wh gives 2.5). Every other day is 0, including the nan and no-value lines.
    DoubleArray expected(22, 0.0);
    expected[0] = 3.0;
    expected[10] = 0.001;
    expected[20] = 1.5;
    expected[21] = 2.5;
    ASSERT_EQ(model_.dayYields.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(model_.dayYields[i], expected[i], 1e-12) << "day " << i;
    // Outside daily mode the readings of the earlier run stay.
    EXPECT_EQ(model_.totalPoints.size(), 1u);
    EXPECT_EQ(model_.todayYield, 7);
    EXPECT_EQ(model_.topDay[4], Date(20, 5, 2026));
    // Today's 2.5 is higher than 09.06's 1.5, yet 09.06 is June's best day.
    EXPECT_EQ(model_.topDay[5], Date(9, 6, 2026));   // today is never a best day
}

TEST_F(SolarLogImportTest, RefusesAnImplausibleStartDateAndKeepsTheOldOne)
{
    const struct {
        const char* oldest;
        // A two-digit year 26 is shown as 2026 and 89 as 1989. The first lies after now_; the
        // second is refused too, and both keep 01.06.2026.
        const char* shown;
    } cases[] = {{"01.07.26", "01.07.2026"}, {"01.01.89", "01.01.1989"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.oldest);
        reporter_.Clear();
        settings_.Inbetriebnahme = Date(1, 6, 2026);
        Serve("days.csv", std::string("a\nb\n10.06.26;0;2500\n") + c.oldest + ";0;100\n");
        ASSERT_TRUE(Import()) << reporter_.log;
        EXPECT_EQ(settings_.Inbetriebnahme, Date(1, 6, 2026));
        // Ten days from the kept 01.06 through 10.06; the last is 2500 Wh, or 2.5.
        ASSERT_EQ(model_.dayYields.size(), 10u);
        EXPECT_EQ(model_.dayYields[9], 2.5);
        EXPECT_TRUE(reporter_.log.Contains(wxS("Das Startdatum ") + wxString::FromUTF8(c.shown) +
                                           U8(" ist nicht plausibel und wird nicht übernommen.\n")
                                           + wxS("Startdatum:Mon Jun  1 00:00:00 2026\n")))
            << reporter_.log;
    }
}

// Empty lines do not count: a file saved with CR LF and a blank last line
// ends in a lone CR, and the oldest day is still the start date.
TEST_F(SolarLogImportTest, TakesTheStartDateFromTheLastLineWithADate)
{
    // The first file splits on LF into a last line holding only a CR, and the second ends in two
    // empty lines. Both must still take 01.06.26 as the start date.
    const char* const files[] = {
        "#Tageswerte\r\nDatum;Zeit;Etag\r\n10.06.26;00:00;2500\r\n01.06.26;00:00;100\r\n\r\n",
        "#Tageswerte\nDatum;Zeit;Etag\n10.06.26;00:00;2500\n01.06.26;00:00;100\n\n\n",
    };
    for (const char* file : files) {
        settings_.Inbetriebnahme = Date(1, 1, 2020);
        Serve("days.csv", file);
        ASSERT_TRUE(Import()) << reporter_.log;
        EXPECT_EQ(settings_.Inbetriebnahme, Date(1, 6, 2026));
        ASSERT_EQ(model_.dayYields.size(), 10u);
        // 100 Wh on the oldest day gives 0.1.
        EXPECT_EQ(model_.dayYields[0], 0.1);
    }
}

// A broken or hostile minute file must not flood the log: each complaint is
// logged once per file with a count, and a quoted line is cut short.
TEST_F(SolarLogImportTest, ABadMinuteFileIsLoggedOncePerFileWithACount)
{
    Serve("days.csv", "a\nb\n10.06.26;0;2500\n09.06.26;0;1000\n");
    // Two inverters, and a third group in every reading line.
    std::string minutes = "#\nDatum;Uhrzeit;Status;Pac;Status;Pac\n" + std::string(5000, 'x') + "\n";
    // 3 head lines plus 20000 pairs gives 40003 lines. Each reading carries a third group but
    // still counts, so with today's line there are 20001 points.
    for (int i = 0; i < 20000; ++i)
        minutes += "kaputt " + std::to_string(i) + "\n09.06.26;12:00;3;1000;3;2000;3;5\n";
    Serve("min260609.csv", minutes);
    Serve("min260610.csv", "#\nDatum;Uhrzeit;Status;Pac;Status;Pac\nkaputt\nkaputt\n"
                           "10.06.26;12:00;3;1;3;2;3;4\n");
    settings_.Daily = true;
    settings_.Spar = true;
    settings_.Spartage = 1;

    ASSERT_TRUE(Import()) << reporter_.log;

    // After the quoted line, the 20000 "kaputt" lines are only counted. The third-group complaint
    // is logged once, followed by a count of its 19999 repeats.
    const wxString quoted = wxS("Fehler im Format ") + wxString(200, 'x') + wxS("...\n");
    EXPECT_TRUE(reporter_.log.Contains(wxString(wxS(" mit 40003 Zeilen gelesen\n")) +
                                       wxS("Es wurden 2 Wechselrichter gefunden. Schritt 2\n") +
                                       quoted +
                                       wxS("Fehler bei der WR-Anzahl\n") +
                                       wxS("Fehler im Format: 20000 weitere Zeile(n) in dieser "
                                           "Datei\n") +
                                       wxS("Fehler bei der WR-Anzahl: 19999 weitere Male in "
                                           "dieser Datei\n")))
        << reporter_.log.Left(2000);
    // The second file has 5 lines. Its inverter line is not logged again, and the third-group
    // complaint occurs only once, so it gets no count line.
    EXPECT_TRUE(reporter_.log.EndsWith(wxString(wxS(" mit 5 Zeilen gelesen\n")) +
                                       wxS("Fehler im Format kaputt\n") +
                                       wxS("Fehler bei der WR-Anzahl\n") +
                                       wxS("Fehler im Format: 1 weitere Zeile(n) in dieser "
                                           "Datei\n")))
        << reporter_.log;
    // About 40000 bad lines still produce less than 2000 characters of log.
    EXPECT_LT(reporter_.log.length(), 2000u);
    EXPECT_EQ(model_.totalPoints.size(), 20001u);
}

TEST_F(SolarLogImportTest, SkipsMinuteFilesWithoutTheMarkOrWithoutAHeader)
{
    // The oldest line, 01.06, becomes the start date; Spartage 2 below asks for the files of
    // 08.06, 09.06 and 10.06.
    Serve("days.csv", "a\nb\n10.06.26;0;2500\n09.06.26;0;1000\n01.06.26;0;100\n");
    Serve("min260608.csv", "Datum;Uhrzeit;Status;Pac\n08.06.26;12:00;3;1000\n");   // no "#"
    Serve("min260609.csv", "#nur die erste Zeile\r\n");
    Serve("min260610.csv", "#Minutenwerte\n"
                           "Datum;Uhrzeit;Status;Pac;Pdc;Udc\n"
                           "10.06.26;10:00;3;1200;1250;350\n"
                           "10.06.26;10:05;3;1800;1870;360\n"
                           "10.06.26;10:10;3;2400;2500;370\n");
    settings_.Daily = true;
    settings_.Spar = true;
    settings_.Spartage = 2;

    ASSERT_TRUE(Import()) << reporter_.log;

    // 17 lines in total. days.csv gives 5 (fetch, read, line count, start date, first day). Each
    // of the three minute files gives 3, the two skipped files add one complaint each, and the
    // inverter line adds one more.
    EXPECT_EQ(reporter_.log.Freq('\n'), 17) << reporter_.log;
    EXPECT_TRUE(reporter_.log.Contains(wxS(" mit 2 Zeilen gelesen\nFehlerhaftes Dateiformat\n")));
    EXPECT_TRUE(reporter_.log.Contains(wxS(" mit 1 Zeilen gelesen\nFehlerhaftes Dateiformat\n")));
    // The header comes from the first file that has one.
    EXPECT_TRUE(reporter_.log.Contains(wxS("Es wurden 1 Wechselrichter gefunden. Schritt 200\n")));
    // A header with a single inverter clears Expert.
    EXPECT_FALSE(settings_.Expert);
    EXPECT_EQ(model_.inverterCount, 1);
    ASSERT_EQ(model_.totalPoints.size(), 3u);
    ASSERT_EQ(model_.inverterPoints.size(), 1u);
    EXPECT_EQ(model_.inverterPoints[0].size(), 3u);
    // 0.3 kWh matches averaging neighbouring readings over each five-minute gap: (1200+1800)/2 and
    // (1800+2400)/2 W for 5 minutes give 125 + 175 Wh.
    EXPECT_NEAR(model_.todayYield, 0.3, 1e-12);
    EXPECT_NEAR(model_.dayYields.back(), 0.3, 1e-12);
    // Yesterday's file held only its first line and was skipped, so days.csv's 1000 Wh stays as
    // 1.0.
    EXPECT_EQ(model_.dayYields[8], 1.0);   // yesterday keeps its days.csv value
}

TEST_F(SolarLogImportTest, ReadsReadingLinesGroupByGroup)
{
    Serve("days.csv", "a\nb\n10.06.26;0;2500\n");
    // Second "Pac" at field 7: step 4, groups at fields 2 and 6.
    Serve("min260610.csv",
          "# Minuten\n"
          "Datum;Uhrzeit;Status;Pac;Pdc;Udc;Status;Pac;Pdc;Udc\n"
          "10.06.26;09:00;3;1000;0;0;3;500;0;0;9\n"          // 11 fields: two groups
          "10.06.26;09:05;3;1000;0;0;3;500;0;0;3;250\n"      // a third group: no such inverter
          "Tagessumme;;;;\n"                                  // no date and time
          "10.06.26;09:10;3;nan;0;0;3;500;0;0\n"             // not a power
          "10.06.26;9.15;3;1;0;0;3;1;0;0\n"                   // no time
          "10.06.26;09:20;3;2000;0;0;3;1000\n");             // 8 fields: still two groups
    settings_.Daily = true;
    settings_.Spar = true;
    settings_.Spartage = 0;

    // The 8 lines are 2 head lines and 6 data lines. Three are format errors (Tagessumme, nan and
    // 9.15), so the first is quoted and 2 more are counted. The 09:05 line gives the single
    // third-group complaint.
    ASSERT_TRUE(Import()) << reporter_.log;

    EXPECT_TRUE(reporter_.log.Contains(wxS("Es wurden 2 Wechselrichter gefunden. Schritt 4\n")));
    // Each complaint once per file, with the count of its repeats.
    const wxString errors = wxString(wxS("Fehler bei der WR-Anzahl\n")) +
                            wxS("Fehler im Format Tagessumme;;;;\n") +
                            wxS("Fehler im Format: 2 weitere Zeile(n) in dieser Datei\n");
    EXPECT_TRUE(reporter_.log.EndsWith(wxString(wxS(" mit 8 Zeilen gelesen\n")) +
                                       wxS("Es wurden 2 Wechselrichter gefunden. Schritt 4\n") +
                                       errors))
        << reporter_.log;
    // The values are in kW. 1.75 is 1000 + 500 + 250 W: the third group's power counts in the
    // total but in neither inverter series. 3.0 is the 8-field line, 2000 + 1000 W.
    const double totals[] = {1.5, 1.75, 3.0};
    const double first[] = {1.0, 1.0, 2.0};
    const double second[] = {0.5, 0.5, 1.0};
    ASSERT_EQ(model_.totalPoints.size(), 3u);
    ASSERT_EQ(model_.inverterPoints.size(), 2u);
    ASSERT_EQ(model_.inverterPoints[0].size(), 3u);
    ASSERT_EQ(model_.inverterPoints[1].size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(model_.totalPoints[i].value, totals[i]) << i;
        EXPECT_DOUBLE_EQ(model_.inverterPoints[0][i].value, first[i]) << i;
        EXPECT_DOUBLE_EQ(model_.inverterPoints[1][i].value, second[i]) << i;
    }
    EXPECT_EQ(model_.totalPoints[2].when, Date(10, 6, 2026, 9, 20));
    // Two inverters keep Expert on.
    EXPECT_TRUE(settings_.Expert);
}

TEST_F(SolarLogImportTest, NeverLogsTheUserAndPasswordOfTheAddress)
{
    ServeDemo();
    settings_.Daily = true;
    settings_.Spar = true;
    settings_.Spartage = 1;
    for (const char* sub : {"", "/gibtsnicht"}) {
        reporter_.Clear();
        TestLog().text.clear();
        settings_.InputDir = base_;
        settings_.InputDir.replace(0, 7, wxS("http://anna:Geheim99@"));
        settings_.InputDir += wxString::FromUTF8(sub);
        const bool ok = Import();
        // Without a sub path the files are found. With one, days.csv is a 404 and the import
        // fails, yet the address must still be masked.
        EXPECT_EQ(ok, *sub == '\0') << reporter_.log;
        // The user and password are shown as *** ahead of the host.
        const wxString shown = wxS("http://***@") + base_.Mid(7) + wxString::FromUTF8(sub) +
                               wxS("/days.csv");
        EXPECT_TRUE(reporter_.log.Contains(wxS("Versuche Datei ") + shown)) << reporter_.log;
        // Neither the password nor the user name may appear in the reporter's log or in TestLog's
        // text, whether the import succeeds or fails.
        for (const wxString& text : {reporter_.log, TestLog().text}) {
            EXPECT_FALSE(text.Contains(wxS("Geheim99"))) << text;
            EXPECT_FALSE(text.Contains(wxS("anna"))) << text;
        }
    }
}


// Logger files near the logger's form, made from a seed: well-formed lines
// and lines with a character dropped, doubled, replaced or added; dates of
// the days the import looks at and others, out of range too; numbers that
// are not finite or not numbers; CR LF or LF; one to three inverters, or a
// header without "Pac".
class LoggerFiles {
public:
    // The same seed gives the same files, so a failing seed can be rerun alone.
    explicit LoggerFiles(unsigned seed) : random_(seed) {}

    // days.csv: two heading lines, then days from near `newest` backwards.
    std::string Days(const wxDateTime& newest)
    {
        // Three files in four get the first heading line; the rest have only the column line.
        std::string text = Below(4) ? "#SolarLog Tageswerte" + End() : "";
        text += "Datum;Uhrzeit;Etag;Etag1" + End();
        // Between 0 and 59 day lines.
        const int lines = Below(60);
        for (int i = 0; i < lines; ++i) {
            // Two lines in three step back half a day per line (i / 2 gives 0, 0, 1, 1, ...), so
            // days come in pairs. The rest land anywhere from 20 days after newest to 379 days
            // before it.
            const wxDateTime day = newest - wxDateSpan::Days(Below(3) ? i / 2 : Below(400) - 20);
            // A field is mostly two digits wide, otherwise 0 to 2. The year is mostly two digits,
            // but one line in eight takes a value from 0 to 119, which can be three digits.
            std::string line = Field(day.GetDay(), Below(4) ? 2 : Below(3)) + "." +
                               Field(day.GetMonth() + 1, Below(4) ? 2 : Below(3)) + "." +
                               Field(Below(8) ? day.GetYear() % 100 : Below(120), Below(4) ? 2 : Below(3)) +
                               ";00:00;" + Number() + ";" + Number();
            text += Edited(line) + End();
        }
        // The oldest line at the edges of the two-digit years.
        static const char* const years[] = {"00", "30", "31", "99", "90"};
        // One file in three ends with a line in January of a year picked from the list.
        if (Below(3) == 0)
            text += std::string("01.01.") + years[Below(5)] + ";00:00;5" + End();
        return text;
    }

    // A minute file of day: the "#" line, the header, readings.
    std::string Minutes(const wxDateTime& day, int everyMinutes)
    {
        // One to three inverters.
        const int inverters = 1 + Below(3);
        // One file in ten lacks the "#" mark.
        std::string text = (Below(10) ? "#SolarLog Minutenwerte" : "SolarLog") + End();
        std::string header = "Datum;Uhrzeit";
        // One header in eight names the power column P instead of Pac.
        const bool pac = Below(8) != 0;
        for (int k = 1; k <= inverters; ++k)
            header += ";Status" + std::to_string(k) + (pac ? ";Pac" : ";P") + std::to_string(k) +
                      ";Pdc" + std::to_string(k) + ";Udc" + std::to_string(k);
        text += header + End();
        const std::string date = std::string(day.Format(wxS("%d.%m.%y")).utf8_str());
        // Starts at a random minute below the step; with the step 37 used below, readings fall at
        // irregular clock times.
        for (int minute = Below(everyMinutes); minute < 24 * 60; minute += everyMinutes) {
            // One line in six has a one-digit hour.
            std::string line = date + ";" + Field(minute / 60, Below(6) ? 2 : 1) + ":" +
                               Field(minute % 60, 2);
            // One line in eight has 0 to 4 groups instead of the header's inverter count.
            const int groups = Below(8) ? inverters : Below(5);
            for (int k = 0; k < groups; ++k)
                line += ";" + std::to_string(Below(3)) + ";" + Number() + ";" + Number() + ";" +
                        std::to_string(300 + Below(100));
            // One line in twelve ends with a stray ';'.
            if (Below(12) == 0)
                line += ";";
            text += Edited(line) + End();
        }
        return text;
    }

private:
    // n must be positive.
    int Below(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }

    std::string End() { return crlf_ ? "\r\n" : "\n"; }

    static std::string Field(int value, int width)
    {
        std::string s = std::to_string(value);
        // Pads with leading zeros up to width. A longer value is kept whole, and width 0 leaves
        // every value as it is.
        while (static_cast<int>(s.size()) < width)
            s.insert(0, "0");
        return s;
    }

    std::string Number()
    {
        // Texts strtod reads oddly or not at all: empty, blanks, nan, inf, an overflowing
        // exponent, hex, a comma decimal, a leading dot, a lone minus and letters.
        static const char* const odd[] = {"", " ", "nan", "inf", "1e999", "-0", "0x1A", "12,5",
                                          " 7", "4e2", ".5", "-", "abc", "\t3"};
        if (Below(10) == 0)
            return odd[Below(14)];
        return std::to_string(Below(6000));
    }

    std::string Edited(std::string s)
    {
        static const std::string junk = "0123456789.;: \r\t#xP-e";
        // One line in five gets 1 or 2 edits; an empty string stops the edits.
        for (int edits = Below(5) == 0 ? 1 + Below(2) : 0; edits > 0 && !s.empty(); --edits) {
            const size_t at = static_cast<size_t>(Below(static_cast<int>(s.size())));
            switch (Below(4)) {
            case 0: s.erase(at, 1); break;
            // Doubles the character at the chosen position.
            case 1: s.insert(at, 1, s[at]); break;
            case 2: s[at] = junk[static_cast<size_t>(Below(static_cast<int>(junk.size())))]; break;
            default: s.insert(at, 1, junk[static_cast<size_t>(Below(static_cast<int>(junk.size())))]); break;
            }
        }
        return s;
    }

    std::mt19937 random_;
    // random_ is declared first, so it is seeded before this runs. crlf_ therefore takes the first
    // draw of the seeded generator, and swapping the two members would change every file.
    bool crlf_ = random_() % 2 == 0;
};

// Both imports, the present and the former (every line a text of its own,
// every date through ParseFormat), on the same files and settings.
void ExpectSameAsTheFormerImport(const Settings& settings, const YieldModel& model,
                                 const wxDateTime& now)
{
    // Copies, so both imports start from identical settings and model and neither sees the other's
    // changes.
    Settings present = settings, earlier = settings;
    YieldModel presentModel = model, earlierModel = model;
    RecordingReporter presentLog, earlierLog;
    // One fetcher for both imports, which fetch the same files from the same server.
    CurlHttpFetcher fetcher(5);
    const bool ok = ImportSolarLog(present, presentModel, now, presentLog, fetcher);
    const bool wasOk = former::ImportSolarLog(earlier, earlierModel, now, earlierLog, fetcher);
    EXPECT_EQ(ok, wasOk);
    // The logs must match line for line, not just in outcome.
    EXPECT_EQ(presentLog.log, earlierLog.log);
    EXPECT_EQ(present.Inbetriebnahme, earlier.Inbetriebnahme);
    EXPECT_EQ(present.Expert, earlier.Expert);
    ExpectSameModel(presentModel, earlierModel);
    // ExpectSameModel only compares the number of inverter series, so each reading is compared
    // here.
    ASSERT_EQ(presentModel.inverterPoints.size(), earlierModel.inverterPoints.size());
    for (size_t k = 0; k < presentModel.inverterPoints.size(); ++k) {
        const PointArray& a = presentModel.inverterPoints[k];
        const PointArray& b = earlierModel.inverterPoints[k];
        ASSERT_EQ(a.size(), b.size()) << "inverter " << k;
        for (size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(a[i].when, b[i].when) << "inverter " << k << " reading " << i;
            EXPECT_EQ(a[i].value, b[i].value) << "inverter " << k << " reading " << i;
        }
    }
}

// The import reads the logger's files as bytes, line by line, with dates by
// arithmetic; it must read them as it did when every line was a text of its
// own and every date went through ParseFormat: the same days, readings,
// start date, today's yield and log, line for line. Files from seeds, and
// the days of both summer-time changes read every five minutes.
TEST_F(SolarLogImportTest, ReadsTheFilesAsTheFormerLineByLineImport)
{
    settings_.Daily = true;
    settings_.Spar = true;
    settings_.Spartage = 3;
    settings_.Top = true;
    for (unsigned seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE(seed);
        LoggerFiles files(seed);
        // now moves back 0 to 6 days with the seed, varying which days the files cover.
        const wxDateTime now = Date(10, 6, 2026, 14, 30) - wxDateSpan::Days(static_cast<int>(seed % 7));
        Serve("days.csv", files.Days(now));
        // Minute files for now and the three days before it, matching Spartage 3.
        for (int back = 0; back <= 3; ++back) {
            const wxDateTime day = now - wxDateSpan::Days(back);
            Serve(std::string(day.Format(wxS("min%y%m%d.csv")).utf8_str()), files.Minutes(day, 37));
        }
        ExpectSameAsTheFormerImport(settings_, model_, now);
        // Stops at the first failing seed, so one mismatch is not buried under the rest.
        if (HasFailure())
            break;
    }
    // Each now lies a day after the last Sunday of March or of October. The files reach back three
    // days, so the day of the clock change is read.
    for (const wxDateTime& now : {Date(30, 3, 2026, 12), Date(26, 10, 2026, 12)}) {
        SCOPED_TRACE(now.FormatISOCombined().utf8_str().data());
        LoggerFiles files(7);
        std::string days = "#\nDatum;Uhrzeit;Etag\n";
        for (int back = 0; back <= 5; ++back)
            days += std::string((now - wxDateSpan::Days(back)).Format(wxS("%d.%m.%y;00:00;1000\n")).utf8_str());
        Serve("days.csv", days);
        for (int back = 0; back <= 3; ++back) {
            const wxDateTime day = now - wxDateSpan::Days(back);
            std::string text = "#\nDatum;Uhrzeit;Status1;Pac1\n";
            // A reading every 5 minutes of the full day, with a power equal to the minute of the
            // day.
            for (int minute = 0; minute < 24 * 60; minute += 5)
                text += std::string(day.Format(wxS("%d.%m.%y;")).utf8_str()) +
                        std::string(wxString::Format(wxS("%02d:%02d;0;%d\n"), minute / 60, minute % 60,
                                                     minute).utf8_str());
            Serve(std::string(day.Format(wxS("min%y%m%d.csv")).utf8_str()), text);
        }
        ExpectSameAsTheFormerImport(settings_, model_, now);
    }
}

} // namespace
