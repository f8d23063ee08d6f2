#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utime.h>
#include <vector>
#include <memory>
#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/evtloop.h>
#include <wx/ffile.h>
#include <wx/filename.h>

#include "HalfCopiedWorkbook.h"
#include "ProgramTempDir.h"
#include "RecordingReporter.h"
#include "excel/WorkbookTables.h"
#include "TestEnvironment.h"
#include "net/CurlHttpFetcher.h"
#include "yield/ImportData.h"
#include "yield/SdcImport.h"
#include "yield/Settings.h"
#include "yield/YieldModel.h"

namespace {

// --- workbooks written by xlwt ---------------------------------------------

// One cell of a workbook description (JSON).
std::string Date(const std::string& when) { return "{\"date\":\"" + when + "\"}"; }
// A formula whose stored result is the error #DIV/0!.
const std::string DivisionError = "{\"error\":7}";
std::string Text(const std::string& text) { return "\"" + text + "\""; }
std::string Num(double x)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.17g", x);
    return buffer;
}
const std::string Empty = "null";

using Row = std::vector<std::string>;
struct Sheet {
    std::string name;
    std::vector<Row> rows;
};

std::string Json(const std::vector<Sheet>& sheets)
{
    std::string out = "{\"sheets\":[";
    for (size_t s = 0; s < sheets.size(); ++s) {
        out += (s ? "," : "") + std::string("{\"name\":") + Text(sheets[s].name) + ",\"rows\":[";
        for (size_t r = 0; r < sheets[s].rows.size(); ++r) {
            out += r ? ",[" : "[";
            for (size_t c = 0; c < sheets[s].rows[r].size(); ++c)
                out += (c ? "," : "") + sheets[s].rows[r][c];
            out += "]";
        }
        out += "]}";
    }
    return out + "]}";
}

// A day-yield sheet: two title rows, then (date, kWh) rows.
Sheet DaySheet(const std::vector<std::pair<std::string, std::string>>& days)
{
    Sheet sheet{"Tageswerte", {{Text("Sunny Data Control")}, {Text("Datum"), Text("E-Tag")}}};
    for (const auto& [day, value] : days)
        sheet.rows.push_back({day.empty() ? Empty : Date(day + " 00:00"), value});
    return sheet;
}

// A power sheet: title, column names, units, then readings of column Pac.
Sheet PowerSheet(const std::string& name, const std::string& unit,
                 const std::vector<std::pair<std::string, double>>& readings,
                 const std::string& powerName = "Pac")
{
    Sheet sheet{name,
                {{Text("Leistung")},
                 {Text("Datum/Uhrzeit"), Text("E-Total"), Text(powerName)},
                 {Empty, Text("kWh"), Text(unit)}}};
    for (const auto& [when, value] : readings)
        sheet.rows.push_back({Date(when), Num(1000), Num(value)});
    return sheet;
}

// The waits of an import, counted instead of waited; each may run a step
// first (the export tool finishing its file). Wait says no once the allowed
// number of waits is used.
class CountedRetry final : public LoadRetry {
public:
    bool Wait() override
    {
        if (waits >= allowed)
            return false;
        ++waits;
        if (onWait)
            onWait(waits);
        return true;
    }
    int allowed = 3;
    int waits = 0;
    std::function<void(int)> onWait;
};

class SdcImport : public testing::Test {
public:
    void SetUp() override
    {
        dir = wxString::FromUTF8(NewTempFolder("sdc"));
        settings.InputDir = dir;
        settings.Inbetriebnahme = wxDateTime(1, wxDateTime::May, 2007);
        retry.waits = 0;
        retry.onWait = nullptr;
        now = wxDateTime(3, wxDateTime::Jun, 2007, 12, 0);
    }
    void TearDown() override { wxFileName::Rmdir(dir, wxPATH_RMDIR_RECURSIVE); }

    void Write(const wxString& name, const std::vector<Sheet>& sheets)
    {
        const std::string command = std::string("/usr/bin/python3 '") + HELIOVANE_SOURCE_DIR +
                                    "/tests/yield/SdcImportWorkbook.py' '" +
                                    std::string(Path(name).utf8_str()) + "'";
        FILE* pipe = popen(command.c_str(), "w");
        ASSERT_NE(pipe, nullptr);
        const std::string json = Json(sheets);
        fwrite(json.data(), 1, json.size(), pipe);
        ASSERT_EQ(pclose(pipe), 0) << json;
    }
    void WriteText(const wxString& name, const char* text)
    {
        wxFFile file(Path(name), wxS("wb"));
        file.Write(text, strlen(text));
    }
    wxString Path(const wxString& name) const { return dir + wxS("/") + name; }

    // Whether the import took (complete or not); result holds which.
    bool Import()
    {
        result = ImportSdcWorkbooks(settings, model, now, reporter, retry);
        return result != ImportResult::Failed;
    }
    double Day(int day, wxDateTime::Month month, int year = 2007)
    {
        const int i = DayIndex(wxDateTime(day, month, year), settings.Inbetriebnahme);
        return model.dayYields.at(static_cast<size_t>(i));
    }
    // The files the import read, in order, from its log.
    std::vector<wxString> FilesRead() const
    {
        std::vector<wxString> names;
        const wxString marker = wxS("Datei einlesen: ");
        for (wxString rest = reporter.log; rest.Contains(marker);) {
            rest = rest.Mid(rest.Find(marker) + marker.length());
            names.push_back(rest.BeforeFirst('\n'));
        }
        return names;
    }

    wxString dir;
    Settings settings;
    YieldModel model;
    wxDateTime now;
    RecordingReporter reporter;
    CountedRetry retry;
    ImportResult result = ImportResult::Failed;
};

// --- day yields -------------------------------------------------------------

