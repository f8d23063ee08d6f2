/*
 * Drives the window commands, first as free functions given a Settings, a RecordingLauncher and a
 * RecordingReporter, then as menu and toolbar events sent to the MainFrame. FrameFixture supplies
 * the scratch folder behind Path, the frame, its settings file and the toolkit's TestLog, and each
 * fixture builds its folders in SetUp before any command runs. The recording launcher and reporter
 * keep what they are handed, so each test checks what would have been opened, browsed, shown in a
 * box or logged. WindowMenuTest replaces the frame's launcher and settings-file chooser in Window,
 * so Window has to be called before any Command is sent.
 */
#include <gtest/gtest.h>
#include <wx/ffile.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/html/htmlwin.h>

#include "FrameFixture.h"
#include "RecordingReporter.h"
#include "SettingsDialogTesting.h"
#include "TestEnvironment.h"
#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/ReportTimer.h"
#include "app/WindowCommands.h"
#include "yield/Reporter.h"
#include "yield/Settings.h"

namespace {

class WindowCommandsTest : public FrameFixture {
protected:
    void SetUp() override
    {
        FrameFixture::SetUp();
        // The three folders exist in every test; a test that needs a folder that is not there uses
        // another name, such as missing or nowhere.
        wxMkdir(Path(wxS("in")));
        wxMkdir(Path(wxS("out")));
        wxMkdir(Path(wxS("program")));
        // Only the two folders are set; every other field keeps what the Settings constructor
        // gives it.
        settings.InputDir = Path(wxS("in"));
        settings.OutputDir = Path(wxS("out"));
    }
    // Puts the template in the program folder that ManualDataEntry is given; the content is only a
    // marker that the tests read back.
    void WriteTemplate(const wxString& bytes = wxS("template"))
    {
        wxFFile file(Path(wxS("program/SDT_ma.xls")), wxS("wb"));
        ASSERT_TRUE(file.Write(bytes));
    }

