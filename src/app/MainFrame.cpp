/*
 * Builds the main window and wires the reporters, report run, timer and upload worker to the
 * settings, model and run state it owns, then routes each command, tool, timer tick and close
 * request to them. RunState decides what may start while a report or an upload is in progress; in
 * that case a handler either refuses with a log line or holds the command over. AfterBusy runs
 * after each report run, timer tick and upload end. It replays a held-over upload and then a
 * held-over close, which reaches OnClose again once the state is idle.
 */
#include "app/MainFrame.h"

#include <utility>
#include <wx/html/htmlwin.h>
#include <wx/utils.h>
#include <wx/image.h>
#include <wx/splitter.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include "app/CommandIds.h"
#include "app/Images.h"
#include "app/MainMenuBar.h"
#include "app/MainToolBar.h"
#include "app/Preview.h"
#include "app/SettingsDialog.h"
#include "app/ReportRun.h"
#include "app/ReportRunWindow.h"
#include "app/ReportTimer.h"
#include "app/StartUp.h"
#include "app/TrayIcon.h"
#include "app/UploadWorker.h"
#include "yield/Clock.h"

// Member order matters here: each reporter wraps the one built before it, and reportRun,
// reportTimer and uploadWorker keep references to settings, model, runState, clock and importer,
// which must be constructed first.
MainFrame::MainFrame(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                     const wxSize& size, long style, const wxArrayString& args)
    : wxFrame(parent, id, title, pos, size, style, wxS("frame")),
      windowReporter(std::make_unique<WindowReporter>(this)),
      reporter(std::make_unique<MessageRoute>(*windowReporter)),
      toolkitLog(std::make_unique<ToolkitLogRoute>(*reporter, [this] { return Unattended(); })),
      importer(std::make_unique<SourceImporter>()),
      siteWindow(std::make_unique<FrameSiteWindow>(*this)),
      reportRun(std::make_unique<ReportRun>(settings, model, runState, *reporter, *siteWindow, *importer,
                                            clock)),
      reportTimer(std::make_unique<ReportTimer>(timer, settings, *reportRun, runState, *reporter)),
      uploadWorker(std::make_unique<UploadWorker>(*this, *reporter, [this](const UploadEnd& end) {
          // The callback captures this; the destructor resets uploadWorker first, so no end can
          // reach a half-destroyed frame.
          OnUploadFinished(end);
      }))
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxInitAllImageHandlers();

    // The program folder comes first: the pointer file falls back to it when
    // the environment names no home folder.
    programDir = ProgramDirectory();
    // Problems with the settings are reported through the reporter built above, before any control
    // exists to show them in.
    settingsPath = ReadSettingsPath(programDir, *reporter);
    LoadSettings(settings, settingsPath, programDir, *reporter);
    // This is true only when a start-up run is actually queued (AutoReport) and the window starts
    // hidden; OnMakeReport clears the flag on its first run.
    hiddenStartRun = settings.AutoReport && StartsHidden(args);

    CreateGUIControls();
    SetTitle(WindowTitle(settingsPath));

    // Posted, not called: the hide runs after App::OnInit has shown the window.
    if (StartsHidden(args))
        PostCommand(ID_TOOL_HIDE_WINDOW);

    // The commands posted above wait in the queue until the event loop runs, so binding after
    // posting still catches them.
    BindHandlers();
}

MainFrame::~MainFrame()
{
    // An upload still running is abandoned and its thread waited for; what
    // it queued onto this window is dropped with it.
    uploadWorker.reset();
    // Commands the frame posted to itself, such as a held-over upload, must not run on a destroyed
    // frame.
    DeletePendingEvents();
    delete trayIcon;
}

