#include <functional>
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include "FrameFixture.h"
#include "HalfCopiedWorkbook.h"
#include "PythonPeer.h"
#include "TestEnvironment.h"
#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/ReportTimer.h"
#include "app/ReportRun.h"
#include "yield/Clock.h"

namespace {

// Ends as soon as its condition holds: generous for a busy machine.
constexpr int kBound = 300;

size_t Count(const wxString& text, const wxString& part)
{
    size_t n = 0;
    for (size_t pos = text.find(part); pos != wxString::npos; pos = text.find(part, pos + part.length()))
        ++n;
    return n;
}

class ReportRunFrame : public FrameFixture {
protected:
    // A data logger that answers after 1.5 s, one day line.
    void StartSlowLogger()
    {
        ASSERT_TRUE(wxFileName::Mkdir(Path(wxS("logger"))));
        wxFFile days(Path(wxS("logger/days.csv")), wxS("wb"));
        days.Write(wxS("#SolarLog\nDatum;Uhrzeit;Etag\n10.06.09;00:00;7500\n01.06.09;00:00;5000\n"));
        days.Close();
        requestLog = std::string(Path(wxS("requests.txt")).utf8_str());
        logger = std::make_unique<PythonPeer>(
            std::vector<std::string>{std::string(HELIOVANE_SOURCE_DIR) + "/tests/app/ReportRunSlowLogger.py",
                                     "{port}", "1.5", std::string(Path(wxS("logger")).utf8_str())},
            requestLog);
        ASSERT_TRUE(logger->Ok());
    }
    wxString LoggerSettings() const
    {
        return wxS("Quelle=1\nDaily=0\nTimer=5\nAutoreport=0\nAutoFTP=0\nInbetriebnahme=01.06.2009\n") +
               wxString::Format(wxS("InputDir=http://127.0.0.1:%d\nOutputDir="), logger->Port()) +
               Path(wxS("out")) + wxS("\n");
    }
    int Requests() const { return ReadFile(wxString::FromUTF8(requestLog)).Freq('\n'); }
    wxString Log() { return frame->WxMemoLog->GetValue(); }

    void SendTick()
    {
        wxTimerEvent tick(frame->timer);
        frame->GetEventHandler()->ProcessEvent(tick);
    }
    void SendCommand(int id)
    {
        wxCommandEvent command(wxEVT_MENU, id);
        command.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(command);
    }

