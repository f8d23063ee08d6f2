/*
 * Builds the main window through the fixture and checks what it shows and does: its title from the
 * settings path, its menus, toolbar and child windows, the update timer, the preview of the output
 * folder's start page, the commands queued at start, the files written on close, and where errors
 * and message boxes go. Each test writes settings first and then calls Frame(), which reads them.
 * Tests that loop over cases call DestroyFrame at the end of each case, so the next Frame() builds
 * a new window from the rewritten settings. Queued commands and deferred work are carried out by
 * RunPending.
 */
#include <functional>
#include <vector>
#include <wx/accel.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/html/htmlcell.h>
#include <wx/html/htmlwin.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/splitter.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/utils.h>

#include "FrameFixture.h"
#include "SettingsDialogTesting.h"
#include "TestEnvironment.h"
#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/ReportTimer.h"
#include "app/ReportRun.h"
#include "yield/Clock.h"
#include "yield/Settings.h"

namespace {

// The preview shows this text when the output folder has no index.html.
const char kHint[] = "Es wurden noch keine Dateien erzeugt. Bitte Einstellungen checken";

class MainFrameTest : public FrameFixture {
protected:
    // Settings with an output folder inside the test's home.
    void WriteSettingsWith(const wxString& extra, const wxString& name = wxS("test.ini"))
    {
        // The output folder line comes first and extra follows, so extra must end each key with a
        // newline; for example "Timer=15\n" gives "OutputDir=<home>/out\nTimer=15\n".
        WriteSettings(wxS("OutputDir=") + Path(wxS("out")) + wxS("\n") + extra, name);
    }

    // Records the commands the frame queued, in the order they run.
    std::vector<int> RunQueuedCommands()
    {
        // The handler is bound after the frame is built, so it sees only commands still pending.
        std::vector<int> ids;
        // The handler never calls Skip, and bound handlers come before the frame's event table, so
        // the queued commands are recorded but their actions (report run, hiding) are not carried
        // out.
        frame->Bind(wxEVT_MENU, [&ids](wxCommandEvent& event) { ids.push_back(event.GetId()); });
        RunPending();
        return ids;
    }
};

TEST_F(MainFrameTest, TitleNamesTheSettingsFileFromThePointerFile)
{
    WriteSettingsWith(wxString(), wxS("my.settings.ini"));
    MainFrame& f = Frame();
    // The title takes the settings file name without its last extension: "my.settings.ini" gives
    // "my.settings".
    EXPECT_EQ(f.settingsPath, settingsFile);
    EXPECT_EQ(f.GetTitle(), wxS("Heliovane - my.settings"));
}

TEST_F(MainFrameTest, WithoutPointerFileTheSettingsAreDefaultIniInTheWorkingFolder)
{
    MainFrame& f = Frame();
    // With no pointer file the path is default.ini in the test's working folder, and the title
    // again drops ".ini".
    EXPECT_EQ(f.settingsPath, Path(wxS("default.ini")));
    EXPECT_EQ(f.GetTitle(), wxS("Heliovane - default"));
}

// One expected menu entry; menu is the index in the menu bar, and the cases of each menu are
// listed in position order.
struct MenuCase {
    int menu;
    int id;
    const char* label;  // visible part
    const char* help;
    // Otherwise compared with the entry's wxACCEL_* flags.
    int accelFlags;     // -1: no accelerator
    int accelKey;
};

TEST_F(MainFrameTest, MenusHoldTheirEntriesWithHelpTextsAndAccelerators)
{
    MainFrame& f = Frame();
    wxMenuBar* bar = f.GetMenuBar();
    ASSERT_EQ(bar, f.menuBar);
    // Trailing blanks belong to the labels and must match exactly.
    const char* titles[] = {"Bestand ", "Instellingen ", "Raport", "FTP", "Help "};
    ASSERT_EQ(bar->GetMenuCount(), 5u);
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(bar->GetMenuLabel(i), U8(titles[i]));

    const MenuCase cases[] = {
        {0, 5000, "Configuratie openen", "Öffnet eine vorhandene Konfigurationsdatei", wxACCEL_NORMAL, WXK_F3},
        {0, 5004, "Configuratie opslaan als", "Speichert die Konfiguration unter einem anderen Namen",
         wxACCEL_NORMAL, WXK_F2},
        {0, 5006, "Sluiten", "", wxACCEL_ALT, 'X'},
        {1, 1005, "Instellingen ", "Hier werden alle Einstellungen getätigt", wxACCEL_NORMAL, WXK_F4},
        {1, 1043, "Manuele Data ingave  ", "Excel öffnen für manuelle Eingabe", -1, 0},
        {1, 1045, "Bron directory openen    ", "", -1, 0},
        {1, 1046, "output directory openen  ", "", -1, 0},
        {1, 1047, "Venster verbergen ", "", -1, 0},
        {2, 1007, "Maken   ", "Erzeugen der Reports", wxACCEL_NORMAL, WXK_F5},
        {2, 1009, "In Browser bekijken  ", "Anzeigen der Reports in externem Browser", wxACCEL_NORMAL, WXK_F9},
        {2, 1038, "Bannerbekijken", "", -1, 0},
        {3, 1015, "Manueel uploaden  ", "Startet die FTP-Übertragung", wxACCEL_NORMAL, WXK_F10},
        {4, 1031, "Info", "Info", -1, 0},
        {4, 1034, "Help ", "", wxACCEL_NORMAL, WXK_F1},
    };
    std::vector<size_t> counts(5, 0);
    for (const MenuCase& c : cases) {
        SCOPED_TRACE(c.id);
        wxMenu* menu = bar->GetMenu(c.menu);
        // The position is counted per menu, so a separator between listed entries would be found
        // here and fail the id check.
        const wxMenuItem* item = menu->FindItemByPosition(counts[c.menu]++);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GetId(), c.id);
        EXPECT_EQ(item->GetKind(), wxITEM_NORMAL);
        EXPECT_EQ(item->GetItemLabelText(), U8(c.label));
        EXPECT_EQ(item->GetHelp(), U8(c.help));
        // The returned entry belongs to the caller; null means the label carries no accelerator.
        std::unique_ptr<wxAcceleratorEntry> accel(item->GetAccel());
        if (c.accelFlags < 0) {
            EXPECT_EQ(accel, nullptr);
        } else {
            ASSERT_NE(accel, nullptr);
            EXPECT_EQ(accel->GetFlags(), c.accelFlags);
            EXPECT_EQ(accel->GetKeyCode(), c.accelKey);
        }
    }
    // The per-menu counts must equal the item counts, so a menu may hold no entry beyond those
    // listed.
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(bar->GetMenu(i)->GetMenuItemCount(), counts[i]) << "menu " << i;
}

