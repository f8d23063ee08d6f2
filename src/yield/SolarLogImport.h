#pragma once
#include <string>
#include <wx/datetime.h>
#include <wx/string.h>

class HttpFetcher;
class Reporter;
struct Settings;
struct YieldModel;

// Fetches one file into bytes (the logger's text, Windows-1252, read line by
// line: cut at "\n", empty lines dropped, carriage returns kept) and logs how
// many lines it has. False, with a log line, when nothing usable arrived;
// bytes is then left as it was.
bool ReadUrlLines(HttpFetcher& fetcher, const wxString& address, std::string& bytes,
                  Reporter& reporter);

// Imports the day yields from the data logger's days.csv below
// settings.InputDir and, when settings.Daily is on, the minute files of the
// chosen days. now is the one reading of the clock for the whole run.
// Takes the start date from days.csv and may clear settings.Expert.
// Returns false when days.csv cannot be fetched or holds no day; the model
// and the settings are then left exactly as they were.
bool ImportSolarLog(Settings& settings, YieldModel& model, const wxDateTime& now,
                    Reporter& reporter, HttpFetcher& fetcher);
