#include <gtest/gtest.h>
#include <vector>
#include <wx/filename.h>
#include <wx/timer.h>

#include "ProgramTempDir.h"
#include "RecordingReporter.h"
#include "TestEnvironment.h"
#include "app/ReportRun.h"
#include "app/ReportTimer.h"
#include "app/RunState.h"
#include "app/WindowReporter.h"
#include "report/SiteRun.h"
#include "yield/Clock.h"
#include "yield/Settings.h"
#include "yield/YieldModel.h"

namespace {

// Our own importer, told what to return; unless it fails it fills the model
// with 4 kWh a day, and it asks for a message box so the run's reporter
// shows. A failure leaves the model as it was, as the program's importers do.
class FakeImporter final : public YieldImporter {
public:
    ImportResult Import(Settings& settings, YieldModel& model, const wxDateTime& now,
                        Reporter& reporter) override
    {
        ++calls;
        reporter.Message(wxS("box of the import"), wxS("Message"));
        if (result == ImportResult::Failed)
            return result;
        ResetDayYields(model, settings.Inbetriebnahme, now);
        for (double& day : model.dayYields)
            day = 4;
        return result;
    }
    ImportResult result = ImportResult::Complete;
    int calls = 0;
};

class RecordingWindow final : public SiteWindow {
public:
    void ShowPreview(const wxString& indexPath) override { previews.push_back(indexPath); }
    void QueueUpload() override { ++uploads; }
    std::vector<wxString> previews;
    int uploads = 0;
};

class ReportRunTest : public testing::Test {
protected:
    void SetUp() override
    {
        dir = wxString::FromUTF8(NewTempFolder("run"));
        NullReporter quiet;
        LoadSettings(settings, dir + wxS("/none.ini"), wxString::FromUTF8(HELIOVANE_SOURCE_DIR "/resources"),
                     quiet);
        settings.OutputDir = dir + wxS("/out");
        settings.Inbetriebnahme = wxDateTime(1, wxDateTime::Jun, 2009);
        settings.AutoFTP = true;
        settings.Timer = 2.5;
        clock.Set(wxDateTime(10, wxDateTime::Jun, 2009, 12, 0));
    }
    void TearDown() override { wxFileName::Rmdir(dir, wxPATH_RMDIR_RECURSIVE); }

    bool SiteWritten() const { return wxFileName::FileExists(settings.OutputDir + wxS("/index.html")); }
    void Reset()
    {
        wxFileName::Rmdir(settings.OutputDir, wxPATH_RMDIR_RECURSIVE);
        reporter.Clear();
        window = RecordingWindow();
        importer.calls = 0;
    }

    wxString dir;
    Settings settings;
    YieldModel model;
    RunState state;
    RecordingReporter reporter;
    MessageRoute route{reporter};   // the window's way: boxes to the log while unattended
    RecordingWindow window;
    FakeImporter importer;
    FixedClock clock;
    ReportRun run{settings, model, state, route, window, importer, clock};
    wxTimer ticks;
    ReportTimer timer{ticks, settings, run, state, route};
};

const wxString kTimerImportFailed = U8("Einlesen fehlgeschlagen: Grafiken und Seiten bleiben unverändert.\n");

// Start kind x source x import result. Charts and site follow a successful
// import only, and an import that could not read every input makes the run
// incomplete (its site and upload follow all the same, unless days are left
// without values: then nothing is uploaded, and the status says so); a timer
// run's message boxes go to the log.
TEST_F(ReportRunTest, StartKindSourceAndImportResult)
{
    const ImportResult ok = ImportResult::Complete, failed = ImportResult::Failed,
                       partly = ImportResult::Incomplete, gaps = ImportResult::Gaps;
    struct Case {
        RunStart start;
        int quelle;
        ImportResult imports;
        RunOutcome outcome;
    };
    const std::vector<Case> cases = {
        {RunStart::Command, 0, ok, RunOutcome::Written},
        {RunStart::Command, 1, ok, RunOutcome::Written},
        {RunStart::Command, 0, failed, RunOutcome::ImportFailed},
        {RunStart::Command, 1, failed, RunOutcome::ImportFailed},
        {RunStart::Command, 0, partly, RunOutcome::Incomplete},
        {RunStart::Command, 0, gaps, RunOutcome::NotUploaded},
        {RunStart::Command, 2, ok, RunOutcome::NoSource},
        {RunStart::SettingsConfirmed, 0, ok, RunOutcome::Written},
        {RunStart::SettingsConfirmed, 1, failed, RunOutcome::ImportFailed},
        {RunStart::SettingsConfirmed, 0, partly, RunOutcome::Incomplete},
        {RunStart::SettingsConfirmed, 0, gaps, RunOutcome::NotUploaded},
        {RunStart::SettingsConfirmed, 2, ok, RunOutcome::NoSource},
        {RunStart::Timer, 0, ok, RunOutcome::Written},
        {RunStart::Timer, 1, ok, RunOutcome::Written},
        {RunStart::Timer, 0, failed, RunOutcome::ImportFailed},
        {RunStart::Timer, 1, failed, RunOutcome::ImportFailed},
        {RunStart::Timer, 0, partly, RunOutcome::Incomplete},
        {RunStart::Timer, 0, gaps, RunOutcome::NotUploaded},
        {RunStart::Timer, 2, ok, RunOutcome::NoSource},
    };
    const wxString incomplete = U8("Die Ausgabedateien wurden nicht vollständig erzeugt");
    const wxString notUploaded = U8("Es wurde nichts übertragen");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "start " << static_cast<int>(c.start) << " Quelle " << c.quelle
                                        << " import " << static_cast<int>(c.imports));
        ReportRun fresh(settings, model, state, route, window, importer, clock);
        Reset();
        reporter.Status(SiteWrittenStatus);   // what the run before left
        settings.Quelle = c.quelle;
        importer.result = c.imports;

