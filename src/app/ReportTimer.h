#pragma once
#include <wx/string.h>

class ReportRun;
class Reporter;
class RunState;
class wxDateTime;
class wxTimer;
struct Settings;

// Status text of the sleep window.
extern const wxString SleepStatus;

// True in the timer's sleep window, 22:00:00 to 04:59:59 local time.
bool InSleepWindow(const wxDateTime& time);

// The countdown in the status bar: "Minuten." when the timer is started,
// "Minute(n)." after each tick.
wxString NextUpdateText(double timerMinutes);
wxString CountdownStatus(double minutes);

// The automatic runs: the countdown to the next one, lowered by one a minute
// outside the night's sleep window, and a timer run when it is used up. The
// window owns the toolkit's timer, whose ticks come to the window; it asks
// this object to start the timer and to take each tick.
class ReportTimer {
public:
    ReportTimer(wxTimer& timer, const Settings& settings, ReportRun& run, const RunState& state,
                Reporter& reporter);

    // Timer > 0: counts down from Timer again, one tick a minute, and shows
    // so; otherwise the timer stops and the status stays as it is.
    void Apply();

    // One tick: sleep window, countdown, and a timer run when the countdown
    // is used up. A tick while busy is skipped and leaves the countdown as
    // it was.
    void Tick();

    double MinutesToNextUpdate() const { return minutesToNextUpdate_; }
    void SetMinutesToNextUpdate(double minutes) { minutesToNextUpdate_ = minutes; }

private:
    wxTimer& timer_;
    const Settings& settings_;
    ReportRun& run_;
    const RunState& state_;
    Reporter& reporter_;
    double minutesToNextUpdate_ = 0;
};
