/*
 * Writes index.html. It holds an overview table of current, daily, monthly, yearly and total yield
 * with revenue and CO2 saving, today's chart in daily mode, and this month's and this year's
 * charts. It ends with a table of installation details. Month and year names and charts link to
 * their pages only when SiteContext reports that the page exists. The day chart links to its day
 * page only when the output files it needs are there.
 */
#include <wx/filename.h>

#include "report/SiteFrame.h"
#include "report/SitePages.h"
#include "yield/MonthNames.h"
#include "yield/Settings.h"
#include "yield/TextHelpers.h"

namespace {

const wxString kEuro = wxS(" &euro;");
// Kilograms of CO2 counted as saved per kWh: a total of 1000 kWh shows as 700.00 kg.
const double kCo2PerKwh = 0.7;

// The month's name, in a link to its page when there is one.
wxString MonthLink(const SiteContext& site, const wxDateTime& date)
{
    const wxString name = MonthName(date.GetMonth());
    if (!site.HasMonthPage(date.GetYear(), date.GetMonth()))
        return name;
    // The %Y%m name is the same one WriteMonthPage saves each month page under.
    return wxS("<a href =\"") + date.Format(wxS("%Y%m")) + wxS(".html\">") + name + wxS("</a>");
}

wxString YearLink(const SiteContext& site, const wxDateTime& date)
{
    const wxString year = wxString::Format(wxS("%d"), date.GetYear());
    if (!site.HasYearPage(date.GetYear()))
        return year;
    return wxS("<a href =\"") + date.Format(wxS("%Y")) + wxS(".html\">") + year + wxS("</a>");
}

// A number cell with its unit; empty when the number has no finite value.
wxString WithUnit(const wxString& number, const wxString& unit)
{
    return number.empty() ? wxString() : number + unit;
}

void AddRow(wxArrayString& cells, const wxString& a, const wxString& b, const wxString& c,
            const wxString& d)
{
    cells.Add(a);
    cells.Add(b);
    cells.Add(c);
    cells.Add(d);
}

void AddOverviewTable(SiteContext& site)
{
    const Settings& s = site.settings;
    const YieldModel& model = site.model;
    const double kwp = site.Kwp();
    wxArrayString cells;
    // The first row becomes the table's th header row, so the upload time heads the table.
    AddRow(cells, wxS("Geupload:"), site.now.Format(kDateTimeFormat), wxString(), wxString());
    if (s.Daily) {
        const double p = model.currentPower;
        const double t = model.todayYield;
        // Current power as a share of the peak rating: 2.5 kW on 5 kWp gives 250 / 5, shown as
        // 50.0 % van 5.0 kWp.
        AddRow(cells, wxS("Huidig  vermogen: "), FN(p, 2) + wxS(" kW"),
               WithUnit(FNRatio(p * 100, kwp, 1), wxS(" % van ") + FN(kwp, 1) + wxS(" kWp")), wxString());
        AddRow(cells, wxS("Dag opbrengst:"), FN(t, 2) + wxS(" kWh"),
               WithUnit(FNRatio(t, kwp, 2), wxS(" kWh/kWp")), FN(s.EVUVerg * t, 2) + kEuro);
    }
    const wxDateTime& r = site.reportDate;
    const double m = MonthYield(model, s.Inbetriebnahme, r);
    // The year total sums day yields from the day index of 1 January to that of 31 December of the
    // report year. The overall total sums from index 0 to the report date.
    const double y = SumOfDays(model.dayYields, site.DayIndexOf(wxDateTime(1, wxDateTime::Jan, r.GetYear())),
                               site.DayIndexOf(wxDateTime(31, wxDateTime::Dec, r.GetYear())));
    const double total = SumOfDays(model.dayYields, 0, site.DayIndexOf(r));
    AddRow(cells, wxS("Maand totaal (") + MonthLink(site, r) + wxS("):"), FN(m, 1) + wxS(" kWh"),
           WithUnit(FNRatio(m, kwp, 2), wxS(" kWh/kWp")), FN(m * s.EVUVerg, 2) + kEuro);
    AddRow(cells, wxS(" Jaar totaal (") + YearLink(site, r) + wxS("):"), FN(y, 1) + wxS(" kWh"),
           WithUnit(FNRatio(y, kwp, 1), wxS(" kWh/kWp")), FN(y * s.EVUVerg, 2) + kEuro);
    AddRow(cells, wxS("Tot. opbrengst"), FN(total, 1) + wxS(" kWh"), wxString(),
           FN(total * s.EVUVerg, 2) + kEuro);
    AddRow(cells, wxS("CO<sub>2</sub>-besparing :"), FN(total * kCo2PerKwh, 2) + wxS(" kg"),
           wxString(), wxString());
    // The upload, month, year, total and CO2 rows make 5 rows; daily mode adds current power and
    // day yield for 7, each row with 4 cells.
    site.page.AddTable(s.Daily ? 7 : 5, 4, cells, false);
}

// Today's chart; with a day page (and the comparison chart it shows) it
// links there and swaps to the comparison while the pointer is over it.
void AddDaySection(SiteContext& site)
{
    HtmlPage& page = site.page;
    page.AddH2(wxS("Dag  "));
    const wxString d = site.now.Format(wxS("%Y%m%d"));
    // All three files are needed: the day page, its chart and the comparison chart named with a
    // trailing underscore. If any is missing, only the plain chart is shown.
    if (!site.OutputExists(d + wxS(".html")) || !site.OutputExists(d + wxS(".png")) ||
        !site.OutputExists(d + wxS("_.png"))) {
        site.AddPicture(d + wxS(".png"));
        return;
    }
    page.AddParagraph(wxS("Totale dag verloop en verloop per omvormer"));
    // The handlers swap the src of the page's first image between the day chart and the comparison
    // chart.
    page.AddRaw(wxS("<p><a href=\"") + d + wxS(".html\"><img ") +
                wxS("onMouseOver= \"window.document.images[0].src='") + d +
                wxS("_.png'\" onMouseOut=\"window.document.images[0].src='") + d + wxS(".png'\"") +
                wxS(" src=\"") + d + wxS(".png\"></a></p>"));
}

void AddInstallationTable(SiteContext& site)
{
    const Settings& s = site.settings;
    wxArrayString cells;
    cells.Add(wxS("Adres   :"));
    cells.Add(s.PLZ);
    cells.Add(wxS("Vermogen    :"));
    cells.Add(FN(site.Kwp(), 2) + wxS(" kWp"));
    // The Angaben items follow the address and the rating two to a row, so each pair of items adds
    // one row to the two rows above.
    for (const wxString& item : s.Angaben)
        cells.Add(item);
    site.page.AddTable(2 + static_cast<int>(s.Angaben.size()) / 2, 2, cells, false);
}

} // namespace

void WriteIndexPage(SiteContext& site)
{
    const Settings& s = site.settings;
    HtmlPage& page = site.page;
    const wxDateTime& r = site.reportDate;
    site.BeginPage();
    page.AddH1(wxS("Opbrengsten  ") + s.Name);
    page.AddH2(wxS("Overzicht"));
    AddOverviewTable(site);
    if (s.Daily)
        AddDaySection(site);
    // wxDateTime months count from 0, hence the + 1: month index 2 gives a name ending in 03, as
    // in 202403.png.
    const wxString month = wxString::Format(wxS("%4d%02d"), r.GetYear(), r.GetMonth() + 1);
    page.AddH2(wxS("Deze    maand  "));
    site.AddPicture(month + wxS(".png"),
                    site.HasMonthPage(r.GetYear(), r.GetMonth()) ? month + wxS(".html") : wxString());
    const wxString year = wxString::Format(wxS("%4d"), r.GetYear());
    page.AddH2(wxS("  Dit   jaar  "));
    site.AddPicture(year + wxS(".png"), site.HasYearPage(r.GetYear()) ? year + wxS(".html") : wxString());
    page.AddH2(wxS("Gegevens instal.  "));
    AddInstallationTable(site);
    site.FinishPage(wxS("index.html"));
}
