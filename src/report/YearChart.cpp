/*
 * Draws a bar chart of monthly values across one or more years and saves it as a picture. Values
 * come in blocks of twelve, one block per year. Each month gets a group holding one bar per year,
 * followed by a gap one bar wide. In YearColourMode each year's bars take YearColour and the
 * legend lists the years. Otherwise the bars are red, the bar at index is violet red with a grey
 * projection to the month's end, and the legend names the current and expected yield.
 */
#include <algorithm>
#include <wx/filename.h>

#include "report/ChartKit.h"
#include "report/Charts.h"
#include "yield/MonthNames.h"
#include "yield/Reporter.h"
#include "yield/Settings.h"
#include "yield/TextHelpers.h"

namespace {

int DaysOfMonth(int month, int year)
{
    return wxDateTime::GetNumberOfDays(static_cast<wxDateTime::Month>(month), year);
}

// Expected value of month m: the daily expectation, or the month's total in
// the leap year 2000.
double Expectation(const Settings& settings, int m, bool dailyExpected)
{
    const double daily = Finite(settings.Sollwert[m]);
    // Example: February (1) in 2000 has 29 days, so a daily 3 kWh becomes 87.
    return dailyExpected ? daily : daily * DaysOfMonth(m, 2000);
}

struct YearGeometry {
    double bar;     // C: width of one bar
    double group;   // U: one month's bars plus a gap of one bar
};

// The grey projection of the current month to its end, behind its bar.
void DrawProjection(ChartKit& kit, double value, double maximum, const wxDateTime& now, int x,
                    double bar)
{
    const int d = now.GetDay();
    // No projection is drawn on the first two days of the month, nor when the scale is not
    // positive.
    if (d <= 2 || !(maximum > 0))
        return;
    // Example: 40 kWh by day 10 of a 30-day month projects to 120.
    const double projected = value / d * DaysOfMonth(now.GetMonth(), now.GetYear());
    // Top and height are each truncated from the exact height, not the top
    // from the truncated height as for the bars.
    const double j = projected * (kit.Height() - 80) / maximum;
    kit.Dc().SetBrush(wxBrush(NamedColour(wxS("grey"))));
    kit.Dc().DrawRectangle(x, Trunc(kit.ZeroRow() - j), Trunc(bar), Trunc(j));
}

void DrawBars(ChartKit& kit, const DoubleArray& values, unsigned index, double maximum,
              const YearGeometry& g, const wxDateTime& now)
{
    wxDC& dc = kit.Dc();
    if (index != YearColourMode)
        dc.SetBrush(wxBrush(NamedColour(wxS("red"))));
    for (size_t i = 0; i < values.size(); ++i) {
        // Bar i belongs to year block k = i / 12 and month m = i % 12. With width 800 and two
        // years, bar 13 sits at 10 + 40 + 60 + 20 = 130.
        const unsigned k = unsigned(i / 12);
        const int m = int(i % 12);
        const int x = Trunc(g.bar / 2 + 40 + g.group * m + g.bar * k);
        if (index == YearColourMode) {
            dc.SetBrush(wxBrush(YearColour(k)));
        } else if (i == index) {
            DrawProjection(kit, values[i], maximum, now, x, g.bar);
            dc.SetBrush(wxBrush(NamedColour(wxS("violet red"))));
        }
        const int h = kit.BarHeight(values[i], maximum);
        dc.DrawRectangle(x, kit.ZeroRow() - h, Trunc(g.bar), h);
    }
}

void DrawExpectationLines(ChartKit& kit, const Settings& settings, bool dailyExpected,
                          double maximum, double group)
{
    if (!(maximum > 0))
        return;
    kit.Dc().SetPen(wxPen(NamedColour(wxS("grey")), 3, wxPENSTYLE_SOLID));
    for (int m = 0; m < 12; ++m) {
        const int y = kit.Row(Expectation(settings, m, dailyExpected), maximum);
        // Each line spans its month's whole group, at the height of that month's expectation.
        kit.Dc().DrawLine(Trunc(group * m + 40), y, Trunc(group * (m + 1) + 40), y);
    }
}

void DrawLegend(ChartKit& kit, const wxString& path, unsigned index, unsigned years, int firstYear)
{
    wxDC& dc = kit.Dc();
    wxFont bold = ChartKit::BodyFont();
    bold.SetWeight(wxFONTWEIGHT_BOLD);
    dc.SetFont(bold);
    const int y = kit.Height() - 20;
    if (index == YearColourMode) {
        // Charts whose file name contains "top" get no year legend.
        if (wxFileName(path).GetFullName().Contains(wxS("top")))
            return;
        int x = 70;
        for (unsigned k = 0; k < years; ++k) {
            const wxString text = wxString::Format(wxS(" %d "), firstYear + int(k));
            dc.SetTextForeground(YearColour(k));
            dc.DrawText(text, x, y);
            x += kit.Extent(text).x;
        }
        return;
    }
    const wxString current = wxS("Huidige maandopbrengst   ");
    dc.SetTextForeground(NamedColour(wxS("violet red")));
    dc.DrawText(current, 70, y);
    const int w = kit.Extent(current).x;
    dc.SetTextForeground(NamedColour(wxS("grey")));
    dc.DrawText(wxS("  Verwachte maandopbrengst"), 70 + w, y);
}

} // namespace