void MainFrame::CreateGUIControls()
{
    splitter = new wxSplitterWindow(this, ID_SPLITTER, wxPoint(0, 49), wxSize(789, 461),
                                    wxSP_3DBORDER | wxSP_3DSASH, wxS("splitter"));
    htmlWindow = new PreviewWindow(splitter, ID_HTML_WINDOW, wxPoint(5, 5), wxSize(349, 500),
                                  wxHW_SCROLLBAR_AUTO, wxS("htmlWindow"));
    WxMemoLog = new wxTextCtrl(splitter, ID_MEMO_LOG, wxString(), wxPoint(754, 230), wxSize(410, 50),
                               wxTE_MULTILINE, wxDefaultValidator, wxS("WxMemoLog"));
    // Their creation sizes would become minimum sizes that keep the sash
    // from where it is placed below.
    htmlWindow->SetMinSize(wxDefaultSize);
    WxMemoLog->SetMinSize(wxDefaultSize);
    WxMemoLog->SetFocus();
    WxMemoLog->SetInsertionPointEnd();
    statusBar = new wxStatusBar(this, ID_STATUS_BAR, wxSTB_SIZEGRIP, wxS("statusBar"));
    toolBar = new wxToolBar(this, ID_TOOL_BAR, wxPoint(0, 0), wxSize(789, 49), wxTB_HORIZONTAL | wxNO_BORDER,
                            wxS("toolbar"));
    windowReporter->AttachControls(WxMemoLog, statusBar);

    AddMainTools(toolBar);
    timer.SetOwner(this, ID_TIMER);

    menuBar = CreateMainMenuBar();
    SetMenuBar(menuBar);

    // The negative -40 counts from the bottom edge; SetSashPosition below replaces it once the
    // frame has its final size.
    splitter->SplitHorizontally(htmlWindow, WxMemoLog, -40);
    SetToolBar(toolBar);
    SetStatusBar(statusBar);

    SetTitle(wxS("Heliovane"));
    const wxIcon icon = ProgramIcon();
    SetIcon(icon);
    SetPosition(wxPoint(12, 15));
    SetSize(797, 576);
    Centre(wxBOTH);
    // Called after SetSize and Centre, so the 371 pixels hold in the final client area.
    splitter->SetSashPosition(371, true);

    RefreshPreview(*htmlWindow, settings.OutputDir);

    trayIcon = new TrayIcon;
    if (!trayIcon->SetIcon(icon, wxS("Heliovane")))
        reporter->Message(wxS("Could not set icon."), wxS("Message"));

    // Queued here, before the hide the constructor may post, so the report comes first in the
    // event queue.
    if (settings.AutoReport)
        PostCommand(ID_MAKE_REPORT);

    reportTimer->Apply();
}

void MainFrame::BindHandlers()
{
    Bind(wxEVT_CLOSE_WINDOW, &MainFrame::OnClose, this);
    Bind(wxEVT_MENU, &MainFrame::OnFtpUpload, this, ID_FTP_UPLOAD);
    Bind(wxEVT_MENU, &MainFrame::OnFtpUpload, this, ID_TOOL_FTP_UPLOAD);

    // Each handler serves a menu entry and, where one exists, a tool; 0 marks a missing tool and
    // is skipped, since no command uses id 0.
    const struct {
        void (MainFrame::*handler)(wxCommandEvent&);
        int ids[2];
    } commands[] = {
        {&MainFrame::OnSettings, {ID_MENU_SETTINGS, ID_TOOL_SETTINGS}},
        {&MainFrame::OnOpenSettings, {ID_MENU_OPEN_SETTINGS, ID_TOOL_OPEN_SETTINGS}},
        {&MainFrame::OnSaveSettingsAs, {ID_MENU_SAVE_SETTINGS_AS, ID_TOOL_SAVE_SETTINGS_AS}},
        {&MainFrame::OnMenuClose, {ID_MENU_CLOSE, 0}},
        {&MainFrame::OnViewInBrowser, {ID_MENU_VIEW_IN_BROWSER, ID_TOOL_VIEW_IN_BROWSER}},
        {&MainFrame::OnViewBanner, {ID_MENU_VIEW_BANNER, 0}},
        {&MainFrame::OnManualDataEntry, {ID_MENU_MANUAL_DATA_ENTRY, ID_TOOL_MANUAL_DATA_ENTRY}},
        {&MainFrame::OnOpenInputDir, {ID_MENU_OPEN_INPUT_DIR, 0}},
        {&MainFrame::OnOpenOutputDir, {ID_MENU_OPEN_OUTPUT_DIR, 0}},
        {&MainFrame::OnHideWindow, {ID_MENU_HIDE_WINDOW, ID_TOOL_HIDE_WINDOW}},
        {&MainFrame::OnHelp, {ID_MENU_HELP, ID_TOOL_HELP}},
        {&MainFrame::OnAbout, {ID_MENU_ABOUT, 0}},
    };
    for (const auto& command : commands)
        for (int id : command.ids)
            if (id != 0)
                Bind(wxEVT_MENU, command.handler, this, id);
    Bind(wxEVT_MENU, &MainFrame::OnMakeReport, this, ID_MAKE_REPORT);
    Bind(wxEVT_MENU, &MainFrame::OnMakeReport, this, ID_TOOL_MAKE_REPORT);
    Bind(wxEVT_TIMER, &MainFrame::OnTimer, this, ID_TIMER);
}

