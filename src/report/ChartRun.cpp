#include "report/ChartKit.h"
#include "report/Charts.h"
#include "yield/MonthNames.h"
#include "yield/Reporter.h"
#include "yield/Settings.h"
#include "yield/TextHelpers.h"

namespace {

struct ChartRange {
    wxDateTime start, end;   // first and last moment whose days are charted
};

// The charts end with today in daily mode, else with yesterday; in economy
// mode they start Spartage days before the end, never before the start date.
ChartRange RangeOf(const Settings& settings, const wxDateTime& now)
{
    ChartRange range;
    range.end = settings.Daily ? now : now - wxDateSpan::Day();
    range.start = WindowStart(settings.Inbetriebnahme, settings.Spar, settings.Spartage, range.end);
    return range;
}

int DaysOfMonth(int month, int year)
{
    return wxDateTime::GetNumberOfDays(static_cast<wxDateTime::Month>(month), year);
}

class ChartRun {
public:
    ChartRun(const Settings& settings, const YieldModel& model, const wxDateTime& now, Reporter& reporter)
        : settings_(settings), model_(model), now_(now), reporter_(reporter), range_(RangeOf(settings, now))
    {
        // Only drawn with both dates valid.
        if (settings.Inbetriebnahme.IsValid() && now.IsValid()) {
            today_ = DayKey(now);
            start_ = DayKey(settings.Inbetriebnahme);
            end_ = DayKey(range_.end);
        }
    }

    // Number of charts that were due and not saved.
    int Run()
    {
        // The range goes by calendar months, as the pages do: a start date
        // today without daily charts (the range starting after it ends, with
        // yesterday) still draws its month and year charts, which they link.
        if (settings_.Inbetriebnahme.IsValid() && now_.IsValid())
            DrawYears();
        Count(DrawCumulativeCo2Chart(settings_, model_, now_, reporter_));
        return failed_;
    }

private:
    void Count(bool saved) { failed_ += saved ? 0 : 1; }

    void DrawYears()
    {
        const int startYear = range_.start.GetYear(), endYear = range_.end.GetYear();
        const int startMonth = range_.start.GetMonth(), endMonth = range_.end.GetMonth();
        for (int y = startYear; y <= endYear; ++y) {
            const int first = y == startYear ? startMonth : 0;
            const int last = y == endYear ? endMonth : 11;
            for (int m = first; m <= last; ++m)
                DrawMonth(y, m);
            DrawYear(y);
        }
    }

    void DrawMonth(int y, int m)
    {
        DoubleArray values;
        unsigned highlight = NoHighlight;
        const wxString path = ChartFile(settings_.OutputDir, wxString::Format(wxS("%4d%02d.png"), y, m + 1));
        titles_[2] = MonthName(m) + wxS(" ") + wxString::Format(wxS("%d"), y);
        reporter_.Log(wxString::Format(wxS("Bearbeite Jaren  %d.%d\n"), m + 1, y));
        const int days = DaysOfMonth(m, y);
        const long long first = DayKey(y, static_cast<wxDateTime::Month>(m), 1);
        for (long long key = first; key < first + days; ++key) {
            if (key > end_)
                continue;
            const bool today = key == today_;
            if (today && !settings_.Daily)
                continue;
            const long long i = key - start_;
            const bool stored = i >= 0 && size_t(i) < model_.dayYields.size();
            values.push_back(stored ? model_.dayYields[size_t(i)] : 0.0);
            if (today)
                highlight = unsigned(values.size() - 1);
        }
        Count(DrawDailyBarChart(settings_, path, settings_.ImageWidth, settings_.ImageHeight, values,
                                titles_, settings_.Sollwert[m], unsigned(days), highlight, reporter_));
    }

    void DrawYear(int y)
    {
        reporter_.Log(wxString::Format(wxS("Bearbeite Jaren  %d\n"), y));
        DoubleArray values;
        for (int m = 0; m < 12; ++m)
            values.push_back(MonthYield(model_, settings_.Inbetriebnahme,
                                        wxDateTime(1, static_cast<wxDateTime::Month>(m), y)));
        const wxString path = ChartFile(settings_.OutputDir, wxString::Format(wxS("%4d.png"), y));
        const wxString title = wxS("Jaar  overzicht ") + FormatNumber(y, 0);
        const unsigned index = y == now_.GetYear() ? unsigned(now_.GetMonth()) : YearColourMode;
        Count(DrawYearChart(settings_, values, path, title, index, false, y, now_, reporter_));
    }

    const Settings& settings_;
    const YieldModel& model_;
    const wxDateTime now_;
    Reporter& reporter_;
    const ChartRange range_;
    long long today_ = 0, start_ = 0, end_ = 0;   // DayKey of now_, of the start date, of range_.end
    ChartTitles titles_{wxS("Dag"), wxS("kWh"), wxS("leer")};
    int failed_ = 0;
};

} // namespace

bool MakeCharts(const Settings& settings, const YieldModel& model, const wxDateTime& now,
                Reporter& reporter)
{
    const int failed = ChartRun(settings, model, now, reporter).Run();
    if (failed == 0) {
        reporter.Status(wxS("Grafiken fertig"));
        return true;
    }
    reporter.Log(wxString::Format(wxS("%d Grafiken konnten nicht erstellt werden.\n"), failed));
    reporter.Status(wxS("Fehler beim Erstellen der Grafiken"));
    return false;
}