wxColour YearColour(unsigned group)
{
    // Group 0 uses k = 10 and gives (18, 128, 134); each channel wraps at 256.
    const unsigned k = group + 10;
    return wxColour((53 * k) % 256, (64 * k) % 256, (423 * k) % 256);
}

bool DrawYearChart(const Settings& settings, const DoubleArray& rawValues, const wxString& path,
                   const wxString& title, unsigned index, bool dailyExpected, int firstYear,
                   const wxDateTime& now, Reporter& reporter)
{
    const size_t n = rawValues.size();
    // The values must fill whole years of twelve months; any other count is reported and nothing
    // is drawn.
    if (n == 0 || n % 12 != 0) {
        reporter.Message(wxS("Fehlerhafte Anzahl von Argumenten"), wxS("Message"));
        return false;
    }
    const int width = settings.ImageWidth, height = settings.ImageHeight;
    if (!ChartSizeFits(width, height, path, &reporter))
        return false;

    DoubleArray values(n);
    std::transform(rawValues.begin(), rawValues.end(), values.begin(), Finite);
    const unsigned years = unsigned(n / 12);
    YearGeometry g;
    // Twelve groups of years + 1 bars fill the width less 80 pixels. Width 800 with two years
    // gives 720 / 36 = 20 per bar and 60 per group.
    g.bar = double(width - 80) / double(12 * years + 12);
    g.group = g.bar * (years + 1);

    double peak = std::max(Finite(settings.Sollwert[5]), Finite(settings.Sollwert[6]));
    // Monthly totals are compared against 30 days of the peak daily expectation.
    if (!dailyExpected)
        peak *= 30;
    // The scale covers both the highest bar and the June and July expectation, so neither runs off
    // the top.
    const double maximum = std::max(peak, *std::max_element(values.begin(), values.end()));

    const auto perKwp = KilowattPeakAxis(settings.Nennleistung);
    const wxString rightUnit = perKwp ? wxS("kWh/kWp") : wxString();
    ChartKit kit(width, height, settings.Grafikhintergrund, CreditPlace::BelowTitle, rightUnit);
    if (!kit.IsOk()) {
        reporter.Log(wxS("Fehler beim Speichern\n"));
        return false;
    }
    for (int m = 0; m < 12; ++m)
        kit.DrawAxisLabel(MonthName(m).Left(3), m * g.group + g.group / 2 + 40);
    DrawBars(kit, values, index, maximum, g, now);
    kit.DrawValueGrid(maximum, perKwp);
    DrawExpectationLines(kit, settings, dailyExpected, maximum, g.group);

    wxDC& dc = kit.Dc();
    dc.SetTextForeground(*wxBLACK);
    kit.DrawLeftUnit(wxS("kWh"));
    if (perKwp)
        kit.DrawRightUnit(rightUnit);
    kit.DrawCentred(title, 0);
    dc.SetTextForeground(NamedColour(wxS("grey")));
    dc.DrawText(wxS("Verw"), 70, 40 - kit.Extent(wxS("Verw")).y);
    DrawLegend(kit, path, index, years, firstYear);

    kit.CreditLine();
    if (!kit.Save(path)) {
        reporter.Log(wxS("Fehler beim Speichern\n"));
        return false;
    }
    return true;
}
