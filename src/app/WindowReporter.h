#pragma once
#include <functional>
#include <wx/log.h>

#include "yield/Reporter.h"

class wxStatusBar;
class wxTextCtrl;
class wxWindow;

// How many of the newest lines the log keeps: a program that runs for
// months must not grow its log without end.
constexpr int kLogLines = 10000;

// A message box with an OK button, centred. Without a parent it belongs to
// no window (it still stays above the one that is active when it shows).
// Every caption is shown as the box's title (the toolkit's native box on GTK
// drops the caption "Message").
void ShowMessageBox(const wxString& text, const wxString& caption, wxWindow* parent = nullptr);

// Tells the user through the main window: the log control, field 0 of the
// status bar and a centred message box. What is told before the controls
// exist (while the settings load) is kept and shown once they are attached.
class WindowReporter final : public Reporter {
public:
    explicit WindowReporter(wxWindow* parent, int logLines = kLogLines);
    void AttachControls(wxTextCtrl* log, wxStatusBar* statusBar);

    // Keeps the newest logLines lines of the log, dropping the oldest.
    void Log(const wxString& text) override;
    void Status(const wxString& text) override;
    void Message(const wxString& text, const wxString& caption) override;

private:
    void DropOldestLines();

    wxWindow* parent_;
    int logLines_;
    wxTextCtrl* log_ = nullptr;
    wxStatusBar* statusBar_ = nullptr;
    wxString pendingLog_;
    wxString pendingStatus_;
};

// Passes everything on to the reporter it wraps. While unattended (a timer
// run, the run of a hidden start) nobody is there to click a box away, so a
// message goes to the log instead, as "caption: text".
class MessageRoute final : public Reporter {
public:
    explicit MessageRoute(Reporter& inner) : inner_(inner) {}

    void Log(const wxString& text) override { inner_.Log(text); }
    void Status(const wxString& text) override { inner_.Status(text); }
    void Message(const wxString& text, const wxString& caption) override;

    void SetUnattended(bool unattended) { unattended_ = unattended; }
    bool IsUnattended() const { return unattended_; }

private:
    Reporter& inner_;
    bool unattended_ = false;
};

// Marks a route unattended for one scope (when unattended is true).
class UnattendedScope {
public:
    explicit UnattendedScope(MessageRoute& route, bool unattended = true)
        : route_(route), was_(route.IsUnattended())
    {
        route_.SetUnattended(was_ || unattended);
    }
    ~UnattendedScope() { route_.SetUnattended(was_); }
    UnattendedScope(const UnattendedScope&) = delete;
    UnattendedScope& operator=(const UnattendedScope&) = delete;

private:
    MessageRoute& route_;
    bool was_;
};

// The toolkit reports some failures itself (a file it cannot copy or open)
// through its log, whose default target raises a modal box. While
// unattended() holds, errors, warnings and messages go to the program's log
// instead; otherwise every record goes on to the target that was active
// before, unchanged. Active from construction to destruction.
class ToolkitLogRoute final : public wxLog {
public:
    ToolkitLogRoute(Reporter& reporter, std::function<bool()> unattended);
    ~ToolkitLogRoute() override;
    ToolkitLogRoute(const ToolkitLogRoute&) = delete;
    ToolkitLogRoute& operator=(const ToolkitLogRoute&) = delete;

    void Flush() override;

protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo& info) override;

private:
    Reporter& reporter_;
    std::function<bool()> unattended_;
    wxLog* previous_;
};
