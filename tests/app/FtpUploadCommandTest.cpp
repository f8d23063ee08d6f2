#include <fstream>
#include <memory>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <wx/filename.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include "FrameFixture.h"
#include "PythonPeer.h"
#include "TestEnvironment.h"
#include "app/CommandIds.h"
#include "app/MainFrame.h"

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

} // namespace
