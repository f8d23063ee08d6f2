/*
 * Writes one page per year, from the site's first page year through the year of the report date.
 * Each page is built in the shared site.page between BeginPage and FinishPage, which is given the
 * year's file name. The month table shows each month's yield, yield per kWp, expected yield and
 * percentage, and ends with a sum row.
 */
#include "report/SiteFrame.h"
#include "report/SitePages.h"
#include "yield/MonthNames.h"
#include "yield/Settings.h"

namespace {

void AddMonthTable(SiteContext& site, int year)
{
    const Settings& s = site.settings;
    const double kwp = site.Kwp();
    // Only months the plant was running are listed. The start year begins at the commissioning
    // month, so a May start gives month 4 as the first row, and the report year stops at the
    // report month.
    const int firstMonth = year == s.Inbetriebnahme.GetYear() ? s.Inbetriebnahme.GetMonth() : 0;
    const int lastMonth = year == site.reportDate.GetYear() ? site.reportDate.GetMonth() : 11;
    wxArrayString cells;
    cells.Add(wxS("Maand"));
    cells.Add(wxS("Opbrengst      [kWh]"));
    cells.Add(wxS("  Opbrengst       [kWh/kWp]"));
    cells.Add(wxS("Verwacht    [kWh]"));
    cells.Add(wxS("   Verwacht [%]"));
    double sumYield = 0;
    double sumExpected = 0;
    int rows = 0;
    for (int m = firstMonth; m <= lastMonth; ++m) {
        const auto month = static_cast<wxDateTime::Month>(m);
        const double yield = MonthYield(site.model, s.Inbetriebnahme, wxDateTime(1, month, year));
        // The expected yield is the number of days in the month times that month's Sollwert,
        // indexed from 0 = January; February 2024 with 10 gives 29 × 10 = 290 kWh.
        const double expected = wxDateTime::GetNumberOfDays(month, year) * s.Sollwert[m];
        cells.Add(site.MonthPageLink(year, m, MonthName(m)));
        cells.Add(FN(yield, 1));
        cells.Add(FNRatio(yield, kwp, 1));
        cells.Add(FN(expected, 1));
        cells.Add(FNRatio(yield * 100, expected, 1));
        sumYield += yield;
        sumExpected += expected;
        ++rows;
    }
    cells.Add(wxS("<b>Som  </b>"));
    cells.Add(Bold(FN(sumYield, 2)));
    cells.Add(Bold(FNRatio(sumYield, kwp, 2)));
    cells.Add(Bold(FN(sumExpected, 2)));
    cells.Add(Bold(FNRatio(sumYield * 100, sumExpected, 1)));
    // The row count is the months plus the header and sum rows; the five columns match the cells
    // added for each row.
    site.page.AddTable(rows + 2, 5, cells, true);
}

void WriteYearPage(SiteContext& site, int year)
{
    HtmlPage& page = site.page;
    site.BeginPage();
    page.AddH1(wxString::Format(wxS("Jaar  overzicht %d "), year) + site.settings.Name);
    site.AddPicture(wxString::Format(wxS("%d.png"), year));
    page.AddRule();
    AddMonthTable(site, year);
    site.FinishPage(wxString::Format(wxS("%d.html"), year));
}

} // namespace

void WriteYearPages(SiteContext& site)
{
    for (int year = site.firstPageYear; year <= site.reportDate.GetYear(); ++year)
        WriteYearPage(site, year);
}
