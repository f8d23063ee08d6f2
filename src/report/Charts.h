#pragma once
#include <array>
#include <wx/colour.h>
#include <wx/datetime.h>
#include <wx/string.h>

#include "report/DayChart.h"
#include "report/EditorAddress.h"
#include "yield/YieldModel.h"

struct Settings;
class Reporter;

// The site's PNG charts. Every Draw function returns false when a chart it
// was asked for has no file afterwards (size too small for the plot frame,
// a bad value count, a failed save); each reports its own failure. Having
// nothing to draw (a month without days) is not a failure.

// Highlight index that highlights no bar of a month chart.
constexpr unsigned NoHighlight = 100;
// Index of DrawYearChart that colours the bars per year.
constexpr unsigned YearColourMode = 1000;

// Titles of a month chart: [0] under the x axis, [1] left unit, [2] title.
using ChartTitles = std::array<wxString, 3>;

// Bars of one month's days (values[0] is the 1st) with average, expectation
// and maximum. Reads Grafikhintergrund and Nennleistung.
bool DrawDailyBarChart(const Settings& settings, const wxString& path, int width, int height,
                       const DoubleArray& values, const ChartTitles& titles, double expected,
                       unsigned minBars, unsigned highlight, Reporter& reporter);

// Bar colour of the year group k (0 = firstYear).
wxColour YearColour(unsigned group);

// Month bars of one or more years: 12 values per year, January first. index
// is YearColourMode or the index of the current month's value (drawn with its
// projection to the month's end, using now). dailyExpected: the values are
// single days (best days) rather than month totals. Used for the year charts,
// archiv.png and top12.png. Size from ImageWidth x ImageHeight.
bool DrawYearChart(const Settings& settings, const DoubleArray& values, const wxString& path,
                   const wxString& title, unsigned index, bool dailyExpected, int firstYear,
                   const wxDateTime& now, Reporter& reporter);

// CO2.png in OutputDir: the yield accumulated since the start date, in MWh.
bool DrawCumulativeCo2Chart(const Settings& settings, const YieldModel& model,
                            const wxDateTime& now, Reporter& reporter);

// banner.png in OutputDir: today's curve behind six lines of text.
bool DrawBanner(const Settings& settings, const YieldModel& model, const wxDateTime& now,
                Reporter& reporter);

// Every month chart (YYYYMM.png) and year chart (YYYY.png) of the configured
// range, then CO2.png, with progress in the log and "Grafiken fertig" in the
// status. True when every chart that was due was saved.
bool MakeCharts(const Settings& settings, const YieldModel& model, const wxDateTime& now,
                Reporter& reporter);
