#pragma once
#include <vector>
#include <wx/colour.h>
#include <wx/string.h>

#include "yield/YieldModel.h"

class ChartKit;
class Reporter;

// One curve of a day chart.
struct Series {
    PointArray points;   // one day's readings, minuteOfDay set, ordered by minute
    wxString name;       // legend text
    wxColour colour;     // curve and legend colour
};

using SeriesArray = std::vector<Series>;

// Power curves over the minutes of one day, saved as PNG. Set it up, add the
// curves, Draw, then read the totals.
class DayChart {
public:
    explicit DayChart(const wxString& fileName);
    virtual ~DayChart() = default;

    void SetTitle(const wxString& text) { title = text; }
    void SetSize(int w, int h) { width = w; height = h; }
    void SetUnit(const wxString& text) { unit = text; }
    void SetCaption(const wxString& text) { caption = text; }
    void SetBackgroundColour(const wxColour& colour) { background = colour; }
    // Unit of the right axis; empty means no right axis.
    void SetRightAxisLabel(const wxString& text) { rightLabel = text; }
    // Right-axis value = grid value x 100 x factor.
    void SetRightAxisFactor(double factor) { rightFactor = factor; }
    void AddSeries(const Series& s) { series.push_back(s); }

    // Draws every curve and saves the file. False when no file was written
    // (no series, a size too small for the plot frame, a failed save); the
    // last two are logged, once each, when a reporter is given.
    bool Draw(Reporter* reporter = nullptr);

    // Valid after Draw: the first series' energy in value-hours and last value.
    double GetTotal() const { return total; }
    double GetLastValue() const { return lastValue; }
    // Valid after Draw: energy and maximum per series, 0 for an undrawn one.
    const std::vector<double>& SeriesTotals() const { return seriesTotals; }
    const std::vector<double>& SeriesMaxima() const { return seriesMaxima; }
    const SeriesArray& GetSeries() const { return series; }
    const wxString& GetCaption() const { return caption; }

private:
    wxString LegendText(size_t i) const;
    // Logs that the file could not be written; false.
    bool SaveFailed(Reporter* reporter) const;
    void DrawLegend(ChartKit& kit, int unitHeight);

    wxString unit;
    int width = 0, height = 0;
    wxString title;
    wxString caption;
    double lastValue = 0;
    double total = 0;
    wxString fileName;
    double rightFactor = 0;
    wxString rightLabel;
    SeriesArray series;
    wxColour background;
    std::vector<double> seriesTotals, seriesMaxima;
};
