#pragma once
#include <wx/colourdata.h>
#include <wx/dialog.h>

class Launcher;
class Reporter;
class RunState;
struct Settings;
class wxBitmapButton;
class wxBoxSizer;
class wxButton;
class wxCheckBox;
class wxDirDialog;
class wxFileDialog;
class wxFlexGridSizer;
class wxGrid;
class wxGridEvent;
class wxNotebook;
class wxPanel;
class wxRadioButton;
class wxStaticBox;
class wxStaticBoxSizer;
class wxStaticText;
class wxTextCtrl;

// A fixed-size dialog: caption, system menu, close and minimise boxes.
constexpr long kSettingsDialogStyle = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMINIMIZE_BOX;

// The six-page settings dialog. Most controls are bound to fields of the
// settings through validators, which fill them when the dialog is shown and
// write them back on OK; FillFrom and WriteBackTo move the rest (start date,
// colours, grids, serial numbers, data source).
class SettingsDialog : public wxDialog {
public:
    // Ids of the controls whose events the dialog handles.
    enum ControlId {
        ID_BROWSE_INPUT_DIR = 1230,      // WxButtonInputFile
        ID_BROWSE_OUTPUT_DIR = 1241,     // WxButtonOutputDir
        ID_BROWSE_CSS_FILE = 1389,       // WxButtonCSS
        ID_EDIT_CSS_FILE = 1390,         // WxButtonEditCss
        ID_CHART_BACKGROUND = 1404,      // WxButtonGHintergrund
        ID_ADD_PANEL_ROW = 1411,         // WxBitmapButton1
        ID_DELETE_PANEL_ROWS = 1412,     // WxBitmapButton2
        ID_BANNER_BACKGROUND = 1427,     // WxButtonHintergrund
        ID_BANNER_FOREGROUND = 1428,     // WxButtonVordergrund
        ID_DIARY_GRID = 1446,            // DiaryGrid
        ID_ADD_DIARY_ENTRY = 1447,       // WxBitmapButtonAddComment
        ID_DELETE_DIARY_ENTRIES = 1448,  // WxBitmapButton3
        ID_SOURCE_SDC = 1539,            // WxRadioButtonSDC
        ID_SOURCE_SOLARLOG = 1540,       // WxRadioButtonSL
    };

    // While runState is busy, OK is refused: the run uses these settings.
    SettingsDialog(wxWindow* parent, Settings& settings, Reporter& reporter, Launcher& launcher,
                   const RunState& runState, wxWindowID id = 1, const wxString& title = wxS("Instellingen "),
                   const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                   long style = kSettingsDialogStyle);
    ~SettingsDialog() override;

    // Puts the values that no validator carries into their controls.
    void FillFrom(const Settings& settings);
    // After OK: reads those controls back into settings. The validators have
    // already written the other fields (the expected yields depend on the
    // nominal power they wrote); the economy days they wrote are brought
    // within 0 to MaxSpartage, as the settings file keeps them.
    void WriteBackTo(Settings& settings);

    // The data logger uses neither the worksheet, the folder chooser, the
    // correction, the serial numbers nor the start date: off while it is the
    // source.
    void UpdateSourceControls();

    // Page 1 "Configuratie "
    wxRadioButton* WxRadioButtonSDC = nullptr;
    wxRadioButton* WxRadioButtonSL = nullptr;
    wxRadioButton* WxRadioButtonNone = nullptr;   // hidden: neither source
    wxTextCtrl* WxEditInputFile = nullptr;
    wxButton* WxButtonInputFile = nullptr;
    wxStaticText* WxStaticText23 = nullptr;
    wxStaticText* WxStaticText24 = nullptr;
    wxTextCtrl* WxEditSheet = nullptr;
    wxTextCtrl* WxEditOutputDir = nullptr;
    wxButton* WxButtonOutputDir = nullptr;
    wxCheckBox* WxCheckBoxAutoReport = nullptr;
    wxCheckBox* WxCheckBoxDaily = nullptr;
    wxCheckBox* WxCheckBoxAutoFTP = nullptr;
    wxCheckBox* WxCheckBoxSpar = nullptr;
    wxStaticText* WxStaticText1 = nullptr;
    wxTextCtrl* WxEditSparTage = nullptr;
    wxStaticText* WxStaticText22 = nullptr;
    wxTextCtrl* WxEditTimer = nullptr;
    wxFlexGridSizer* behaviourGrid = nullptr;

    // Page 2 "Instal"
    wxStaticText* WxStaticText8 = nullptr;
    wxTextCtrl* WxEditName = nullptr;
    wxStaticText* WxStaticText4 = nullptr;
    wxTextCtrl* WxEditNennleistung = nullptr;
    wxStaticText* WxStaticText5 = nullptr;
    wxTextCtrl* WxEditDate = nullptr;
    wxStaticText* WxStaticText13 = nullptr;
    wxTextCtrl* WxEditHomepage = nullptr;
    wxStaticText* WxStaticText20 = nullptr;
    wxTextCtrl* WxEditPLZ = nullptr;
    wxStaticText* WxStaticText14 = nullptr;
    wxTextCtrl* WxEditVerg = nullptr;
    wxStaticText* WxStaticText25 = nullptr;
    wxTextCtrl* WxEditKorr = nullptr;
    wxGrid* ExpectedYieldGrid = nullptr;