TEST_F(SdcImport, DayFilesAreReadInNameOrderAndLaterFilesWin)
{
    settings.Korr = 5;
    Write(wxS("SDT_06.xls"), {DaySheet({{"2007-05-01", "7"}, {"2007-05-02", "10"}, {"2007-05-03", "4"}})});
    Write(wxS("SDT_07.xls"), {DaySheet({{"2007-05-03", "6"}, {"2007-06-04", "9"}, {"", "1"}})});
    Write(wxS("SDT_ma.xls"), {DaySheet({{"2007-05-03", "8.25"}})});
    // A name in other letters is a workbook too, read in the byte order of
    // the names as they stand; other names are not.
    Write(wxS("SDT_05.XLS"), {DaySheet({{"2007-05-20", "2"}})});
    Write(wxS("SDT_100.xls"), {DaySheet({{"2007-05-21", "2"}})});
    Write(wxS("sdt_04.xls"), {DaySheet({{"2007-05-22", "2"}})});
    Write(wxS("Sdt_03.Xls"), {DaySheet({{"2007-05-23", "2"}})});

    ASSERT_TRUE(Import());
    EXPECT_EQ(FilesRead(), (std::vector<wxString>{wxS("SDT_05.XLS"), wxS("SDT_06.xls"), wxS("SDT_07.xls"),
                                                   wxS("SDT_ma.xls"), wxS("Sdt_03.Xls"), wxS("sdt_04.xls")}));
    EXPECT_EQ(model.dayYields.size(), 34u);
    EXPECT_EQ(Day(1, wxDateTime::May), 0) << "the start day itself is never written";
    EXPECT_DOUBLE_EQ(Day(2, wxDateTime::May), 10.5);
    EXPECT_DOUBLE_EQ(Day(3, wxDateTime::May), 8.25 * 1.05);
    EXPECT_DOUBLE_EQ(Day(20, wxDateTime::May), 2 * 1.05);
    EXPECT_EQ(Day(21, wxDateTime::May), 0);
    EXPECT_DOUBLE_EQ(Day(22, wxDateTime::May), 2 * 1.05);
    EXPECT_DOUBLE_EQ(Day(23, wxDateTime::May), 2 * 1.05);
    EXPECT_EQ(reporter.status, wxS("sdt_04.xls Einlesen fertig"));
    EXPECT_TRUE(reporter.boxes.empty());
}

// A total row at the end is not a date: it is logged and changes no day.
TEST_F(SdcImport, TotalRowIsLoggedAndIgnored)
{
    Sheet sheet = DaySheet({{"2007-05-30", "12"}, {"2007-05-31", "14.5"}});
    sheet.rows.push_back({Text("Summe"), Num(26.5)});
    Write(wxS("SDT_05.xls"), {sheet});

    ASSERT_TRUE(Import());
    EXPECT_DOUBLE_EQ(Day(31, wxDateTime::May), 14.5);
    EXPECT_EQ(reporter.log, wxS("Datei einlesen: SDT_05.xls\nFehler im Datumsformat in der Datei (Summe\n"));
}

