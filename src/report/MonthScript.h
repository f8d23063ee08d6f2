#pragma once
#include <string>
#include <wx/datetime.h>

struct Settings;
struct YieldModel;
class Reporter;

// The months.js text: one statement per calendar month since the start date,
// newest first, each giving the month's end date and its yield in Wh.
std::string MonthScript(const Settings& settings, const YieldModel& model, const wxDateTime& now);

// Writes months.js into the output directory; a failure is logged.
bool WriteMonthScript(const Settings& settings, const YieldModel& model, const wxDateTime& now,
                      Reporter& reporter);
