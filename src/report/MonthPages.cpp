/*
 * Writes one page per month, from site.firstPageMonth to the report month. Each page shows the
 * month chart, the expected yield, that month's diary entries and a table of daily yields. A day's
 * date links to its day page in expert mode, or else to its chart. The last table row sums the
 * days listed.
 */
#include "report/SiteFrame.h"
#include "report/SitePages.h"
#include "yield/MonthNames.h"
#include "yield/Settings.h"
#include "yield/TextHelpers.h"

namespace {

void AddDiary(SiteContext& site, const wxDateTime& month)
{
    const wxArrayString& entries = site.settings.Kommentare;
    // A text search for mm.yyyy over all entries skips the heading when the month has no entry.
    // The entries shown are then chosen by their parsed date, in the order they were written.
    if (!JoinLines(entries).Contains(month.Format(wxS("%m.%Y"))))
        return;
    HtmlPage& page = site.page;
    page.AddH2(wxS("Dagboekbijdrage "));
    page.AddRaw(wxS("<dl>"));
    for (const wxString& entry : entries) {
        wxDateTime date;
        if (!ParseDiaryDate(entry, date) || date.GetYear() != month.GetYear() ||
            date.GetMonth() != month.GetMonth())
            continue;
        page.AddRaw(wxS("<dt>") + DiaryDateText(entry) + wxS("</dt>"));
        page.AddRaw(wxS("<dd>") + DiaryText(entry) + wxS("</dd>"));
    }
    page.AddRaw(wxS("</dl>"));
}

wxString DateCell(const SiteContext& site, const CalendarDay& day)
{
    const wxString dd = day.Format(kDateFormat);
    const wxString d = day.Format(wxS("%Y%m%d"));
    // Expert mode links to the day page first, then to the day chart; with neither, the date stays
    // plain text.
    if (site.settings.Expert && site.OutputExists(d + wxS(".html")))
        return wxS("<a href=\"") + d + wxS(".html\">") + dd + wxS("</a>");
    if (site.OutputExists(d + wxS(".png")))
        return wxS("<a href=\"") + d + wxS(".png\">") + dd + wxS("</a>");
    return dd;
}

void AddDayTable(SiteContext& site, const wxDateTime& month)
{
    const Settings& s = site.settings;
    const double kwp = site.Kwp();
    const double expected = s.Sollwert[month.GetMonth()];
    wxArrayString cells;
    cells.Add(wxS("Datum"));
    cells.Add(wxS("Opbrengst      [kWh]"));
    cells.Add(wxS("  Opbrengst       [kWh/kWp]"));
    cells.Add(wxS("   Verwacht [%]"));
    int rows = 0;
    double sum = 0;
    // Without daily mode today's slot is still incomplete.
    const int shown = s.Daily ? site.Count() : site.Count() - 1;
    CalendarDay date = CalendarDay::Of(month);
    date.day = 1;
    // This is the day index of the 1st counted from the start date. A start on the 15th gives
    // first = -14: days 1 to 14 are skipped, and the 15th reads dayYields[0].
    const long long first = date.Key() - DayKey(s.Inbetriebnahme);
    const int days = wxDateTime::GetNumberOfDays(date.month, date.year);
    for (long long i = first; i < first + days; ++i, date.Next()) {
        if (i < 0 || i >= shown)
            continue;
        const double v = site.model.dayYields[static_cast<size_t>(i)];
        const wxString percent = FNRatio(v * 100, expected, 1);
        cells.Add(DateCell(site, date));
        cells.Add(FN(v, 2));
        cells.Add(FNRatio(v, kwp, 2));
        // A share not above the expected value is shown in red; an empty share stays plain.
        cells.Add(v > expected || percent.empty() ? percent : RedSpan(percent));
        sum += v;
        ++rows;
    }
    cells.Add(wxS("<b>Som  </b>"));
    cells.Add(Bold(FN(sum, 2)));
    cells.Add(Bold(FNRatio(sum, kwp, 2)));
    // Each day is measured against expected, so the sum is measured against expected times the
    // number of days listed.
    cells.Add(Bold(FNRatio(sum * 100, expected * rows, 1)));
    // The rows are the header, one row per listed day and the sum row.
    site.page.AddTable(rows + 2, 4, cells, true);
}

void WriteMonthPage(SiteContext& site, const wxDateTime& month)
{
    const Settings& s = site.settings;
    HtmlPage& page = site.page;
    const int m = month.GetMonth();
    const int y = month.GetYear();
    site.BeginPage();
    page.AddH1(wxS("Dag  overzicht ") + MonthName(m) + wxString::Format(wxS(" %d "), y) + s.Name);
    site.AddPicture(wxString::Format(wxS("%4d%02d.png"), y, m + 1));
    page.AddParagraph(wxS("Verwacht ") + FormatDouble("%g", s.Sollwert[m]) + wxS(" kWh"));
    AddDiary(site, month);
    page.AddRule();
    AddDayTable(site, month);
    site.FinishPage(month.Format(wxS("%Y%m")) + wxS(".html"));
}

} // namespace

void WriteMonthPages(SiteContext& site)
{
    const wxDateTime& last = site.reportDate;
    if (!site.firstPageMonth.IsValid())
        return;
    // Months run up to and including the report month; the year test lets December roll over into
    // January.
    for (wxDateTime month = site.firstPageMonth;
         month.GetYear() < last.GetYear() ||
         (month.GetYear() == last.GetYear() && month.GetMonth() <= last.GetMonth());
         month += wxDateSpan::Month())
        WriteMonthPage(site, month);
}