        EXPECT_EQ(fresh.Run(c.start), c.outcome) << reporter.log;
        const bool hasSource = c.quelle == 0 || c.quelle == 1;
        EXPECT_EQ(importer.calls, hasSource ? 1 : 0);
        const bool uploaded = c.outcome == RunOutcome::Written || c.outcome == RunOutcome::Incomplete;
        const bool written = uploaded || c.outcome == RunOutcome::NotUploaded;
        if (written) {
            EXPECT_EQ(reporter.status, c.outcome == RunOutcome::Written  ? SiteWrittenStatus
                                       : c.outcome == RunOutcome::Incomplete ? incomplete
                                                                             : incomplete + wxS(". ") + notUploaded);
            EXPECT_EQ(reporter.log.EndsWith(incomplete + wxS("\n")), c.outcome == RunOutcome::Incomplete);
            EXPECT_EQ(reporter.log.EndsWith(incomplete + wxS("\n") + notUploaded +
                                            U8(": die Seiten auf dem Server bleiben, wie sie waren.\n")),
                      c.outcome == RunOutcome::NotUploaded)
                << reporter.log;
            EXPECT_EQ(fresh.OutputIncomplete(), c.outcome != RunOutcome::Written);
        }
        // Whatever started it, a failed run does not leave an earlier run's
        // success in the status.
        if (c.outcome == RunOutcome::ImportFailed) {
            EXPECT_EQ(reporter.status + wxS(".\n"), kTimerImportFailed);
        }
        EXPECT_EQ(SiteWritten(), written);
        EXPECT_EQ(window.uploads, uploaded ? 1 : 0);
        EXPECT_EQ(window.previews.size(), written ? 1u : 0u);
        EXPECT_FALSE(state.Busy());
        if (hasSource) {
            const bool attended = c.start != RunStart::Timer;
            EXPECT_EQ(reporter.boxes.size(), attended ? 1u : 0u);
            EXPECT_EQ(reporter.log.Contains(wxS("Message: box of the import\n")), !attended);
        }
        EXPECT_EQ(reporter.log.Contains(kTimerImportFailed),
                  c.start == RunStart::Timer && hasSource && c.imports == failed);
    }
}

// Days without values and no automatic upload: without one the status only
// says the run was incomplete; a timer run without a source that draws from
// such an import's data uploads nothing either; the next complete run does.
TEST_F(ReportRunTest, DaysWithoutValuesAreNotUploaded)
{
    settings.Quelle = 0;
    importer.result = ImportResult::Gaps;
    settings.AutoFTP = false;
    EXPECT_EQ(run.Run(RunStart::Command), RunOutcome::NotUploaded);
    EXPECT_EQ(reporter.status, U8("Die Ausgabedateien wurden nicht vollständig erzeugt"));
    EXPECT_FALSE(reporter.log.Contains(U8("Es wurde nichts übertragen")));
    EXPECT_TRUE(window.previews.size() == 1 && SiteWritten()) << "written and shown";

    settings.AutoFTP = true;
    settings.Quelle = 2;
    Reset();
    EXPECT_EQ(run.Run(RunStart::Timer), RunOutcome::NotUploaded);
    EXPECT_EQ(window.uploads, 0);

    settings.Quelle = 0;
    importer.result = ImportResult::Complete;
    Reset();
    EXPECT_EQ(run.Run(RunStart::Timer), RunOutcome::Written);
    EXPECT_EQ(window.uploads, 1);
    EXPECT_FALSE(run.OutputIncomplete());
}

