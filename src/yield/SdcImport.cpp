#include "yield/SdcImport.h"

#include <algorithm>
#include <limits>
#include <thread>
#include <unordered_set>
#include <unistd.h>
#include <wx/dir.h>
#include <wx/filename.h>

#include "excel/WorkbookTables.h"
#include "yield/Encoding.h"
#include "yield/KeepEventsFlowing.h"
#include "yield/RegularFile.h"
#include "yield/Reporter.h"
#include "yield/Settings.h"
#include "yield/TextHelpers.h"
#include "yield/YieldModel.h"

namespace {

const wxString kDayFilePattern = wxS("SDT_??.xls");
const wxString kPowerFilePattern = wxS("SDM_????.xls");
const wxString kDayFilePrefix = wxS("SDT_");
const wxString kPowerFilePrefix = wxS("SDM_");
// Rows 0 and 1 are titles; day values, units and readings start at row 2.
constexpr int kFirstDataRow = 2;

wxString Cell(const SheetTable& sheet, int row, int column)
{
    const SheetRow& r = sheet.rows[static_cast<size_t>(row)];
    if (column < 0 || column >= r.GetCount())
        return wxString();
    return FromCp1252(r.cells[static_cast<size_t>(column)]);
}

wxString SheetName(const SheetTable& sheet)
{
    return FromCp1252(sheet.name);
}

double CorrectionFactor(const Settings& s)
{
    return 1 + s.Korr / 100;
}

// True when the file is a regular file that can be opened and read; its
// content is not needed here. A named pipe would hang the workbook reader.
bool Readable(const wxString& path)
{
    const int fd = OpenRegularFile(path);
    if (fd < 0)
        return false;
    char probe[1];
    const bool read = ::read(fd, probe, sizeof probe) >= 0;
    close(fd);
    return read;
}

std::string NativePath(const wxString& path)
{
    return std::string(path.fn_str());
}

// How long one pause may keep the event loop from running.
constexpr auto kEventSlice = std::chrono::milliseconds(50);

enum class Opened { Loaded, NotThere, Broken };

// Loads the workbook at path into book, once: what "loads" means for the
// import and the backup alike.
Opened LoadOnce(const wxString& path, WorkbookTables& book)
{
    book = WorkbookTables();
    if (!Readable(path))
        return Opened::NotThere;
    return book.Load(NativePath(path)) ? Opened::Loaded : Opened::Broken;
}

// Opens and loads the workbook at path into book, trying again while retry
// waits: a workbook is written a while before it reads as whole.
Opened LoadWorkbook(const wxString& path, WorkbookTables& book, LoadRetry& retry)
{
    for (;;) {
        const Opened opened = LoadOnce(path, book);
        if (opened == Opened::Loaded || !retry.Wait())
            return opened;
    }
}

// After the line that names the file: why the reader could not load it.
// The reason is English text, perhaps with the path as the file system
// gives it.
void LogLoadFailure(const WorkbookTables& book, Reporter& reporter)
{
    const std::string& reason = book.GetLastError();
    if (reason.empty())
        return;
    reporter.Log(wxS("Grund: ") + FromUtf8OrCp1252(reason) + wxS("\n"));
}

// A run of calendar days (DayKey), both ends included.
struct DaySpan {
    long long first = std::numeric_limits<long long>::min();
    long long last = std::numeric_limits<long long>::max();
    bool Holds(long long day) const { return first <= day && day <= last; }
    bool Empty() const { return first > last; }
};

bool AnyHolds(const std::vector<DaySpan>& spans, long long day)
{
    return std::any_of(spans.begin(), spans.end(), [&](const DaySpan& span) { return span.Holds(day); });
}

// A power workbook that could not be read, and the days it may hold.
struct FailedPowerFile {
    wxString name;
    DaySpan days;
};

// What one import has seen beyond the model: the days that its readable
// workbooks gave, and the workbooks that could not be read.
struct Coverage {
    std::vector<bool> daysGiven;   // one per element of dayYields
    // The days each day workbook that could not be read may hold.
    std::vector<DaySpan> dayFilesFailed;
    std::vector<FailedPowerFile> powerFilesFailed;
};

// The year a two-digit year names: the last one up to now's that ends so.
int FullYear(int twoDigits, const wxDateTime& now)
{
    return now.GetYear() - (now.GetYear() % 100 - twoDigits + 100) % 100;
}

// The number that the count characters of name from index from spell in
// decimal digits; false when they are not all digits.
bool DigitsOf(const wxString& name, size_t from, size_t count, int& number)
{
    const wxString digits = name.Mid(from, count);
    unsigned long value = 0;
    if (digits.length() != count ||
        !std::all_of(digits.begin(), digits.end(), [](wxUniChar c) { return c >= '0' && c <= '9'; }) ||
        !digits.ToULong(&value, 10))
        return false;
    number = static_cast<int>(value);
    return true;
}

// The month the power workbook name holds, as year * 12 + month (0 =
// January). False for a name without digits there.
bool PowerFileMonth(const wxString& name, const wxDateTime& now, int& month)
{
    int yymm = 0;
    if (!DigitsOf(name, kPowerFilePrefix.length(), 4, yymm))
        return false;
    month = FullYear(yymm / 100, now) * 12 + yymm % 100 - 1;
    return true;
}

// The days a workbook's name says it holds: the year of SDT_YY, the month
// of SDM_YYMM; any day for another name (a hand-made SDT_ma.xls).
DaySpan DaysOfName(const wxString& name, const wxDateTime& now)
{
    DaySpan span;
    int number = 0;
    if (WorkbookNameMatches(name, kDayFilePattern) && DigitsOf(name, kDayFilePrefix.length(), 2, number)) {
        const int year = FullYear(number, now);
        span.first = DayKey(year, wxDateTime::Jan, 1);
        span.last = DayKey(year, wxDateTime::Dec, 31);
    } else if (WorkbookNameMatches(name, kPowerFilePattern) && PowerFileMonth(name, now, number)) {
        const int year = number / 12;
        const auto month = static_cast<wxDateTime::Month>(number % 12);
        span.first = DayKey(year, month, 1);
        span.last = DayKey(year, month, wxDateTime::GetNumberOfDays(month, year));
    }
    return span;
}

// The days the workbook name at path, which could not be read, may hold:
// those its name tells, from the start date up to today. What it holds was
// written by its last change, so that time ends the span, a day later for
// a clock that is off; but only where it lies within the span: a time
// before it is a wrong clock or a copy's old time, and tells nothing.
DaySpan DaysItMayHold(const wxString& name, const wxString& path, const Settings& s, const wxDateTime& now)
{
    DaySpan span = DaysOfName(name, now);
    span.first = std::max(span.first, DayKey(s.Inbetriebnahme));
    span.last = std::min(span.last, DayKey(now));
    const wxDateTime changed = ModificationTime(path);
    if (changed.IsValid() && DayKey(changed) >= span.first)
        span.last = std::min(span.last, DayKey(changed) + 1);
    return span;
}

// --- day yields ----------------------------------------------------------

enum class DayFile { Failed, Read, SeveralSheets };

void ReadDayRows(const SheetTable& sheet, const Settings& s, const wxDateTime& now,
                 YieldModel& model, Coverage& coverage, Reporter& reporter)
{
    const double factor = CorrectionFactor(s);
    const long long firstDay = DayKey(s.Inbetriebnahme);
    CellDateReader dates;
    for (int row = kFirstDataRow; row < sheet.GetRowCount(); ++row) {
        const wxString first = Cell(sheet, row, 0);
        if (first.empty())
            continue;
        wxDateTime day;
        long long dayKey = 0;
        if (!dates.Read(first, false, day, dayKey)) {
            reporter.Log(wxS("Fehler im Datumsformat in der Datei (") + first + wxS("\n"));
            continue;
        }
        if (!day.IsLaterThan(s.Inbetriebnahme) || day.IsLaterThan(now))
            continue;
        if (sheet.rows[static_cast<size_t>(row)].GetCount() <= 1)
            continue;
        double kwh = 0;
        if (!ParseDecimal(Cell(sheet, row, 1), kwh))
            continue;
        const long long index = dayKey - firstDay;
        if (index >= 0 && index < static_cast<long long>(model.dayYields.size())) {
            model.dayYields[static_cast<size_t>(index)] = kwh * factor;
            coverage.daysGiven[static_cast<size_t>(index)] = true;
        }
    }
}

DayFile ReadDayWorkbook(const wxString& dir, const wxString& name, const Settings& s,
                        const wxDateTime& now, YieldModel& model, Coverage& coverage,
                        LoadRetry& retry, Reporter& reporter)
{
    const wxString path = wxFileName(dir, name).GetFullPath();
    WorkbookTables book;
    const Opened opened = LoadWorkbook(path, book, retry);
    if (opened == Opened::NotThere) {
        reporter.Log(name + wxS("Datei nicht da\n"));
        return DayFile::Failed;
    }
    reporter.Log(wxS("Datei einlesen: ") + name + wxS("\n"));
    if (opened == Opened::Broken) {
        reporter.Log(wxS("Probelme mit der Datei ") + name + wxS("\n"));
        LogLoadFailure(book, reporter);
        return DayFile::Failed;
    }
    if (book.GetCount() != 1) {
        reporter.Log(wxString::FromUTF8("Bisher ist nur das Einlesen von SDT-Dateien mit nur einem "
                                        "Excel-Arbeitsblatt unterstützt\n"));
        return DayFile::SeveralSheets;
    }
    const SheetTable& sheet = book.sheets.front();
    if (sheet.GetRowCount() <= kFirstDataRow)
        reporter.Log(wxString::FromUTF8("Die Datei ") + name + wxString::FromUTF8(" enthält keine Tageswerte.\n"));
    else
        ReadDayRows(sheet, s, now, model, coverage, reporter);
    return DayFile::Read;
}

// --- power readings ------------------------------------------------------

// Index of the first column of row 1 whose name contains "Pac"; -1 when there
// is none, when it is column 0, or when the sheet ends before its unit row.
int FindPowerColumn(const SheetTable& sheet)
{
    if (sheet.GetRowCount() <= kFirstDataRow)
        return -1;
    const SheetRow& names = sheet.rows[1];
    for (int column = 0; column < names.GetCount(); ++column) {
        if (FromCp1252(names.cells[static_cast<size_t>(column)]).Contains(wxS("Pac")))
            return column > 0 ? column : -1;
    }
    return -1;
}

// Appends the readings of column after the start date to out.
void ReadPowerRows(const SheetTable& sheet, int column, double divisor, const Settings& s,
                   PointArray& out)
{
    const double factor = CorrectionFactor(s);
    CellDateReader dates;
    for (int row = kFirstDataRow; row < sheet.GetRowCount(); ++row) {
        if (sheet.rows[static_cast<size_t>(row)].GetCount() < column + 1)
            continue;
        const wxString first = Cell(sheet, row, 0);
        const wxString value = Cell(sheet, row, column);
        wxDateTime when;
        long long dayKey = 0;
        double power = 0;
        if (first.empty() || value.empty() || !dates.Read(first, true, when, dayKey) ||
            !ParseDecimal(value, power))
            continue;
        if (when.IsLaterThan(s.Inbetriebnahme)) {
            Point p;
            p.when = when;
            p.value = power * factor / divisor;
            out.push_back(p);
        }
    }
}

// The sheet of the installation total: the only one, or the first whose name
// contains the Sheet setting (sheet 0 when none does). Null when the choice
// needs a Sheet setting that is empty.
const SheetTable* TotalSheet(const WorkbookTables& book, const Settings& s)
{
    if (book.GetCount() == 1)
        return &book.sheets.front();
    if (s.Sheet.empty())
        return nullptr;
    for (const SheetTable& sheet : book.sheets) {
        if (SheetName(sheet).Contains(s.Sheet))
            return &sheet;
    }
    return &book.sheets.front();
}

void ReadInverterSheets(const WorkbookTables& book, const wxString& name, const Settings& s,
                        YieldModel& model, Reporter& reporter)
{
    for (size_t k = 0; k < s.SerienWR.size() && k < model.inverterPoints.size(); ++k) {
        const wxString& serial = s.SerienWR[k];
        const auto found = std::find_if(book.sheets.begin(), book.sheets.end(), [&](const SheetTable& t) {
            return SheetName(t).Contains(serial);
        });
        if (found == book.sheets.end()) {
            reporter.Log(wxS("Die Datei ") + name + wxString::FromUTF8("  enthält keine Daten zu ") + serial +
                         wxS(".\n"));
            continue;
        }
        const int column = FindPowerColumn(*found);
        if (column < 0) {
            reporter.Log(wxS("Das Arbeitblatt ") + SheetName(*found) +
                         wxString::FromUTF8(" enthält keine Leistungsdaten.\n"));
            continue;
        }
        ReadPowerRows(*found, column, 1, s, model.inverterPoints[k]);
    }
}

// False when the power workbooks that follow must not be read.
bool ReadPowerWorkbook(const wxString& dir, const wxString& name, const Settings& s, const wxDateTime& now,
                       YieldModel& model, Coverage& coverage, LoadRetry& retry, Reporter& reporter)
{
    reporter.Log(wxS("Datei einlesen: ") + name + wxS("\n"));
    const wxString path = wxFileName(dir, name).GetFullPath();
    WorkbookTables book;
    if (LoadWorkbook(path, book, retry) != Opened::Loaded) {
        reporter.Log(wxString::FromUTF8("Probelme beim Öffnen der Datei ") + name + wxS("\n"));
        LogLoadFailure(book, reporter);
        coverage.powerFilesFailed.push_back({name, DaysItMayHold(name, path, s, now)});
        return true;
    }
    const SheetTable* sheet = TotalSheet(book, s);
    if (!sheet) {
        reporter.Message(wxS("Das ExcelFile ") + name +
                             wxString::FromUTF8(" enthält mehr als ein Arbeitsblatt. Bitte geben Sie unter "
                                                "den Einstellungen einen Teil des gewünschten "
                                                "Arbeitsblattnamen ein."),
                         wxS("Message"));
        return false;
    }
    const int column = FindPowerColumn(*sheet);
    if (column < 0) {
        reporter.Log(wxS("Die Datei ") + name +
                     wxString::FromUTF8(" enthält keine Leistungsdaten (im angegebenen Arbeitsblatt).\n"));
        return true;
    }
    const double divisor = Cell(*sheet, kFirstDataRow, column) == wxS("W") ? 1000 : 1;
    ReadPowerRows(*sheet, column, divisor, s, model.totalPoints);
    if (s.Expert && !s.SerienWR.empty())
        ReadInverterSheets(book, name, s, model, reporter);
    return true;
}

// Whether the power workbook name holds a month not before that of first;
// a name without digits there compares as text with first's, its prefix
// taken as SDM_ whatever its case.
bool FromMonthOn(const wxString& name, const wxDateTime& first, const wxDateTime& now)
{
    int month = 0;
    if (!PowerFileMonth(name, now, month))
        return (kPowerFilePrefix + name.Mid(kPowerFilePrefix.length()))
                   .Cmp(kPowerFilePrefix + first.Format(wxS("%y%m"))) >= 0;
    return month >= first.GetYear() * 12 + first.GetMonth();
}

// In economy mode only the months of the window are read, and with the best
// days on also the current month and last week's month of earlier years.
bool WantedPowerWorkbook(const wxString& name, const Settings& s, const wxDateTime& now)
{
    if (!s.Spar)
        return true;
    if (FromMonthOn(name, WindowStart(s.Inbetriebnahme, s.Spar, s.Spartage, now), now))
        return true;
    if (!s.Top)
        return false;
    const wxString tail = name.Right(6).Lower();
    const wxDateTime weekAgo = now - wxDateSpan::Week();
    return tail == now.Format(wxS("%m")) + wxS(".xls") || tail == weekAgo.Format(wxS("%m")) + wxS(".xls");
}

void ReadPowerWorkbooks(wxDir& dir, const Settings& s, const wxDateTime& now, YieldModel& model,
                        Coverage& coverage, LoadRetry& retry, Reporter& reporter)
{
    model.totalPoints.clear();
    model.inverterPoints.assign(s.SerienWR.size(), PointArray());
    reporter.Log(wxS("Monatliche Leistungen werden eingelesen\n"));
    for (const wxString& name : ListWorkbooks(dir, kPowerFilePattern)) {
        if (!WantedPowerWorkbook(name, s, now))
            continue;
        if (!ReadPowerWorkbook(dir.GetName(), name, s, now, model, coverage, retry, reporter))
            break;
    }
}

// --- what a workbook that could not be read leaves --------------------------

// The days that a day workbook that could not be read may hold, and that
// no readable one gave, take their values of the model before the import
// (matched by date: the start date may have changed). Those it had no value
// for are the model's days without values. Other days no workbook gave
// (today before the export's first row of it, say) had no value to give
// yet. True when a day took a value of before.
bool KeepDays(const YieldModel& before, const Coverage& coverage, YieldModel& model)
{
    bool kept = false;
    // The start day is never written: no workbook gives it.
    for (size_t i = 1; i < model.dayYields.size(); ++i) {
        const long long day = model.firstDay + static_cast<long long>(i);
        if (coverage.daysGiven[i] || !AnyHolds(coverage.dayFilesFailed, day))
            continue;
        const long long j = day - before.firstDay;
        const bool had = j >= 0 && j < static_cast<long long>(before.dayYields.size()) &&
                         !std::binary_search(before.daysWithoutValues.begin(), before.daysWithoutValues.end(), day);
        if (had)
            model.dayYields[i] = before.dayYields[static_cast<size_t>(j)];
        else
            model.daysWithoutValues.push_back(day);
        kept = kept || had;
    }
    return kept;
}

// The days of spans without a reading in list take the readings they had
// in before. True when there were any.
bool KeepReadings(const PointArray& before, const std::vector<DaySpan>& spans, PointArray& list)
{
    std::unordered_set<long long> days;
    for (const Point& p : list)
        days.insert(DayKey(p.when));
    const size_t read = list.size();
    for (const Point& p : before) {
        const long long day = DayKey(p.when);
        if (days.count(day) == 0 && AnyHolds(spans, day))
            list.push_back(p);
    }
    return list.size() > read;
}

// The readings of the days the power workbooks that could not be read may
// hold, as far as no readable one gave them.
bool KeepAllReadings(const YieldModel& before, const Coverage& coverage, YieldModel& model)
{
    std::vector<DaySpan> spans;
    for (const FailedPowerFile& file : coverage.powerFilesFailed)
        spans.push_back(file.days);
    bool kept = KeepReadings(before.totalPoints, spans, model.totalPoints);
    for (size_t k = 0; k < model.inverterPoints.size() && k < before.inverterPoints.size(); ++k)
        kept = KeepReadings(before.inverterPoints[k], spans, model.inverterPoints[k]) || kept;
    return kept;
}

// The power workbooks that could not be read and may hold days that have
// no readings at all, not even kept ones.
std::vector<wxString> PowerFilesWithoutReadings(const Coverage& coverage, const YieldModel& model)
{
    std::vector<wxString> without;
    for (const FailedPowerFile& file : coverage.powerFilesFailed) {
        const bool read = std::any_of(model.totalPoints.begin(), model.totalPoints.end(),
                                      [&](const Point& p) { return file.days.Holds(DayKey(p.when)); });
        if (!file.days.Empty() && !read)
            without.push_back(file.name);
    }
    return without;
}

// "01.01.2027 bis 10.03.2027, 12.03.2027": the first few runs of days.
wxString DaySpans(const std::vector<long long>& days)
{
    constexpr int kShown = 3;
    wxString text;
    int spans = 0;
    for (size_t i = 0; i < days.size();) {
        size_t end = i;
        while (end + 1 < days.size() && days[end + 1] == days[end] + 1)
            ++end;
        if (++spans > kShown)
            return text + wxS(" und weitere");
        const auto date = [](long long key) {
            return (wxDateTime(1, wxDateTime::Jan, 1970) + wxDateSpan::Days(static_cast<int>(key))).Format(kDateFormat);
        };
        text += (text.empty() ? wxString() : wxS(", ")) + date(days[i]);
        if (end > i)
            text += wxS(" bis ") + date(days[end]);
        i = end + 1;
    }
    return text;
}

// What could not be read, in the log: kept values, or what has none. kept:
// whether a value or a reading of the import before was kept.
void LogWhatWasKept(const std::vector<long long>& daysWithout, const std::vector<wxString>& powerFilesWithout,
                    bool kept, Reporter& reporter)
{
    const wxString notRead = wxString::FromUTF8("Nicht jede Datei konnte gelesen werden");
    if (daysWithout.empty() && powerFilesWithout.empty()) {
        reporter.Log(notRead + (kept ? wxString::FromUTF8(": ihre Tage behalten die Werte des letzten Einlesens.\n")
                                     : wxString::FromUTF8(", doch kein Tag bleibt deshalb ohne Wert.\n")));
        return;
    }
    const wxString noEarlier = wxString::FromUTF8(", und kein früheres Einlesen gab ");
    if (!daysWithout.empty())
        reporter.Log(notRead + noEarlier + wxS("Werte für die Tage ") + DaySpans(daysWithout) +
                     wxS(": sie bleiben ohne Werte.\n"));
    if (!powerFilesWithout.empty()) {
        wxString names;
        for (const wxString& name : powerFilesWithout)
            names += (names.empty() ? wxString() : wxS(", ")) + name;
        reporter.Log(notRead + noEarlier + wxString::FromUTF8("Leistungswerte für die Monate von ") + names +
                     wxS(": sie fehlen.\n"));
    }
}

void StoreTodayYield(const Settings& s, const wxDateTime& now, YieldModel& model)
{
    wxDateTime today = now;
    today.ResetTime();
    model.todayYield = DayEnergy(model.totalPoints, today);
    const int index = DayIndex(today, s.Inbetriebnahme);
    if (index >= 0 && index < static_cast<int>(model.dayYields.size()))
        model.dayYields[static_cast<size_t>(index)] = model.todayYield;
}

// Imports into model, which holds the import before (before) until then.
ImportResult ImportInto(const Settings& s, const YieldModel& before, YieldModel& model,
                        const wxDateTime& now, LoadRetry& retry, Reporter& reporter)
{
    ResetDayYields(model, s.Inbetriebnahme, now);
    if (!s.Inbetriebnahme.IsValid()) {
        reporter.Log(wxS("Kein Inbetriebnahmedatum eingestellt.\n"));
        return ImportResult::Failed;
    }
    wxDir dir;
    if (!wxDir::Exists(s.InputDir) || !dir.Open(s.InputDir)) {
        reporter.Message(wxS("Eingabeverzeichnis nicht vorhanden"), wxS("Message"));
        return ImportResult::Failed;
    }

    Coverage coverage;
    coverage.daysGiven.assign(model.dayYields.size(), false);
    const wxArrayString names = ListWorkbooks(dir, kDayFilePattern);
    bool anyRead = false;
    for (const wxString& name : names) {
        const DayFile result = ReadDayWorkbook(s.InputDir, name, s, now, model, coverage, retry, reporter);
        if (result == DayFile::SeveralSheets)
            return ImportResult::Failed;
        anyRead = anyRead || result == DayFile::Read;
        if (result == DayFile::Failed)
            coverage.dayFilesFailed.push_back(
                DaysItMayHold(name, wxFileName(s.InputDir, name).GetFullPath(), s, now));
    }
    // Without a single day-yield file every day would read 0: that is no
    // report, and must not replace one.
    if (!anyRead) {
        reporter.Log(wxS("Keine SDT-Datei eingelesen.\n"));
        reporter.Status(wxS("Keine SDT-Datei eingelesen"));
        return ImportResult::Failed;
    }
    // A workbook caught while it is written must not publish its days as 0.
    model.daysWithoutValues.clear();
    bool kept = KeepDays(before, coverage, model);
    if (s.Top)
        UpdateTopDays(model, s.Inbetriebnahme, now);

    std::vector<wxString> powerFilesWithout;
    if (s.Daily) {
        ReadPowerWorkbooks(dir, s, now, model, coverage, retry, reporter);
        if (!coverage.powerFilesFailed.empty())
            kept = KeepAllReadings(before, coverage, model) || kept;
        powerFilesWithout = PowerFilesWithoutReadings(coverage, model);
        // Today's value is its readings', whose gaps are the power files'.
        StoreTodayYield(s, now, model);
        auto& days = model.daysWithoutValues;
        days.erase(std::remove(days.begin(), days.end(), DayKey(now)), days.end());
    }
    const wxString last = names.empty() ? wxString() : names.back();
    reporter.Status(last + wxS(" Einlesen fertig"));
    if (coverage.dayFilesFailed.empty() && coverage.powerFilesFailed.empty())
        return ImportResult::Complete;
    LogWhatWasKept(model.daysWithoutValues, powerFilesWithout, kept, reporter);
    return model.daysWithoutValues.empty() && powerFilesWithout.empty() ? ImportResult::Incomplete
                                                                        : ImportResult::Gaps;
}

} // namespace

