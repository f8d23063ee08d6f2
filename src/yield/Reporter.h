#pragma once
#include <wx/string.h>

// The three ways the program talks to the user: the log, the status bar and a
// modal message box. The main window implements it; tests record the calls.
class Reporter {
public:
    virtual ~Reporter() = default;
    // Appended to the log as it stands; callers supply their own "\n".
    virtual void Log(const wxString& text) = 0;
    // Replaces the text of the status bar's field 0.
    virtual void Status(const wxString& text) = 0;
    // A message box with an OK button. An unattended run logs it instead.
    virtual void Message(const wxString& text, const wxString& caption) = 0;
};

// Swallows everything; for callers that have nobody to tell.
class NullReporter final : public Reporter {
public:
    void Log(const wxString&) override {}
    void Status(const wxString&) override {}
    void Message(const wxString&, const wxString&) override {}
};
