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

namespace {

std::string Bytes(const wxString& path)
{
    std::ifstream in(static_cast<const char*>(path.fn_str()), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class FtpUploadCommand : public FrameFixture {};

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
        EXPECT_EQ(Bytes(Path(wxS("server/site/index.html"))), page);
        EXPECT_EQ(f.statusBar->GetStatusText(0), U8("Übertragung beendet"));
        EXPECT_NE(f.WxMemoLog->GetValue().Find(wxS("FTP:verbunden...\n")), wxNOT_FOUND);
        EXPECT_EQ(f.WxMemoLog->GetValue().Find(wxS("zonnig")), wxNOT_FOUND);
    }
}

// While the upload waits for a slow server the window goes on handling its
// events: a tick is skipped, a report asked for is refused with a log line,
// and the files still go up.
TEST_F(FtpUploadCommand, TheWindowStaysAliveWhileTheUploadWaits)
{
    ASSERT_TRUE(wxFileName::Mkdir(Path(wxS("out"))));
    ASSERT_TRUE(wxFileName::Mkdir(Path(wxS("server/site")), 0755, wxPATH_MKDIR_FULL));
    for (const char* name : {"a.html", "index.html"})
        std::ofstream(static_cast<const char*>(Path(wxS("out/") + wxString::FromAscii(name)).fn_str()))
            << name;
    PythonPeer server({HELIOVANE_SOURCE_DIR "/tests/app/FtpUploadOddServer.py",
                       std::string(Path(wxS("server")).utf8_str()), "pv", "zonnig-2009", "{port}",
                       "slow-reply"});
    ASSERT_TRUE(server.Ok());
    WriteSettings(wxS("Server=127.0.0.1\nUser=pv\nPassword=zonnig-2009\nDir=site\nTimer=5\n") +
                  wxString::Format(wxS("FtpPort=%d\nOutputDir="), server.Port()) + Path(wxS("out")) +
                  wxS("\n"));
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
            wxCommandEvent report(wxEVT_MENU, ID_MAKE_REPORT);
            f.GetEventHandler()->ProcessEvent(report);
        },
        300);
    ASSERT_GT(pokesWhileUploading, 0) << "the upload's wait dispatched no events";
    EXPECT_TRUE(done) << f.WxMemoLog->GetValue();
    EXPECT_EQ(f.Timer().MinutesToNextUpdate(), 1);
    EXPECT_NE(f.WxMemoLog->GetValue().Find(U8("Ein Bericht oder eine Übertragung läuft noch: kein "
                                               "zweiter Bericht gestartet.\n")),
              wxNOT_FOUND);
    EXPECT_EQ(f.statusBar->GetStatusText(0), U8("Übertragung beendet"));
    EXPECT_EQ(Bytes(Path(wxS("server/site/index.html"))), "index.html");
}

} // namespace
