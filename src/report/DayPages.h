#pragma once
#include <vector>
#include <wx/colour.h>
#include <wx/datetime.h>

struct Settings;
struct YieldModel;
struct CalendarDay;
class Reporter;

// The days of the day charts: from the start date, or in economy mode from
// Spartage days back (never before the start date), through today.
std::vector<CalendarDay> DayChartDays(const Settings& settings, const wxDateTime& now);

// Colour of inverter i in the comparison charts.
wxColour ComparisonColour(int inverter);

// Daily mode: one chart per day of the range (YYYYMMDD.png), with the month's
// best day beside it when Top is set. In Expert mode also one inverter
// comparison chart per day (YYYYMMDD_.png) of model.inverterCount inverters
// and a day page (YYYYMMDD.html) for every day that has one. Returns false
// when a chart or page that was due could not be written.
bool WriteDayChartsAndPages(const Settings& settings, const YieldModel& model, const wxDateTime& now,
                            Reporter& reporter);