// With no source a timer run draws from memory, but only what an earlier
// import put there; a failed import since leaves that data in place.
TEST_F(ReportRunTest, TimerWithoutSourceDrawsOnlyImportedData)
{
    settings.Quelle = 2;
    EXPECT_EQ(run.Run(RunStart::Timer), RunOutcome::NoSource);
    EXPECT_FALSE(SiteWritten());
    EXPECT_TRUE(reporter.log.Contains(U8("Keine Daten eingelesen: Grafiken und Seiten bleiben unverändert.\n")));

    settings.Quelle = 0;
    ASSERT_EQ(run.Run(RunStart::Command), RunOutcome::Written) << reporter.log;
    Reset();
    settings.Quelle = 2;
    EXPECT_EQ(run.Run(RunStart::Timer), RunOutcome::Written);
    EXPECT_TRUE(SiteWritten());
    EXPECT_EQ(importer.calls, 0);

    settings.Quelle = 0;
    importer.result = ImportResult::Failed;
    EXPECT_EQ(run.Run(RunStart::Timer), RunOutcome::ImportFailed);
    Reset();
    settings.Quelle = 2;
    EXPECT_EQ(run.Run(RunStart::Timer), RunOutcome::Written);
    EXPECT_TRUE(SiteWritten());
    EXPECT_EQ(model.dayYields.at(3), 4.0) << "the last good import";
}

