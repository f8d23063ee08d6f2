/*
 * Draws CO2.png, a curve of the yield summed day by day since the start date, over dotted month
 * lines and a value grid whose right axis relabels the MWh scale in tonnes of CO2.
 * DrawCumulativeCo2Chart checks the size, builds the running series, then draws ticks, curve,
 * grid, titles and credit in that order on one ChartKit before saving. Ticks and curve both place
 * day i at plotWidth × i / series.size(), so they line up.
 */
#include <algorithm>

#include "report/ChartKit.h"
#include "report/Charts.h"
#include "yield/Reporter.h"
#include "yield/Settings.h"
#include "yield/TextHelpers.h"

namespace {

// A tick per month or per several months; more than this never fits a chart.
constexpr int MaxTicks = 10000;

// MWh accumulated since the start date: entry 0 is 0, entry i + 1 adds day i.
DoubleArray CumulativeSeries(const Settings& settings, const YieldModel& model, const wxDateTime& now)
{
    // Always holds the leading 0, so callers can take back() even when the dates are invalid or no
    // day is stored.
    DoubleArray series{0.0};
    if (!settings.Inbetriebnahme.IsValid() || !now.IsValid())
        return series;
    // Stops at the days elapsed or at the stored days, whichever is fewer; daily yields {10, 20}
    // with 5 days elapsed give {0, 0.01, 0.03}.
    const int n = DaysBetween(now, settings.Inbetriebnahme);
    for (int i = 0; i < n && size_t(i) < model.dayYields.size(); ++i)
        series.push_back(series.back() + Finite(model.dayYields[size_t(i)]) / 1000);
    return series;
}

// Vertical month lines from the month after the start, labelled "%m/%y" (only
// in January once the installation is older than two years).
void DrawMonthTicks(ChartKit& kit, const Settings& settings, const wxDateTime& now, size_t entries)
{
    if (!settings.Inbetriebnahme.IsValid() || !now.IsValid())
        return;
    // First tick is the 1st of the month after the start month: a start on 17 March ticks first on
    // 1 April.
    wxDateTime t = settings.Inbetriebnahme;
    t.SetDay(1);
    t += wxDateSpan::Month();
    const long long minutes = (now - t).GetSeconds().GetValue() / 60;
    // One more month per tick for each full 432000 minutes (300 days) of span: 700 days give
    // 1008000 minutes, so step 3. A span not yet begun clamps to step 1.
    const int step = int(std::max(0LL, minutes / 432000)) + 1;
    const bool labelAll = DaysBetween(now, settings.Inbetriebnahme) <= 729;
    const long long plotWidth = kit.Width() - 80;
    for (int n = 0; t <= now && n < MaxTicks; ++n, t += wxDateSpan::Months(step)) {
        const long long index = DaysBetween(t, settings.Inbetriebnahme);
        // entries is at least 1 (the leading 0), so the division is defined.
        const int x = int(plotWidth * index / (long long)entries);
        if (labelAll || t.GetMonth() == wxDateTime::Jan) {
            const wxString label = t.Format(wxS("%m/%y"));
            kit.Dc().DrawText(label, x - kit.Extent(label).x / 2 + 40, kit.Height() - 36);
        }
        kit.Dc().DrawLine(x + 40, kit.ZeroRow(), x + 40, 40);
    }
}

void DrawCurve(ChartKit& kit, const DoubleArray& series, double maximum)
{
    const size_t c = series.size();
    if (c <= 3)
        return;
    kit.Dc().SetPen(wxPen(NamedColour(wxS("blue")), 2, wxPENSTYLE_SOLID));
    const long long plotWidth = kit.Width() - 80;
    for (size_t i = 0; i + 1 < c; ++i) {
        // Divides by c, not c − 1, so the last entry sits one step short of the right edge: c = 4
        // over 720 px gives x = 40, 220, 400, 580.
        const int x0 = int(plotWidth * (long long)i / (long long)c) + 40;
        const int x1 = int(plotWidth * (long long)(i + 1) / (long long)c) + 40;
        kit.Dc().DrawLine(x0, kit.Row(series[i], maximum), x1, kit.Row(series[i + 1], maximum));
    }
}

} // namespace

bool DrawCumulativeCo2Chart(const Settings& settings, const YieldModel& model,
                            const wxDateTime& now, Reporter& reporter)
{
    const wxString path = ChartFile(settings.OutputDir, wxS("CO2.png"));
    if (!ChartSizeFits(settings.ImageWidth, settings.ImageHeight, path, &reporter))
        return false;
    const DoubleArray series = CumulativeSeries(settings, model, now);
    // The final running total sets the vertical scale.
    const double maximum = series.back();

    ChartKit kit(settings.ImageWidth, settings.ImageHeight, settings.Grafikhintergrund, CreditPlace::TopRight);
    if (!kit.IsOk()) {
        reporter.Log(wxS("Fehler beim Speichern\n"));
        return false;
    }
    // DrawMonthTicks draws its lines with this pen, since it sets none of its own; DrawCurve then
    // switches to blue.
    kit.Dc().SetPen(wxPen(NamedColour(wxS("green")), 1, wxPENSTYLE_DOT));
    DrawMonthTicks(kit, settings, now, series.size());
    DrawCurve(kit, series, maximum);
    // Right-axis labels are grid values times 0.7, so a 10 MWh line reads 7.0 on the t CO2 side.
    kit.DrawValueGrid(maximum, [](double g) { return FormatNumber(g * 0.7, 1); });

    const wxString title = wxS("Alle jaren opbrengst / CO2-besparing");
    kit.DrawCentred(title, 20 - kit.Extent(title).y / 2);
    kit.DrawLeftUnit(wxS("MWh"));
    kit.DrawRightUnit(wxS("t CO2"));

    kit.CreditLine();
    if (!kit.Save(path)) {
        reporter.Log(wxS("Fehler beim Speichern\n"));
        return false;
    }
    return true;
}