void MainFrame::PostCommand(int id)
{
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(this);
    GetEventHandler()->AddPendingEvent(event);
}

void MainFrame::OnClose(wxCloseEvent& event)
{
    // Destroying the window under a run that waits on the network would
    // pull the run's windows away; the close follows the run's end instead.
    // An upload is cancelled as Escape cancels it: it ends once the file in
    // flight is safe on the server.
    if (runState.Busy()) {
        // AfterBusy calls Close again when the run or upload ends; that call finds the state idle
        // and reaches the save below.
        runState.HoldOverClose();
        if (runState.Current() == RunState::Activity::Uploading) {
            uploadWorker->Cancel();
            reporter->Log(wxString::FromUTF8("Das Programm wird geschlossen: die Übertragung wird "
                                             "abgebrochen, sobald die laufende Datei sicher ist.\n"));
        } else {
            reporter->Log(wxString::FromUTF8("Das Programm wird nach dem Ende des laufenden Berichts "
                                             "geschlossen.\n"));
        }
        if (event.CanVeto())
            event.Veto();
        return;
    }
    // Reached only when idle: the pointer file names the settings file saved next, for the next
    // start.
    WriteSettingsPath(programDir, settingsPath, *reporter);
    SaveSettings(settings, settingsPath, *reporter);
    Destroy();
}

void MainFrame::OnFtpUpload(wxCommandEvent&)
{
    // The upload sends what a run writes: it waits for a run in progress.
    switch (runState.AdmitUpload()) {
    // RunState keeps the upload, and AfterBusy posts ID_FTP_UPLOAD again when the run ends.
    case RunState::Admission::AfterRun:
        reporter->Log(wxString::FromUTF8("Die Übertragung folgt nach dem Ende des laufenden Berichts.\n"));
        return;
    case RunState::Admission::Refused:
        reporter->Log(wxString::FromUTF8("Es läuft bereits eine Übertragung.\n"));
        return;
    case RunState::Admission::Now:
        break;
    }
    // Uploading until OnUploadFinished, which the worker's end always reaches.
    runState.Begin(RunState::Activity::Uploading);
    // The upload is judged against the time it was started, read here.
    uploadWorker->Start(settings, clock.Now());
}

void MainFrame::OnUploadFinished(const UploadEnd& end)
{
    // Without a new backup, LastBackup keeps the date of the previous one.
    if (end.backupMade)
        settings.LastBackup = end.lastBackup;
    // The upload's verdict replaced the run's; that of an incomplete output stays.
    if (reportRun->OutputIncomplete())
        reporter->Status(SiteIncompleteStatus + wxS(". ") + statusBar->GetStatusText(0));
    // End comes before AfterBusy; otherwise a replayed close would find the window busy and veto
    // itself again.
    runState.End();
    AfterBusy();
}

void MainFrame::OnMakeReport(wxCommandEvent&)
{
    // No AfterBusy here: the work in progress calls it at its own end.
    if (runState.Busy()) {
        reportRun->Run(RunStart::Command);   // refused, with a log line
        return;
    }
    {
        // Only the first run: the one queued at start-up.
        UnattendedScope unattended(*reporter, std::exchange(hiddenStartRun, false));
        // The scope ends before AfterBusy, so the cursor, the disabled windows and unattended mode
        // are restored before held-over commands run; std::exchange clears the start-up flag
        // whatever the run does.
        wxBusyCursor busy;
        wxWindowDisabler disabled;
        reportRun->Run(RunStart::Command);
    }
    AfterBusy();
}

