/*
 * Writes the daily charts and, in Expert mode, inverter comparison charts and one HTML page per
 * day. WriteDayChartsAndPages takes the days from DayChartDays and splits the total and each
 * inverter's readings by day once into PointsByDay. It then draws every day's total chart, then
 * every comparison chart, and last the pages for days whose comparison PNG exists in the output
 * folder. Each step logs its own failures and the run goes on, returning false if anything due was
 * not written.
 */
#include "report/DayPages.h"

#include <wx/filename.h>

#include "report/ChartKit.h"
#include "report/DayChart.h"
#include "report/FolderListing.h"
#include "report/HtmlPage.h"
#include "report/SiteFrame.h"
#include "yield/Reporter.h"
#include "yield/Settings.h"
#include "yield/TextHelpers.h"
#include "yield/YieldModel.h"

namespace {

// Sixteen named colours, cycled by ComparisonColour.
const char* const kPalette[16] = {"red",  "blue",    "Coral",  "violet", "cyan",      "green",
                                  "Grey", "Gold",    "yellow", "magenta", "Maroon",   "TURQUOISE",
                                  "navy", "orchid",  "orange", "Sienna"};

wxString DateText(const wxDateTime& day)
{
    return day.Format(kDateFormat);
}

wxString DateText(const CalendarDay& day)
{
    return day.Format(kDateFormat);
}

wxString OutputPath(const Settings& s, const CalendarDay& day, const wxString& suffix)
{
    // Files are named YYYYMMDD plus the suffix, inside OutputDir.
    return wxFileName(s.OutputDir, day.Format(wxS("%Y%m%d")) + suffix).GetFullPath();
}

void AddBestDay(const Settings& s, const YieldModel& model, const PointsByDay& total,
                const CalendarDay& day, const wxDateTime& now, DayChart& chart)
{
    // topDay is indexed by the day's month and holds that month's stored best day.
    const wxDateTime& best = model.topDay[day.month];
    // Only a best day strictly after the start date and strictly before now is compared; one
    // without readings adds nothing.
    if (!best.IsValid() || !best.IsLaterThan(s.Inbetriebnahme) || !best.IsEarlierThan(now))
        return;
    PointArray points;
    if (total.Select(best, points) == 0)
        return;
    chart.AddSeries({points, DateText(best), NamedColour(wxS("green"))});
    // Replaces the title set by DrawDayChart; the day's own series stays first, so the chart's
    // total is still the day's.
    chart.SetTitle(wxS("Dag  verloop ") + DateText(day) + wxS("   Vergeleken met ") + DateText(best));
}

// True unless a chart that had curves could not be written.
bool DrawDayChart(const Settings& s, const YieldModel& model, const PointsByDay& total,
                  const CalendarDay& day, const wxDateTime& now, Reporter& reporter)
{
    reporter.Log(wxS("Dag grafiek von ") + DateText(day) + wxS(" erzeugen.\n"));
    PointArray points;
    // Two readings or fewer draw no chart, which counts as done; DayChart would draw no curve for
    // such a day anyway.
    if (total.Select(day.Key(), points) <= 2)
        return true;
    DayChart chart(OutputPath(s, day, wxS(".png")));
    chart.SetBackgroundColour(s.Grafikhintergrund);
    chart.SetSize(s.ImageWidth, s.ImageHeight);
    chart.SetUnit(wxS("kW"));
    chart.SetTitle(wxS("Dag  verloop ") + DateText(day));
    // Without a nominal power the per-cent axis has no scale.
    if (s.Nennleistung != 0) {
        chart.SetRightAxisLabel(wxS("kW/kWp [%]"));
        // DayChart multiplies grid values by 100 × factor, giving per cent of nominal power: 4 kW
        // with Nennleistung 8 reads 50.0.
        chart.SetRightAxisFactor(1 / s.Nennleistung);
    }
    chart.AddSeries({points, DateText(day), NamedColour(wxS("blue"))});
    if (s.Top)
        AddBestDay(s, model, total, day, now, chart);
    return chart.Draw(&reporter);
}

bool DrawComparisonChart(const Settings& s, const std::vector<PointsByDay>& inverters,
                         const CalendarDay& day, Reporter& reporter)
{
    reporter.Log(wxS("  Vergelijking omvormers op ") + DateText(day) + wxS(" erzeugen.\n"));
    DayChart chart(OutputPath(s, day, wxS("_.png")));
    chart.SetBackgroundColour(s.Grafikhintergrund);
    chart.SetSize(s.ImageWidth, s.ImageHeight);
    // The data logger's readings are stored in kW, the workbooks' in W.
    chart.SetUnit(s.Quelle != 0 ? wxS("kW") : wxS("W"));
    chart.SetTitle(wxS("  Vergelijking omvormers op ") + DateText(day));
    for (size_t n = 0; n < inverters.size(); ++n) {
        const int i = static_cast<int>(n);
        PointArray points;
        if (inverters[n].Select(day.Key(), points) <= 2)
            continue;
        // Logger readings are named "WR 1", "WR 2" and so on; workbook series take their SerienWR
        // name, or an empty name when the list is shorter.
        const wxString name = s.Quelle != 0 ? wxString::Format(wxS("WR %d"), i + 1)
                              : i < static_cast<int>(s.SerienWR.size()) ? s.SerienWR[static_cast<size_t>(i)]
                                                                        : wxString();
        chart.AddSeries({points, name, ComparisonColour(i)});
    }
    // A day without curves has no chart, and that is no failure.
    return chart.GetSeries().empty() || chart.Draw(&reporter);
}

// The day's comparison chart is there; its total chart only when
// withTotal (a day with too few readings has none).
bool WriteDayPage(const Settings& s, const CalendarDay& day, const wxString& linkBar, bool withTotal,
                  Reporter& reporter)
{
    const wxString date = DateText(day);
    const wxString d = day.Format(wxS("%Y%m%d"));
    reporter.Log(wxS("Gemaakt dag  overzicht van  ") + date + wxS(" .\n"));
    HtmlPage page(reporter);
    page.AddHead(wxS("<title>   Vergelijking omvormers op ") + date + wxS("</title>"));
    page.AddHead(StyleSheetLink());
    page.AddHead(s.Meta);
    page.AddParagraph(linkBar);
    page.AddRule();
    page.AddH1(wxS("  Vergelijking omvormers  ") + s.Name + wxS(" van ") + date);
    page.AddH2(wxS("Totaal"));
    if (withTotal)
        page.AddImage(d + wxS(".png"), wxString());
    page.AddH2(wxS(" Omvormers vergelijken "));
    page.AddImage(d + wxS("_.png"), wxString());
    page.AddRule();
    page.AddParagraph(linkBar);
    if (page.Save(OutputPath(s, day, wxS(".html"))))
        return true;
    reporter.Log(wxS("Fehler beim Schreiben von ") + d + wxS(".html\n"));
    return false;
}

} // namespace

