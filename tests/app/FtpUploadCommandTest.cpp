#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <wx/app.h>
#include <wx/filename.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include "FrameFixture.h"
#include "PythonPeer.h"
#include "TestEnvironment.h"
#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/ReportTimer.h"
#include "app/RunState.h"
#include "app/UploadWorker.h"

namespace {

std::string Bytes(const wxString& path)
{
    std::ifstream in(static_cast<const char*>(path.fn_str()), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class FtpUploadCommand : public FrameFixture {
protected:
    // An odd server on the folder server/, the settings pointing at it and
    // at out/ with the given site files.
    std::unique_ptr<PythonPeer> StartOddServer(const char* mode,
                                               std::initializer_list<const char*> files,
                                               const wxString& more = wxString())
    {
        wxFileName::Mkdir(Path(wxS("out")));
        wxFileName::Mkdir(Path(wxS("server/site")), 0755, wxPATH_MKDIR_FULL);
        for (const char* name : files)
            std::ofstream(static_cast<const char*>(Path(wxS("out/") + wxString::FromAscii(name)).fn_str()))
                << name;
        auto server = std::make_unique<PythonPeer>(
            std::vector<std::string>{HELIOVANE_SOURCE_DIR "/tests/app/FtpUploadOddServer.py",
                                     std::string(Path(wxS("server")).utf8_str()), "pv",
                                     "zonnig-2009", "{port}", mode},
            std::string(Path(wxS("ftp.log")).utf8_str()));
        if (server->Ok())
            WriteSettings(wxS("Server=127.0.0.1\nUser=pv\nPassword=zonnig-2009\nDir=site\nTimer=5\n") +
                          wxString::Format(wxS("FtpPort=%d\nOutputDir="), server->Port()) +
                          Path(wxS("out")) + wxS("\n") + more);
        return server;
    }

    // The same, with a workbook in in/ whose backup (into the site folder)
    // is due since 01.01.2009 10:00.
    std::unique_ptr<PythonPeer> StartOddServerWithBackupDue(const char* mode,
                                                            std::initializer_list<const char*> files)
    {
        wxFileName::Mkdir(Path(wxS("in")));
        std::ofstream(static_cast<const char*>(Path(wxS("in/SDT_01.xls")).fn_str())) << "wb";
        return StartOddServer(mode, files,
                              wxS("Backup=1\nBackupDirFTP=site\nLastBackup=01.01.2009 10:00\nInputDir=") +
                                  Path(wxS("in")) + wxS("\n"));
    }

    static size_t Count(const wxString& text, const wxString& part)
    {
        wxString rest = text;
        return rest.Replace(part, wxString());
    }
};

// The menu entry (1015) and the tool (1028) both upload the site.
TEST_F(FtpUploadCommand, MenuEntryAndToolUploadTheSite)
{
    ASSERT_TRUE(wxFileName::Mkdir(Path(wxS("out"))));
    ASSERT_TRUE(wxFileName::Mkdir(Path(wxS("server/site")), 0755, wxPATH_MKDIR_FULL));
    const auto args = PythonPeer::FtpServer(std::string(Path(wxS("server")).utf8_str()), "pv",
                                            "zonnig-2009");
    std::unique_ptr<PythonPeer> peer;
    for (int attempt = 0; attempt < 3 && !(peer && peer->Ok()); ++attempt)
        peer = std::make_unique<PythonPeer>(args); // a parallel test may take the port first
    ASSERT_TRUE(peer->Ok());
    PythonPeer& server = *peer;
    WriteSettings(wxS("Server=127.0.0.1\nUser=pv\nPassword=zonnig-2009\nDir=site\n") +
                  wxString::Format(wxS("FtpPort=%d\nOutputDir="), server.Port()) + Path(wxS("out")) +
                  wxS("\n"));
    MainFrame& f = Frame();

    for (const int id : {ID_FTP_UPLOAD, ID_TOOL_FTP_UPLOAD}) {
        SCOPED_TRACE(id);
        const std::string page = "page of command " + std::to_string(id);
        std::ofstream(static_cast<const char*>(Path(wxS("out/index.html")).fn_str())) << page;
        f.WxMemoLog->Clear();
        f.PostCommand(id);
        RunPending();
        EXPECT_TRUE(f.runState.Busy()) << "the upload goes on on its own thread";
        EXPECT_TRUE(RunLoopUntil([&] { return !f.runState.Busy(); }, [] {}, 60));
        EXPECT_EQ(Bytes(Path(wxS("server/site/index.html"))), page);
        EXPECT_EQ(f.statusBar->GetStatusText(0), U8("Übertragung beendet"));
        EXPECT_NE(f.WxMemoLog->GetValue().Find(wxS("FTP:verbunden...\n")), wxNOT_FOUND);
        EXPECT_EQ(f.WxMemoLog->GetValue().Find(wxS("zonnig")), wxNOT_FOUND);
    }
}

// While the upload waits for a slow server the window goes on handling its
// events: a tick is skipped, a report asked for is refused with a log line,
// a second upload is refused (never queued), and the files still go up.
TEST_F(FtpUploadCommand, TheWindowStaysAliveWhileTheUploadWaits)
{
    const auto server = StartOddServer("slow-reply", {"a.html", "index.html"});
    ASSERT_TRUE(server->Ok());
    MainFrame& f = Frame();
    f.timer.Stop();
    f.Timer().SetMinutesToNextUpdate(1);   // a tick that got through would start a run

    int pokesWhileUploading = 0;
    f.PostCommand(ID_FTP_UPLOAD);
    const bool done = RunLoopUntil(
        [&] {
            return pokesWhileUploading > 0 && !f.runState.Busy() &&
                   wxFileName::FileExists(Path(wxS("server/site/index.html")));
        },
        [&] {
            if (f.runState.Current() != RunState::Activity::Uploading)
                return;
            ++pokesWhileUploading;
            wxTimerEvent tick(f.timer);
            f.GetEventHandler()->ProcessEvent(tick);
            for (const int id : {ID_MAKE_REPORT, ID_FTP_UPLOAD, ID_TOOL_FTP_UPLOAD}) {
                wxCommandEvent command(wxEVT_MENU, id);
                f.GetEventHandler()->ProcessEvent(command);
            }
        },
        300);
    ASSERT_GT(pokesWhileUploading, 0) << "the window handled no events during the upload";
    EXPECT_TRUE(done) << f.WxMemoLog->GetValue();
    RunPending();
    const wxString log = f.WxMemoLog->GetValue();
    EXPECT_EQ(f.Timer().MinutesToNextUpdate(), 1);
    EXPECT_NE(log.Find(U8("Ein Bericht oder eine Übertragung läuft noch: kein zweiter Bericht "
                          "gestartet.\n")),
              wxNOT_FOUND);
    EXPECT_EQ(Count(log, U8("Es läuft bereits eine Übertragung.\n")),
              2u * static_cast<size_t>(pokesWhileUploading));
    EXPECT_EQ(Count(log, wxS("FTP:verbunden...\n")), 1u) << "one upload, no second one queued";
    EXPECT_EQ(f.statusBar->GetStatusText(0), U8("Übertragung beendet"));
    EXPECT_EQ(Bytes(Path(wxS("server/site/index.html"))), "index.html");
}

// A server that takes 5 s over every reply: the upload takes a minute, and
// the window's event loop turns all the while. The longest gap between two
// turns is printed; only a freeze (a wait for the server on the window's
// thread would be 5 s or more) fails the test.
TEST_F(FtpUploadCommand, TheEventLoopTurnsDuringAnUploadToAServerThatTakesFiveSecondsAReply)
{
    const auto server = StartOddServer("slow-replies-5", {"index.html"});
    ASSERT_TRUE(server->Ok());
    std::ofstream(static_cast<const char*>(Path(wxS("server/site/index.html")).fn_str())) << "old";
    MainFrame& f = Frame();
    f.timer.Stop();

    using Clock = std::chrono::steady_clock;
    Clock::duration longest{};
    Clock::time_point last{};
    int turns = 0;
    wxTimer turn;
    turn.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        const Clock::time_point now = Clock::now();
        if (f.runState.Current() == RunState::Activity::Uploading) {
            if (turns++ > 0)
                longest = std::max(longest, now - last);
            last = now;
        }
    });
    turn.Start(10);
    const auto begin = Clock::now();
    f.PostCommand(ID_FTP_UPLOAD);
    const bool done = RunLoopUntil([&] { return turns > 0 && !f.runState.Busy(); }, [] {}, 240);
    turn.Stop();
    const auto ms = [](Clock::duration d) {
        return static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
    };
    std::printf("[ gap      ] upload to a server taking 5 s a reply: %lld ms, %d turns of the event "
                "loop, longest gap between two %lld ms\n",
                ms(Clock::now() - begin), turns, ms(longest));
    EXPECT_TRUE(done) << f.WxMemoLog->GetValue();
    EXPECT_LT(ms(longest), 2500) << "the window froze";
    EXPECT_EQ(f.statusBar->GetStatusText(0), U8("Übertragung beendet")) << f.WxMemoLog->GetValue();
    EXPECT_EQ(Bytes(Path(wxS("server/site/index.html"))), "index.html");
}

// A cancel (what Escape does) is no success: the status says so, no backup
// is made, and LastBackup stays as it was.
TEST_F(FtpUploadCommand, ACancelledUploadSaysSoAndLeavesTheBackupDue)
{
    // Every reply a second late: the cancel comes long before the first file.
    const auto server = StartOddServerWithBackupDue("slow-replies-1", {"a.html", "b.html"});
    ASSERT_TRUE(server->Ok());
    MainFrame& f = Frame();
    f.timer.Stop();
    const wxDateTime lastBackup = f.settings.LastBackup;
    ASSERT_TRUE(lastBackup.IsValid());

    f.PostCommand(ID_FTP_UPLOAD);
    RunPending();
    ASSERT_TRUE(f.runState.Busy());
    f.Uploads().Cancel();
    EXPECT_TRUE(RunLoopUntil([&] { return !f.runState.Busy(); }, [] {}, 120));
    const wxString log = f.WxMemoLog->GetValue();
    EXPECT_EQ(f.statusBar->GetStatusText(0), U8("Übertragung abgebrochen")) << log;
    EXPECT_NE(log.Find(U8("FTP:Übertragung abgebrochen\n")), wxNOT_FOUND) << log;
    EXPECT_EQ(log.Find(wxS("beendet")), wxNOT_FOUND) << log;
    EXPECT_TRUE(f.settings.LastBackup.IsValid());
    EXPECT_EQ(f.settings.LastBackup.GetValue(), lastBackup.GetValue());
    EXPECT_FALSE(wxFileName::FileExists(Path(wxS("server/site/a.html"))));
    EXPECT_FALSE(wxFileName::FileExists(Path(wxS("server/site/SDT_01.xls"))));
}

// Closing during an upload cancels it as Escape does: the file in flight
// ends safe, no further file and no backup follow, and the program ends by
// itself within one reply bound for each command still to be answered (here
// 2 s a reply; 30 s is the bound), with the settings saved and LastBackup as
// it was. A close that meets a line dropped in a store under the file's own
// name waits for the one new login that stores the file whole, which asks
// nothing about the temporary it had removed.
TEST_F(FtpUploadCommand, ACloseDuringAnUploadCancelsItAndTheProgramEnds)
{
    const struct {
        const char* mode;
        const char* closeAt;   // the window is closed once the server's log shows this
        bool repaired;         // the line dropped in a.html's store under its own name
    } cases[] = {
        {"slow-replies-2", "<- STOR ", false},
        {"store-only-drop-in-place+slow-replies-2", "dropped in place", true},
    };
    const std::string page(70000, 'p');   // past the 64 kB at which the line drops
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        wxFileName::Rmdir(Path(wxS("server")), wxPATH_RMDIR_RECURSIVE);
        const auto server = StartOddServerWithBackupDue(c.mode, {"a.html", "index.html"});
        ASSERT_TRUE(server->Ok());
        std::ofstream(static_cast<const char*>(Path(wxS("out/a.html")).fn_str())) << page;
        for (const char* name : {"a.html", "index.html"})
            std::ofstream(static_cast<const char*>(Path(wxS("server/site/") + wxString::FromAscii(name)).fn_str()))
                << "old " << name;
        MainFrame& f = Frame();
        f.timer.Stop();
        bool destroyed = false;
        f.Bind(wxEVT_DESTROY, [&](wxWindowDestroyEvent& event) {
            if (event.GetEventObject() == &f)
                destroyed = true;
            event.Skip();
        });
        // The log as the last close request, the one after the upload, finds it.
        wxString log;
        f.Bind(wxEVT_CLOSE_WINDOW, [&](wxCloseEvent& event) {
            log = f.WxMemoLog->GetValue();
            event.Skip();
        });
        f.PostCommand(ID_FTP_UPLOAD);
        ASSERT_TRUE(RunLoopUntil(
            [&] { return ReadFile(Path(wxS("ftp.log"))).Contains(wxString::FromAscii(c.closeAt)); },
            [] {}, 120));

        using Clock = std::chrono::steady_clock;
        const auto closed = Clock::now();
        f.Close();
        EXPECT_FALSE(f.IsBeingDeleted()) << "the file in flight ends first";
        EXPECT_TRUE(RunLoopUntil([&] { return destroyed; }, [] {}, 120));
        const long long ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - closed).count();
        std::printf("[ close    ] %s: the window went %lld ms after the close, at 2 s a reply\n",
                    c.mode, ms);
        EXPECT_LT(ms, 30000);
        frame = nullptr;
        Settle();