void MainFrame::OnTimer(wxTimerEvent&)
{
    // AfterBusy follows every tick, since a run the tick started may have held over an upload or a
    // close.
    reportTimer->Tick();
    AfterBusy();
}

bool MainFrame::Unattended() const
{
    return reporter->IsUnattended() || runState.Current() == RunState::Activity::Uploading;
}

bool MainFrame::RefuseWhileBusy()
{
    if (!runState.Busy())
        return false;
    reporter->Log(SettingsBusyText());
    return true;
}

void MainFrame::RunReportAfterSettings()
{
    reportRun->Run(RunStart::SettingsConfirmed);
    AfterBusy();
}

void MainFrame::AfterBusy()
{
    // The upload is posted, so it starts after this handler returns; the close is called directly
    // and goes through OnClose.
    if (runState.TakeHeldOverUpload())
        PostCommand(ID_FTP_UPLOAD);
    if (runState.TakeHeldOverClose())
        Close();
}

void MainFrame::OnSettings(wxCommandEvent&)
{
    if (RefuseWhileBusy())
        return;
    SettingsDialog dialog(this, settings, *reporter, *launcher, runState);
    dialog.FillFrom(settings);
    if (dialog.ShowModal() != wxID_OK)
        return;
    dialog.WriteBackTo(settings);
    // Settings change only on OK; with AutoReport set they are tried at once, before the preview
    // and timer are refreshed.
    if (settings.AutoReport)
        RunReportAfterSettings();
    RefreshPreview(*htmlWindow, settings.OutputDir);
    reportTimer->Apply();
}

void MainFrame::OnOpenSettings(wxCommandEvent&)
{
    if (RefuseWhileBusy())
        return;
    const wxString path = chooseSettingsFile(this, SettingsFileUse::Open);
    if (path.empty())
        return;
    // The path and title change before the load, whatever the load reports.
    settingsPath = path;
    SetTitle(WindowTitle(settingsPath));
    // From scratch: a key the new file lacks must not keep the old file's value.
    Settings opened;
    LoadSettings(opened, settingsPath, programDir, *reporter);
    settings = std::move(opened);
    RefreshPreview(*htmlWindow, settings.OutputDir);
    // The new file's Timer holds from now on, 0 included.
    reportTimer->Apply();
}

void MainFrame::OnSaveSettingsAs(wxCommandEvent&)
{
    const wxString path = chooseSettingsFile(this, SettingsFileUse::SaveAs);
    if (path.empty())
        return;
    settingsPath = path;
    SetTitle(WindowTitle(settingsPath));
    // From here on the new file is the one in use: OnClose saves to it and names it in the pointer
    // file.
    SaveSettingsAs(settings, settingsPath, *reporter);
}

void MainFrame::OnMenuClose(wxCommandEvent&)
{
    // false lets OnClose veto the close and hold it over while busy.
    Close(false);
}

void MainFrame::OnViewInBrowser(wxCommandEvent&)
{
    ViewInBrowser(settings, *launcher, *reporter);
}

void MainFrame::OnViewBanner(wxCommandEvent&)
{
    ViewBanner(settings, *launcher);
}

void MainFrame::OnManualDataEntry(wxCommandEvent&)
{
    ManualDataEntry(settings, programDir, *launcher, *reporter);
}

void MainFrame::OnOpenInputDir(wxCommandEvent&)
{
    OpenFolder(settings.InputDir, *launcher, *reporter);
}

void MainFrame::OnOpenOutputDir(wxCommandEvent&)
{
    OpenFolder(settings.OutputDir, *launcher, *reporter);
}

void MainFrame::OnHideWindow(wxCommandEvent&)
{
    HideToTray(*this);
}

void MainFrame::OnHelp(wxCommandEvent&)
{
    ShowHelp(*htmlWindow, programDir);
}

void MainFrame::OnAbout(wxCommandEvent&)
{
    reporter->Message(AboutText(), wxS("Info"));
}