// Cases in which the import stops or a file is passed over.
TEST_F(SdcImport, DayFileFailures)
{
    const ImportResult failed = ImportResult::Failed;
    struct Case {
        const char* what;
        std::function<void(SdcImport&)> prepare;
        ImportResult result;
        wxString log;        // must appear in the log
        const char* box;     // message box text, or null
    };
    const std::vector<Case> cases = {
        {"input directory missing",
         [](SdcImport& t) { t.settings.InputDir = t.dir + wxS("/gone"); }, failed, wxString(),
         "Eingabeverzeichnis nicht vorhanden"},
        {"no day-yield workbook at all", [](SdcImport&) {}, failed, wxS("Keine SDT-Datei eingelesen.\n"),
         nullptr},
        {"only a damaged day-yield workbook",
         [](SdcImport& t) { t.WriteText(wxS("SDT_06.xls"), "not a workbook"); }, failed,
         wxS("Probelme mit der Datei SDT_06.xls\nGrund: Can't read Excel file header\nKeine SDT-Datei eingelesen.\n"), nullptr},
        // The earlier import's values are of other dates: none to keep.
        {"a damaged workbook beside a good one",
         [](SdcImport& t) {
             t.WriteText(wxS("SDT_07.xls"), "not a workbook");
             t.Write(wxS("SDT_ma.xls"), {DaySheet({{"2007-05-02", "3"}})});
         },
         ImportResult::Gaps,
         wxS("Probelme mit der Datei SDT_07.xls\nGrund: Can't read Excel file header\nDatei einlesen: SDT_ma.xls\n"), nullptr},
        // Gone between the listing and the read (a link to nothing stands in):
        // no time of its last change to tell, and no toolkit error about it.
        {"a day workbook gone before it was read",
         [](SdcImport& t) {
             ASSERT_EQ(symlink((t.dir + wxS("/gone.xls")).fn_str(), t.Path(wxS("SDT_07.xls")).fn_str()), 0);
             t.Write(wxS("SDT_ma.xls"), {DaySheet({{"2007-05-02", "3"}})});
         },
         ImportResult::Gaps, wxS("SDT_07.xlsDatei nicht da\nDatei einlesen: SDT_ma.xls\n"), nullptr},
        {"two worksheets stop the import",
         [](SdcImport& t) {
             t.Write(wxS("SDT_06.xls"), {DaySheet({{"2007-05-02", "3"}}), Sheet{"Blatt2", {{Text("x")}}}});
             t.Write(wxS("SDT_07.xls"), {DaySheet({{"2007-05-02", "3"}})});
         },
         failed,
         U8("Datei einlesen: SDT_06.xls\nBisher ist nur das Einlesen von SDT-Dateien mit nur einem "
            "Excel-Arbeitsblatt unterstützt\n"),
         nullptr},
        {"a sheet that ends before its first day row",
         [](SdcImport& t) { t.Write(wxS("SDT_06.xls"), {Sheet{"x", {{Text("Titel")}, {Text("Datum")}}}}); },
         ImportResult::Complete, U8("Die Datei SDT_06.xls enthält keine Tageswerte.\n"), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        reporter.Clear();
        c.prepare(*this);
        // What an earlier import left: a failed one must not take it away.
        model = YieldModel();
        model.dayYields.assign(5, 7.0);
        model.topDay[4] = wxDateTime(2, wxDateTime::May, 2007);
        TestLog().text.clear();
        Import();
        EXPECT_EQ(TestLog().text, wxString()) << "no toolkit box";
        EXPECT_EQ(result, c.result);
        EXPECT_TRUE(reporter.log.Contains(c.log)) << reporter.log;
        EXPECT_FALSE(reporter.log.Contains(wxS("SDT_07.xls")) && c.result == failed);
        ASSERT_EQ(reporter.boxes.size(), c.box ? 1u : 0u);
        if (c.box) {
            EXPECT_EQ(reporter.boxes[0].text, U8(c.box));
            EXPECT_EQ(reporter.boxes[0].caption, wxS("Message"));
        }
        if (c.result == failed) {
            EXPECT_FALSE(reporter.status.EndsWith(wxS("Einlesen fertig")));
            EXPECT_EQ(model.dayYields, DoubleArray(5, 7.0)) << "left as it was";
            EXPECT_EQ(model.topDay[4], wxDateTime(2, wxDateTime::May, 2007));
        }
    }
}

// --- a workbook caught while the export tool writes it ------------------------

size_t CountOf(const wxString& text, const wxString& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != wxString::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// The next state of the export tool's files after a first import; each test
// case catches some of them half written.
class SdcMidWrite : public SdcImport {
protected:
    void SetUp() override
    {
        SdcImport::SetUp();
        settings.Daily = true;
        Write(wxS("SDT_06.xls"), {DaySheet({{"2007-05-02", "3"}})});
        Write(wxS("SDT_07.xls"), {DaySheet({{"2007-06-02", "11"}})});
        Write(wxS("SDM_0706.xls"), {PowerSheet("Tabelle", "W", TodaysReadings(3))});
    }

    static std::vector<std::pair<std::string, double>> TodaysReadings(int count)
    {
        std::vector<std::pair<std::string, double>> readings;
        for (int i = 0; i < count; ++i)
            readings.push_back({"2007-06-03 10:" + std::string(i < 2 ? "0" : "") + std::to_string(5 * i),
                                1200.0 + 600 * i});
        return readings;
    }

    std::string Bytes(const wxString& name)
    {
        std::string bytes;
        wxFFile file(Path(name), wxS("rb"));
        wxFileOffset size = file.Length();
        bytes.resize(static_cast<size_t>(size));
        file.Read(&bytes[0], bytes.size());
        return bytes;
    }
    void Put(const wxString& name, const std::string& bytes)
    {
        wxFFile file(Path(name), wxS("wb"));
        file.Write(bytes.data(), bytes.size());
    }
};

// A workbook that does not load is tried again while the retry waits; one
// that settles meanwhile is read whole. One that never does leaves its days
// and readings as the import before had them, and the import is incomplete;
// where the import before had none (the first of a program run), they are
// without values, and the log names them. The waits are one allowance for
// the whole import.
TEST_F(SdcMidWrite, AWorkbookIsTriedAgainThenKeepsItsDays)
{
    struct Case {
        const char* what;
        bool cutDay, cutPower;
        int settlesAt;           // the wait after which the cut files are whole; 0: never
        bool fresh;              // no import before this one
        int startShift;          // days the start date moves before the second import
        ImportResult result;
        double june2, may2, today;
        int waits;
        bool zeroed = false;     // cut as a copy caught early: the sheet's bytes still zero
        const char* without = nullptr;   // Gaps: the log line that says what has no values
    };
    const ImportResult complete = ImportResult::Complete, incomplete = ImportResult::Incomplete,
                       gaps = ImportResult::Gaps;
    const double oldToday = 0.3, newToday = 0.525;
    const Case cases[] = {
        {"the day file settles", true, false, 2, false, 0, complete, 22, 4, newToday, 2},
        {"the day file never settles", true, false, 0, false, 0, incomplete, 11, 4, newToday, 3},
        {"the power file settles", false, true, 1, false, 0, complete, 22, 4, newToday, 1},
        {"the power file never settles", false, true, 0, false, 0, incomplete, 22, 4, oldToday, 3},
        {"neither settles", true, true, 0, false, 0, incomplete, 11, 4, oldToday, 3},
        // The days before the former start date had no values before.
        {"the start date moved", true, false, 0, false, -3, gaps, 11, 4, newToday, 3, false,
         "Nicht jede Datei konnte gelesen werden, und kein früheres Einlesen gab Werte für die Tage "
         "29.04.2007 bis 30.04.2007: sie bleiben ohne Werte.\n"},
        {"nothing to keep from", true, false, 0, true, 0, gaps, 0, 4, newToday, 3, false,
         "Nicht jede Datei konnte gelesen werden, und kein früheres Einlesen gab Werte für die Tage "
         "03.05.2007 bis 02.06.2007: sie bleiben ohne Werte.\n"},
        {"no readings to keep from", false, true, 0, true, 0, gaps, 22, 4, 0, 3, false,
         "Nicht jede Datei konnte gelesen werden, und kein früheres Einlesen gab Leistungswerte für die "
         "Monate von SDM_0706.xls: sie fehlen.\n"},
        {"the day file's sheet never arrives", true, false, 0, false, 0, incomplete, 11, 4, newToday, 3, true},
        {"the power file's sheet never arrives", false, true, 0, false, 0, incomplete, 22, 4, oldToday, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        model = YieldModel();
        if (!c.fresh) {
            ASSERT_TRUE(Import()) << reporter.log;
            ASSERT_EQ(result, ImportResult::Complete);
            ASSERT_NEAR(model.todayYield, oldToday, 1e-12);
        }
        Write(wxS("SDT_06.xls"), {DaySheet({{"2007-05-02", "4"}})});
        Write(wxS("SDT_07.xls"), {DaySheet({{"2007-06-02", "22"}})});
        Write(wxS("SDM_0706.xls"), {PowerSheet("Tabelle", "W", TodaysReadings(4))});
        std::vector<std::pair<wxString, std::string>> whole;
        for (const wxString name : {wxS("SDT_07.xls"), wxS("SDM_0706.xls")}) {
            if (name.StartsWith(wxS("SDT")) ? !c.cutDay : !c.cutPower)
                continue;
            whole.push_back({name, Bytes(name)});
            std::string cut = whole.back().second;
            if (c.zeroed)
                ASSERT_TRUE(ZeroWorksheets(cut));
            else
                cut.resize(cut.size() / 2);
            Put(name, cut);
        }
        retry.onWait = [&](int wait) {
            if (wait == c.settlesAt)
                for (const auto& [name, bytes] : whole)
                    Put(name, bytes);
        };
        settings.Inbetriebnahme += wxDateSpan::Days(c.startShift);
        reporter.Clear();

        ASSERT_TRUE(Import()) << reporter.log;
        EXPECT_EQ(result, c.result) << reporter.log;
        EXPECT_EQ(retry.waits, c.waits);
        EXPECT_EQ(Day(2, wxDateTime::Jun), c.june2);
        EXPECT_EQ(Day(2, wxDateTime::May), c.may2);
        EXPECT_NEAR(model.todayYield, c.today, 1e-12);
        EXPECT_NEAR(Day(3, wxDateTime::Jun), c.today, 1e-12);
        EXPECT_EQ(model.totalPoints.size(), c.today == oldToday ? 3u : c.today == 0 ? 0u : 4u);
        EXPECT_EQ(reporter.status, wxS("SDT_07.xls Einlesen fertig"));
        const bool notRead = c.result != complete;
        EXPECT_EQ(reporter.log.Contains(U8("Nicht jede Datei konnte gelesen werden: ihre Tage behalten "
                                           "die Werte des letzten Einlesens.\n")),
                  c.result == incomplete)
            << reporter.log;
        EXPECT_EQ(reporter.log.Contains(wxS("Probelme mit der Datei SDT_07.xls\n")), notRead && c.cutDay);
        EXPECT_EQ(reporter.log.Contains(U8("Probelme beim Öffnen der Datei SDM_0706.xls\n")),
                  notRead && c.cutPower);
        if (c.without) {
            EXPECT_TRUE(reporter.log.EndsWith(U8(c.without))) << reporter.log;
        }
        EXPECT_EQ(model.daysWithoutValues.empty(), c.result != gaps || c.cutPower);
        for (const wxString name : {wxS("SDT_06.xls"), wxS("SDT_07.xls"), wxS("SDM_0706.xls")})
            EXPECT_EQ(CountOf(reporter.log, wxS("Datei einlesen: ") + name + wxS("\n")), 1u)
                << "each file once in the log, however often it was tried: " << name;
    }
}

// Days without values stay so while their workbook cannot be read: the
// next import does not take the first one's zeros for values. Once it is
// read, the import is complete again.
TEST_F(SdcMidWrite, DaysWithoutValuesStaySoUntilTheirWorkbookIsRead)
{
    model = YieldModel();
    const std::string whole = Bytes(wxS("SDT_07.xls"));
    Put(wxS("SDT_07.xls"), whole.substr(0, whole.size() / 2));
    retry.allowed = 0;
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        reporter.Clear();
        ASSERT_TRUE(Import()) << reporter.log;
        EXPECT_EQ(result, ImportResult::Gaps);
        EXPECT_EQ(Day(2, wxDateTime::Jun), 0);
        EXPECT_TRUE(reporter.log.Contains(wxS("03.05.2007 bis 02.06.2007"))) << reporter.log;
    }
    Put(wxS("SDT_07.xls"), whole);
    ASSERT_TRUE(Import()) << reporter.log;
    EXPECT_EQ(result, ImportResult::Complete);
    EXPECT_EQ(Day(2, wxDateTime::Jun), 11);
    EXPECT_TRUE(model.daysWithoutValues.empty());
}

// A workbook that cannot be read may hold only the days of its own span:
// SDT_YY those of year YY, SDM_YYMM those of its month, none before the
// start date or after today. Its time of change ends the span a day later
// where it lies within it; an earlier one (a wrong clock, a copy) tells
// nothing. Only days it may hold and nothing else gave are named, and only
// then is the import's result Gaps, which holds the upload back. A later
// run of the same situation (the timer's) says the same as the first.
TEST_F(SdcImport, OnlyDaysAWorkbookThatCannotBeReadMayHoldAreWithoutValues)
{
    settings.Inbetriebnahme = wxDateTime(1, wxDateTime::Jan, 2025);
    now = wxDateTime(10, wxDateTime::Mar, 2027, 12, 0);
    // Every day of 2025 and 2026; 2027 up to 07.03.
    const auto rows = [](wxDateTime day, const wxDateTime& last) {
        std::vector<std::pair<std::string, std::string>> days;
        for (; !day.IsLaterThan(last); day += wxDateSpan::Day())
            days.push_back({std::string(day.FormatISODate().utf8_str()), "5"});
        return days;
    };
    Write(wxS("SDT_25.xls"), {DaySheet(rows(wxDateTime(1, wxDateTime::Jan, 2025), wxDateTime(31, wxDateTime::Dec, 2025)))});
    Write(wxS("SDT_26.xls"), {DaySheet(rows(wxDateTime(1, wxDateTime::Jan, 2026), wxDateTime(31, wxDateTime::Dec, 2026)))});
    Write(wxS("SDT_27.xls"), {DaySheet(rows(wxDateTime(1, wxDateTime::Jan, 2027), wxDateTime(7, wxDateTime::Mar, 2027)))});
    retry.allowed = 0;
    const wxString noEarlier = U8("Nicht jede Datei konnte gelesen werden, und kein früheres Einlesen gab ");
    const struct {
        const char* what;
        const char* name;       // the workbook that cannot be read (SDM_: in daily mode)
        wxDateTime changed;     // its last change
        const char* without;    // what the log names as without values; null: nothing (the upload goes)
    } cases[] = {
        {"an old one", "SDT_25.xls", wxDateTime(1, wxDateTime::Jan, 2026, 6, 0),
         "Werte für die Tage 02.01.2025 bis 31.12.2025: sie bleiben ohne Werte.\n"},
        {"an old one changed by a clock ahead", "SDT_25.xls", wxDateTime(1, wxDateTime::Jan, 2030),
         "Werte für die Tage 02.01.2025 bis 31.12.2025: sie bleiben ohne Werte.\n"},
        {"this year's, caught while written after midnight", "SDT_27.xls", wxDateTime(10, wxDateTime::Mar, 2027, 0, 5),
         "Werte für die Tage 01.01.2027 bis 10.03.2027: sie bleiben ohne Werte.\n"},
        {"this year's, broken since the export last wrote it", "SDT_27.xls",
         wxDateTime(7, wxDateTime::Mar, 2027, 18, 0), "Werte für die Tage 01.01.2027 bis 08.03.2027: sie bleiben ohne Werte.\n"},
        {"this year's, changed before its year began", "SDT_27.xls", wxDateTime(30, wxDateTime::Dec, 2026, 10, 0),
         "Werte für die Tage 01.01.2027 bis 10.03.2027: sie bleiben ohne Werte.\n"},
        {"a stray copy of a year before the start, changed today", "SDT_24.xls",
         wxDateTime(10, wxDateTime::Mar, 2027, 8, 0), nullptr},
        {"a hand-made one whose days the others give", "SDT_ma.xls", wxDateTime(1, wxDateTime::Jun, 2026), nullptr},
        {"this month's power workbook, changed before its month", "SDM_2703.xls",
         wxDateTime(27, wxDateTime::Feb, 2027, 10, 0),
         "Leistungswerte für die Monate von SDM_2703.xls: sie fehlen.\n"},
        {"a power workbook of a month before the start", "SDM_2412.xls", wxDateTime(10, wxDateTime::Mar, 2027, 8, 0),
         nullptr},
        {"a power workbook of a month to come", "SDM_2704.xls", wxDateTime(10, wxDateTime::Mar, 2027, 8, 0), nullptr},
        {"an old one in small letters, changed today", "sdt_25.xls", wxDateTime(10, wxDateTime::Mar, 2027, 8, 0),
         nullptr},
        {"a power workbook of a month to come in other letters", "Sdm_2704.XLS",
         wxDateTime(10, wxDateTime::Mar, 2027, 8, 0), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const wxString name = wxString::FromUTF8(c.name);
        settings.Daily = name.Upper().StartsWith(wxS("SDM_"));
        wxString whole = Path(name) + wxS(".whole");
        if (wxFileName::FileExists(Path(name))) {
            ASSERT_TRUE(wxRenameFile(Path(name), whole));
        }
        WriteText(name, "not a workbook");
        utimbuf times{};
        times.actime = times.modtime = c.changed.GetTicks();
        ASSERT_EQ(utime(Path(name).fn_str(), &times), 0);
        model = YieldModel();
        std::vector<long long> firstWithout;
        for (const char* run : {"first run", "timer run"}) {
            SCOPED_TRACE(run);
            reporter.Clear();
            ASSERT_TRUE(Import()) << reporter.log;
            if (c.without) {
                EXPECT_EQ(result, ImportResult::Gaps);
                EXPECT_TRUE(reporter.log.EndsWith(noEarlier + U8(c.without))) << reporter.log;
            } else {
                EXPECT_EQ(result, ImportResult::Incomplete);
                EXPECT_TRUE(reporter.log.EndsWith(U8("Nicht jede Datei konnte gelesen werden, doch kein Tag bleibt "
                                                     "deshalb ohne Wert.\n")))
                    << reporter.log;
                EXPECT_TRUE(model.daysWithoutValues.empty());
            }
            if (firstWithout.empty())
                firstWithout = model.daysWithoutValues;
            EXPECT_EQ(model.daysWithoutValues, firstWithout);
            EXPECT_EQ(Day(7, wxDateTime::Mar, 2027), name == wxS("SDT_27.xls") ? 0 : 5);
            EXPECT_EQ(Day(10, wxDateTime::Mar, 2027), 0);
        }

        wxRemoveFile(Path(name));
        if (wxFileName::FileExists(whole)) {
            ASSERT_TRUE(wxRenameFile(whole, Path(name)));
        }
    }
}

// The program's waits: a fixed number of pauses for one import, during which
// what is queued for the event loop is handled.
TEST(PausingLoadRetry, WaitsItsCountAndLetsEventsThrough)
{
    // A program on the toolkit's base library: its application is a console one.
    wxAppConsole* app = wxAppConsole::GetInstance();
    ASSERT_TRUE(app);
    std::unique_ptr<wxEventLoopBase> loop(app->GetTraits()->CreateEventLoop());
    ASSERT_TRUE(loop);
    wxEventLoopActivator active(loop.get());
    int handled = 0;
    PausingLoadRetry retry(2, std::chrono::milliseconds(1));
    app->CallAfter([&] { ++handled; });
    EXPECT_TRUE(retry.Wait());
    EXPECT_EQ(handled, 1) << "the queued call ran during the wait";
    EXPECT_TRUE(retry.Wait());
    EXPECT_FALSE(retry.Wait());
    EXPECT_FALSE(retry.Wait());
}

// A cell that holds nan or inf is no value: the day keeps what an earlier
// file gave it.
TEST_F(SdcImport, NonFiniteDayValuesAreSkipped)
{
    Write(wxS("SDT_06.xls"), {DaySheet({{"2007-05-02", "3"}, {"2007-05-03", "4"}, {"2007-05-04", "5"},
                                        {"2007-05-05", "6"}})});
    Write(wxS("SDT_07.xls"), {DaySheet({{"2007-05-02", Text("inf")}, {"2007-05-03", Text("nan")},
                                        {"2007-05-04", Text("-Infinity")}, {"2007-05-05", Text("1e999")},
                                        {"2007-05-06", Text("2,5")}})});
    ASSERT_TRUE(Import()) << reporter.log;
    EXPECT_EQ(Day(2, wxDateTime::May), 3);
    EXPECT_EQ(Day(3, wxDateTime::May), 4);
    EXPECT_EQ(Day(4, wxDateTime::May), 5);
    EXPECT_EQ(Day(5, wxDateTime::May), 6);
    EXPECT_EQ(Day(6, wxDateTime::May), 2.5);
}

// Named pipes with workbook names must not hang the import (opening one
// waits for a writer): they are passed over like files that cannot be read.
// Should the import block after all, a watchdog opens the pipes for writing
// after a generous time, so the test fails instead of hanging.
TEST_F(SdcImport, NamedPipesAreNotOpened)
{
    settings.Daily = true;
    Write(wxS("SDT_07.xls"), {DaySheet({{"2007-06-02", "11"}})});
    Write(wxS("SDM_0706.xls"), {PowerSheet("Tabelle", "W", {{"2007-06-02 12:00", 1500}})});
    const std::vector<wxString> pipes = {wxS("SDT_06.xls"), wxS("SDM_0705.xls")};
    for (const wxString& name : pipes)
        ASSERT_EQ(mkfifo(Path(name).fn_str(), 0600), 0);

    std::mutex mutex;
    std::condition_variable finished;
    bool done = false, fired = false;
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> lock(mutex);
        if (finished.wait_for(lock, std::chrono::seconds(120), [&] { return done; }))
            return;
        fired = true;
        for (int round = 0; round < 600 && !done; ++round) {
            for (const wxString& name : pipes) {
                const int fd = open(Path(name).fn_str(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0)
                    close(fd);
            }
            finished.wait_for(lock, std::chrono::milliseconds(100), [&] { return done; });
        }
    });
    const bool imported = Import();
    {
        std::lock_guard<std::mutex> lock(mutex);
        done = true;
    }
    finished.notify_one();
    watchdog.join();

    EXPECT_FALSE(fired) << "the import waited on a pipe";
    EXPECT_TRUE(imported) << reporter.log;
    EXPECT_TRUE(reporter.log.Contains(wxS("SDT_06.xlsDatei nicht da\n"))) << reporter.log;
    EXPECT_TRUE(reporter.log.Contains(U8("Probelme beim Öffnen der Datei SDM_0705.xls\n"))) << reporter.log;
    EXPECT_EQ(Day(2, wxDateTime::Jun), 11);
    ASSERT_EQ(model.totalPoints.size(), 1u);
    EXPECT_DOUBLE_EQ(model.totalPoints[0].value, 1.5);
}

// --- power readings ---------------------------------------------------------

class SdcPowerImport : public SdcImport {
protected:
    void SetUp() override
    {
        SdcImport::SetUp();
        settings.Daily = true;
        Write(wxS("SDT_07.xls"), {DaySheet({{"2007-06-02", "11"}, {"2007-06-03", "99"}})});
    }
};

TEST_F(SdcPowerImport, PowerColumnUnitsAndTodaysYield)
{
    struct Case {
        const char* unit;
        double reading;       // as the workbook holds it
        double korr;
        double expectedKw;
    };
    for (const Case& c : {Case{"W", 1500, 0, 1.5}, Case{"kW", 1.5, 0, 1.5}, Case{"W", 2000, 10, 2.2}}) {
        SCOPED_TRACE(c.unit);
        settings.Korr = c.korr;
        Write(wxS("SDM_0706.xls"),
              {PowerSheet("Tabelle", c.unit, {{"2007-06-02 12:00", c.reading}, {"2007-04-30 12:00", 7}})});
        reporter.Clear();
        ASSERT_TRUE(Import());
        ASSERT_EQ(model.totalPoints.size(), 1u) << "a reading before the start date is dropped";
        EXPECT_DOUBLE_EQ(model.totalPoints[0].value, c.expectedKw);
        EXPECT_EQ(model.totalPoints[0].when, wxDateTime(2, wxDateTime::Jun, 2007, 12, 0));
        // No reading of today: today's yield is 0 and replaces the day file's 99.
        EXPECT_EQ(model.todayYield, 0);
        EXPECT_EQ(Day(3, wxDateTime::Jun), 0);
        EXPECT_EQ(Day(2, wxDateTime::Jun), 11 * (1 + c.korr / 100));
        EXPECT_TRUE(reporter.log.Contains(wxS("Monatliche Leistungen werden eingelesen\nDatei einlesen: SDM_0706.xls\n")));
    }
}

// A power cell that holds nan or inf is no reading.
TEST_F(SdcPowerImport, NonFiniteReadingsAreSkipped)
{
    Sheet sheet = PowerSheet("Tabelle", "W", {{"2007-06-02 12:00", 1500}});
    for (const char* text : {"inf", "NaN", "-infinity", "1e999"})
        sheet.rows.push_back({Date("2007-06-02 12:05"), Num(1000), Text(text)});
    Write(wxS("SDM_0706.xls"), {sheet});
    ASSERT_TRUE(Import()) << reporter.log;
    ASSERT_EQ(model.totalPoints.size(), 1u);
    EXPECT_DOUBLE_EQ(model.totalPoints[0].value, 1.5);
}

// A value whose text is not a number (a formula's error result, which the
// reader gives as "ERROR", or a dash) is no value, as an empty cell is: the
// day keeps what an earlier file gave it, and no reading of 0 kW is made.
TEST_F(SdcPowerImport, ValuesThatAreNoNumbersAreSkipped)
{
    Write(wxS("SDT_06.xls"), {DaySheet({{"2007-06-01", "3"}, {"2007-06-02", "4"}})});
    Write(wxS("SDT_07.xls"), {DaySheet({{"2007-06-01", DivisionError}, {"2007-06-02", Text("-")}})});
    Sheet power = PowerSheet("Tabelle", "W", {{"2007-06-03 10:00", 1200}});
    power.rows.push_back({Date("2007-06-03 10:05"), Num(1000), DivisionError});
    power.rows.push_back({Date("2007-06-03 10:10"), Num(1000), Text("n/a")});
    power.rows.push_back({Date("2007-06-03 10:15"), Num(1000), Num(2400)});
    Write(wxS("SDM_0706.xls"), {power});

    WorkbookTables book;
    ASSERT_TRUE(book.Load(std::string(Path(wxS("SDM_0706.xls")).fn_str())));
    ASSERT_EQ(book.sheets[0].rows.at(4).cells.at(2), "ERROR") << "the reader's text of the error result";

    ASSERT_TRUE(Import()) << reporter.log;
    EXPECT_EQ(Day(1, wxDateTime::Jun), 3);
    EXPECT_EQ(Day(2, wxDateTime::Jun), 4);
    ASSERT_EQ(model.totalPoints.size(), 2u);
    EXPECT_DOUBLE_EQ(model.totalPoints[0].value, 1.2);
    EXPECT_DOUBLE_EQ(model.totalPoints[1].value, 2.4);
}

TEST_F(SdcPowerImport, TodaysReadingsGiveTodaysYield)
{
    Write(wxS("SDM_0706.xls"), {PowerSheet("Tabelle", "W",
                                           {{"2007-06-03 10:00", 1200},
                                            {"2007-06-03 10:05", 1800},
                                            {"2007-06-03 10:10", 2400}})});
    ASSERT_TRUE(Import());
    EXPECT_NEAR(model.todayYield, 0.3, 1e-12);
    EXPECT_NEAR(Day(3, wxDateTime::Jun), 0.3, 1e-12);
    EXPECT_EQ(reporter.status, wxS("SDT_07.xls Einlesen fertig"));
}

// Sheets without usable power data are logged and passed over, never read
// past their end.
TEST_F(SdcPowerImport, SheetsWithoutPowerData)
{
    const wxString noData = U8(" enthält keine Leistungsdaten (im angegebenen Arbeitsblatt).\n");
    // "Pac" only in column 0.
    Write(wxS("SDM_0701.xls"), {PowerSheet("a", "W", {{"2007-06-02 12:00", 1}}, "Datum")});
    Write(wxS("SDM_0702.xls"),
          {Sheet{"b", {{Text("x")}, {Text("Pac"), Text("E")}, {Empty, Text("kWh")}, {Date("2007-06-02 12:00"), Num(1)}}}});
    // Only the title and the column names: no unit row, no readings.
    Write(wxS("SDM_0703.xls"), {Sheet{"c", {{Text("x")}, {Text("Datum"), Text("Pac")}}}});
    Write(wxS("SDM_0704.xls"), {PowerSheet("d", "W", {{"2007-06-02 12:00", 1000}})});
    WriteText(wxS("SDM_0705.xls"), "damaged");

    ASSERT_TRUE(Import());
    EXPECT_TRUE(reporter.log.Contains(wxS("Die Datei SDM_0701.xls") + noData)) << reporter.log;
    EXPECT_TRUE(reporter.log.Contains(wxS("Die Datei SDM_0702.xls") + noData));
    EXPECT_TRUE(reporter.log.Contains(wxS("Die Datei SDM_0703.xls") + noData));
    EXPECT_TRUE(reporter.log.Contains(U8("Probelme beim Öffnen der Datei SDM_0705.xls\nGrund: Can't read Excel file header\n")));
    ASSERT_EQ(model.totalPoints.size(), 1u);
    EXPECT_DOUBLE_EQ(model.totalPoints[0].value, 1);
}

TEST_F(SdcPowerImport, SheetChoiceAndInverterSheets)
{
    settings.Sheet = wxS("Summe");
    settings.Expert = true;
    settings.SerienWR.Add(wxS("2000111"));
    settings.SerienWR.Add(wxS("2000222"));
    settings.SerienWR.Add(wxS("2000333"));
    Write(wxS("SDM_0706.xls"),
          {PowerSheet("WR 2000111", "W", {{"2007-06-02 12:00", 500}}),
           PowerSheet("Summe", "W", {{"2007-06-02 12:00", 1100}}),
           PowerSheet("WR 2000222", "W", {{"2007-06-02 12:00", 600}}, "Uac")});
    ASSERT_TRUE(Import());
    ASSERT_EQ(model.totalPoints.size(), 1u);
    EXPECT_DOUBLE_EQ(model.totalPoints[0].value, 1.1);
    ASSERT_EQ(model.inverterPoints.size(), 3u);
    ASSERT_EQ(model.inverterPoints[0].size(), 1u);
    EXPECT_DOUBLE_EQ(model.inverterPoints[0][0].value, 500) << "inverter lists keep the sheet's unit";
    EXPECT_TRUE(model.inverterPoints[1].empty());
    EXPECT_TRUE(model.inverterPoints[2].empty());
    EXPECT_TRUE(reporter.log.Contains(U8("Das Arbeitblatt WR 2000222 enthält keine Leistungsdaten.\n")));
    EXPECT_TRUE(reporter.log.Contains(U8("Die Datei SDM_0706.xls  enthält keine Daten zu 2000333.\n")));

    // No sheet named like the setting: sheet 0.
    settings.Sheet = wxS("Gesamt");
    settings.Expert = false;
    ASSERT_TRUE(Import());
    ASSERT_EQ(model.totalPoints.size(), 1u);
    EXPECT_DOUBLE_EQ(model.totalPoints[0].value, 0.5);
}

// Several sheets and no Sheet setting: one message, no further power file,
// but today's yield is still computed.
TEST_F(SdcPowerImport, SeveralSheetsWithoutSheetSettingStopThePowerFiles)
{
    const std::vector<Sheet> two = {PowerSheet("A", "W", {{"2007-06-03 10:00", 1}}),
                                    PowerSheet("B", "W", {{"2007-06-03 10:00", 1}})};
    Write(wxS("SDM_0704.xls"), {PowerSheet("Tabelle", "W",
                                           {{"2007-06-03 10:00", 1200},
                                            {"2007-06-03 10:05", 1800},
                                            {"2007-06-03 10:10", 2400}})});
    Write(wxS("SDM_0705.xls"), two);
    Write(wxS("SDM_0706.xls"), two);
    ASSERT_TRUE(Import());
    ASSERT_EQ(reporter.boxes.size(), 1u);
    EXPECT_EQ(reporter.boxes[0].text,
              U8("Das ExcelFile SDM_0705.xls enthält mehr als ein Arbeitsblatt. Bitte geben Sie unter den "
                 "Einstellungen einen Teil des gewünschten Arbeitsblattnamen ein."));
    EXPECT_EQ(reporter.boxes[0].caption, wxS("Message"));
    EXPECT_FALSE(reporter.log.Contains(wxS("SDM_0706.xls")));
    EXPECT_NEAR(model.todayYield, 0.3, 1e-12);
}

// The economy filter on 3 June 2007 with seven days kept.
TEST_F(SdcPowerImport, EconomyFilterChoosesTheMonths)
{
    settings.Inbetriebnahme = wxDateTime(1, wxDateTime::Jan, 2005);
    settings.Spar = true;
    settings.Spartage = 7;
    // Names in other letters too; one without digits for its month compares
    // as text with SDM_0705, whatever the case of its SDM_.
    for (const char* name : {"SDM_0706.xls", "SDM_0604.xls", "SDM_0705.xls", "SDM_0605.xls", "SDM_0606.xls",
                             "SDM_0704.xls", "sdm_0506.xls", "Sdm_0707.XLS", "sdm_0503.xls", "sdm_07-6.xls"})
        Write(wxString::FromUTF8(name), {PowerSheet("Tabelle", "W", {{"2007-06-02 12:00", 1000}})});
    struct Case {
        bool top;
        std::vector<wxString> read;
    };
    for (const Case& c : {Case{true, {wxS("SDM_0605.xls"), wxS("SDM_0606.xls"), wxS("SDM_0705.xls"), wxS("SDM_0706.xls"),
                                      wxS("Sdm_0707.XLS"), wxS("sdm_0506.xls")}},
                          Case{false, {wxS("SDM_0705.xls"), wxS("SDM_0706.xls"), wxS("Sdm_0707.XLS")}}}) {
        SCOPED_TRACE(c.top);
        settings.Top = c.top;
        reporter.Clear();
        ASSERT_TRUE(Import());
        std::vector<wxString> power;
        for (const wxString& name : FilesRead())
            if (name.Upper().StartsWith(wxS("SDM_")))
                power.push_back(name);
        EXPECT_EQ(power, c.read);
        EXPECT_EQ(model.totalPoints.size(), c.read.size());
    }
}

// The economy window of the workbook choice never reaches before the start
// date, and the workbooks' two-digit years count from now back: a window
// reaching into the last century still reads this century's months.
TEST_F(SdcPowerImport, EconomyWindowNeverReachesBeforeTheStartDate)
{
    settings.Spar = true;
    for (const char* name : {"SDM_9902.xls", "SDM_9903.xls", "SDM_0412.xls", "SDM_0501.xls", "SDM_0706.xls"})
        Write(wxString::FromUTF8(name), {PowerSheet("Tabelle", "W", {{"2007-06-02 12:00", 1000}})});
    struct Case {
        wxDateTime start;
        int spartage;
        std::vector<wxString> read;
    };
    const Case cases[] = {
        {wxDateTime(1, wxDateTime::Jan, 2005), 100000, {wxS("SDM_0501.xls"), wxS("SDM_0706.xls")}},
        {wxDateTime(1, wxDateTime::Jan, 2005), 2000000000, {wxS("SDM_0501.xls"), wxS("SDM_0706.xls")}},
        {wxDateTime(15, wxDateTime::Mar, 1999), 100000,
         {wxS("SDM_0412.xls"), wxS("SDM_0501.xls"), wxS("SDM_0706.xls"), wxS("SDM_9903.xls")}},
        {wxDateTime(15, wxDateTime::Mar, 1999), 2000,   // from 11.12.2001
         {wxS("SDM_0412.xls"), wxS("SDM_0501.xls"), wxS("SDM_0706.xls")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start.FormatISODate() << ", " << c.spartage);
        settings.Inbetriebnahme = c.start;
        settings.Spartage = c.spartage;
        reporter.Clear();
        ASSERT_TRUE(Import()) << reporter.log;
        std::vector<wxString> power;
        for (const wxString& name : FilesRead())
            if (name.StartsWith(wxS("SDM_")))
                power.push_back(name);
        EXPECT_EQ(power, c.read);
    }
}

// The source switch: workbooks, the data logger, or nothing.
TEST_F(SdcImport, ImportDataFollowsTheSource)
{
    Write(wxS("SDT_07.xls"), {DaySheet({{"2007-06-02", "11"}})});
    CurlHttpFetcher fetcher(2);
    struct Case {
        int quelle;
        bool result;
        const char* logged;
    };
    for (const Case& c : {Case{0, true, "Datei einlesen: SDT_07.xls"},
                          Case{1, false, "days.csv"},
                          Case{2, false, ""}, Case{-1, false, ""}}) {
        SCOPED_TRACE(c.quelle);
        settings.Quelle = c.quelle;
        settings.InputDir = c.quelle == 1 ? wxS("http://127.0.0.1:1") : dir;
        reporter.Clear();
        EXPECT_EQ(ImportData(settings, model, now, reporter, fetcher) != ImportResult::Failed, c.result);
        EXPECT_TRUE(reporter.log.Contains(U8(c.logged))) << reporter.log;
        if (!*c.logged) {
            EXPECT_TRUE(reporter.log.empty());
        }
    }
}

} // namespace
