/*
 * Draws one day's power curves as a PNG and measures them. DayChart::Draw finds one minute span
 * and one maximum over all series, so every curve shares the same axes, then draws hour grid,
 * curves, value grid, titles, legend and credit on one ChartKit and saves it. DrawSeries hands
 * each curve's trapezoid energy and peak back into seriesTotals and seriesMaxima, which the legend
 * text reads, so the legend must be drawn after the curves.
 */
#include "report/DayChart.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <wx/filename.h>

#include "report/ChartKit.h"
#include "yield/Reporter.h"
#include "yield/TextHelpers.h"

namespace {

// first ≤ last once ScanMinutes has seen a point; with none both stay 0 and Length() is 0.
struct TimeSpan {
    uint32_t first = 0, last = 0;
    uint32_t Length() const { return last - first; }
};

// Earliest and latest minute over every point of every series.
TimeSpan ScanMinutes(const SeriesArray& series)
{
    TimeSpan span;
    bool any = false;
    for (const Series& s : series)
        for (const Point& p : s.points) {
            // The first point seeds both ends, so the span is not pinned to minute 0.
            span.first = any ? std::min(span.first, p.minuteOfDay) : p.minuteOfDay;
            span.last = any ? std::max(span.last, p.minuteOfDay) : p.minuteOfDay;
            any = true;
        }
    return span;
}

double ScanMaximum(const SeriesArray& series)
{
    // Starts at 0, so a day of only negative values still scales from 0.
    double maximum = 0;
    for (const Series& s : series)
        for (const Point& p : s.points)
            maximum = std::max(maximum, Finite(p.value));
    return maximum;
}

// x of a minute: the plot width spread over the time span; all at the left
// edge when the span is empty.
int Column(uint32_t minute, const TimeSpan& span, int plotWidth)
{
    if (span.Length() == 0)
        return ChartKit::Margin;
    // The 64-bit product cannot overflow; span 360..1200, plot 840 px and minute 780 give 420 +
    // Margin.
    return int((uint64_t(minute - span.first) * uint64_t(plotWidth)) / span.Length()) + ChartKit::Margin;
}

void DrawHourGrid(ChartKit& kit, const TimeSpan& span)
{
    wxDC& dc = kit.Dc();
    dc.SetPen(wxPen(NamedColour(wxS("green")), 1, wxPENSTYLE_DOT));
    // First whole hour strictly after span.first: a span from minute 360 or 365 gets its first
    // line at 420, labelled 7h.
    for (uint32_t t = (span.first / 60 + 1) * 60; t <= span.last; t += 60) {
        const int x = Column(t, span, kit.Width() - 80);
        const wxString label = wxString::Format(wxS("%uh"), unsigned(t / 60));
        // The label is centred on its line, 36 px above the bottom edge.
        dc.DrawText(label, x - kit.Extent(label).x / 2, kit.Height() - 36);
        dc.DrawLine(x, kit.ZeroRow(), x, 40);
    }
}

wxColour Usable(const wxColour& colour)
{
    return colour.IsOk() ? colour : *wxBLACK;
}

struct SeriesResult {
    double total = 0, maximum = 0;
};

// Draws one curve (only a series of three points or more) and returns its
// energy in value-hours by the trapezoid rule and its largest value.
SeriesResult DrawSeries(ChartKit& kit, const Series& s, const TimeSpan& span, double maximum)
{
    SeriesResult result;
    // Two points or fewer leave total and maximum at 0, the values Draw stores for an undrawn
    // series.
    if (s.points.size() <= 2)
        return result;
    kit.Dc().SetPen(wxPen(Usable(s.colour), 2, wxPENSTYLE_SOLID));
    const int plotWidth = kit.Width() - 80;
    result.maximum = Finite(s.points.front().value);
    for (size_t j = 1; j < s.points.size(); ++j) {
        const Point& a = s.points[j - 1];
        const Point& b = s.points[j];
        const double va = Finite(a.value), vb = Finite(b.value);
        // With an empty span every point would share one column, so nothing is drawn; the energy
        // sum still runs and stays 0, since all minutes are equal.
        if (span.Length() > 0)
            kit.Dc().DrawLine(Column(a.minuteOfDay, span, plotWidth), kit.Row(va, maximum),
                              Column(b.minuteOfDay, span, plotWidth), kit.Row(vb, maximum));
        // Minutes between the points times their mean value, over 60: readings of 2 and 4 kW 30
        // minutes apart add 1.5 kWh.
        result.total += (double(b.minuteOfDay) - double(a.minuteOfDay)) * (va + vb) / 2 / 60;
        result.maximum = std::max(result.maximum, vb);
    }
    return result;
}

} // namespace

