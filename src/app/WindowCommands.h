#pragma once
#include <wx/string.h>

class Launcher;
class Reporter;
struct Settings;
class wxHtmlWindow;
class wxWindow;

// The small commands of the main window's menus and toolbar, apart from the
// window so they run in a test with a recording launcher and reporter.

enum class SettingsFileUse { Open, SaveAs };

// Asks for a settings file ("*.ini"); empty when cancelled. Saving uses a
// save dialog so that a new name can be typed.
wxString ChooseSettingsFile(wxWindow* parent, SettingsFileUse use);

// The report's start page in the browser.
void ViewInBrowser(const Settings& settings, Launcher& launcher, Reporter& reporter);
// The banner image in the image program.
void ViewBanner(const Settings& settings, Launcher& launcher);
// Copies the manual-entry workbook from the program folder into the input
// folder once (never over an existing one, which holds the user's entries,
// whatever the case of its name), then opens it.
void ManualDataEntry(const Settings& settings, const wxString& programDir, Launcher& launcher,
                     Reporter& reporter);
// Shows a folder in the file manager. A web address (the data logger's) is
// opened in the browser, but only an http or https one; anything that is not
// an existing folder is refused with a log line.
void OpenFolder(const wxString& folder, Launcher& launcher, Reporter& reporter);
// The help page beside the program, in the preview.
void ShowHelp(wxHtmlWindow& preview, const wxString& programDir);
// Name and version, for the about box.
wxString AboutText();

wxString ManualEntryFileName();
