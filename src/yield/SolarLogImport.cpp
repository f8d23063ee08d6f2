#include "yield/SolarLogImport.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "excel/CLocaleC.h"
#include "yield/Encoding.h"
#include "yield/HttpFetcher.h"
#include "yield/Reporter.h"
#include "yield/Settings.h"
#include "yield/TextHelpers.h"
#include "yield/YieldModel.h"

// The logger's files can be megabytes of short lines. They are read as the
// bytes that came, line by line, without a text object per line or a date
// conversion per line, so an import takes time in proportion to the files
// and little memory beyond them (the window waits for it).

namespace {

// Without a "Pac" column past the first group, one group per line is read.
constexpr int kNoStep = 200;
// No grid-tied installation logs days from before this year; an older date
// in days.csv is a damaged line, not a start date.
constexpr int kEarliestStartYear = 1990;
// How much of a bad input line the log quotes.
constexpr size_t kQuotedLineLength = 200;

// The non-empty lines of a file, cut at "\n"; a carriage return stays part
// of its line.
class LineReader {
public:
    explicit LineReader(std::string_view bytes) : rest_(bytes) {}

    bool Next(std::string_view& line)
    {
        while (!rest_.empty()) {
            const size_t end = rest_.find('\n');
            line = rest_.substr(0, end);
            rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end + 1);
            if (!line.empty())
                return true;
        }
        return false;
    }

private:
    std::string_view rest_;
};

size_t CountLines(std::string_view bytes)
{
    LineReader lines(bytes);
    size_t count = 0;
    for (std::string_view line; lines.Next(line);)
        ++count;
    return count;
}

wxString TextOf(std::string_view bytes)
{
    return FromCp1252(bytes.data(), bytes.size());
}

// The number a text begins with, read as the C library's strtod does in the
// "C" locale (no number gives 0). False for "nan", "inf" and overflows.
class NumberReader {
public:
    bool Read(std::string_view text, double& value)
    {
        copy_.assign(text.data(), text.size());   // strtod needs the text's end
        value = StrtodC(copy_.c_str(), nullptr);
        return std::isfinite(value);
    }

private:
    std::string copy_;
};

// A date, and for a reading its time, at the beginning of a line.
struct LineDate {
    int year = 0;
    wxDateTime::Month month = wxDateTime::Jan;
    int day = 1, hour = 0, minute = 0;

    long long Key() const { return DayKey(year, month, day); }
};

// A number field as ParseFormat reads it: two digits at most, one at least,
// within low..high.
bool ScanField(std::string_view& text, int low, int high, int& value)
{
    value = 0;
    size_t digits = 0;
    for (; digits < 2 && digits < text.size() && text[digits] >= '0' && text[digits] <= '9';
         ++digits)
        value = value * 10 + (text[digits] - '0');
    text.remove_prefix(digits);
    return digits > 0 && value >= low && value <= high;
}

bool ScanSeparator(std::string_view& text, char separator)
{
    if (text.empty() || text.front() != separator)
        return false;
    text.remove_prefix(1);
    return true;
}

// The beginning of a line as wxDateTime::ParseFormat reads "%d.%m.%y" (with
// withTime "%d.%m.%y;%H:%M"): two-digit years 00..30 are 2000..2030, the
// others 1931..1999; a day the month does not have is no date; the rest of
// the line is ignored. (The logger's text is Windows-1252, whose only
// digits are ASCII's.)
bool ScanLineDate(std::string_view text, bool withTime, LineDate& date)
{
    int month = 0, year = 0;
    if (!ScanField(text, 1, 31, date.day) || !ScanSeparator(text, '.') ||
        !ScanField(text, 1, 12, month) || !ScanSeparator(text, '.') ||
        !ScanField(text, 0, 99, year))
        return false;
    if (withTime && (!ScanSeparator(text, ';') || !ScanField(text, 0, 23, date.hour) ||
                     !ScanSeparator(text, ':') || !ScanField(text, 0, 59, date.minute)))
        return false;
    date.month = static_cast<wxDateTime::Month>(month - 1);
    date.year = year > 30 ? 1900 + year : 2000 + year;
    return date.day <= wxDateTime::GetNumberOfDays(date.month, date.year);
}

