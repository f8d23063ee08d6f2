/*
 * Draws a month's daily yields as a bar chart and saves it as a PNG. Each day gets a slot, with at
 * least minBars slots, and bars are scaled to the largest value. The chart carries axis labels, a
 * value grid, unit labels, expected and average lines and a row of summary texts.
 * DrawDailyBarChart sizes the slots and uses ChartKit for the canvas, the scale and saving. It
 * logs through the reporter when the canvas or the file fails.
 */
#include <algorithm>

#include "report/ChartKit.h"
#include "report/Charts.h"
#include "yield/Reporter.h"
#include "yield/Settings.h"
#include "yield/TextHelpers.h"

namespace {

// The highlighted bar keeps its own colour even at the maximum; every other bar equal to the
// maximum is green.
wxColour BarColour(double value, double maximum, unsigned j, unsigned highlight)
{
    if (j == highlight)
        return NamedColour(wxS("violet red"));
    if (value == maximum)
        return NamedColour(wxS("green"));
    return NamedColour(wxS("red"));
}

struct SlotGeometry {
    double slot;   // S: the plot width shared by the slots
    double bar;    // B: three quarters of a slot
};

// The bars, each centred in its slot; returns the average of the values.
double DrawBars(ChartKit& kit, const DoubleArray& values, double maximum, const SlotGeometry& g,
                unsigned highlight)
{
    wxDC& dc = kit.Dc();
    double sum = 0;
    for (size_t j = 0; j < values.size(); ++j) {
        dc.SetBrush(wxBrush(BarColour(values[j], maximum, unsigned(j), highlight)));
        const int h = kit.BarHeight(values[j], maximum);
        // Bars are centred in their slots after a 40 px left margin. With width 600 and 31 slots,
        // slot = 520 / 31 ≈ 16.77 and bar ≈ 12.58, so bar 0 starts at 8.39 + 40 − 6.29 ≈ 42.1,
        // truncated to 42.
        dc.DrawRectangle(Trunc(g.slot * j + g.slot / 2 + 40 - g.bar / 2), kit.ZeroRow() - h, Trunc(g.bar), h);
        sum += values[j];
    }
    // The average divides by the number of values, not by the number of slots.
    return sum / double(values.size());
}

// Expected line (only inside the scale), average line, and the row of the
// expected, average and maximum texts above the frame.
void DrawSummary(ChartKit& kit, double expected, double average, double maximum)
{
    wxDC& dc = kit.Dc();
    if (expected > 0 && expected < maximum) {
        dc.SetPen(wxPen(NamedColour(wxS("grey")), 2, wxPENSTYLE_SOLID));
        const int y = kit.Row(expected, maximum);
        dc.DrawLine(40, y, kit.Right(), y);
    }
    dc.SetTextForeground(NamedColour(wxS("grey")));
    const wxString expectedText = FormatDouble("Verw %.2f kWh", expected);
    const wxSize e1 = kit.Extent(expectedText);
    // The texts sit just above y 40, the top of the frame, each 10 px to the right of the one
    // before.
    dc.DrawText(expectedText, 70, 40 - e1.y);

    dc.SetPen(wxPen(NamedColour(wxS("blue")), 1, wxPENSTYLE_SOLID));
    dc.SetTextForeground(NamedColour(wxS("blue")));
    const int averageRow = kit.Row(average, maximum);
    dc.DrawLine(40, averageRow, kit.Right(), averageRow);
    const wxString averageText = FormatDouble("Gemiddeld    %.2f kWh", average);
    const wxSize e2 = kit.Extent(averageText);
    const int x2 = 70 + e1.x + 10;
    dc.DrawText(averageText, x2, 40 - e2.y);

    dc.SetTextForeground(NamedColour(wxS("green")));
    dc.DrawText(FormatDouble("Maximum %.2f kWh", maximum), x2 + e2.x + 10, 40 - e2.y);
}

} // namespace

bool DrawDailyBarChart(const Settings& settings, const wxString& path, int width, int height,
                       const DoubleArray& rawValues, const ChartTitles& titles, double rawExpected,
                       unsigned minBars, unsigned highlight, Reporter& reporter)
{
    const size_t n = rawValues.size();
    // With no values nothing is drawn and no file is written, yet the call counts as a success.
    if (n == 0)
        return true;
    if (!ChartSizeFits(width, height, path, &reporter))
        return false;

    const double expected = Finite(rawExpected);
    DoubleArray values(n);
    std::transform(rawValues.begin(), rawValues.end(), values.begin(), Finite);
    // minBars keeps slot widths fixed while a month is incomplete: 10 days with minBars 31 still
    // make 31 slots, labelled 1 to 31.
    const size_t slots = std::max<size_t>(n, minBars);
    SlotGeometry g;
    // The plot spans the width minus 40 px on each side.
    g.slot = double(width - 80) / double(slots);
    g.bar = g.slot - 0.25 * g.slot;
    const double maximum = *std::max_element(values.begin(), values.end());

    ChartKit kit(width, height, settings.Grafikhintergrund, CreditPlace::BottomRight);
    if (!kit.IsOk()) {
        reporter.Log(wxS("Fehler beim Speichern der Datei.\n"));
        return false;
    }
    for (size_t i = 0; i < slots; ++i)
        kit.DrawAxisLabel(wxString::Format(wxS("%u"), unsigned(i + 1)), g.slot * i + g.slot / 2 + 40);

    // Without a scale (all days 0) there are no bars and no grid; the average is 0.
    double average = 0;
    const auto perKwp = KilowattPeakAxis(settings.Nennleistung);
    if (maximum > 0) {
        // Bars and grid are drawn only for a positive maximum, since their heights are scaled by
        // it.
        average = DrawBars(kit, values, maximum, g, highlight);
        kit.DrawValueGrid(maximum, perKwp);
    }

    wxDC& dc = kit.Dc();
    dc.SetTextForeground(*wxBLACK);
    const wxSize bottom = kit.Extent(titles[0]);
    dc.DrawText(titles[0], width / 2 - bottom.x / 2, height - bottom.y);
    kit.DrawLeftUnit(titles[1]);
    kit.DrawCentred(titles[2], 0);
    if (perKwp)
        kit.DrawRightUnit(wxS("kWh/kWp"));
    DrawSummary(kit, expected, average, maximum);

    kit.CreditLine();
    if (!kit.Save(path)) {
        reporter.Log(wxS("Fehler beim Speichern der Datei.\n"));
        return false;
    }
    return true;
}