    std::unique_ptr<PythonPeer> logger;
    std::string requestLog;
};

const wxString kRefused = U8("Ein Bericht oder eine Übertragung läuft noch: kein zweiter Bericht gestartet.\n");

// Ticks and report commands that arrive while the run waits for the logger
// start no second run; the skipped ticks leave the countdown alone; an upload
// asked for meanwhile follows the run and sends what it wrote.
TEST_F(ReportRunFrame, NothingStartsWhileARunWaitsOnTheNetwork)
{
    StartSlowLogger();
    ASSERT_TRUE(wxFileName::Mkdir(Path(wxS("ftp/site")), 0755, wxPATH_MKDIR_FULL));
    PythonPeer ftp(PythonPeer::FtpServer(std::string(Path(wxS("ftp")).utf8_str()), "pv", "zonnig"));
    ASSERT_TRUE(ftp.Ok());
    WriteSettings(LoggerSettings() +
                  wxString::Format(wxS("Server=127.0.0.1\nUser=pv\nPassword=zonnig\nDir=site\nFtpPort=%d\n"),
                                   ftp.Port()));
    MainFrame& f = Frame();
    f.timer.Stop();
    f.Timer().SetMinutesToNextUpdate(1);   // a tick that got through would start a run

    int pokesWhileRunning = 0;
    double countdownSeen = -1;
    bool uploadAsked = false;
    f.PostCommand(ID_MAKE_REPORT);
    const bool done = RunLoopUntil(
        [&] {
            return pokesWhileRunning > 0 && !f.runState.Busy() &&
                   wxFileName::FileExists(Path(wxS("ftp/site/index.html")));
        },
        [&] {
            if (f.runState.Current() != RunState::Activity::Running)
                return;
            ++pokesWhileRunning;
            SendTick();
            countdownSeen = f.Timer().MinutesToNextUpdate();
            SendCommand(ID_MAKE_REPORT);
            SendCommand(ID_TOOL_MAKE_REPORT);
            if (!uploadAsked) {
                SendCommand(ID_FTP_UPLOAD);
                uploadAsked = true;
            }
        },
        kBound);
    ASSERT_GT(pokesWhileRunning, 0) << "the network wait dispatched no events";
    EXPECT_TRUE(done) << Log();
    EXPECT_EQ(Requests(), 1) << "one run, one fetch of days.csv";
    EXPECT_EQ(countdownSeen, 1);
    EXPECT_EQ(f.Timer().MinutesToNextUpdate(), 1);
    EXPECT_EQ(Count(Log(), kRefused), 2u * static_cast<size_t>(pokesWhileRunning));
    EXPECT_TRUE(Log().Contains(U8("Die Übertragung folgt nach dem Ende des laufenden Berichts.\n")));
    EXPECT_TRUE(wxFileName::FileExists(Path(wxS("out/index.html"))));
    EXPECT_EQ(ReadFile(Path(wxS("ftp/site/index.html"))), ReadFile(Path(wxS("out/index.html"))));
}

// A close request during a run waits for the run's end, then closes.
TEST_F(ReportRunFrame, CloseWaitsForTheRun)
{
    StartSlowLogger();
    WriteSettings(LoggerSettings());
    MainFrame& f = Frame();
    f.timer.Stop();
    bool closeAsked = false, stayedWhileRunning = false, destroyed = false;
    f.Bind(wxEVT_DESTROY, [&](wxWindowDestroyEvent& event) {
        if (event.GetEventObject() == &f)
            destroyed = true;
        event.Skip();
    });
    f.PostCommand(ID_MAKE_REPORT);
    RunLoopUntil([&] { return destroyed; },
                 [&] {
                     if (!destroyed && !closeAsked && f.runState.Busy()) {
                         f.Close();
                         closeAsked = true;
                         stayedWhileRunning = !f.IsBeingDeleted() && f.runState.Busy();
                     }
                 },
                 kBound);
    if (destroyed)
        frame = nullptr;
    ASSERT_TRUE(closeAsked);
    EXPECT_TRUE(stayedWhileRunning) << "the window stayed while the run went on";
    EXPECT_TRUE(destroyed) << "closed once the run ended";
    EXPECT_TRUE(wxFileName::FileExists(Path(wxS("out/index.html"))));
    Settle();
}

// A close request while busy says what the program waits for.
TEST_F(ReportRunFrame, CloseWhileBusySaysWhatItWaitsFor)
{
    WriteSettings(wxS("Timer=0\nAutoreport=0\n"));
    MainFrame& f = Frame();
    const struct {
        RunState::Activity activity;
        const char* line;
    } cases[] = {
        {RunState::Activity::Running, "Das Programm wird nach dem Ende des laufenden Berichts geschlossen.\n"},
        {RunState::Activity::Uploading,
         "Das Programm wird geschlossen: die Übertragung wird abgebrochen, sobald die laufende "
         "Datei sicher ist.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        f.WxMemoLog->Clear();
        ASSERT_TRUE(f.runState.Begin(c.activity));
        f.Close();
        EXPECT_FALSE(f.IsBeingDeleted());
        EXPECT_EQ(Log(), U8(c.line));
        f.runState.End();
        EXPECT_TRUE(f.runState.TakeHeldOverClose());
    }
}

// A timer run's message boxes go to the log: a missing input folder does not
// stop an unattended run, while the command shows its box.
TEST_F(ReportRunFrame, TimerRunLogsMessageBoxes)
{
    WriteSettings(wxS("Quelle=0\nTimer=1\nAutoreport=0\nInputDir=") + Path(wxS("missing")) +
                  wxS("\nOutputDir=") + Path(wxS("out")) + wxS("\n"));
    MainFrame& f = Frame();
    f.timer.Stop();
    FixedClock noon(wxDateTime(10, wxDateTime::Jun, 2009, 12, 0));
    f.Runs().SetClock(noon);
    f.Timer().SetMinutesToNextUpdate(1);
    SendTick();
    EXPECT_TRUE(Log().Contains(wxS("Message: Eingabeverzeichnis nicht vorhanden\n"))) << Log();
    EXPECT_TRUE(Log().Contains(U8("Einlesen fehlgeschlagen: Grafiken und Seiten bleiben unverändert.\n")));
    EXPECT_FALSE(wxFileName::DirExists(Path(wxS("out"))));
    EXPECT_EQ(f.Timer().MinutesToNextUpdate(), 1);
}

// The whole program's road when a day workbook cannot be read, with AutoFTP
// on. The first run of the program has no earlier values for its days: it
// writes and shows the output, uploads nothing, and says so; the public
// site stays. An upload by hand still sends it, and its final status says
// the output was incomplete. A complete run uploads by itself; an
// incomplete one that kept earlier values uploads too, and its final status
// after the upload still says it was incomplete.
TEST_F(ReportRunFrame, AFirstRunWithoutValuesForSomeDaysUploadsNothing)
{
    const wxString input = Path(wxS("input"));
    const std::string tool = std::string("/usr/bin/python3 '") + HELIOVANE_SOURCE_DIR +
                             "/tools/make-demo-workbooks.py' --power-days 0 --start 2008-11-02 --end 2009-03-09 "
                             "--out '" + std::string(input.utf8_str()) + "'";
    ASSERT_EQ(system(tool.c_str()), 0);
    const wxString workbook = input + wxS("/SDT_09.xls");
    std::string whole;
    {
        wxFFile file(workbook, wxS("rb"));
        ASSERT_TRUE(file.IsOpened());
        whole.resize(static_cast<size_t>(file.Length()));
        ASSERT_EQ(file.Read(&whole[0], whole.size()), whole.size());
    }
    std::string halfCopied = whole;
    ASSERT_TRUE(ZeroWorksheets(halfCopied));
    auto put = [&](const std::string& bytes) {
        wxFFile file(workbook, wxS("wb"));
        ASSERT_TRUE(file.Write(bytes.data(), bytes.size()));
    };

    ASSERT_TRUE(wxFileName::Mkdir(Path(wxS("ftp/site")), 0755, wxPATH_MKDIR_FULL));
    const wxString publicPage = Path(wxS("ftp/site/index.html"));
    {
        wxFFile file(publicPage, wxS("wb"));
        ASSERT_TRUE(file.Write(wxS("the public site")));
    }
    PythonPeer ftp(PythonPeer::FtpServer(std::string(Path(wxS("ftp")).utf8_str()), "pv", "zonnig"));
    ASSERT_TRUE(ftp.Ok());
    WriteSettings(wxS("Quelle=0\nDaily=0\nTimer=0\nAutoreport=0\nAutoFTP=1\nInbetriebnahme=01.11.2008\nInputDir=") +
                  input + wxS("\nOutputDir=") + Path(wxS("out")) +
                  wxString::Format(wxS("\nServer=127.0.0.1\nUser=pv\nPassword=zonnig\nDir=site\nFtpPort=%d\n"),
                                   ftp.Port()));
    MainFrame& f = Frame();
    FixedClock clock(wxDateTime(10, wxDateTime::Mar, 2009, 12, 0));
    f.Runs().SetClock(clock);
    const wxString incomplete = U8("Die Ausgabedateien wurden nicht vollständig erzeugt");
    const wxString uploaded = U8("Übertragung beendet");
    // A run, and the upload it queues, if any; then what it left is settled.
    auto run = [&] {
        f.WxMemoLog->Clear();
        f.PostCommand(ID_MAKE_REPORT);
        RunPending();
        EXPECT_TRUE(RunLoopUntil([&] { return !f.runState.Busy(); }, [] {}, kBound));
        RunPending();
        EXPECT_FALSE(f.runState.Busy());
    };

    put(halfCopied);
    run();
    EXPECT_TRUE(wxFileName::FileExists(Path(wxS("out/index.html"))));
    EXPECT_EQ(ReadFile(publicPage), wxS("the public site")) << Log();
    EXPECT_EQ(Log().Find(wxS("FTP:")), wxNOT_FOUND) << Log();
    EXPECT_EQ(f.statusBar->GetStatusText(0), incomplete + U8(". Es wurde nichts übertragen"));
    EXPECT_TRUE(Log().Contains(U8("Nicht jede Datei konnte gelesen werden, und kein früheres Einlesen gab Werte "
                                  "für die Tage 01.01.2009 bis 10.03.2009: sie bleiben ohne Werte.\n")))
        << Log();
    EXPECT_FALSE(Log().Contains(wxS("behalten"))) << Log();

    f.PostCommand(ID_FTP_UPLOAD);
    RunPending();
    EXPECT_TRUE(RunLoopUntil([&] { return !f.runState.Busy(); }, [] {}, kBound));
    EXPECT_EQ(ReadFile(publicPage), ReadFile(Path(wxS("out/index.html")))) << "an upload by hand sends it";
    EXPECT_EQ(f.statusBar->GetStatusText(0), incomplete + wxS(". ") + uploaded);

    put(whole);
    run();
    EXPECT_TRUE(Log().Contains(wxS("FTP:"))) << "uploaded by itself: " << Log();
    EXPECT_EQ(f.statusBar->GetStatusText(0), uploaded);
    const wxString complete = ReadFile(publicPage);

    put(halfCopied);
    run();
    EXPECT_TRUE(Log().Contains(U8("ihre Tage behalten die Werte des letzten Einlesens"))) << Log();
    EXPECT_EQ(ReadFile(publicPage), complete) << "the kept values went up";
    EXPECT_EQ(f.statusBar->GetStatusText(0), incomplete + wxS(". ") + uploaded);
}

} // namespace