// Parses the beginning of text with format; the rest of the line is ignored.
bool ParseDatePrefix(const wxString& text, const wxString& format, wxDateTime& out)
{
    wxDateTime parsed;
    wxString::const_iterator end;
    if (!parsed.ParseFormat(text, format, wxDateTime::Today(), &end) ||
        !parsed.IsValid())
        return false;
    out = parsed;
    return true;
}

// A reading's time, with its calendar day and minute of the day as the
// local time gives them.
struct ReadingTime {
    wxDateTime when;
    long long day = 0;
    uint32_t minute = 0;
};

// By arithmetic where that agrees with ParseFormat, else by ParseFormat
// itself (near a change of summer time, where a skipped time becomes
// another).
bool ReadTime(std::string_view line, CellDateReader& dates, ReadingTime& time)
{
    LineDate d;
    if (!ScanLineDate(line, true, d))
        return false;
    if (dates.Convert(d.year, d.month, d.day, d.hour, d.minute, time.when)) {
        time.day = d.Key();
        time.minute = static_cast<uint32_t>(d.hour * 60 + d.minute);
        return true;
    }
    if (!ParseDatePrefix(TextOf(line), wxS("%d.%m.%y;%H:%M"), time.when))
        return false;
    time.when.SetSecond(0).SetMillisecond(0);
    const wxDateTime::Tm tm = time.when.GetTm();
    time.day = DayKey(tm.year, tm.mon, tm.mday);
    time.minute = static_cast<uint32_t>(tm.hour * 60 + tm.min);
    return true;
}

// Room for n more readings in one step: a file's readings in one
// allocation, where a list that doubles could hold twice what it needs.
template <typename List>
void MakeRoom(List& list, size_t n)
{
    if (list.capacity() - list.size() < n)
        list.reserve(std::max(list.size() + n, list.capacity() + list.capacity() / 2));
}

bool PlausibleStartDate(const wxDateTime& date, const wxDateTime& now)
{
    return date.IsValid() && date.GetYear() >= kEarliestStartYear && date <= now;
}

// The day lines of days.csv (past its two heading lines): those that begin
// with a date and have a finite energy in Wh at the start of their third
// field. Their kWh are summed per calendar date, in file order.
class DayLines {
public:
    explicit DayLines(std::string_view bytes)
        : firstKey_(DayKey(1931, wxDateTime::Jan, 1)), lastKey_(DayKey(2030, wxDateTime::Dec, 31)),
          sums_(static_cast<size_t>(lastKey_ - firstKey_ + 1), 0.0)
    {
        LineReader lines(bytes);
        std::string_view line;
        lines.Next(line);   // the two heading lines
        lines.Next(line);
        NumberReader number;
        while (lines.Next(line)) {
            LineDate d;
            if (!ScanLineDate(line, false, d))
                continue;
            // The oldest day's line: the last one that begins with a date. A
            // file saved with CR LF and a final blank line ends in a lone CR,
            // which is no such line.
            oldest_ = line;
            const size_t first = line.find(';');
            const size_t second = first == std::string_view::npos ? first : line.find(';', first + 1);
            const std::string_view energy =
                second == std::string_view::npos ? std::string_view() : line.substr(second + 1);
            double wh = 0;
            if (!number.Read(energy, wh))
                continue;
            if (d.Key() >= firstKey_ && d.Key() <= lastKey_)
                sums_[static_cast<size_t>(d.Key() - firstKey_)] += wh / 1000;
            any_ = true;
        }
    }

    bool Any() const { return any_; }
    std::string_view Oldest() const { return oldest_; }

