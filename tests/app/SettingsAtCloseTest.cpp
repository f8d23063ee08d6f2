#include <gtest/gtest.h>
#include <sys/stat.h>
#include <wx/app.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/textctrl.h>

#include "AnotherUser.h"
#include "FrameFixture.h"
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

} // namespace