    Settings settings;
    // Its ok flag decides whether a launch succeeds, and its opened and browsed lists keep each
    // path handed over, in order.
    RecordingLauncher launcher;
    RecordingReporter reporter;
};

// The first call copies the template into the input folder and says so in one box; the second
// finds the copy, leaves its content alone and only opens it, so the same path is opened twice.
TEST_F(WindowCommandsTest, ManualEntryCopiesTheTemplateOnceAndOpensItEveryTime)
{
    WriteTemplate();
    const wxString target = Path(wxS("in/SDT_ma.xls"));
    ManualDataEntry(settings, Path(wxS("program")), launcher, reporter);
    ASSERT_EQ(reporter.boxes.size(), 1u);
    EXPECT_EQ(reporter.boxes[0].text,
              wxS("Die Datei ") + target + U8(" wurde einmalig erzgeugt, um manuelle Dateneingabe zu ermöglichen."));
    EXPECT_EQ(reporter.boxes[0].caption, wxS("Message"));
    EXPECT_EQ(ReadFile(target), wxS("template"));

    // Entries made by hand survive the second call.
    {
        wxFFile edited(target, wxS("wb"));
        ASSERT_TRUE(edited.Write(wxS("entries")));
    }
    ManualDataEntry(settings, Path(wxS("program")), launcher, reporter);
    // Still one box: the note about the copy comes only with the copy itself.
    EXPECT_EQ(reporter.boxes.size(), 1u);
    EXPECT_EQ(ReadFile(target), wxS("entries"));
    EXPECT_EQ(launcher.opened, std::vector<wxString>({target, target}));
}

// The manual-entry workbook in the input folder is the one the import reads,
// whatever the case of its name: it is opened as it is, and no copy of the
// template is put beside it.
TEST_F(WindowCommandsTest, ManualEntryOpensTheWorkbookWhateverTheCaseOfItsName)
{
    WriteTemplate();
    // When two names match, the one opened is the first in byte order: Sdt_Ma.xls sorts before
    // sdt_ma.xls because S comes before s.
    const struct {
        const char* what;
        std::vector<const char*> names;   // in the input folder, each holding its entries
        const char* opened;
    } cases[] = {
        {"in small letters", {"sdt_ma.xls"}, "sdt_ma.xls"},
        {"in capitals", {"SDT_MA.XLS"}, "SDT_MA.XLS"},
        {"in two forms, the first in byte order", {"sdt_ma.xls", "Sdt_Ma.xls"}, "Sdt_Ma.xls"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty input folder, so files left by the previous case cannot
        // match.
        wxFileName::Rmdir(Path(wxS("in")), wxPATH_RMDIR_RECURSIVE);
        ASSERT_TRUE(wxMkdir(Path(wxS("in"))));
        for (const char* name : c.names) {
            wxFFile entries(Path(wxS("in/")) + wxString::FromUTF8(name), wxS("wb"));
            ASSERT_TRUE(entries.Write(wxS("entries")));
        }
        reporter.Clear();
        launcher.opened.clear();
        ManualDataEntry(settings, Path(wxS("program")), launcher, reporter);
        EXPECT_TRUE(reporter.boxes.empty());
        // No file with the template's exact spelling is added beside the matching one.
        EXPECT_FALSE(wxFileName::FileExists(Path(wxS("in/SDT_ma.xls"))));
        for (const char* name : c.names)
            EXPECT_EQ(ReadFile(Path(wxS("in/")) + wxString::FromUTF8(name)), wxS("entries"));
        EXPECT_EQ(launcher.opened, std::vector<wxString>{Path(wxS("in/")) + wxString::FromUTF8(c.opened)});
    }
}

TEST_F(WindowCommandsTest, ManualEntryFailures)
{
    // No template: the copy fails through the toolkit's log, nothing opens.
    ManualDataEntry(settings, Path(wxS("program")), launcher, reporter);
    EXPECT_TRUE(launcher.opened.empty());
    EXPECT_TRUE(reporter.boxes.empty());
    EXPECT_FALSE(TestLog().text.empty());
    TestLog().text.clear();

    // No program for workbooks.
    WriteTemplate();
    launcher.ok = false;
    ManualDataEntry(settings, Path(wxS("program")), launcher, reporter);
    // The first box is the note about the fresh copy; the second reports that the launch failed.
    ASSERT_EQ(reporter.boxes.size(), 2u);
    EXPECT_EQ(reporter.boxes[1].text, wxS("System kann Excel nicht finden"));

    // The data logger's web address is no place for a workbook.
    reporter.Clear();
    launcher.opened.clear();
    // With Quelle set to 1 and a web address as input folder, nothing is copied or opened, and the
    // reason goes to the reporter's log instead of a box.
    settings.Quelle = 1;
    settings.InputDir = wxS("http://192.168.1.5");
    ManualDataEntry(settings, Path(wxS("program")), launcher, reporter);
    EXPECT_TRUE(launcher.opened.empty());
    EXPECT_TRUE(reporter.boxes.empty());
    EXPECT_TRUE(reporter.log.Contains(wxS("Sunny Data Control")));
}

TEST_F(WindowCommandsTest, FoldersAreHandedOverAsOnePath)
{
    struct Case {
        wxString folder;
        bool opened;   // handed to the file manager
        bool browsed;  // handed to the browser
    };
    // An existing folder goes to the file manager, an http or https address goes to the browser
    // whatever the case of its scheme, and anything else is refused.
    const Case cases[] = {
        {Path(wxS("in")), true, false},
        {Path(wxS("in")) + wxS(" & rm -rf x"), false, false},
        {Path(wxS("missing")), false, false},
        {Path(wxS("program")), true, false},
        {wxS("http://192.168.1.5/"), false, true},
        {wxS("HTTPS://logger.example/data"), false, true},
        {wxS("file:///etc"), false, false},
        {wxS("javascript://x"), false, false},
        {wxString(), false, false},
    };
    for (const auto& c : cases) {
        launcher.opened.clear();
        launcher.browsed.clear();
        reporter.Clear();
        OpenFolder(c.folder, launcher, reporter);
        EXPECT_EQ(launcher.opened, c.opened ? std::vector<wxString>{c.folder} : std::vector<wxString>{})
            << c.folder;
        EXPECT_EQ(launcher.browsed, c.browsed ? std::vector<wxString>{c.folder} : std::vector<wxString>{})
            << c.folder;
        // Every refusal leaves a line in the reporter's log, and every hand-over leaves the log
        // empty.
        EXPECT_EQ(reporter.log.empty(), c.opened || c.browsed) << c.folder;
    }
}

// Page and banner are both taken from the output folder: index.html goes to the browser,
// banner.png to the program that opens files.
TEST_F(WindowCommandsTest, PageAndBannerGoToTheirPrograms)
{
    ViewInBrowser(settings, launcher, reporter);
    ViewBanner(settings, launcher);
    EXPECT_EQ(launcher.browsed, std::vector<wxString>({Path(wxS("out/index.html"))}));
    EXPECT_EQ(launcher.opened, std::vector<wxString>({Path(wxS("out/banner.png"))}));
    EXPECT_TRUE(reporter.boxes.empty());

    launcher.ok = false;
    ViewInBrowser(settings, launcher, reporter);
    ASSERT_EQ(reporter.boxes.size(), 1u);
    EXPECT_EQ(reporter.boxes[0].text, wxS("System kann Browser nicht finden"));
    EXPECT_EQ(reporter.boxes[0].caption, wxS("Message"));
    // A failed banner launch shows no box; the error reaches only the toolkit's log.
    ViewBanner(settings, launcher);
    EXPECT_TRUE(TestLog().text.Contains(wxS("Impossible to determine the file type for extension png.")))
        << TestLog().text;
    TestLog().text.clear();
}

// The settings file dialog, checked for its kind and cancelled.
class ExpectSettingsFileDialog : public wxExpectModalBase<wxFileDialog, ExpectSettingsFileDialog> {
public:
    // kind is the wxFileDialog style flag the dialog must carry, wxFD_SAVE or wxFD_OPEN in these
    // tests.
    explicit ExpectSettingsFileDialog(long kind) : kind_(kind) {}

protected:
    // Both kinds filter on *.ini and ask with the same message; answering with cancel makes
    // ChooseSettingsFile return an empty path.
    int OnInvoked(wxFileDialog* dialog) const override
    {
        EXPECT_TRUE(dialog->HasFlag(kind_));
        EXPECT_EQ(dialog->GetWildcard(), wxS("*.ini"));
        EXPECT_EQ(dialog->GetMessage(), U8("Bitte Konfigurationsdatei wählen"));
        return wxID_CANCEL;
    }

private:
    long kind_;
};

TEST_F(WindowCommandsTest, SaveAsIsASaveDialog)
{
    // Starts non-empty, so an empty result shows that the cancelled dialog's answer was assigned.
    wxString chosen = wxS("x");
    wxTEST_DIALOG(chosen = ChooseSettingsFile(nullptr, SettingsFileUse::SaveAs),
                  ExpectSettingsFileDialog(wxFD_SAVE));
    EXPECT_TRUE(chosen.empty());
    wxTEST_DIALOG(chosen = ChooseSettingsFile(nullptr, SettingsFileUse::Open), ExpectSettingsFileDialog(wxFD_OPEN));
    EXPECT_TRUE(chosen.empty());
}

TEST(AboutTest, NamesProgramAndVersion)
{
    EXPECT_EQ(AboutText(), wxS("Heliovane\nVersion 1.5"));
}

// ---- Through the main window

class WindowMenuTest : public FrameFixture {
protected:
    void SetUp() override
    {
        FrameFixture::SetUp();
        // The file names the scratch folders, a Name and Timer=5, so the frame starts with a
        // running timer and a name the tests compare against.
        WriteSettings(wxS("OutputDir=") + Path(wxS("out")) + wxS("\nInputDir=") + Path(wxS("in")) +
                      wxS("\nName=Dak\nTimer=5\n"));
        wxMkdir(Path(wxS("in")));
        wxMkdir(Path(wxS("out")));
    }
    // Gives the frame a RecordingLauncher that the frame owns, keeping only a raw pointer here,
    // and a chooser that records each use and returns answer; answer stays empty, which the frame
    // takes as a cancel, unless a test sets it.
    MainFrame& Window()
    {
        MainFrame& f = Frame();
        auto recording = std::make_unique<RecordingLauncher>();
        launcher = recording.get();
        f.launcher = std::move(recording);
        f.chooseSettingsFile = [this](wxWindow*, SettingsFileUse use) {
            uses.push_back(use);
            return answer;
        };
        return f;
    }
    void Command(int id)
    {
        // Goes through the frame's handler, as a click on a menu item or tool button would.
        wxCommandEvent event(wxEVT_MENU, id);
        frame->GetEventHandler()->ProcessEvent(event);
    }

    // Owned by the frame, so it is valid only while the frame lives.
    RecordingLauncher* launcher = nullptr;
    std::vector<SettingsFileUse> uses;
    wxString answer;
};

TEST_F(WindowMenuTest, OpenSettingsThenCancelChangesNothing)
{
    MainFrame& f = Window();
    const wxString title = f.GetTitle();
    const wxString page = f.htmlWindow->ToText();
    // Menu item and tool button both ask for a file; with an empty answer neither changes title,
    // path, settings or preview.
    for (int id : {ID_MENU_OPEN_SETTINGS, ID_TOOL_OPEN_SETTINGS})
        Command(id);
    EXPECT_EQ(uses.size(), 2u);
    EXPECT_EQ(f.GetTitle(), title);
    EXPECT_EQ(f.settingsPath, settingsFile);
    EXPECT_EQ(f.settings.Name, wxS("Dak"));
    EXPECT_EQ(f.htmlWindow->ToText(), page);
}

TEST_F(WindowMenuTest, OpenSettingsLoadsTheFileAndItsTimer)
{
    MainFrame& f = Window();
    ASSERT_TRUE(f.timer.IsRunning());
    {
        wxFFile other(Path(wxS("other.ini")), wxS("wb"));
        ASSERT_TRUE(other.Write(wxS("Name=Schuur\nTimer=0\n")));
    }
    answer = Path(wxS("other.ini"));
    Command(ID_MENU_OPEN_SETTINGS);
    EXPECT_EQ(f.settingsPath, answer);
    EXPECT_EQ(f.GetTitle(), wxS("Heliovane - other"));
    EXPECT_EQ(f.settings.Name, wxS("Schuur"));
    // Timer=0 in the opened file stops the update timer.
    EXPECT_FALSE(f.timer.IsRunning());

    {
        wxFFile third(Path(wxS("third.ini")), wxS("wb"));
        ASSERT_TRUE(third.Write(wxS("Timer=3\n")));
    }
    answer = Path(wxS("third.ini"));
    // Set to 0 first, so reading 3 afterwards shows the countdown restarted from the new file's
    // Timer value.
    f.Timer().SetMinutesToNextUpdate(0);
    Command(ID_TOOL_OPEN_SETTINGS);
    EXPECT_TRUE(f.timer.IsRunning());
    EXPECT_EQ(f.Timer().MinutesToNextUpdate(), 3);
}

// Another installation's file: what it lacks starts afresh, so the first
// file's account, switches and diary never travel into it at the next save.
TEST_F(WindowMenuTest, OpenSettingsStartsAfreshForKeysTheNewFileLacks)
{
    // Rewritten before Window builds the frame, so the frame starts with an account, switches and
    // a diary filled in.
    WriteSettings(wxS("InputDir=") + Path(wxS("in")) +
                  wxS("\nName=Dak\nServer=ftp.dak\nUser=pv\nPassword=geheim\nAutoFTP=1\nExpert=1\n"
                      "Korr=3\nNennleistung=4.6\nEVU-Verg=0.5\nSheet=Tag\nPLZ=Ort\nKommentare=01.04.2005\\tan\\n\n"
                      "ImageWidth=800\n"));
    MainFrame& f = Window();
    ASSERT_EQ(f.settings.Password, wxS("geheim"));
    {
        wxFFile other(Path(wxS("other.ini")), wxS("wb"));
        ASSERT_TRUE(other.Write(wxS("Name=Schuur\n")));
    }
    answer = Path(wxS("other.ini"));
    Command(ID_MENU_OPEN_SETTINGS);

    const Settings& s = f.settings;
    EXPECT_EQ(s.Name, wxS("Schuur"));
    for (const wxString* text : {&s.InputDir, &s.Server, &s.User, &s.Password, &s.Sheet, &s.PLZ})
        EXPECT_TRUE(text->empty()) << *text;
    EXPECT_FALSE(s.AutoFTP);
    EXPECT_FALSE(s.Expert);
    EXPECT_EQ(s.Korr, 0.0);
    EXPECT_EQ(s.Nennleistung, 0.0);
    EXPECT_EQ(s.EVUVerg, 0.0);
    EXPECT_TRUE(s.Kommentare.empty());
    // ImageWidth is missing from other.ini too, yet it gets 600, while the keys above drop to
    // empty, false or zero.
    EXPECT_EQ(s.ImageWidth, 600) << "keys with a default still take it";

    Command(ID_MENU_CLOSE);
    // Lets the close run; the frame destroys itself, so the pointer is cleared and the saved file
    // is read only afterwards.
    Settle();
    frame = nullptr;
    const wxString saved = ReadFile(answer);
    // Lines end in CR LF, and the emptied keys are written out with empty or zero values rather
    // than the first file's.
    EXPECT_TRUE(saved.Contains(wxS("\r\nServer=\r\n"))) << saved;
    EXPECT_TRUE(saved.Contains(wxS("\r\nPassword=\r\n"))) << saved;
    EXPECT_TRUE(saved.Contains(wxS("\r\nAutoFTP=0\r\n"))) << saved;
}

TEST_F(WindowMenuTest, SaveAsWritesTheNewFileAndRenamesTheWindow)
{
    MainFrame& f = Window();
    f.settings.Name = wxS("Nieuw");
    answer = Path(wxS("b.ini"));
    Command(ID_MENU_SAVE_SETTINGS_AS);
    ASSERT_EQ(uses, std::vector<SettingsFileUse>({SettingsFileUse::SaveAs}));
    EXPECT_TRUE(ReadFile(answer).Contains(wxS("Name=Nieuw")));
    EXPECT_EQ(f.GetTitle(), wxS("Heliovane - b"));
    EXPECT_EQ(f.settingsPath, answer);
    EXPECT_EQ(f.settings.Name, wxS("Nieuw"));

    // Closing makes it the settings file of the next start.
    Command(ID_MENU_CLOSE);
    Settle();
    frame = nullptr;
    NullReporter quiet;
    // Given an empty path, ReadSettingsPath returns the file that was in use when the frame
    // closed.
    EXPECT_EQ(ReadSettingsPath(wxString(), quiet), answer);
}

TEST_F(WindowMenuTest, MenuAndToolsReachTheLauncher)
{
    MainFrame& f = Window();
    Command(ID_MENU_VIEW_IN_BROWSER);
    Command(ID_TOOL_VIEW_IN_BROWSER);
    Command(ID_MENU_VIEW_BANNER);
    Command(ID_MENU_OPEN_INPUT_DIR);
    Command(ID_MENU_OPEN_OUTPUT_DIR);
    const wxString index = Path(wxS("out/index.html"));
    // The menu route and the tool route to the page both browse the same index.html.
    EXPECT_EQ(launcher->browsed, std::vector<wxString>({index, index}));
    EXPECT_EQ(launcher->opened,
              std::vector<wxString>({Path(wxS("out/banner.png")), f.settings.InputDir, f.settings.OutputDir}));
}

TEST_F(WindowMenuTest, HelpShowsTheHelpPageInThePreview)
{
    MainFrame& f = Window();
    wxMkdir(Path(wxS("prog")));
    wxMkdir(Path(wxS("prog/hilfe")));
    {
        wxFFile help(Path(wxS("prog/hilfe/hilfe.html")), wxS("wb"));
        ASSERT_TRUE(help.Write(wxS("<html><body>Hulp bij Heliovane</body></html>")));
    }
    // Set after Window, so the help command reads programDir when the event arrives.
    f.programDir = Path(wxS("prog"));
    Command(ID_TOOL_HELP);
    EXPECT_TRUE(f.htmlWindow->ToText().Contains(wxS("Hulp bij Heliovane")));

    // A missing page is reported by the toolkit's log.
    f.programDir = Path(wxS("nowhere"));
    TestLog().text.clear();
    Command(ID_MENU_HELP);
    EXPECT_FALSE(TestLog().text.empty());
    TestLog().text.clear();
}

TEST_F(WindowMenuTest, TheProgramShipsHelpAndManualEntryTemplate)
{
    // Looks in the source tree's resources folder for the help page and the manual-entry template.
    const wxString bin = wxString::FromUTF8(HELIOVANE_SOURCE_DIR) + wxS("/resources");
    EXPECT_TRUE(wxFileName::FileExists(bin + wxS("/hilfe/hilfe.html")));
    EXPECT_TRUE(wxFileName::FileExists(bin + wxS("/SDT_ma.xls")));
}

TEST_F(WindowMenuTest, AboutHideAndClose)
{
    MainFrame& f = Window();
    f.Show();
    // The About command shows AboutText in a box captioned Info.
    wxTEST_DIALOG(Command(ID_MENU_ABOUT), ExpectMessage(wxS("Heliovane\nVersion 1.5"), wxS("Info")));
    // Hiding cannot be seen without a window manager; the command is taken.
    for (int id : {ID_MENU_HIDE_WINDOW, ID_TOOL_HIDE_WINDOW}) {
        wxCommandEvent hide(wxEVT_MENU, id);
        // ProcessEvent returns true when a handler took the event.
        EXPECT_TRUE(f.GetEventHandler()->ProcessEvent(hide));
    }

    Command(ID_MENU_CLOSE);
    Settle();
    frame = nullptr;  // destroyed by its close handler
    NullReporter quiet;
    // Closing without a Save As leaves the settings path the frame started with.
    EXPECT_EQ(ReadSettingsPath(wxString(), quiet), settingsFile);
}

} // namespace