    // The sums of the days from start through now into dayYields (reset for start).
    void Store(const wxDateTime& start, const wxDateTime& now, YieldModel& model) const
    {
        const long long startKey = DayKey(start);
        const long long nowKey = DayKey(now);
        for (long long key = std::max(startKey, firstKey_); key <= nowKey && key <= lastKey_; ++key) {
            const long long i = key - startKey;
            if (i < static_cast<long long>(model.dayYields.size()))
                model.dayYields[static_cast<size_t>(i)] += sums_[static_cast<size_t>(key - firstKey_)];
        }
    }

private:
    const long long firstKey_, lastKey_;   // two-digit years reach from 1931 through 2030
    std::vector<double> sums_;             // by date from firstKey_
    std::string_view oldest_;
    bool any_ = false;
};

// The start date the import works with: the oldest line of days.csv when it
// is a plausible past date, else the one already set. Invalid when neither is.
wxDateTime ChooseStartDate(const wxString& oldestLine, const wxDateTime& current,
                           const wxDateTime& now, Reporter& reporter)
{
    wxDateTime start;
    if (ParseDatePrefix(oldestLine, wxS("%d.%m.%y"), start)) {
        start.ResetTime();
        if (PlausibleStartDate(start, now))
            return start;
        reporter.Log(wxString::FromUTF8("Das Startdatum ") + start.Format(kDateFormat) +
                     wxString::FromUTF8(" ist nicht plausibel und wird nicht übernommen.\n"));
    }
    if (current.IsValid() && PlausibleStartDate(current.GetDateOnly(), now))
        return current.GetDateOnly();
    return wxDateTime();
}

// What the minute files of one run share.
struct MinuteRun {
    int step = kNoStep;
    bool headerRead = false;
    bool expert = false;
    long long todayKey = 0;
    struct TodayReading {
        uint32_t minute;
        uint32_t total;   // index in totalPoints
    };
    std::vector<TodayReading> today;   // in file order
    CellDateReader dates;
    NumberReader number;
    std::vector<std::string_view> cells;   // of the line being read
    std::vector<double> powers;            // of the line being read
};

void ReadHeader(const wxString& header, MinuteRun& run, YieldModel& model, Reporter& reporter)
{
    const wxArrayString fields = SplitString(header, wxS(";"));
    int count = 0;
    for (size_t j = 0; j < fields.size(); ++j) {
        if (!fields[j].Contains(wxS("Pac")))
            continue;
        ++count;
        if (j > 4 && run.step == kNoStep)
            run.step = static_cast<int>(j) - 3;
    }
    if (count == 1)
        run.expert = false;
    model.inverterCount = count;
    model.inverterPoints.assign(static_cast<size_t>(count), PointArray());
    reporter.Log(wxString::Format(wxS("Es wurden %d Wechselrichter gefunden. Schritt %d\n"), count,
                                  run.step));
    run.headerRead = true;
}

// A line's fields as SplitString(line, ";") gives them: every ";" ends one,
// except that nothing after the last ";" is no field.
void SplitCells(std::string_view line, std::vector<std::string_view>& cells)
{
    cells.clear();
    while (!line.empty()) {
        const size_t end = line.find(';');
        cells.push_back(line.substr(0, end));
        line.remove_prefix(end == std::string_view::npos ? line.size() : end + 1);
    }
}

// A broken or hostile file can hold millions of bad lines: each complaint is
// logged once per file, with the line cut short, and its repeats counted.
class FileComplaints {
public:
    explicit FileComplaints(Reporter& reporter) : reporter_(reporter) {}

    void BadFormat(std::string_view line)
    {
        if (badFormat_++ == 0)
            reporter_.Log(wxS("Fehler im Format ") + Shortened(line) + wxS("\n"));
    }
    void BadInverterCount()
    {
        if (badCount_++ == 0)
            reporter_.Log(wxS("Fehler bei der WR-Anzahl\n"));
    }
    // The repeats, once the file is read.
    void LogRepeats() const
    {
        if (badFormat_ > 1)
            reporter_.Log(wxString::Format(wxS("Fehler im Format: %d weitere Zeile(n) in "
                                               "dieser Datei\n"),
                                           badFormat_ - 1));
        if (badCount_ > 1)
            reporter_.Log(wxString::Format(wxS("Fehler bei der WR-Anzahl: %d weitere Male in "
                                               "dieser Datei\n"),
                                           badCount_ - 1));
    }

private:
    static wxString Shortened(std::string_view line)
    {
        return line.length() <= kQuotedLineLength
                   ? TextOf(line)
                   : TextOf(line.substr(0, kQuotedLineLength)) + wxS("...");
    }

