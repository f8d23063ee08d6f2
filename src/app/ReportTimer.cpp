/*
 * Counts the minutes to the next automatic report run. Apply resets the countdown from
 * Settings.Timer and starts a continuous one-minute wxTimer. Each tick the window hands to Tick
 * lowers the countdown and starts a timer run when it reaches zero. Ticks are skipped while busy
 * and during the night window.
 */
#include "app/ReportTimer.h"

#include <wx/datetime.h>
#include <wx/timer.h>

#include "app/ReportRun.h"
#include "app/RunState.h"
#include "yield/Reporter.h"
#include "yield/Settings.h"
#include "yield/TextHelpers.h"

const wxString SleepStatus = wxS("Schlafmodus zwischen 22 und 5 Uhr!");

bool InSleepWindow(const wxDateTime& time)
{
    const int hour = time.GetHour();
    // Hours 22 and 23 and 0 to 4; 5:00 is already outside.
    return hour > 21 || hour <= 4;
}

wxString NextUpdateText(double timerMinutes)
{
    return wxString::FromUTF8("Nächste Aktualisierung in ") + FormatDouble("%g", timerMinutes) +
           wxS(" Minuten.");
}

wxString CountdownStatus(double minutes)
{
    return wxString::FromUTF8("Nächste Aktualisierung in ") + FormatDouble("%g", minutes) + wxS(" Minute(n).");
}

ReportTimer::ReportTimer(wxTimer& timer, const Settings& settings, ReportRun& run, const RunState& state,
                         Reporter& reporter)
    : timer_(timer), settings_(settings), run_(run), state_(state), reporter_(reporter)
{
}

void ReportTimer::Apply()
{
    if (settings_.Timer > 0) {
        minutesToNextUpdate_ = settings_.Timer;
        timer_.Start(60000, wxTIMER_CONTINUOUS);
        reporter_.Status(NextUpdateText(settings_.Timer));
    } else {
        timer_.Stop();
    }
}

void ReportTimer::Tick()
{
    if (state_.Busy())
        return;
    const wxDateTime now = run_.Now();
    if (InSleepWindow(now)) {
        reporter_.Status(SleepStatus);
        return;
    }
    minutesToNextUpdate_ -= 1;
    // Timer may be fractional: starting at 2.5, ticks leave 1.5, then 0.5, then -0.5 starts the
    // run, on the third minute.
    if (minutesToNextUpdate_ <= 0) {
        reporter_.Log(wxS("********") + now.Format(wxS("%c")) + wxS(" - Automatische Ausführung (Timer) \n"));
        run_.Run(RunStart::Timer, now);
        // Reset whatever the run's outcome.
        minutesToNextUpdate_ = settings_.Timer;
    }
    reporter_.Status(CountdownStatus(minutesToNextUpdate_));
}
