/*
 * Drives one report run: it enters the Running state through RunScope, imports through the
 * replaceable YieldImporter, then draws the charts and writes the site in DrawAndWrite. Between
 * runs ReportRun remembers whether a successful import has filled the model and how that import
 * ended, so a timer run without a source can redraw from it. Each run that draws records whether
 * its output is complete, which OutputIncomplete reports. The clock and the importer are held by
 * pointer so they can be swapped after construction.
 */
#include "app/ReportRun.h"

#include "app/RunState.h"
#include "app/WindowReporter.h"
#include "report/SiteRun.h"
#include "yield/Clock.h"
#include "yield/ImportData.h"
#include "yield/Reporter.h"
#include "yield/Settings.h"

ImportResult SourceImporter::Import(Settings& settings, YieldModel& model, const wxDateTime& now,
                                    Reporter& reporter)
{
    // The importer's own fetcher goes along for the HTTP source.
    return ImportData(settings, model, now, reporter, fetcher_);
}

ReportRun::ReportRun(Settings& settings, YieldModel& model, RunState& state, MessageRoute& reporter,
                     SiteWindow& window, YieldImporter& importer, const Clock& clock)
    : settings_(settings), model_(model), state_(state), reporter_(reporter), window_(window),
      importer_(&importer), clock_(&clock)
{
}

wxDateTime ReportRun::Now() const
{
    return clock_->Now();
}

RunOutcome ReportRun::Run(RunStart start)
{
    return Run(start, Now());
}

RunOutcome ReportRun::Run(RunStart start, const wxDateTime& now)
{
    // The scope leaves the Running state on every return below, the early ones included.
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
        // Passes on how the earlier import ended, so Gaps from that import still gives
        // NotUploaded.
        return DrawAndWrite(now, dataFrom_);
    }
    // A failed import leaves the model as it was: an earlier good import
    // still counts.
    const ImportResult imported = importer_->Import(settings_, model_, now, reporter_);
    if (imported == ImportResult::Failed) {
        const wxString failed =
            wxString::FromUTF8("Einlesen fehlgeschlagen: Grafiken und Seiten bleiben unverändert");
        // The status must not go on saying the last run's output was written.
        reporter_.Status(failed);
        if (start == RunStart::Timer)
            reporter_.Log(failed + wxS(".\n"));
        return RunOutcome::ImportFailed;
    }
    // Recorded only after a successful import; a failed one keeps both members as they were.
    haveData_ = true;
    dataFrom_ = imported;
    return DrawAndWrite(now, imported);
}

RunOutcome ReportRun::DrawAndWrite(const wxDateTime& now, ImportResult imported)
{
    const bool complete = DrawChartsAndWriteSite(settings_, model_, now, reporter_, window_, imported);
    outputIncomplete_ = !complete;
    if (complete)
        return RunOutcome::Written;
    // Gaps decides the outcome of an incomplete write: after an import with gap days it is
    // NotUploaded, after any other import it is Incomplete.
    return imported == ImportResult::Gaps ? RunOutcome::NotUploaded : RunOutcome::Incomplete;
}