    Reporter& reporter_;
    int badFormat_ = 0;
    int badCount_ = 0;
};

// One reading line: every group's power in kW into its inverter's list and
// their sum into the total. A line with a power that is no finite number is
// rejected as a whole.
void ReadReadingLine(std::string_view line, MinuteRun& run, YieldModel& model,
                     FileComplaints& complaints)
{
    ReadingTime time;
    if (!ReadTime(line, run.dates, time)) {
        complaints.BadFormat(line);
        return;
    }
    SplitCells(line, run.cells);
    const int cellCount = static_cast<int>(run.cells.size());
    run.powers.clear();
    for (int c = 2; c < cellCount - 1; c += run.step) {
        double watts = 0;
        if (!run.number.Read(run.cells[static_cast<size_t>(c + 1)], watts)) {
            complaints.BadFormat(line);
            return;
        }
        run.powers.push_back(watts / 1000);
    }
    double total = 0;
    for (size_t k = 0; k < run.powers.size(); ++k) {
        total += run.powers[k];
        if (k >= model.inverterPoints.size())
            complaints.BadInverterCount();
        else
            model.inverterPoints[k].push_back(Point{time.when, 0, run.powers[k]});
    }
    if (time.day == run.todayKey)
        run.today.push_back({time.minute, static_cast<uint32_t>(model.totalPoints.size())});
    model.totalPoints.push_back(Point{time.when, 0, total});
}

// One minute file already fetched. False when its format is wrong.
bool ReadMinuteFile(std::string_view bytes, MinuteRun& run, YieldModel& model, Reporter& reporter)
{
    // The first line must carry "#"; without a header line after it there
    // is nothing to read either.
    LineReader lines(bytes);
    std::string_view first, header;
    if (!lines.Next(first) || first.find('#') == std::string_view::npos || !lines.Next(header)) {
        reporter.Log(wxS("Fehlerhaftes Dateiformat\n"));
        return false;
    }
    if (!run.headerRead)
        ReadHeader(TextOf(header), run, model, reporter);
    const size_t readings = CountLines(bytes) - 2;
    MakeRoom(model.totalPoints, readings);
    for (PointArray& points : model.inverterPoints)
        MakeRoom(points, readings);
    FileComplaints complaints(reporter);
    for (std::string_view line; lines.Next(line);)
        ReadReadingLine(line, run, model, complaints);
    complaints.LogRepeats();
    return true;
}

// Today's total readings as DayEnergy(totalPoints, today) selects them.
PointArray TodaysReadings(const MinuteRun& run, const YieldModel& model)
{
    PointArray readings;
    readings.reserve(run.today.size());
    for (const MinuteRun::TodayReading& r : run.today)
        readings.push_back(Point{wxDateTime(), r.minute, model.totalPoints[r.total].value});
    // Readings in order, as the logger writes them, are not sorted again.
    const auto byMinute = [](const Point& a, const Point& b) { return a.minuteOfDay < b.minuteOfDay; };
    if (!std::is_sorted(readings.begin(), readings.end(), byMinute))
        std::qsort(readings.data(), readings.size(), sizeof(Point), ComparePointsByMinute);
    return readings;
}