// A month, year or CO2 chart that cannot be saved makes the run incomplete:
// the final status says so after the site's own, the log keeps it, and the
// upload follows all the same (the chart keeps its older copy).
TEST_F(ReportRunTest, AFailedChartMakesTheRunIncomplete)
{
    settings.Quelle = 0;
    const wxString incomplete = U8("Die Ausgabedateien wurden nicht vollständig erzeugt");
    for (const char* chart : {"200906.png", "2009.png", "CO2.png"}) {
        SCOPED_TRACE(chart);
        Reset();
        ASSERT_TRUE(wxFileName::Mkdir(settings.OutputDir + wxS("/") + wxString::FromAscii(chart),
                                      wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
        TestLog().text.clear();
        EXPECT_EQ(run.Run(RunStart::Command), RunOutcome::Incomplete);
        TestLog().text.clear();
        EXPECT_TRUE(SiteWritten());
        EXPECT_EQ(reporter.status, incomplete);
        EXPECT_TRUE(reporter.log.EndsWith(incomplete + wxS("\n"))) << reporter.log;
        EXPECT_EQ(window.uploads, 1);
    }
}

// While a run or an upload is in progress nothing starts a second run: a
// command is refused with a log line, a tick is skipped and keeps the count.
TEST_F(ReportRunTest, BusyRefusesRunsAndSkipsTicks)
{
    for (const RunState::Activity busy : {RunState::Activity::Running, RunState::Activity::Uploading}) {
        SCOPED_TRACE(static_cast<int>(busy));
        Reset();
        ASSERT_TRUE(state.Begin(busy));
        timer.SetMinutesToNextUpdate(1);
        for (const RunStart start : {RunStart::Command, RunStart::SettingsConfirmed, RunStart::Timer})
            EXPECT_EQ(run.Run(start), RunOutcome::Refused);
        EXPECT_EQ(reporter.log.Freq('\n'), 3);
        EXPECT_TRUE(reporter.log.StartsWith(U8("Ein Bericht oder eine Übertragung läuft noch")));
        reporter.Clear();
        timer.Tick();
        EXPECT_EQ(timer.MinutesToNextUpdate(), 1);
        EXPECT_TRUE(reporter.log.empty());
        EXPECT_TRUE(reporter.statuses.empty());
        EXPECT_EQ(importer.calls, 0);
        EXPECT_FALSE(SiteWritten());
        EXPECT_EQ(state.Current(), busy) << "a refused run leaves the state to its owner";
        state.End();
    }
}

// Timer 2.5 counts 1.5, 0.5, then runs and starts again at 2.5.
TEST_F(ReportRunTest, CountdownRunsWhenUsedUp)
{
    settings.Quelle = 0;
    timer.SetMinutesToNextUpdate(2.5);
    const std::vector<wxString> expected = {U8("Nächste Aktualisierung in 1.5 Minute(n)."),
                                            U8("Nächste Aktualisierung in 0.5 Minute(n)."),
                                            U8("Nächste Aktualisierung in 2.5 Minute(n).")};
    std::vector<int> calls;
    for (int tick = 0; tick < 3; ++tick) {
        timer.Tick();
        calls.push_back(importer.calls);
        clock.Advance(wxTimeSpan::Minute());
    }
    EXPECT_EQ(calls, (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(reporter.statuses.back(), expected[2]);
    std::vector<wxString> countdownTexts;
    for (const wxString& s : reporter.statuses)
        if (s.StartsWith(U8("Nächste")))
            countdownTexts.push_back(s);
    EXPECT_EQ(countdownTexts, expected);
    const wxString stamp = wxDateTime(10, wxDateTime::Jun, 2009, 12, 2).Format(wxS("%c"));
    EXPECT_TRUE(reporter.log.StartsWith(wxS("********") + stamp + U8(" - Automatische Ausführung (Timer) \n")))
        << reporter.log;
    EXPECT_TRUE(SiteWritten());

    // Timer 1: a run on every tick, the status shows 1.
    settings.Timer = 1;
    timer.SetMinutesToNextUpdate(1);
    importer.calls = 0;
    for (int tick = 0; tick < 2; ++tick)
        timer.Tick();
    EXPECT_EQ(importer.calls, 2);
    EXPECT_EQ(reporter.statuses.back(), U8("Nächste Aktualisierung in 1 Minute(n)."));
}

// The text when the timer is started.
TEST(NextUpdateText, FormatsTheMinutesShortest)
{
    const struct {
        double minutes;
        const char* text;
    } cases[] = {
        {15, "Nächste Aktualisierung in 15 Minuten."},
        {2.5, "Nächste Aktualisierung in 2.5 Minuten."},
        {0.25, "Nächste Aktualisierung in 0.25 Minuten."},
        {1440, "Nächste Aktualisierung in 1440 Minuten."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NextUpdateText(c.minutes), U8(c.text)) << c.minutes;
}

// No counting from 22:00 to 04:59; the count goes on from where it stood.
TEST_F(ReportRunTest, SleepWindow)
{
    settings.Quelle = 0;
    settings.Timer = 10;
    timer.SetMinutesToNextUpdate(3);
    struct Case {
        int hour, minute;
        double countdownAfter;
        bool sleeping;
    };
    const std::vector<Case> cases = {{21, 59, 2, false}, {22, 0, 2, true}, {23, 59, 2, true},
                                     {0, 0, 2, true},    {4, 59, 2, true}, {5, 0, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hour << ":" << c.minute);
        clock.Set(wxDateTime(11, wxDateTime::Jun, 2009, c.hour, c.minute, 59));
        timer.Tick();
        EXPECT_EQ(timer.MinutesToNextUpdate(), c.countdownAfter);
        EXPECT_EQ(reporter.status == SleepStatus, c.sleeping);
    }
    EXPECT_EQ(importer.calls, 0);
    EXPECT_TRUE(InSleepWindow(wxDateTime(11, wxDateTime::Jun, 2009, 22, 0, 0)));
    EXPECT_FALSE(InSleepWindow(wxDateTime(11, wxDateTime::Jun, 2009, 5, 0, 0)));
}

// Timer 0 from a newly opened settings file: the old count runs out, and from
// then on every tick runs a report.
TEST_F(ReportRunTest, TimerZeroRunsOnEveryTickOnceTheCountIsOut)
{
    settings.Quelle = 0;
    settings.Timer = 0;
    timer.SetMinutesToNextUpdate(2);
    std::vector<int> calls;
    for (int tick = 0; tick < 4; ++tick) {
        timer.Tick();
        calls.push_back(importer.calls);
    }
    EXPECT_EQ(calls, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(reporter.statuses.back(), U8("Nächste Aktualisierung in 0 Minute(n)."));
}

// One state for runs and uploads: an upload waits for a run, never for
// another upload; what was held over is handed out once, and only when idle.
TEST(RunStateTest, AdmissionAndHeldOverCommands)
{
    RunState state;
    EXPECT_EQ(state.AdmitUpload(), RunState::Admission::Now);
    EXPECT_FALSE(state.TakeHeldOverUpload());

    ASSERT_TRUE(state.Begin(RunState::Activity::Running));
    EXPECT_FALSE(state.Begin(RunState::Activity::Uploading));
    EXPECT_EQ(state.AdmitUpload(), RunState::Admission::AfterRun);
    state.HoldOverClose();
    EXPECT_FALSE(state.TakeHeldOverUpload()) << "still running";
    EXPECT_FALSE(state.TakeHeldOverClose()) << "still running";
    state.End();
    EXPECT_TRUE(state.TakeHeldOverUpload());
    EXPECT_FALSE(state.TakeHeldOverUpload());
    EXPECT_TRUE(state.TakeHeldOverClose());
    EXPECT_FALSE(state.TakeHeldOverClose());

    ASSERT_TRUE(state.Begin(RunState::Activity::Uploading));
    EXPECT_EQ(state.AdmitUpload(), RunState::Admission::Refused);
    state.End();
    EXPECT_FALSE(state.TakeHeldOverUpload());

    {
        RunScope outer(state, RunState::Activity::Running);
        RunScope inner(state, RunState::Activity::Running);
        EXPECT_TRUE(outer.Entered());
        EXPECT_FALSE(inner.Entered());
    }
    EXPECT_FALSE(state.Busy()) << "only the scope that entered leaves";
}

} // namespace