TEST_F(MainFrameTest, ToolbarHoldsTheNineToolsInOrder)
{
    MainFrame& f = Frame();
    wxToolBar* bar = f.GetToolBar();
    ASSERT_EQ(bar, f.toolBar);
    EXPECT_EQ(bar->GetId(), ID_TOOL_BAR);
    EXPECT_EQ(bar->GetName(), wxS("toolbar"));
    // Tools are checked by position, not id: the tool with id 1044 sits between 1025 and 1028.
    const struct {
        int id;
        const char* label;
        const char* shortHelp;
        const char* longHelp;
    } tools[] = {
        {1019, "Öffnen", "Configuratie openen ", "Configuratie openen "},
        {1020, "WxToolButton2", "Configuratie opslaan als     ", "Configuratie opslaan   "},
        {1023, "WxToolButton3", "Instellingen ", "Instellingen "},
        {1025, "WxToolButton4", "Rapport maken  ", "Rapport maken  "},
        {1044, "WxToolButton9", "Handmatig data ingave", ""},
        {1028, "WxToolButton5", "FTP-Overdracht ", "FTP-Overdracht "},
        {1029, "WxToolButton6", "Rapport in Browser Bekijken ", "Browser-Vorschau"},
        {1040, "WxToolButton8", "Venster verbergen ", ""},
        {1036, "WxToolButton7", "Help ", "Help "},
    };
    ASSERT_EQ(bar->GetToolsCount(), 9u);
    for (size_t i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        const wxToolBarToolBase* tool = bar->GetToolByPos(i);
        ASSERT_NE(tool, nullptr);
        EXPECT_EQ(tool->GetId(), tools[i].id);
        EXPECT_EQ(tool->GetKind(), wxITEM_NORMAL);
        EXPECT_EQ(tool->GetLabel(), U8(tools[i].label));
        EXPECT_EQ(tool->GetShortHelp(), U8(tools[i].shortHelp));
        EXPECT_EQ(tool->GetLongHelp(), U8(tools[i].longHelp));
        // Each tool's bitmap has the 32 x 32 size of the program's images.
        EXPECT_EQ(tool->GetNormalBitmap().GetSize(), wxSize(32, 32));
    }
}

