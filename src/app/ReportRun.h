#pragma once
#include <wx/datetime.h>
#include <wx/string.h>

#include "net/CurlHttpFetcher.h"
#include "yield/ImportResult.h"

class Clock;
class MessageRoute;
class Reporter;
class RunState;
class SiteWindow;
struct Settings;
struct YieldModel;

// The three ways a report run starts.
enum class RunStart {
    Command,            // menu, tool, or the queued command at start-up
    Timer,              // the countdown of the one-minute timer ran out
    SettingsConfirmed,  // the settings dialog was closed with OK
};

// How a run ended.
enum class RunOutcome {
    Refused,       // another run or an upload was in progress
    NoSource,      // Quelle names no source; nothing was done
    ImportFailed,  // nothing was drawn or written
    Incomplete,    // charts and site written, but not every file, or not from every input (the upload still follows)
    NotUploaded,   // charts and site written, but some days have no values: no automatic upload
    Written,       // charts and site complete
};

// Imports the yield data from the source settings.Quelle names (0 or 1).
// Failed leaves the model as it was.
class YieldImporter {
public:
    virtual ~YieldImporter() = default;
    virtual ImportResult Import(Settings& settings, YieldModel& model, const wxDateTime& now,
                                Reporter& reporter) = 0;
};

// The program's importer: workbooks from the input directory, or the data
// logger over HTTP.
class SourceImporter final : public YieldImporter {
public:
    ImportResult Import(Settings& settings, YieldModel& model, const wxDateTime& now,
                        Reporter& reporter) override;

private:
    CurlHttpFetcher fetcher_;
};

// The report run: import, charts, site. Runs one at a time through the
// program's RunState.
class ReportRun {
public:
    ReportRun(Settings& settings, YieldModel& model, RunState& state, MessageRoute& reporter,
              SiteWindow& window, YieldImporter& importer, const Clock& clock);

    // One run. Charts and site follow only a successful import, whatever
    // started the run: a failed import never replaces a good site. A timer
    // run with no source draws from the data in memory, when an earlier
    // import put any there (a failed import since leaves it there). When a
    // chart or a file failed, or the import could not read every input, the
    // status says the run is incomplete; after a failed import it says that.
    // When the import left days without values, the site is written and
    // shown, but not uploaded by itself (the status says so too).
    // A timer run's message boxes go to the log. While busy the run is
    // refused with a log line.
    RunOutcome Run(RunStart start);
    // The same at a time taken before (a timer tick logs it first).
    RunOutcome Run(RunStart start, const wxDateTime& now);

    // The time by the runs' clock.
    wxDateTime Now() const;

    // Whether the output that the last run wrote is incomplete: an upload of
    // it says so at its end.
    bool OutputIncomplete() const { return outputIncomplete_; }

    void SetImporter(YieldImporter& importer) { importer_ = &importer; }
    void SetClock(const Clock& clock) { clock_ = &clock; }

private:
    RunOutcome DrawAndWrite(const wxDateTime& now, ImportResult imported);

    Settings& settings_;
    YieldModel& model_;
    RunState& state_;
    MessageRoute& reporter_;
    SiteWindow& window_;
    YieldImporter* importer_;
    const Clock* clock_;
    bool haveData_ = false;   // the model holds the result of a successful import
    ImportResult dataFrom_ = ImportResult::Complete;   // how that import ended
    bool outputIncomplete_ = false;
};