        EXPECT_NE(log.Find(U8("Das Programm wird geschlossen: die Übertragung wird abgebrochen, sobald die "
                              "laufende Datei sicher ist.\n")),
                  wxNOT_FOUND)
            << log;
        EXPECT_TRUE(log.EndsWith(U8("FTP:Übertragung abgebrochen\nFTP:Backup nicht gemacht, es bleibt fällig\n")))
            << log;
        EXPECT_EQ(log.Find(wxS("beendet")), wxNOT_FOUND) << log;
        const std::string a = Bytes(Path(wxS("server/site/a.html")));
        EXPECT_TRUE(a == page || (a == "old a.html" && !c.repaired)) << a.size() << " bytes";
        EXPECT_EQ(log.Find(U8("FTP:Verbindung wiederhergestellt, Datei a.html übertragen\n")) != wxNOT_FOUND,
                  c.repaired)
            << log;
        EXPECT_EQ(Bytes(Path(wxS("server/site/index.html"))), "old index.html") << "no further file";
        EXPECT_FALSE(wxFileName::FileExists(Path(wxS("server/site/SDT_01.xls")))) << "no backup";
        EXPECT_NE(ReadFile(settingsFile).Find(wxS("LastBackup=01.01.2009 10:00")), wxNOT_FOUND)
            << ReadFile(settingsFile);
        if (c.repaired) {
            // The repair asks nothing about the temporary it removed before the store.
            const wxString serverLog = ReadFile(Path(wxS("ftp.log")));
            const wxString afterDrop =
                serverLog.Mid(static_cast<size_t>(serverLog.Find(wxS("dropped in place"))));
            for (const char* asked : {"<- SIZE .a.html", "<- LIST .a.html", "<- DELE"})
                EXPECT_EQ(afterDrop.Find(wxString::FromAscii(asked)), wxNOT_FOUND) << afterDrop;
        }
    }
}

// A window destroyed under a running upload (as at a program's end) first
// stops the upload's thread, which then calls nothing of it.
TEST_F(FtpUploadCommand, AWindowDestroyedUnderARunningUploadStopsItsThreadFirst)
{
    const auto server = StartOddServerWithBackupDue("slow-replies-2", {"a.html", "index.html"});
    ASSERT_TRUE(server->Ok());
    MainFrame& f = Frame();
    f.PostCommand(ID_FTP_UPLOAD);
    RunPending();
    ASSERT_TRUE(f.runState.Busy());
    const auto begin = std::chrono::steady_clock::now();
    DestroyFrame();
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(60))
        << "the upload's thread is stopped within a wait or two";
}

} // namespace