TEST_F(MainFrameTest, WindowsCarryTheirIdsAndNames)
{
    MainFrame& f = Frame();
    const struct {
        wxWindow* window;
        int id;
        const char* name;
    } windows[] = {
        {&f, ID_MAIN_FRAME, "frame"},
        {f.splitter, ID_SPLITTER, "splitter"},
        {f.htmlWindow, ID_HTML_WINDOW, "htmlWindow"},
        {f.WxMemoLog, ID_MEMO_LOG, "WxMemoLog"},
        {f.statusBar, ID_STATUS_BAR, "statusBar"},
    };
    for (const auto& w : windows) {
        EXPECT_EQ(w.window->GetId(), w.id) << w.name;
        EXPECT_EQ(w.window->GetName(), U8(w.name));
    }
    EXPECT_EQ(f.GetStatusBar(), f.statusBar);
    // The preview sits above the log, with the sash 371 pixels from the top.
    EXPECT_EQ(f.splitter->GetSplitMode(), wxSPLIT_HORIZONTAL);
    EXPECT_EQ(f.splitter->GetWindow1(), f.htmlWindow);
    EXPECT_EQ(f.splitter->GetWindow2(), f.WxMemoLog);
    EXPECT_EQ(f.splitter->GetSashPosition(), 371);
    EXPECT_TRUE(f.WxMemoLog->IsMultiLine());
    EXPECT_EQ(f.GetSize(), wxSize(797, 576));
    EXPECT_TRUE(f.GetIcon().IsOk());
}

// A positive Timer (minutes, fractions allowed) starts a repeating one-minute tick and shows the
// countdown; zero or a negative value leaves the timer stopped and the status empty.
TEST_F(MainFrameTest, TimerSettingStartsTheTimerAndShowsTheCountdown)
{
    const struct {
        const char* timer;
        bool running;
        const char* status;
    } cases[] = {
        {"15", true, "Nächste Aktualisierung in 15 Minuten."},
        {"2.5", true, "Nächste Aktualisierung in 2.5 Minuten."},
        {"0", false, ""},
        {"-5", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.timer);
        WriteSettingsWith(wxS("Timer=") + U8(c.timer) + wxS("\n"));
        MainFrame& f = Frame();
        EXPECT_EQ(f.timer.IsRunning(), c.running);
        EXPECT_EQ(f.statusBar->GetStatusText(0), U8(c.status));
        if (c.running) {
            // One tick a minute, so the countdown begins at the configured minutes, for example
            // 2.5.
            EXPECT_EQ(f.timer.GetInterval(), 60000);
            EXPECT_FALSE(f.timer.IsOneShot());
            EXPECT_EQ(f.timer.GetId(), ID_TIMER);
            EXPECT_EQ(f.Timer().MinutesToNextUpdate(), f.settings.Timer);
        }
        // Each case needs a frame built from its own settings.
        DestroyFrame();
    }
}

