/*
 * Writes the top 12 page: a table of the twelve calendar months with each month's best day, its
 * yield, the yield per kWp and the expected value, followed by the top12.png chart drawn from
 * those best-day yields. A month without a usable best day shows n/a and gets a zero bar in the
 * chart. If the chart cannot be drawn, the run is marked incomplete. The page then shows a picture
 * only when an older top12.png is already in the output folder.
 */
#include "report/Charts.h"
#include "report/SiteFrame.h"
#include "report/SitePages.h"
#include "yield/MonthNames.h"
#include "yield/Settings.h"
#include "yield/TextHelpers.h"

namespace {

// The best day's row cells; false when the month has no best day in the data
// (still the initial date, in the future, or outside the day yields).
bool BestDayCells(const SiteContext& site, const wxDateTime& best, wxArrayString& cells,
                  double& yield)
{
    const Settings& s = site.settings;
    // Checked before indexing, so a date before the start or after now never reaches the day
    // array.
    if (!best.IsValid() || best.IsEarlierThan(s.Inbetriebnahme) || best.IsLaterThan(site.now))
        return false;
    const int i = site.DayIndexOf(best);
    if (i < 0 || i >= site.Count())
        return false;
    yield = site.model.dayYields[static_cast<size_t>(i)];
    const wxString d = best.Format(wxS("%Y%m%d"));
    const wxString dd = best.Format(kDateFormat);
    // The date links to that day's chart only when its picture is already in the output folder.
    if (site.OutputExists(d + wxS(".png")))
        cells.Add(wxS("<a href=\"") + d + wxS(".png\">") + dd + wxS("</a>"));
    else
        cells.Add(dd);
    cells.Add(FN(yield, 2));
    cells.Add(FNRatio(yield, site.Kwp(), 2));
    return true;
}

} // namespace

void WriteTop12Page(SiteContext& site)
{
    const Settings& s = site.settings;
    HtmlPage& page = site.page;
    site.BeginPage();
    page.AddH1(wxS("Top 12 - Maximale Energie    Maand"));
    wxArrayString cells;
    cells.Add(wxS("Kalendermaand"));
    cells.Add(wxS("Beste Dag "));
    cells.Add(wxS("OpbrengstkWh"));
    cells.Add(wxS("specifieke opbrengst[kWh/kWp]"));
    cells.Add(wxS("Verwacht [kWh]"));
    DoubleArray values;
    for (int m = 0; m < 12; ++m) {
        cells.Add(MonthName(m));
        double yield = 0;
        if (!BestDayCells(site, site.model.topDay[m], cells, yield)) {
            for (int k = 0; k < 3; ++k)
                cells.Add(wxS("n/a"));
        }
        values.push_back(yield);
        cells.Add(FN(s.Sollwert[m], 2));
    }
    const bool drawn = DrawYearChart(s, values, site.OutputPath(wxS("top12.png")),
                                     wxS("Overzicht van de maandelijkse Topdagen       "), YearColourMode,
                                     true, s.Inbetriebnahme.GetYear(), site.now, site.reporter);
    if (!drawn)
        site.MarkIncomplete();
    page.AddTable(13, 5, cells, true);
    page.AddH2(wxS("Jaren "));
    site.AddPicture(wxS("top12.png"), wxString(), drawn);
    site.FinishPage(wxS("top12.html"));
}
