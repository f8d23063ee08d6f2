/*
 * Builds archiv.html: a chart of all month yields, then two tables of the same layout, one in kWh
 * and one in kWh/kWp, and the CO2 picture. ArchiveCells fills a table's cells row by row, 14 per
 * row (label, twelve months, sum): a header row, the expectation row "Verw", then one row per year
 * from commissioning to the report date. ArchiveRows gives the matching row count for AddTable.
 * Only the first ArchiveCells call also collects the month yields, which feed the chart.
 */
#include "report/Charts.h"
#include "report/SiteFrame.h"
#include "report/SitePages.h"
#include "yield/MonthNames.h"
#include "yield/Settings.h"
#include "yield/TextHelpers.h"

namespace {

// The archive counts February with 29 days in every year.
const int kArchiveYear = 2000;

// A year with its own page links to "<year>.html"; any other year is plain text.
wxString YearLink(const SiteContext& site, int year)
{
    if (!site.HasYearPage(year))
        return wxString::Format(wxS("%d"), year);
    return wxString::Format(wxS("<a href=\"%d.html\">%d</a>"), year, year);
}

// Sollwert[month] times the month's days, February always 29; for January that is 31 ×
// Sollwert[0].
double ExpectedMonth(const Settings& s, int month)
{
    return wxDateTime::GetNumberOfDays(static_cast<wxDateTime::Month>(month), kArchiveYear) *
           s.Sollwert[month];
}

// One of the two archive tables: yields divided by divisor (1 for kWh, kWp
// for kWh/kWp). Collects the month yields of every year into values.
wxArrayString ArchiveCells(const SiteContext& site, double divisor, DoubleArray* values)
{
    const Settings& s = site.settings;
    const wxDateTime& start = s.Inbetriebnahme;
    wxArrayString cells;
    // Empty corner cell of the header row.
    cells.Add(wxString());
    for (int m = 0; m < 12; ++m)
        cells.Add(MonthName(m).Left(3));
    cells.Add(wxS("<b>Som  </b>"));

    cells.Add(wxS("Verw"));
    double expectedSum = 0;
    for (int m = 0; m < 12; ++m) {
        cells.Add(FNRatio(ExpectedMonth(s, m), divisor, 1));
        // The sum is kept undivided and divided once at the end, like each month's cell.
        expectedSum += ExpectedMonth(s, m);
    }
    cells.Add(Bold(FNRatio(expectedSum, divisor, 1)));

    // A start year after the report year gives no year rows, so values stays empty.
    for (int y = start.GetYear(); y <= site.reportDate.GetYear(); ++y) {
        cells.Add(YearLink(site, y));
        double rowSum = 0;
        for (int m = 0; m < 12; ++m) {
            const wxDateTime first(1, static_cast<wxDateTime::Month>(m), y);
            // Filled only from the commissioning month on and up to the month holding the report
            // date: commissioning in April leaves January to March of that year blank.
            const bool filled = (y > start.GetYear() || m >= start.GetMonth()) &&
                                !first.IsLaterThan(site.reportDate);
            double yield = 0;
            if (filled) {
                yield = MonthYield(site.model, start, first);
                cells.Add(site.MonthPageLink(y, m, FNRatio(yield, divisor, 1)));
            } else {
                cells.Add(wxString());
            }
            // A blank month adds 0 to the sum and still pushes 0, so values holds 12 entries per
            // year in calendar order.
            rowSum += yield;
            if (values)
                values->push_back(yield);
        }
        cells.Add(Bold(FNRatio(rowSum, divisor, 1)));
    }
    return cells;
}

int ArchiveRows(const SiteContext& site)
{
    const int years = site.reportDate.GetYear() - site.settings.Inbetriebnahme.GetYear() + 1;
    // Year rows plus the header and expectation rows; a start year after the report year still
    // gives the two fixed rows, matching the cells ArchiveCells produced.
    return (years > 0 ? years : 0) + 2;
}

} // namespace

void WriteArchivePage(SiteContext& site)
{
    const Settings& s = site.settings;
    HtmlPage& page = site.page;
    site.BeginPage();
    page.AddH1(wxS("Overzicht ") + s.Name);
    page.AddParagraph(wxS("Laatste upload data op  ") + site.reportDate.Format(kDateFormat));
    page.AddRule();
    DoubleArray values;
    const wxArrayString kwh = ArchiveCells(site, 1, &values);
    // No year to show (a start date still to come) gives no chart.
    bool drawn = false;
    if (!values.empty()) {
        drawn = DrawYearChart(s, values, site.OutputPath(wxS("archiv.png")), wxS("Archief  alle Jaren"),
                              YearColourMode, false, s.Inbetriebnahme.GetYear(), site.now, site.reporter);
        // A missing chart marks the page incomplete but the page is still written, with the
        // picture flagged as not drawn.
        if (!drawn)
            site.MarkIncomplete();
    }
    page.AddH2(wxS("Jaren "));
    site.AddPicture(wxS("archiv.png"), wxString(), drawn);
    page.AddH2(wxS("Totale opbrengst"));
    page.AddParagraph(wxS("[kWh]"));
    page.AddTable(ArchiveRows(site), 14, kwh, true);
    page.AddRule();
    page.AddH2(wxS("      Opbrengst  in"));
    page.AddParagraph(wxS("[kWh/kWp]"));
    page.AddTable(ArchiveRows(site), 14, ArchiveCells(site, site.Kwp(), nullptr), true);
    page.AddRule();
    page.AddH2(wxS("Al jaar opbrengst "));
    site.AddPicture(wxS("CO2.png"));
    site.FinishPage(wxS("archiv.html"));
}