DayChart::DayChart(const wxString& file) : fileName(file) {}

bool DayChart::Draw(Reporter* reporter)
{
    // No series returns false without logging anything.
    if (series.empty())
        return false;
    if (!ChartSizeFits(width, height, fileName, reporter))
        return false;
    const TimeSpan span = ScanMinutes(series);
    const double maximum = ScanMaximum(series);

    ChartKit kit(width, height, background.IsOk() ? background : *wxWHITE, CreditPlace::TopRight);
    if (!kit.IsOk())
        return SaveFailed(reporter);
    DrawHourGrid(kit, span);
    // Sized before the loop so that an undrawn series reads 0 and both vectors match series in
    // length for LegendText.
    seriesTotals.assign(series.size(), 0);
    seriesMaxima.assign(series.size(), 0);
    for (size_t i = 0; i < series.size(); ++i) {
        const SeriesResult r = DrawSeries(kit, series[i], span, maximum);
        seriesTotals[i] = r.total;
        seriesMaxima[i] = r.maximum;
    }
    const PointArray& first = series.front().points;
    // The raw last reading of the first series, whereas total is that series' trapezoid energy.
    lastValue = first.empty() ? 0 : first.back().value;
    total = seriesTotals.front();

    const double factor = rightFactor;
    std::function<wxString(double)> right;
    // Right-axis labels only with a label and a finite factor: factor 0.1 and grid value 5 give
    // 50.0.
    if (!rightLabel.empty() && std::isfinite(factor))
        right = [factor](double g) { return FormatNumber(g * 100 * factor, 1); };
    kit.DrawValueGrid(maximum, right);

    kit.Dc().SetTextForeground(*wxBLACK);
    kit.DrawCentred(title, 20 - kit.Extent(title).y / 2);
    kit.DrawLeftUnit(unit, 5);
    // The bottom legend line sits above the unit text; the right unit's height is used when it is
    // drawn.
    int unitHeight = kit.Extent(unit).y;
    if (!rightLabel.empty()) {
        kit.DrawRightUnit(rightLabel, 5);
        unitHeight = kit.Extent(rightLabel).y;
    }
    DrawLegend(kit, unitHeight);
    kit.CreditLine();
    // A failed save logs through SaveFailed, which returns false.
    return kit.Save(fileName) || SaveFailed(reporter);
}

bool DayChart::SaveFailed(Reporter* reporter) const
{
    // Logs only the file name, without its folder.
    if (reporter)
        reporter->Log(wxS("Fehler beim Speichern von ") + wxFileName(fileName).GetFullName() + wxS("\n"));
    return false;
}

wxString DayChart::LegendText(size_t i) const
{
    // Name, then energy with two decimals and the unit followed by "h", then the peak with two
    // decimals and the plain unit.
    return series[i].name + wxS(" Tot: ") + FormatNumber(seriesTotals[i], 2) + wxS(" ") + unit +
           wxS("h ") + wxS("Max: ") + FormatNumber(seriesMaxima[i], 2) + wxS(" ") + unit + wxS(" ");
}

void DayChart::DrawLegend(ChartKit& kit, int unitHeight)
{
    wxDC& dc = kit.Dc();
    dc.SetFont(ChartKit::CreditFont());
    // More than two curves are listed inside the frame's top left corner; so
    // is a text that does not fit the bottom line before the frame's right
    // edge, since the line below it lies outside the picture.
    int listY = 42;
    auto listed = [&](const wxString& text) {
        dc.DrawText(text, 42, listY);
        listY += kit.Extent(text).y + 2;
    };
    // Bottom-line texts run left to right from x = 40, while listed ones stack downward from y =
    // 42, two pixels apart.
    int x = 40;
    const int bottomY = kit.Height() - unitHeight - 2;
    for (size_t i = 0; i < series.size(); ++i) {
        const wxString text = LegendText(i);
        dc.SetTextForeground(Usable(series[i].colour));
        if (series.size() > 2) {
            listed(text);
            continue;
        }
        const int w = kit.Extent(text).x;
        // x > 40 keeps the first text on the bottom line even when it is wider than the frame.
        if (x + w > kit.Right() && x > 40) {
            listed(text);
            continue;
        }
        dc.DrawText(text, x, bottomY);
        x += w;
    }
}