// Autoreport=1 queues the report run; a hiding switch queues the hide, always after the report.
// "x-tx" hides while "-t" after "-a" does not, so only the first argument is looked at and the
// switch need not be the whole argument. A missing Autoreport acts like 0.
TEST_F(MainFrameTest, StartQueuesTheReportRunBeforeHiding)
{
    const struct {
        const char* settings;
        std::vector<const char*> args;
        std::vector<int> queued;
    } cases[] = {
        {"Autoreport=1\n", {"heliovane", "-t"}, {ID_MAKE_REPORT, ID_TOOL_HIDE_WINDOW}},
        {"Autoreport=1\n", {"heliovane"}, {ID_MAKE_REPORT}},
        {"Autoreport=0\n", {"heliovane", "x-tx"}, {ID_TOOL_HIDE_WINDOW}},
        {"Autoreport=0\n", {"heliovane", "-a", "-t"}, {}},
        {"", {"heliovane"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        WriteSettingsWith(U8(c.settings));
        wxArrayString args;
        for (const char* a : c.args)
            args.Add(U8(a));
        Frame(args);
        EXPECT_EQ(RunQueuedCommands(), c.queued);
        DestroyFrame();
    }
}

TEST_F(MainFrameTest, PreviewShowsTheHintWhenNoStartPageExists)
{
    WriteSettingsWith(wxString());
    MainFrame& f = Frame();
    EXPECT_EQ(f.htmlWindow->ToText(), U8(kHint));
}

// A cell of the given size anywhere in the page: a loaded image has its own.
bool HasCellOfSize(const wxHtmlCell* cell, const wxSize& size)
{
    // Depth first: each sibling is checked, then its children, so cells nested at any depth are
    // found.
    for (; cell; cell = cell->GetNext()) {
        if (cell->GetWidth() == size.x && cell->GetHeight() == size.y)
            return true;
        if (HasCellOfSize(cell->GetFirstChild(), size))
            return true;
    }
    return false;
}

TEST_F(MainFrameTest, PreviewShowsTheStartPageWithItsImages)
{
    ASSERT_TRUE(wxFileName::Mkdir(Path(wxS("out"))));
    // 57 x 23 is a size no text cell on the page is likely to take, so finding it shows the
    // picture was loaded.
    ASSERT_TRUE(wxImage(57, 23).SaveFile(Path(wxS("out/2009.png")), wxBITMAP_TYPE_PNG));
    wxFFile page(Path(wxS("out/index.html")), wxS("wb"));
    page.Write(wxS("<html><body><p>Opbrengst vandaag</p><img src=\"2009.png\"></body></html>"));
    page.Close();
    WriteSettingsWith(wxString());
    MainFrame& f = Frame();
    // Strip drops the blanks the converter adds around the paragraph.
    EXPECT_EQ(f.htmlWindow->ToText().Strip(wxString::both), wxS("Opbrengst vandaag"));
    EXPECT_TRUE(HasCellOfSize(f.htmlWindow->GetInternalRepresentation(), wxSize(57, 23)));
}

// A picture larger than the display takes would end the program when
// painted: the preview leaves out every picture whose header tells no size
// within the bounds, and shows the rest of the page.
TEST_F(MainFrameTest, PreviewLeavesOutPicturesTooLargeToShow)
{
    ASSERT_TRUE(wxFileName::Mkdir(Path(wxS("out"))));
    // A side of exactly MaxPictureSide is still shown; one pixel more in either direction, in PNG
    // or JPEG, is left out.
    ASSERT_TRUE(wxImage(MaxPictureSide, 13).SaveFile(Path(wxS("out/widest.png")), wxBITMAP_TYPE_PNG));
    ASSERT_TRUE(wxImage(MaxPictureSide + 1, 14).SaveFile(Path(wxS("out/wider.png")), wxBITMAP_TYPE_PNG));
    ASSERT_TRUE(wxImage(15, MaxPictureSide + 1).SaveFile(Path(wxS("out/taller.jpg")), wxBITMAP_TYPE_JPEG));
    ASSERT_TRUE(wxImage(57, 23).SaveFile(Path(wxS("out/photo.jpg")), wxBITMAP_TYPE_JPEG));
    // A file named as a PNG whose header holds no picture size, so the preview leaves it out too.
    wxFFile text(Path(wxS("out/text.png")), wxS("wb"));
    text.Write(wxS("no picture"));
    text.Close();
    wxFFile page(Path(wxS("out/index.html")), wxS("wb"));
    page.Write(wxS("<html><body><p>Opbrengst vandaag</p><img src=\"widest.png\"><img src=\"wider.png\">"
                   "<img src=\"taller.jpg\"><img src=\"photo.jpg\"><img src=\"text.png\"></body></html>"));
    page.Close();
    WriteSettingsWith(wxString());
    MainFrame& f = Frame();
    // Forces a paint now, the step at which an oversized picture would do its harm.
    f.htmlWindow->Update();
    EXPECT_EQ(f.htmlWindow->ToText().Strip(wxString::both), wxS("Opbrengst vandaag"));
    const wxHtmlCell* cells = f.htmlWindow->GetInternalRepresentation();
    EXPECT_TRUE(HasCellOfSize(cells, wxSize(MaxPictureSide, 13)));
    EXPECT_TRUE(HasCellOfSize(cells, wxSize(57, 23)));
    EXPECT_FALSE(HasCellOfSize(cells, wxSize(MaxPictureSide + 1, 14)));
    EXPECT_FALSE(HasCellOfSize(cells, wxSize(15, MaxPictureSide + 1)));
}

// The first page is read as Windows-1252, the second as UTF-8 because its meta tag names that
// charset; the text column gives what each must show.
TEST_F(MainFrameTest, PreviewReadsPagesAsWindows1252UnlessTheyNameTheirCharset)
{
    const struct {
        const char* bytes;
        const char* text;
    } cases[] = {
        {"<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<html><body><p>\xDC" "bersicht \x80 5 \x84x\x93</p>"
         "</body></html>",
         "Übersicht € 5 „x“"},
        {"<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\"></head>"
         "<body>\xC3\x9C \xE2\x82\xAC</body></html>",
         "Ü €"},
    };
    ASSERT_TRUE(wxFileName::Mkdir(Path(wxS("out"))));
    WriteSettingsWith(wxString());
    for (const auto& c : cases) {
        wxFFile page(Path(wxS("out/index.html")), wxS("wb"));
        // Raw bytes with their length, so no conversion touches them on the way to the file.
        page.Write(c.bytes, strlen(c.bytes));
        page.Close();
        MainFrame& f = Frame();
        EXPECT_EQ(f.htmlWindow->ToText().Strip(wxString::both), U8(c.text));
        // The next case rewrites index.html, and only a new frame reads it again.
        DestroyFrame();
    }
}

TEST_F(MainFrameTest, ClosingWritesThePointerFileAndTheSettingsFile)
{
    // The password is held in plain text in memory once loaded.
    WriteSettingsWith(wxS("Name=Dak Oost\nPassword=zonnig-2009\n"), wxS("anlage.ini"));
    MainFrame& f = Frame();
    EXPECT_EQ(f.settings.Password, wxS("zonnig-2009"));
    f.settings.Name = wxS("Dak West");
    // Removing the pointer file shows that the close writes it anew.
    ASSERT_TRUE(wxRemoveFile(Path(wxS("Heliovane.ini"))));

    EXPECT_TRUE(f.Close());
    frame = nullptr;  // the close destroys it
    // Lets the destroyed frame finish going away before the top-level windows are counted.
    Settle();

    EXPECT_EQ(wxTopLevelWindows.size(), 0u);
    EXPECT_NE(ReadFile(Path(wxS("Heliovane.ini"))).Find(wxS("ConfigFile=") + settingsFile), wxNOT_FOUND);
    const wxString saved = ReadFile(settingsFile);
    EXPECT_NE(saved.Find(wxS("Name=Dak West")), wxNOT_FOUND) << saved;
    // The saved password carries the "enc1:" prefix, and its plain text is not found anywhere in
    // the file.
    EXPECT_NE(saved.Find(wxS("Password=enc1:")), wxNOT_FOUND) << saved;
    EXPECT_EQ(saved.Find(wxS("zonnig-2009")), wxNOT_FOUND) << saved;
}

TEST_F(MainFrameTest, ClosingWithoutPointerFileCreatesBoth)
{
    // No settings were written, so the path is default.ini and the close must create it.
    MainFrame& f = Frame();
    f.settings.OutputDir = Path(wxS("out"));
    EXPECT_TRUE(f.Close());
    frame = nullptr;
    Settle();
    EXPECT_EQ(wxTopLevelWindows.size(), 0u);

    const wxString defaultIni = Path(wxS("default.ini"));
    EXPECT_TRUE(wxFileExists(defaultIni));
    EXPECT_NE(ReadFile(Path(wxS("Heliovane.ini"))).Find(wxS("ConfigFile=") + defaultIni), wxNOT_FOUND);
    // The changed output folder made on the frame is what gets saved.
    EXPECT_NE(ReadFile(defaultIni).Find(wxS("OutputDir=") + Path(wxS("out"))), wxNOT_FOUND);
}

// Fills the model with 4 kWh a day and asks for a message box on the way.
class BoxingImporter final : public YieldImporter {
public:
    ImportResult Import(Settings& settings, YieldModel& model, const wxDateTime& now,
                        Reporter& reporter) override
    {
        // Every entry of dayYields is then set to 4, whatever its count.
        ResetDayYields(model, settings.Inbetriebnahme, now);
        for (double& day : model.dayYields)
            day = 4;
        // The box request goes through the reporter, which decides between a message box and the
        // window's log.
        reporter.Message(wxS("box of the import"), wxS("Message"));
        return ImportResult::Complete;
    }
};

// The archive page cannot be written (a folder holds its name), which the
// page writer reports through the toolkit's log: in the program a modal box,
// here the test's log, so a box that would appear is seen. Unattended runs
// put it and the program's own boxes into the window's log; attended runs
// show both. Under an upload a failing copy stands for the toolkit's errors.
TEST_F(MainFrameTest, UnattendedRunsLogTheToolkitErrorsAndBoxes)
{
    // archiv.html is made a folder below, so writing that page fails in every running case with
    // this error.
    const wxString pageError = wxS("Cannot replace '") + Path(wxS("out/archiv.html")) + wxS("'");
    // The copy fails because its source does not exist.
    const wxString copyError = wxS("Impossible to get permissions for file '") + Path(wxS("missing.css")) + wxS("'");
    const auto tick = [](MainFrame& f) {
        // With one minute left, a single timer event is enough to start a run, as the timer case
        // expects.
        f.Timer().SetMinutesToNextUpdate(1);
        wxTimerEvent tick(f.timer);
        f.GetEventHandler()->ProcessEvent(tick);
    };
    const auto command = [](MainFrame& f) { f.PostCommand(ID_TOOL_MAKE_REPORT); };
    const auto upload = [this](MainFrame& f) {
        // The upload itself is not run here, only a failing copy under it.
        RunScope uploading(f.runState, RunState::Activity::Uploading);
        EXPECT_FALSE(wxCopyFile(Path(wxS("missing.css")), Path(wxS("copy.css"))));
    };
    const auto nothing = [](MainFrame&) {};
    const struct {
        const char* name;
        const char* autoReport;
        std::vector<const char*> args;
        std::function<void(MainFrame&)> start;
        // Unattended cases expect the errors and boxes in the window's log and no dialog; attended
        // ones expect a real message box and the error in the test log.
        bool unattended;
        // False for the upload case: no report runs, so only the copy error is looked for.
        bool runs;
    } cases[] = {
        {"timer run", "0", {"heliovane"}, tick, true, true},
        {"run at a hidden start", "1", {"heliovane", "-t"}, nothing, true, true},
        {"run at a shown start", "1", {"heliovane"}, nothing, false, true},
        {"report command", "0", {"heliovane"}, command, false, true},
        {"upload", "0", {"heliovane"}, upload, true, false},
    };
    BoxingImporter importer;
    // A fixed now, so every case's run sees the same day.
    FixedClock noon(wxDateTime(10, wxDateTime::Jun, 2009, 12, 0));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case must see only its own errors.
        TestLog().text.clear();
        WriteSettingsWith(wxS("Quelle=0\nDaily=0\nTimer=1\nInbetriebnahme=01.06.2009\nAutoreport=") +
                          U8(c.autoReport) + wxS("\n"));
        // wxPATH_MKDIR_FULL also creates the out folder itself.
        ASSERT_TRUE(wxFileName::Mkdir(Path(wxS("out/archiv.html")), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
        wxArrayString args;
        for (const char* a : c.args)
            args.Add(U8(a));
        MainFrame& f = Frame(args);
        // Stops the frame's own timer so that only the tick lambda starts a timer run.
        f.timer.Stop();
        // Runs use the boxing importer and the fixed clock in place of the real ones.
        f.Runs().SetImporter(importer);
        f.Runs().SetClock(noon);
        if (c.unattended) {
            // Any dialog opened here fails the case.
            ExpectNoDialog([&] {
                c.start(f);
                RunPending();
            });
        } else {
            // Expects exactly one message box with this text and title.
            wxTEST_DIALOG(
                {
                    c.start(f);
                    RunPending();
                },
                ExpectMessage(wxS("box of the import"), wxS("Message")));
        }
        const wxString log = f.WxMemoLog->GetValue();
        const wxString& error = c.runs ? pageError : copyError;
        // For example, a run at a hidden start has the page error and the box line in the window's
        // log and nothing in the test log; the report command is the reverse.
        EXPECT_EQ(TestLog().text.Contains(error), !c.unattended) << TestLog().text;
        EXPECT_EQ(log.Contains(error), c.unattended) << log;
        // Only a run calls the importer, so the upload case never has the box line.
        EXPECT_EQ(log.Contains(wxS("Message: box of the import\n")), c.unattended && c.runs) << log;
        if (c.runs) {
            // The failed archive page does not stop the start page from being written.
            EXPECT_TRUE(wxFileName::FileExists(Path(wxS("out/index.html"))));
        }
        DestroyFrame();
        // Removing out lets the next case create the archive folder and write its pages afresh.
        wxFileName::Rmdir(Path(wxS("out")), wxPATH_RMDIR_RECURSIVE);
    }
    // The errors this test provoked are not left in the shared test log.
    TestLog().text.clear();
}

} // namespace
