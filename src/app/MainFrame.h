#pragma once
#include <functional>
#include <memory>
#include <wx/arrstr.h>
#include <wx/frame.h>
#include <wx/timer.h>

#include "app/Launcher.h"
#include "app/WindowCommands.h"
#include "app/RunState.h"
#include "app/WindowReporter.h"
#include "yield/Clock.h"
#include "yield/Settings.h"
#include "yield/YieldModel.h"

class FrameSiteWindow;
class ReportRun;
class ReportTimer;
class SourceImporter;
class TrayIcon;
class UploadWorker;
struct UploadEnd;
class wxHtmlWindow;
class wxMenuBar;
class wxSplitterWindow;
class wxStatusBar;
class wxTextCtrl;
class wxToolBar;

// A normal resizable frame without clipping of its children.
constexpr long kMainFrameStyle = wxDEFAULT_FRAME_STYLE & ~wxCLIP_CHILDREN;

// The one main window: menus, toolbar, page preview above the log, status
// bar, notification-area icon and the one-minute timer of automatic runs.
// The work itself is done by free functions of the subsystems, which get the
// settings, the model and the reporter from here.
class MainFrame : public wxFrame {
public:
    // args are the command line, args[0] being the program.
    MainFrame(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos = wxDefaultPosition,
              const wxSize& size = wxDefaultSize, long style = kMainFrameStyle,
              const wxArrayString& args = wxArrayString());
    ~MainFrame() override;

    // Queues a menu command with this id; it runs once the handler that
    // queued it has returned and the event loop runs.
    void PostCommand(int id);

    // The report run as a confirmed settings dialog starts it: no busy
    // cursor, charts and site only after a successful import.
    void RunReportAfterSettings();

    // The report runs; tests set its clock and importer.
    ReportRun& Runs() { return *reportRun; }
    // The countdown to the next automatic run, and the timer's ticks.
    ReportTimer& Timer() { return *reportTimer; }
    // The upload's thread; tests shorten its waits and cancel it.
    UploadWorker& Uploads() { return *uploadWorker; }
    // Idle, running a report or uploading; shared by every command.
    RunState runState;

    // The installation's configuration, loaded from settingsPath.
    Settings settings;
    YieldModel model;
    wxString programDir;            // folder of the running program
    wxString settingsPath;          // settings file in use

    wxMenuBar* menuBar = nullptr;
    wxTimer timer;                  // ID_TIMER, one tick a minute while started; Timer() drives it
    wxToolBar* toolBar = nullptr;
    wxStatusBar* statusBar = nullptr;
    wxTextCtrl* WxMemoLog = nullptr;
    wxHtmlWindow* htmlWindow = nullptr;
    wxSplitterWindow* splitter = nullptr;
    TrayIcon* trayIcon = nullptr;

    // Hands files and folders to the desktop's programs; tests record it.
    std::unique_ptr<Launcher> launcher = std::make_unique<DesktopLauncher>();
    // Asks for a settings file to open or save as; tests answer it.
    std::function<wxString(wxWindow*, SettingsFileUse)> chooseSettingsFile = ChooseSettingsFile;

    // Switches without a menu entry.
    void ToggleAutoReport() { settings.AutoReport = !settings.AutoReport; }
    void ToggleAutoFtp() { settings.AutoFTP = !settings.AutoFTP; }

private:
    void CreateGUIControls();
    // Routes the close request, the menu commands, the tools and the timer
    // tick (ID_TIMER) to their handlers, declared below.
    void BindHandlers();

    void OnClose(wxCloseEvent& event);
    void OnFtpUpload(wxCommandEvent& event);
    void OnSettings(wxCommandEvent& event);
    void OnOpenSettings(wxCommandEvent& event);
    void OnSaveSettingsAs(wxCommandEvent& event);
    void OnMenuClose(wxCommandEvent& event);
    void OnViewInBrowser(wxCommandEvent& event);
    void OnViewBanner(wxCommandEvent& event);
    void OnManualDataEntry(wxCommandEvent& event);
    void OnOpenInputDir(wxCommandEvent& event);
    void OnOpenOutputDir(wxCommandEvent& event);
    void OnHideWindow(wxCommandEvent& event);
    void OnHelp(wxCommandEvent& event);
    void OnAbout(wxCommandEvent& event);

    void OnMakeReport(wxCommandEvent& event);
    void OnTimer(wxTimerEvent& event);
    // The one place where an upload's end reaches the window: LastBackup
    // written back, the run state idle again.
    void OnUploadFinished(const UploadEnd& end);
    // After a run or an upload: what was held over while busy.
    void AfterBusy();
    // The toolkit's own boxes go to the log: in a timer run, the run of a
    // hidden start, and an upload (which a timer run may have queued).
    bool Unattended() const;
    // True, with a log line, when a run or an upload is in progress: the
    // settings it uses must not change under it.
    bool RefuseWhileBusy();

    std::unique_ptr<WindowReporter> windowReporter;
    // What the program tells the user goes this way: boxes go to the log
    // while unattended.
    std::unique_ptr<MessageRoute> reporter;
    // The toolkit's own error boxes go to the log while unattended.
    std::unique_ptr<ToolkitLogRoute> toolkitLog;
    // The report run queued at a start hidden in the tray has nobody to
    // answer its boxes.
    bool hiddenStartRun = false;
    SystemClock clock;
    std::unique_ptr<SourceImporter> importer;
    std::unique_ptr<FrameSiteWindow> siteWindow;
    std::unique_ptr<ReportRun> reportRun;
    std::unique_ptr<ReportTimer> reportTimer;
    std::unique_ptr<UploadWorker> uploadWorker;
};
