#include <functional>
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include "FrameFixture.h"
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
         "Das Programm wird nach dem Ende der laufenden Übertragung geschlossen.\n"},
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

} // namespace