    // Page 3 "Design"
    wxStaticText* WxStaticBreite7 = nullptr;
    wxTextCtrl* WxEditBreite = nullptr;
    wxStaticText* WxStaticText7 = nullptr;
    wxTextCtrl* WxEditHoehe = nullptr;
    wxButton* WxButtonGHintergrund = nullptr;
    wxTextCtrl* WxEditBild = nullptr;
    wxTextCtrl* WxMemoMeta = nullptr;
    wxGrid* PanelDataGrid = nullptr;
    wxBitmapButton* WxBitmapButton1 = nullptr;
    wxBitmapButton* WxBitmapButton2 = nullptr;
    wxTextCtrl* WxEditCSS = nullptr;
    wxButton* WxButtonCSS = nullptr;
    wxButton* WxButtonEditCss = nullptr;
    wxStaticText* WxStaticText17 = nullptr;
    wxTextCtrl* WxEditBBreite = nullptr;
    wxStaticText* WxStaticText18 = nullptr;
    wxTextCtrl* WxEditBHoehe = nullptr;
    wxStaticText* WxStaticText19 = nullptr;
    wxButton* WxButtonVordergrund = nullptr;
    wxButton* WxButtonHintergrund = nullptr;

    // Page 4 "FTP"
    wxCheckBox* WxCheckBoxBackup = nullptr;
    wxStaticBox* WxStaticBox1 = nullptr;
    wxStaticText* WxStaticText10 = nullptr;
    wxStaticText* WxStaticText11 = nullptr;
    wxStaticText* WxStaticText12 = nullptr;
    wxTextCtrl* WxEditServer = nullptr;
    wxTextCtrl* WxEditUser = nullptr;
    wxTextCtrl* WxEditPassword = nullptr;
    wxTextCtrl* WxEditDir = nullptr;
    wxStaticText* WxStaticText9 = nullptr;
    wxStaticText* WxStaticText2 = nullptr;
    wxTextCtrl* WxEditBackupDirFTP = nullptr;

    // Page 5 "Expert  modus"
    wxStaticText* WxStaticText28 = nullptr;
    wxTextCtrl* WxMemoSerien = nullptr;
    wxCheckBox* WxCheckBoxTop12 = nullptr;
    wxCheckBox* WxCheckBoxExpert = nullptr;

    // Page 6 "Dagboek   "
    wxBitmapButton* WxBitmapButtonAddComment = nullptr;
    wxBitmapButton* WxBitmapButton3 = nullptr;
    wxGrid* DiaryGrid = nullptr;

    wxNotebook* notebook = nullptr;
    wxButton* WxButtonOK = nullptr;
    wxButton* WxButtonCancel = nullptr;

protected:
    // The choosers, apart so a test can answer them. Empty: cancelled.
    virtual wxString ChooseDirectory();
    virtual wxString ChooseCssFile();
    virtual bool ChooseColour(wxColour* chosen);

private:
    void CreateGUIControls();
    wxPanel* AddPage(wxWindowID id, const wxString& tabText);
    void CreateConfigurationPage(wxPanel* page);
    void CreateInstallationPage(wxPanel* page);
    void CreateDesignPage(wxPanel* page);
    void CreateFtpPage(wxPanel* page);
    void CreateExpertPage(wxPanel* page);
    void CreateDiaryPage(wxPanel* page);
    // Routes the close request, the buttons, the diary's cell edits and the
    // source switch to their handlers, declared below.
    void BindHandlers();

    void OnClose(wxCloseEvent& event);
    void OnGridCellChange(wxGridEvent& event);
    void OnDeleteDiaryEntries(wxCommandEvent& event);
    void OnAddDiaryEntry(wxCommandEvent& event);
    void OnBannerBackground(wxCommandEvent& event);
    void OnBannerForeground(wxCommandEvent& event);
    void OnEditCssFile(wxCommandEvent& event);
    void OnBrowseCssFile(wxCommandEvent& event);
    void OnDeletePanelRows(wxCommandEvent& event);
    void OnAddPanelRow(wxCommandEvent& event);
    void OnChartBackground(wxCommandEvent& event);
    void OnBrowseOutputDir(wxCommandEvent& event);
    void OnBrowseInputDir(wxCommandEvent& event);
    void OnSourceSolarLog(wxCommandEvent& event);
    void OnSourceSdc(wxCommandEvent& event);
    void OnOk(wxCommandEvent& event);

    Settings& settings;
    Reporter& reporter;
    Launcher& launcher;
    const RunState& runState;
    wxDirDialog* dirChooser = nullptr;
    wxFileDialog* cssChooser = nullptr;

    wxDECLARE_CLASS(SettingsDialog);
};

// The refusal of the settings while a run or an upload is in progress.
wxString SettingsBusyText();

// The colour dialog's data: the full dialog, custom colours the sixteen
// greys 0, 16, ... 240.
wxColourData SettingsColourData();