PausingLoadRetry::PausingLoadRetry(int count, std::chrono::milliseconds pause)
    : left_(count), pause_(pause)
{
}

bool PausingLoadRetry::Wait()
{
    if (left_ <= 0)
        return false;
    --left_;
    for (auto waited = std::chrono::milliseconds(0); waited < pause_; waited += kEventSlice) {
        std::this_thread::sleep_for(std::min<std::chrono::milliseconds>(kEventSlice, pause_ - waited));
        KeepEventsFlowing();
    }
    return true;
}

ImportResult ImportSdcWorkbooks(const Settings& s, YieldModel& model, const wxDateTime& now,
                                Reporter& reporter, LoadRetry& retry)
{
    // Work on a copy so a failure leaves the last good import in place; the
    // best days and, outside daily mode, the readings carry over.
    YieldModel work = model;
    const ImportResult result = ImportInto(s, model, work, now, retry, reporter);
    if (result != ImportResult::Failed)
        model = std::move(work);
    return result;
}

wxArrayString ListWorkbooks(wxDir& dir, const wxString& pattern)
{
    wxArrayString names;
    wxString name;
    for (bool more = dir.GetFirst(&name, wxString(), wxDIR_FILES); more; more = dir.GetNext(&name)) {
        if (WorkbookNameMatches(name, pattern))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end(),
              [](const wxString& a, const wxString& b) { return a.Cmp(b) < 0; });
    return names;
}

bool WorkbookNameMatches(const wxString& name, const wxString& pattern)
{
    if (name.length() != pattern.length())
        return false;
    return std::equal(pattern.begin(), pattern.end(), name.begin(), [](wxUniChar p, wxUniChar c) {
        return p == '?' || wxTolower(p) == wxTolower(c);
    });
}

bool WorkbookLoads(const wxString& path)
{
    WorkbookTables book;
    return LoadOnce(path, book) == Opened::Loaded;
}