void ReadMinuteFiles(const Settings& settings, const wxDateTime& start, const wxDateTime& now,
                     MinuteRun& run, YieldModel& model, Reporter& reporter, HttpFetcher& fetcher)
{
    model.totalPoints.clear();
    model.inverterPoints.clear();
    // No header seen means no inverter found: the count must never promise
    // lists that do not exist.
    model.inverterCount = 0;

    // The logger keeps no readings from before its first day, so economy
    // mode never reaches back past the start date (a huge Spartage would
    // otherwise mean one request per day for ages).
    const wxDateTime first =
        WindowStart(start, settings.Spar, settings.Spartage, now);
    reporter.Log(wxS("Beginne am ") + first.Format(wxS("%c")) + wxS(" \n"));

    for (const wxDateTime& day : WindowDays(first, now)) {
        const wxString address = settings.InputDir + wxS("/") + day.Format(wxS("min%y%m%d.csv"));
        reporter.Log(wxS("Versuche Datei ") + AddressForLog(address) +
                     wxS(" aus dem Netz zu holen.\n"));
        std::string bytes;
        if (!ReadUrlLines(fetcher, address, bytes, reporter))
            continue;
        const bool today = day.IsSameDate(now);
        if (today)
            MakeRoom(run.today, CountLines(bytes));
        if (!ReadMinuteFile(bytes, run, model, reporter))
            continue;
        if (today) {
            std::string().swap(bytes);
            model.todayYield = DayEnergy(TodaysReadings(run, model));
            const int today = DayIndex(now, start);
            if (today >= 0 && today < static_cast<int>(model.dayYields.size()))
                model.dayYields[static_cast<size_t>(today)] = model.todayYield;
        }
    }
}

} // namespace

bool ReadUrlLines(HttpFetcher& fetcher, const wxString& address, std::string& bytes,
                  Reporter& reporter)
{
    HttpResult result = fetcher.Get(address);
    if (!result.Ok() || result.body.empty()) {
        reporter.Log(wxS("Datei ") + AddressForLog(address) +
                     wxS(" kann nicht gelesen werden. Abbruch.\n"));
        reporter.Log(wxS("Grund: ") + (result.Ok() ? wxString(wxS("leere Datei")) : result.error) +
                     wxS("\n"));
        return false;
    }
    reporter.Log(wxS("Einlesen...\n"));
    bytes = std::move(result.body);
    reporter.Log(wxS("Datei ") + AddressForLog(address) +
                 wxString::Format(wxS(" mit %u Zeilen gelesen\n"),
                                  static_cast<unsigned>(CountLines(bytes))));
    return true;
}

bool ImportSolarLog(Settings& settings, YieldModel& model, const wxDateTime& now,
                    Reporter& reporter, HttpFetcher& fetcher)
{
    if (!now.IsValid())
        return false;
    const wxString address = settings.InputDir + wxS("/days.csv");
    reporter.Log(wxS("Versuche Datei ") + AddressForLog(address) +
                 wxS(" aus dem Netz zu holen.\n"));
    std::string bytes;
    if (!ReadUrlLines(fetcher, address, bytes, reporter))
        return false;

    // Two heading lines, then the days from the newest to the oldest.
    const DayLines days(bytes);
    if (!days.Any()) {
        reporter.Log(wxS("Die Datei ") + AddressForLog(address) +
                     wxString::FromUTF8(" enthält keine Tageswerte. Abbruch.\n"));
        return false;
    }
    const wxDateTime start = ChooseStartDate(TextOf(days.Oldest()), settings.Inbetriebnahme, now,
                                             reporter);
    if (!start.IsValid()) {
        reporter.Log(wxString::FromUTF8("Kein gültiges Startdatum. Abbruch.\n"));
        return false;
    }
    reporter.Log(wxS("Startdatum:") + start.Format(wxS("%c")) + wxS("\n"));

    // Work on a copy so a failure leaves the model as it was; the best days
    // and, outside daily mode, the readings carry over.
    YieldModel work = model;
    ResetDayYields(work, start, now);
    days.Store(start, now, work);
    if (settings.Top)
        UpdateTopDays(work, start, now);

    MinuteRun run;
    run.expert = settings.Expert;
    run.todayKey = DayKey(now);
    if (settings.Daily)
        ReadMinuteFiles(settings, start, now, run, work, reporter, fetcher);

    model = std::move(work);
    settings.Inbetriebnahme = start;
    settings.Expert = run.expert;
    return true;
}
