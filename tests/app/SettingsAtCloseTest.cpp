#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/ffile.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include "AnotherUser.h"
#include "DamagedBytes.h"
#include "FrameFixture.h"
#include "ProgramTempDir.h"
#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "yield/SecretBox.h"

namespace {

// Closing the window saves the settings; it must never lose what the
// settings file holds and the program could not read.
class SettingsAtClose : public FrameFixture {
protected:
    std::string Bytes(const wxString& path) const
    {
        wxFFile file(path, wxS("rb"));
        std::string bytes;
        char buffer[4096];
        size_t n = 0;
        while (file.IsOpened() && (n = file.Read(buffer, sizeof buffer)) > 0)
            bytes.append(buffer, n);
        return bytes;
    }
    void CloseFrame()
    {
        ASSERT_TRUE(frame->Close());
        frame = nullptr;  // the close destroys it
        Settle();
        ASSERT_EQ(wxTopLevelWindows.size(), 0u);
    }
};

// The key folder has the wrong mode: the password cannot be opened. The log
// says so at start, and the close writes the stored password back unchanged.
TEST_F(SettingsAtClose, APasswordThatCannotBeOpenedIsKept)
{
    wxString sealed, error;
    ASSERT_TRUE(SecretBox::ForCurrentUser().Protect(wxS("zonnig-2009"), sealed, error)) << error;
    WriteSettings(wxS("Name=Dak Oost\nPassword=") + sealed + wxS("\n"));
    const wxString keyDir = wxFileName(SecretBox::DefaultKeyPath()).GetPath();
    ASSERT_EQ(chmod(keyDir.fn_str(), 0770), 0);

    MainFrame& f = Frame();
    EXPECT_TRUE(f.settings.Password.empty());
    EXPECT_TRUE(f.WxMemoLog->GetValue().Contains(wxS("FTP-Passwort kann nicht gelesen werden")))
        << f.WxMemoLog->GetValue();
    f.settings.Name = wxS("Dak West");
    CloseFrame();

    const wxString saved = ReadFile(settingsFile);
    EXPECT_TRUE(saved.Contains(wxS("\r\nPassword=") + sealed + wxS("\r\n"))) << saved;
    EXPECT_TRUE(saved.Contains(wxS("Name=Dak West"))) << saved;
}

// A settings file opened while another user could not read it (mode 000):
// the close leaves it exactly as it was.
TEST_F(SettingsAtClose, AFileThatCouldNotBeReadIsNotSavedOver)
{
    WriteSettings(wxS("Name=Dak Oost\n"));
    const wxString owners = Path(wxS("owner.ini"));
    {
        wxFFile file(owners, wxS("wb"));
        ASSERT_TRUE(file.Write(wxS("Name=Schuur\nSollwert4=3.5\nOther=kept\n")));
    }
    const std::string before = Bytes(owners);
    ASSERT_EQ(chmod(owners.fn_str(), 0), 0);
    // Another user may pass through, as in a home folder.
    ASSERT_EQ(chmod(ProgramTempDir().c_str(), 0711), 0);
    ASSERT_EQ(chmod(home.fn_str(), 0711), 0);

    MainFrame& f = Frame();
    f.chooseSettingsFile = [&](wxWindow*, SettingsFileUse) { return owners; };
    {
        AsAnotherUser guard;
        wxCommandEvent open(wxEVT_MENU, ID_MENU_OPEN_SETTINGS);
        f.GetEventHandler()->ProcessEvent(open);
    }
    EXPECT_EQ(f.settingsPath, owners);
    EXPECT_EQ(f.settings.Sollwert[4], 1.0);
    EXPECT_TRUE(f.WxMemoLog->GetValue().Contains(wxS(" kann nicht gelesen werden"))) << f.WxMemoLog->GetValue();
    CloseFrame();

    ASSERT_EQ(chmod(owners.fn_str(), 0600), 0);
    EXPECT_EQ(Bytes(owners), before);
    EXPECT_TRUE(ReadFile(Path(wxS("Heliovane.ini"))).Contains(wxS("ConfigFile=") + owners));
}

// The text of a settings file in UTF-16 after its byte-order mark, as
// Notepad saves "Unicode".
// Settings files that a PC in daily use leaves damaged: the close writes
// none of them over, and the start said what it found. UTF-16 is read.
TEST_F(SettingsAtClose, DamagedSettingsFilesAreLeftAsTheyAre)
{
    std::string whole = "InputDir=/data/in\r\nOutputDir=/data/out\r\nName=Dak Oost\r\nInbetriebnahme=01.04.2005\r\n"
                        "Sollwert4=3.5\r\nHomepage=https://example.org/pv\r\n";
    for (int i = 0; i < 12; ++i)
        whole += "Kommentare=0" + std::to_string(i % 9 + 1) + ".05.2009\\tEin Eintrag des Tagebuchs\\n\r\n";
    const std::string nul = WithNulBefore(whole, "Homepage=");
    const std::string zeroedTail = WithZeroedTail(whole, 300);
    const std::string random = RandomBytes(1 << 20, 88172645u);
    const struct {
        const char* what;
        std::string bytes;
        const char* told;     // in the log at start; none: read whole
        const char* status;   // the status at start begins so
    } cases[] = {
        {"a NUL before Homepage", nul, "ist beschädigt", "Einstellungsdatei beschädigt: Standardwerte für "},
        // The damaged line names a key that later lines give: no setting took its default.
        {"the last 300 bytes zeroed", zeroedTail, "ist beschädigt", "Einstellungsdatei beschädigt: Zeile "},
        {"UTF-16", Utf16(whole), nullptr, ""},
        {"a workbook", Bytes(wxString::FromUTF8(HELIOVANE_FIXTURES "/workbooks/libreoffice-small.xls")),
         "ConfigFile nennt keine Einstellungsdatei", "ConfigFile nennt keine Einstellungsdatei"},
        {"1 MB of random bytes", random, "ConfigFile nennt keine Einstellungsdatei",
         "ConfigFile nennt keine Einstellungsdatei"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteSettings(wxString());
        {
            wxFFile file(settingsFile, wxS("wb"));
            ASSERT_TRUE(file.Write(c.bytes.data(), c.bytes.size()));
        }
        MainFrame& f = Frame();
        if (c.told) {
            EXPECT_TRUE(f.WxMemoLog->GetValue().Contains(wxString::FromUTF8(c.told))) << f.WxMemoLog->GetValue();
            EXPECT_TRUE(f.statusBar->GetStatusText(0).StartsWith(wxString::FromUTF8(c.status)))
                << f.statusBar->GetStatusText(0);
            if (c.bytes == nul) {
                EXPECT_TRUE(f.settings.Homepage.empty());
                EXPECT_EQ(f.settings.Kommentare.size(), 1u) << "the lines after the damage are read";
            }
        } else {
            EXPECT_EQ(f.settings.Name, wxS("Dak Oost"));
            EXPECT_EQ(f.settings.Sollwert[4], 3.5);
            EXPECT_EQ(f.settings.Kommentare.size(), 1u);
        }
        f.settings.Name = wxS("Dak West");
        CloseFrame();
        if (c.told) {
            EXPECT_EQ(Bytes(settingsFile), c.bytes) << "left as it was";
            continue;
        }
        const std::string saved = Bytes(settingsFile);
        EXPECT_EQ(saved.compare(0, 19, "InputDir=/data/in\r\n"), 0) << "saved in the usual form";
        EXPECT_NE(saved.find("\r\nName=Dak West\r\n"), std::string::npos) << saved;
        EXPECT_NE(saved.find("\r\nSollwert4=3.5\r\n"), std::string::npos) << saved;
    }
}

// Saving as the damaged settings file in use keeps it beside as it was,
// then saves; from then on the close saves it as any other.
TEST_F(SettingsAtClose, SavingAsOverTheDamagedFileRepairsIt)
{
    const std::string damaged = std::string("Name=Dak Oost\n") + '\0' + "Homepage=x\nSollwert4=3.5\n";
    WriteSettings(wxString());
    {
        wxFFile file(settingsFile, wxS("wb"));
        ASSERT_TRUE(file.Write(damaged.data(), damaged.size()));
    }
    MainFrame& f = Frame();
    f.chooseSettingsFile = [&](wxWindow*, SettingsFileUse) { return settingsFile; };
    wxCommandEvent saveAs(wxEVT_MENU, ID_MENU_SAVE_SETTINGS_AS);
    f.GetEventHandler()->ProcessEvent(saveAs);
    EXPECT_EQ(Bytes(settingsFile + wxS(".damaged")), damaged);
    EXPECT_TRUE(f.WxMemoLog->GetValue().Contains(wxS(" wurde als ") + settingsFile + wxS(".damaged aufbewahrt.")))
        << f.WxMemoLog->GetValue();
    f.settings.Name = wxS("Dak West");
    CloseFrame();
    const std::string saved = Bytes(settingsFile);
    EXPECT_NE(saved.find("Name=Dak West\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("Sollwert4=3.5\r\n"), std::string::npos) << saved;
}

// A settings file and a pointer file that are symbolic links are saved
// through them: the links stay, their targets hold what was saved and keep
// their modes.
TEST_F(SettingsAtClose, LinkedSettingsAndPointerFilesStayLinks)
{
    ASSERT_TRUE(wxFileName::Mkdir(Path(wxS("store"))));
    const wxString target = Path(wxS("store/anlage.ini"));
    const wxString pointerTarget = Path(wxS("store/Heliovane.ini"));
    {
        wxFFile file(target, wxS("wb"));
        ASSERT_TRUE(file.Write(wxS("Name=Dak Oost\nOther=kept\n")));
    }
    // Naming another file, so that the close has a path to write: that of
    // the settings opened.
    {
        wxFFile file(pointerTarget, wxS("wb"));
        ASSERT_TRUE(file.Write(wxS("ConfigFile=vorher.ini\n")));
    }
    ASSERT_EQ(chmod(target.fn_str(), 0640), 0);
    ASSERT_EQ(chmod(pointerTarget.fn_str(), 0644), 0);
    // A relative link, and an absolute one.
    ASSERT_EQ(symlink("store/anlage.ini", Path(wxS("anlage.ini")).fn_str()), 0);
    ASSERT_EQ(symlink(pointerTarget.fn_str(), Path(wxS("Heliovane.ini")).fn_str()), 0);

    MainFrame& f = Frame();
    f.chooseSettingsFile = [&](wxWindow*, SettingsFileUse) { return Path(wxS("anlage.ini")); };
    wxCommandEvent open(wxEVT_MENU, ID_MENU_OPEN_SETTINGS);
    f.GetEventHandler()->ProcessEvent(open);
    EXPECT_EQ(f.settings.Name, wxS("Dak Oost"));
    f.settings.Name = wxS("Dak West");
    CloseFrame();

    for (const wxString& link : {Path(wxS("anlage.ini")), Path(wxS("Heliovane.ini"))}) {
        struct stat st {};
        ASSERT_EQ(lstat(link.fn_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode)) << link;
    }
    const std::string saved = Bytes(target);
    EXPECT_NE(saved.find("Name=Dak West\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("Other=kept\r\n"), std::string::npos) << saved;
    EXPECT_EQ(Bytes(pointerTarget), "ConfigFile=" + std::string(Path(wxS("anlage.ini")).utf8_str()) + "\r\n");
    struct stat st {};
    ASSERT_EQ(stat(target.fn_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    ASSERT_EQ(stat(pointerTarget.fn_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    wxArrayString left;
    wxDir::GetAllFiles(home, &left, wxS(".*.tmp"), wxDIR_FILES | wxDIR_HIDDEN | wxDIR_DIRS);
    EXPECT_TRUE(left.empty()) << left[0];
}

} // namespace
