#pragma once
// The data logger's import as it read the files before it read them as bytes:
// every file a wxArrayString of lines, every date through ParseFormat, every
// number through a text of its own. The reference the import must match, and
// the former figure for the benchmark.
#include <cmath>
#include <string>
#include <vector>
#include <wx/arrstr.h>

#include "excel/CLocaleC.h"
#include "yield/Encoding.h"
#include "yield/HttpFetcher.h"
#include "yield/Reporter.h"
#include "yield/Settings.h"
#include "yield/TextHelpers.h"
#include "yield/YieldModel.h"

namespace former {

inline bool ReadUrlLines(HttpFetcher& fetcher, const wxString& address, wxArrayString& lines,
                         Reporter& reporter);


// Without a "Pac" column past the first group, one group per line is read.
constexpr int kNoStep = 200;
// No grid-tied installation logs days from before this year; an older date
// in days.csv is a damaged line, not a start date.
constexpr int kEarliestStartYear = 1990;
// How much of a bad input line the log quotes.
constexpr size_t kQuotedLineLength = 200;

// The number text begins with, read as the C library's strtod does in the
// "C" locale (no number gives 0). False for "nan", "inf" and overflows.
inline bool LeadingNumber(const wxString& text, double& value)
{
    const std::string bytes = ToCp1252(text);
    value = StrtodC(bytes.c_str(), nullptr);
    return std::isfinite(value);
}

// Parses the beginning of text with format; the rest of the line is ignored.
inline bool ParseDatePrefix(const wxString& text, const wxString& format, wxDateTime& out)
{
    wxDateTime parsed;
    wxString::const_iterator end;
    if (!parsed.ParseFormat(text, format, wxDateTime::Today(), &end) ||
        !parsed.IsValid())
        return false;
    out = parsed;
    return true;
}

inline bool PlausibleStartDate(const wxDateTime& date, const wxDateTime& now)
{
    return date.IsValid() && date.GetYear() >= kEarliestStartYear && date <= now;
}

struct DayLine {
    wxDateTime day;
    double wh = 0;
};

// The lines of days.csv that begin with a date, with their energy in Wh.
// A line whose energy is not a finite number is no day line.
inline std::vector<DayLine> ReadDayLines(const wxArrayString& lines)
{
    std::vector<DayLine> days;
    for (const wxString& line : lines) {
        DayLine d;
        if (!ParseDatePrefix(line, wxS("%d.%m.%y"), d.day))
            continue;
        d.day.ResetTime();
        const wxString rest = line.AfterFirst(';').AfterFirst(';');
        if (!LeadingNumber(rest, d.wh))
            continue;
        days.push_back(d);
    }
    return days;
}

// The oldest day's line: the last one that begins with a date. A file saved
// with CR LF and a final blank line ends in a lone CR, which is no line.
inline wxString LastDatedLine(const wxArrayString& lines)
{
    wxDateTime unused;
    for (size_t i = lines.size(); i-- > 0;)
        if (ParseDatePrefix(lines[i], wxS("%d.%m.%y"), unused))
            return lines[i];
    return wxString();
}

// The start date the import works with: the oldest line of days.csv when it
// is a plausible past date, else the one already set. Invalid when neither is.
inline wxDateTime ChooseStartDate(const wxString& oldestLine, const wxDateTime& current,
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

inline void StoreDayLines(const std::vector<DayLine>& days, const wxDateTime& start,
                   const wxDateTime& now, YieldModel& model)
{
    for (const DayLine& d : days) {
        if (d.day < start || d.day > now)
            continue;
        const int i = DayIndex(d.day, start);
        if (i >= 0 && i < static_cast<int>(model.dayYields.size()))
            model.dayYields[static_cast<size_t>(i)] += d.wh / 1000;
    }
}

// What the minute files of one run share.
struct MinuteRun {
    int step = kNoStep;
    bool headerRead = false;
    bool expert = false;
};

inline void ReadHeader(const wxString& header, MinuteRun& run, YieldModel& model, Reporter& reporter)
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

// A broken or hostile file can hold millions of bad lines: each complaint is
// logged once per file, with the line cut short, and its repeats counted.
class FileComplaints {
public:
    explicit FileComplaints(Reporter& reporter) : reporter_(reporter) {}

    void BadFormat(const wxString& line)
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
    static wxString Shortened(const wxString& line)
    {
        return line.length() <= kQuotedLineLength ? line
                                                  : line.Left(kQuotedLineLength) + wxS("...");
    }

    Reporter& reporter_;
    int badFormat_ = 0;
    int badCount_ = 0;
};

// One reading line: every group's power in kW into its inverter's list and
// their sum into the total. A line with a power that is no finite number is
// rejected as a whole.
inline void ReadReadingLine(const wxString& line, const MinuteRun& run, YieldModel& model,
                     FileComplaints& complaints)
{
    wxDateTime when;
    if (!ParseDatePrefix(line, wxS("%d.%m.%y;%H:%M"), when)) {
        complaints.BadFormat(line);
        return;
    }
    when.SetSecond(0).SetMillisecond(0);
    const wxArrayString cells = SplitString(line, wxS(";"));
    const int cellCount = static_cast<int>(cells.size());
    std::vector<double> powers;
    for (int c = 2; c < cellCount - 1; c += run.step) {
        double watts = 0;
        if (!LeadingNumber(cells[static_cast<size_t>(c + 1)], watts)) {
            complaints.BadFormat(line);
            return;
        }
        powers.push_back(watts / 1000);
    }
    double total = 0;
    for (size_t k = 0; k < powers.size(); ++k) {
        total += powers[k];
        if (k >= model.inverterPoints.size())
            complaints.BadInverterCount();
        else
            model.inverterPoints[k].push_back(Point{when, 0, powers[k]});
    }
    model.totalPoints.push_back(Point{when, 0, total});
}

// One minute file already fetched. False when its format is wrong.
inline bool ReadMinuteFile(wxArrayString lines, MinuteRun& run, YieldModel& model, Reporter& reporter)
{
    // The first line must carry "#"; without a header line after it there
    // is nothing to read either.
    if (lines.empty() || !lines[0].Contains(wxS("#")) || lines.size() < 2) {
        reporter.Log(wxS("Fehlerhaftes Dateiformat\n"));
        return false;
    }
    if (!run.headerRead)
        ReadHeader(lines[1], run, model, reporter);
    FileComplaints complaints(reporter);
    for (size_t i = 2; i < lines.size(); ++i)
        ReadReadingLine(lines[i], run, model, complaints);
    complaints.LogRepeats();
    return true;
}

inline void ReadMinuteFiles(const Settings& settings, const wxDateTime& start, const wxDateTime& now,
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
        wxArrayString lines;
        if (!ReadUrlLines(fetcher, address, lines, reporter))
            continue;
        if (!ReadMinuteFile(lines, run, model, reporter))
            continue;
        if (day.IsSameDate(now)) {
            model.todayYield = DayEnergy(model.totalPoints, now.GetDateOnly());
            const int today = DayIndex(now, start);
            if (today >= 0 && today < static_cast<int>(model.dayYields.size()))
                model.dayYields[static_cast<size_t>(today)] = model.todayYield;
        }
    }
}



inline bool ReadUrlLines(HttpFetcher& fetcher, const wxString& address, wxArrayString& lines,
                  Reporter& reporter)
{
    const HttpResult result = fetcher.Get(address);
    if (!result.Ok() || result.body.empty()) {
        reporter.Log(wxS("Datei ") + AddressForLog(address) +
                     wxS(" kann nicht gelesen werden. Abbruch.\n"));
        reporter.Log(wxS("Grund: ") + (result.Ok() ? wxString(wxS("leere Datei")) : result.error) +
                     wxS("\n"));
        return false;
    }
    reporter.Log(wxS("Einlesen...\n"));
    lines = SplitString(FromCp1252(result.body), wxS("\n"));
    reporter.Log(wxS("Datei ") + AddressForLog(address) +
                 wxString::Format(wxS(" mit %u Zeilen gelesen\n"),
                                  static_cast<unsigned>(lines.size())));
    return true;
}

inline bool ImportSolarLog(Settings& settings, YieldModel& model, const wxDateTime& now,
                    Reporter& reporter, HttpFetcher& fetcher)
{
    if (!now.IsValid())
        return false;
    const wxString address = settings.InputDir + wxS("/days.csv");
    reporter.Log(wxS("Versuche Datei ") + AddressForLog(address) +
                 wxS(" aus dem Netz zu holen.\n"));
    wxArrayString lines;
    if (!ReadUrlLines(fetcher, address, lines, reporter))
        return false;

    // Two heading lines, then the days from the newest to the oldest.
    if (lines.size() > 2)
        lines.RemoveAt(0, 2);
    else
        lines.clear();
    const std::vector<DayLine> days = ReadDayLines(lines);
    if (days.empty()) {
        reporter.Log(wxS("Die Datei ") + AddressForLog(address) +
                     wxString::FromUTF8(" enthält keine Tageswerte. Abbruch.\n"));
        return false;
    }
    const wxDateTime start = ChooseStartDate(LastDatedLine(lines), settings.Inbetriebnahme, now,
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
    StoreDayLines(days, start, now, work);
    if (settings.Top)
        UpdateTopDays(work, start, now);

    MinuteRun run;
    run.expert = settings.Expert;
    if (settings.Daily)
        ReadMinuteFiles(settings, start, now, run, work, reporter, fetcher);

    model = std::move(work);
    settings.Inbetriebnahme = start;
    settings.Expert = run.expert;
    return true;
}

} // namespace former
