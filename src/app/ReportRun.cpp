#include "app/ReportRun.h"

#include <wx/filename.h>

#include "app/RunState.h"
#include "app/WindowReporter.h"
#include "report/Charts.h"
#include "report/SiteRun.h"
#include "yield/Clock.h"
#include "yield/ImportData.h"
#include "yield/Reporter.h"
#include "yield/Settings.h"
#include "yield/TextHelpers.h"

const wxString SleepStatus = wxS("Schlafmodus zwischen 22 und 5 Uhr!");

bool SourceImporter::Import(Settings& settings, YieldModel& model, const wxDateTime& now,
                            Reporter& reporter)
{
    return ImportData(settings, model, now, reporter, fetcher_);
}

bool InSleepWindow(const wxDateTime& time)
{
    const int hour = time.GetHour();
    return hour > 21 || hour <= 4;
}

wxString CountdownStatus(double minutes)
{
    return wxString::FromUTF8("Nächste Aktualisierung in ") + FormatDouble("%g", minutes) + wxS(" Minute(n).");
}

ReportRun::ReportRun(Settings& settings, YieldModel& model, double& minutesToNextUpdate, RunState& state,
                     MessageRoute& reporter, SiteWindow& window, YieldImporter& importer, const Clock& clock)
    : settings_(settings), model_(model), minutesToNextUpdate_(minutesToNextUpdate), state_(state),
      reporter_(reporter), window_(window), importer_(&importer), clock_(&clock)
{
}

RunOutcome ReportRun::Run(RunStart start)
{
    return RunAt(start, clock_->Now());
}

RunOutcome ReportRun::RunAt(RunStart start, const wxDateTime& now)
{
    RunScope scope(state_, RunState::Activity::Running);
    if (!scope.Entered()) {
        reporter_.Log(wxString::FromUTF8("Ein Bericht oder eine Übertragung läuft noch: "
                                         "kein zweiter Bericht gestartet.\n"));
        return RunOutcome::Refused;
    }
    // Nobody waits at a timer run to click a box away.
    UnattendedScope unattended(reporter_, start == RunStart::Timer);

    if (!HasDataSource(settings_.Quelle)) {
        if (start != RunStart::Timer)
            return RunOutcome::NoSource;
        if (!haveData_) {
            reporter_.Log(wxString::FromUTF8("Keine Daten eingelesen: Grafiken und Seiten bleiben unverändert.\n"));
            return RunOutcome::NoSource;
        }
        return DrawAndWrite(now);
    }
    // A failed import leaves the model as it was: an earlier good import
    // still counts.
    if (!importer_->Import(settings_, model_, now, reporter_)) {
        if (start == RunStart::Timer)
            reporter_.Log(wxString::FromUTF8("Einlesen fehlgeschlagen: Grafiken und Seiten bleiben unverändert.\n"));
        return RunOutcome::ImportFailed;
    }
    haveData_ = true;
    return DrawAndWrite(now);
}

RunOutcome ReportRun::DrawAndWrite(const wxDateTime& now)
{
    // The charts come before the pages, so the folder is made here: on a first
    // run into a new output folder every chart would fail otherwise.
    if (!settings_.OutputDir.empty() && !wxFileName::DirExists(settings_.OutputDir))
        wxFileName::Mkdir(settings_.OutputDir, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    const bool charts = MakeCharts(settings_, model_, now, reporter_);
    const bool site = WriteSite(settings_, model_, now, reporter_, window_);
    if (charts && site)
        return RunOutcome::Written;
    // The site's own status knows nothing of the charts drawn before it. The
    // log keeps the verdict after an upload has replaced the status.
    reporter_.Status(SiteIncompleteStatus);
    reporter_.Log(SiteIncompleteStatus + wxS("\n"));
    return RunOutcome::Incomplete;
}

void ReportRun::Tick()
{
    if (state_.Busy())
        return;
    const wxDateTime now = clock_->Now();
    if (InSleepWindow(now)) {
        reporter_.Status(SleepStatus);
        return;
    }
    minutesToNextUpdate_ -= 1;
    if (minutesToNextUpdate_ <= 0) {
        reporter_.Log(wxS("********") + now.Format(wxS("%c")) + wxS(" - Automatische Ausführung (Timer) \n"));
        RunAt(RunStart::Timer, now);
        minutesToNextUpdate_ = settings_.Timer;
    }
    reporter_.Status(CountdownStatus(minutesToNextUpdate_));
}
