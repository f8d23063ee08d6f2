#pragma once
#include "yield/Reporter.h"

class wxStatusBar;
class wxTextCtrl;
class wxWindow;

// Tells the user through the main window: the log control, field 0 of the
// status bar and a centred message box. In an unattended run (a timer tick)
// a message goes to the log instead, so nothing waits for a click.
// What is told before the controls exist (while the settings load) is kept
// and shown once they are attached.
class WindowReporter final : public Reporter {
public:
    explicit WindowReporter(wxWindow* parent);
    void AttachControls(wxTextCtrl* log, wxStatusBar* statusBar);

    void Log(const wxString& text) override;
    void Status(const wxString& text) override;
    void Message(const wxString& text, const wxString& caption) override;

    void SetUnattended(bool unattended) { unattended_ = unattended; }
    bool IsUnattended() const { return unattended_; }

private:
    wxWindow* parent_;
    wxTextCtrl* log_ = nullptr;
    wxStatusBar* statusBar_ = nullptr;
    wxString pendingLog_;
    wxString pendingStatus_;
    bool unattended_ = false;
};

// Marks a reporter unattended for one scope.
class UnattendedScope {
public:
    explicit UnattendedScope(WindowReporter& reporter)
        : reporter_(reporter), was_(reporter.IsUnattended())
    {
        reporter_.SetUnattended(true);
    }
    ~UnattendedScope() { reporter_.SetUnattended(was_); }
    UnattendedScope(const UnattendedScope&) = delete;
    UnattendedScope& operator=(const UnattendedScope&) = delete;

private:
    WindowReporter& reporter_;
    bool was_;
};