std::vector<CalendarDay> DayChartDays(const Settings& s, const wxDateTime& now)
{
    // The window is measured back from now, not from yesterday.
    return WindowDates(WindowStart(s.Inbetriebnahme, s.Spar, s.Spartage, now), now);
}

wxColour ComparisonColour(int inverter)
{
    // Wraps any index, negative ones too, into 0..15: inverter 17 gets entry 1 and inverter −1
    // gets entry 15.
    return NamedColour(wxString::FromAscii(kPalette[((inverter % 16) + 16) % 16]));
}

bool WriteDayChartsAndPages(const Settings& s, const YieldModel& model, const wxDateTime& now,
                            Reporter& reporter)
{
    // Without total readings there are no day charts, comparisons or pages, and that is no
    // failure.
    if (model.totalPoints.empty())
        return true;
    const std::vector<CalendarDay> days = DayChartDays(s, now);
    bool complete = true;
    // Splits the readings by day once, for all days of the range.
    const PointsByDay total(model.totalPoints);
    for (const CalendarDay& day : days)
        complete = DrawDayChart(s, model, total, day, now, reporter) && complete;
    if (!s.Expert)
        return complete;

    const int count = model.inverterCount;
    if (count <= 0)
        return complete;
    std::vector<PointsByDay> inverters;
    // Takes no more inverters than both inverterCount and the stored per-inverter readings allow.
    for (int i = 0; i < count && i < static_cast<int>(model.inverterPoints.size()); ++i)
        inverters.emplace_back(model.inverterPoints[static_cast<size_t>(i)]);
    for (const CalendarDay& day : days)
        complete = DrawComparisonChart(s, inverters, day, reporter) && complete;
    const wxString linkBar = DayPageLinkBar(s);
    // A day page for every comparison chart there is, this run's or an older one.
    const FolderListing output(s.OutputDir);
    for (const CalendarDay& day : days) {
        // The listing is read after all charts are drawn, so this run's files are found; the page
        // shows the total chart only when YYYYMMDD.png is present.
        if (output.Has(day.Format(wxS("%Y%m%d_.png"))))
            complete = WriteDayPage(s, day, linkBar, output.Has(day.Format(wxS("%Y%m%d.png"))), reporter) &&
                       complete;
    }
    return complete;
}
