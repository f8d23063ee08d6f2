/*
 * Builds the settings dialog: a notebook of six pages, laid out partly with sizers and partly at
 * fixed positions. Validators bind the pages' edits and check boxes to Settings fields. Values
 * that no validator carries (dates, colours, grids, the source choice) move through FillFrom and
 * WriteBackTo. Controls grow to fit their text in wider fonts, and the notebook grows to fit its
 * largest page. OK is disabled whenever RunState reports a report run or an upload in progress.
 */
#include "app/SettingsDialog.h"

#include <algorithm>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/grid.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valgen.h>
#include <wx/valtext.h>

#include "app/SettingsDialogImages.xpm"
#include "app/RunState.h"
#include "app/Validators.h"
#include "app/WindowReporter.h"
#include "yield/MonthNames.h"
#include "yield/Reporter.h"
#include "yield/Settings.h"
#include "yield/TextHelpers.h"

// Run-time class information for SettingsDialog, paired with the declaration macro inside the
// class.
wxIMPLEMENT_CLASS(SettingsDialog, wxDialog);

namespace {


// How a window or sizer sits in its parent sizer; the border is always 5.
enum Mark { C, C1, E, A, R };

// The mark indexes flags, so the enum order must match the array. Only C1 also gets proportion 1,
// which lets the item take the sizer's spare room along its direction. A adds no alignment, R
// aligns right, E expands across.
void Put(wxSizer* sizer, wxWindow* window, Mark mark)
{
    static const int flags[] = {wxALIGN_CENTER | wxALL, wxALIGN_CENTER | wxALL, wxEXPAND | wxALL, wxALL,
                                wxALIGN_RIGHT | wxALL};
    sizer->Add(window, mark == C1 ? 1 : 0, flags[mark], 5);
}

// The same table for a nested sizer; the two arrays must stay in step.
void Put(wxSizer* sizer, wxSizer* child, Mark mark)
{
    static const int flags[] = {wxALIGN_CENTER | wxALL, wxALIGN_CENTER | wxALL, wxEXPAND | wxALL, wxALL,
                                wxALIGN_RIGHT | wxALL};
    sizer->Add(child, mark == C1 ? 1 : 0, flags[mark], 5);
}

// The box is a child of the page, like the controls later added to its sizer.
wxStaticBoxSizer* Group(wxWindow* page, const wxString& label, int orient)
{
    auto* box = new wxStaticBox(page, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, 0, wxS("groupBox"));
    return new wxStaticBoxSizer(box, orient);
}

// The given sizes suit a narrower font than this desktop's: a control whose
// text would be cut grows to show it, keeping its place.
template <class Window>
Window* ShowWholeText(Window* window)
{
    // Dropping the cached best size makes the next call measure the text in the current font.
    window->InvalidateBestSize();
    wxSize size = window->GetSize();
    // IncTo only grows: 113 x 17 with a best size of 140 x 19 becomes 140 x 19, while 113 x 17
    // with a best size of 90 x 15 stays 113 x 17.
    size.IncTo(window->GetBestSize());
    window->SetSize(size);
    // The minimum is set too, so a sizer holding the control does not shrink it back.
    window->SetMinSize(size);
    return window;
}

// The default style gives a sunken border; a style passed in replaces it rather than adding to it,
// so 0 means no border.
wxTextCtrl* Edit(wxWindow* page, wxWindowID id, const wxPoint& pos, const wxSize& size, const wxString& name,
                 const wxValidator& validator = wxDefaultValidator, long style = wxSUNKEN_BORDER)
{
    return new wxTextCtrl(page, id, wxString(), pos, size, style, validator, name);
}

wxStaticText* Label(wxWindow* page, wxWindowID id, const wxString& text, const wxPoint& pos, const wxString& name)
{
    return new wxStaticText(page, id, text, pos, wxDefaultSize, 0, name);
}

// The validator reads *field into the box and writes it back on the dialog's data transfers, so
// field must stay valid as long as the dialog lives.
wxCheckBox* Check(wxWindow* page, wxWindowID id, const wxString& text, const wxPoint& pos, const wxSize& size,
                  bool* field, const wxString& name)
{
    return ShowWholeText(new wxCheckBox(page, id, text, pos, size, 0, wxGenericValidator(field), name));
}

wxButton* Button(wxWindow* page, wxWindowID id, const wxString& text, const wxPoint& pos, const wxSize& size,
                 const wxString& name)
{
    return ShowWholeText(new wxButton(page, id, text, pos, size, 0, wxDefaultValidator, name));
}

wxBitmapButton* ImageButton(wxWindow* page, wxWindowID id, const char* const* xpm, const wxPoint& pos,
                            const wxString& name)
{
    // Fixed at 32 x 32; unlike the text buttons, these are not grown by ShowWholeText.
    return new wxBitmapButton(page, id, wxBitmap(xpm), pos, wxSize(32, 32), wxBU_AUTODRAW, wxDefaultValidator,
                              name);
}

// Rejects any non-ASCII character and transfers the text to and from *field.
wxTextValidator Ascii(wxString* field)
{
    return wxTextValidator(wxFILTER_ASCII, field);
}

wxTextValidator Plain(wxString* field)
{
    // Transfers only; any text passes.
    return wxTextValidator(wxFILTER_NONE, field);
}

// Default sizes are set before CreateGrid so the new rows and columns take them. The optional font
// applies to the grid window and to its default cell font.
wxGrid* Grid(wxWindow* page, wxWindowID id, const wxPoint& pos, const wxSize& size, int colWidth, int rowHeight,
             int rowLabelWidth, int colLabelHeight, int rows, int cols, const wxFont* font = nullptr)
{
    auto* grid = new wxGrid(page, id, pos, size, wxWANTS_CHARS, wxS("grid"));
    if (font) {
        grid->SetFont(*font);
        grid->SetDefaultCellFont(*font);
    }
    grid->SetDefaultColSize(colWidth);
    grid->SetDefaultRowSize(rowHeight);
    grid->SetRowLabelSize(rowLabelWidth);
    grid->SetColLabelSize(colLabelHeight);
    grid->CreateGrid(rows, cols, wxGrid::wxGridSelectCells);
    return grid;
}

// Guarded so that an empty grid gets no delete call.
void RemoveAllRows(wxGrid* grid)
{
    if (grid->GetNumberRows() > 0)
        grid->DeleteRows(0, grid->GetNumberRows());
}

} // namespace

// Controls are built before handlers are bound. The dialog keeps the references to settings,
// reporter, launcher and runState, so each of them must outlive it.
SettingsDialog::SettingsDialog(wxWindow* parent, Settings& settings, Reporter& reporter, Launcher& launcher,
                               const RunState& runState, wxWindowID id, const wxString& title,
                               const wxPoint& pos, const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style, wxS("dialog")),
      settings(settings),
      reporter(reporter),
      launcher(launcher),
      runState(runState)
{
    CreateGUIControls();
    BindHandlers();
}

// The log text for settings that cannot be taken while busy; its bytes are UTF-8.
wxString SettingsBusyText()
{
    return wxString::FromUTF8("Ein Bericht oder eine \xC3\x9C" "bertragung l\xC3\xA4uft noch: die Einstellungen "
                              "bleiben unver\xC3\xA4ndert.\n");
}

SettingsDialog::~SettingsDialog() = default;

// Handlers bound with an id react only to events from that control; the close handler reacts to
// the whole dialog.
void SettingsDialog::BindHandlers()
{
    Bind(wxEVT_CLOSE_WINDOW, &SettingsDialog::OnClose, this);
    Bind(wxEVT_GRID_CELL_CHANGED, &SettingsDialog::OnGridCellChange, this, ID_DIARY_GRID);
    Bind(wxEVT_BUTTON, &SettingsDialog::OnDeleteDiaryEntries, this, ID_DELETE_DIARY_ENTRIES);
    Bind(wxEVT_BUTTON, &SettingsDialog::OnAddDiaryEntry, this, ID_ADD_DIARY_ENTRY);
    Bind(wxEVT_BUTTON, &SettingsDialog::OnBannerBackground, this, ID_BANNER_BACKGROUND);
    Bind(wxEVT_BUTTON, &SettingsDialog::OnBannerForeground, this, ID_BANNER_FOREGROUND);
    Bind(wxEVT_BUTTON, &SettingsDialog::OnEditCssFile, this, ID_EDIT_CSS_FILE);
    Bind(wxEVT_BUTTON, &SettingsDialog::OnBrowseCssFile, this, ID_BROWSE_CSS_FILE);
    Bind(wxEVT_BUTTON, &SettingsDialog::OnDeletePanelRows, this, ID_DELETE_PANEL_ROWS);
    Bind(wxEVT_BUTTON, &SettingsDialog::OnAddPanelRow, this, ID_ADD_PANEL_ROW);
    Bind(wxEVT_BUTTON, &SettingsDialog::OnChartBackground, this, ID_CHART_BACKGROUND);
    Bind(wxEVT_BUTTON, &SettingsDialog::OnBrowseOutputDir, this, ID_BROWSE_OUTPUT_DIR);
    Bind(wxEVT_BUTTON, &SettingsDialog::OnBrowseInputDir, this, ID_BROWSE_INPUT_DIR);
    Bind(wxEVT_RADIOBUTTON, &SettingsDialog::OnSourceSolarLog, this, ID_SOURCE_SOLARLOG);
    Bind(wxEVT_RADIOBUTTON, &SettingsDialog::OnSourceSdc, this, ID_SOURCE_SDC);
    Bind(wxEVT_BUTTON, &SettingsDialog::OnOk, this, wxID_OK);
    // Update-UI events reach the OK button again and again while the dialog shows, so OK follows
    // RunState: disabled while busy, enabled again once idle.
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Enable(!this->runState.Busy()); }, wxID_OK);
}

// Order matters here. The pages are filled before the notebook's minimum is measured. The dialog
// sizer fits the dialog only after the notebook and the button row are both in. Grid labels are
// set only once the grids exist.
void SettingsDialog::CreateGUIControls()
{
    auto* dialogSizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(dialogSizer);
    SetAutoLayout(true);

    // The fixed size is only a start; the loop below raises the minimum to what the pages need.
    notebook = new wxNotebook(this, 1139, wxPoint(5, 5), wxSize(640, 583), 0, wxS("notebook"));
    Put(dialogSizer, notebook, C);

    // Each page is created and filled before the next, and the tabs follow the order of these
    // calls.
    CreateConfigurationPage(AddPage(1185, wxS("Configuratie ")));
    CreateInstallationPage(AddPage(1264, wxS("Instal")));
    CreateDesignPage(AddPage(1377, wxS("Design")));
    CreateFtpPage(AddPage(1429, wxS("FTP")));
    CreateExpertPage(AddPage(1431, wxS("Expert  modus")));
    CreateDiaryPage(AddPage(1432, wxS("Dagboek   ")));

    // The notebook grows where a page needs more room on this desktop than
    // the given size leaves.
    wxSize pages = notebook->GetSize();
    for (size_t i = 0; i < notebook->GetPageCount(); ++i) {
        wxWindow* page = notebook->GetPage(i);
        wxSize need;
        // A page with a sizer reports its sizer's minimum. A fixed-position page is measured by
        // the far corner of its children plus 6 pixels: a child from x 250 with width 200 ends at
        // 449, so the page needs at least 455 across.
        if (page->GetSizer()) {
            need = page->GetSizer()->GetMinSize();
        } else {
            for (const wxWindow* child : page->GetChildren())
                need.IncTo(wxSize(child->GetRect().GetRight() + 6, child->GetRect().GetBottom() + 6));
        }
        // CalcSizeFromPage adds the tabs and border around a page size.
        pages.IncTo(notebook->CalcSizeFromPage(need));
    }
    // Set as a minimum, so the dialog sizer's Fit below respects it.
    notebook->SetMinSize(pages);

    auto* buttonRow = new wxBoxSizer(wxHORIZONTAL);
    Put(dialogSizer, buttonRow, C);
    WxButtonOK = Button(this, wxID_OK, wxS("OK"), wxPoint(5, 5), wxSize(123, 39), wxS("WxButtonOK"));
    Put(buttonRow, WxButtonOK, C1);
    WxButtonCancel =
        Button(this, wxID_CANCEL, wxS("Abbrechen"), wxPoint(138, 5), wxSize(122, 40), wxS("WxButtonCancel"));
    Put(buttonRow, WxButtonCancel, C1);

    SetTitle(wxS("Instellingen "));
    SetIcon(wxNullIcon);
    // Fit sizes the dialog to its sizer's minimum, and SetSizeHints keeps the user from shrinking
    // it below that.
    dialogSizer->Fit(this);
    dialogSizer->SetSizeHints(this);
    Center();

    // Rows 0 to 11, as created for the expected-yield grid, take the month names.
    for (int month = 0; month < 12; ++month)
        ExpectedYieldGrid->SetRowLabelValue(month, MonthName(month));
    ExpectedYieldGrid->SetColLabelValue(0, wxS("Verwacht   "));
    ExpectedYieldGrid->SetRowLabelSize(100);

    DiaryGrid->SetColLabelValue(0, wxS("Datum [dd.mm.jjjj]"));
    DiaryGrid->SetColLabelValue(1, wxS("Opmerking"));

    // The bound edits are children of pages inside the notebook: transfer and
    // validation reach them only through both levels. The dialog keeps its
    // own extra styles (events stay inside it).
    SetExtraStyle(GetExtraStyle() | wxWS_EX_VALIDATE_RECURSIVELY);
    notebook->SetExtraStyle(notebook->GetExtraStyle() | wxWS_EX_VALIDATE_RECURSIVELY);

    // Called last because it enables and disables controls by the radio buttons' state, so all of
    // them must exist.
    UpdateSourceControls();
}

// Pages are added unselected; the notebook replaces the given position and size with its own page
// area.
wxPanel* SettingsDialog::AddPage(wxWindowID id, const wxString& tabText)
{
    auto* page = new wxPanel(notebook, id, wxPoint(4, 24), wxSize(632, 555), wxTAB_TRAVERSAL | wxNO_BORDER,
                             wxS("panel"));
    notebook->AddPage(page, tabText, false);
    return page;
}

// Built with sizers: Input (holding the source, input folder and sheet groups), Output and
// behaviour are stacked, each expanded across the page.
void SettingsDialog::CreateConfigurationPage(wxPanel* page)
{
    auto* pageSizer = new wxBoxSizer(wxVERTICAL);
    page->SetSizer(pageSizer);
    page->SetAutoLayout(true);

    wxStaticBoxSizer* input = Group(page, wxS("Input"), wxVERTICAL);
    Put(pageSizer, input, E);
    wxStaticBoxSizer* source = Group(page, wxS("Data Bron  "), wxHORIZONTAL);
    Put(input, source, E);
    wxStaticBoxSizer* inputDir = Group(page, wxS("Directory input data        "), wxHORIZONTAL);
    Put(input, inputDir, E);
    wxStaticBoxSizer* sheet = Group(page, wxS("Werkblad-Naam    "), wxVERTICAL);
    Put(input, sheet, E);
    wxStaticBoxSizer* output = Group(page, wxS("Output"), wxHORIZONTAL);
    Put(pageSizer, output, E);
    wxStaticBoxSizer* behaviour = Group(page, wxS("Gedrag   "), wxHORIZONTAL);
    Put(pageSizer, behaviour, E);
    // Eight items in two columns: four rows (rows follow from the items).
    behaviourGrid = new wxFlexGridSizer(0, 2, 0, 0);
    Put(behaviour, behaviourGrid, C);

    // The sizer ignores the given position; the given size is still the lower bound that
    // ShowWholeText grows from.
    WxRadioButtonSDC = ShowWholeText(new wxRadioButton(page, ID_SOURCE_SDC, wxS("Sunny Data Control"),
                                                       wxPoint(10, 20), wxSize(113, 17), 0, wxDefaultValidator,
                                                       wxS("WxRadioButtonSDC")));
    Put(source, WxRadioButtonSDC, E);
    WxRadioButtonSL = ShowWholeText(new wxRadioButton(page, ID_SOURCE_SOLARLOG, wxS("SolarLog"),
                                                      wxPoint(133, 20), wxSize(113, 17), 0, wxDefaultValidator,
                                                      wxS("WxRadioButtonSL")));
    Put(source, WxRadioButtonSL, E);
    // GTK always keeps one button of a group checked: this hidden one stands
    // for a source that is neither, so both above show unchecked and answer a
    // click.
    WxRadioButtonNone = new wxRadioButton(page, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0,
                                          wxDefaultValidator, wxS("WxRadioButtonNone"));
    // FillFrom checks this button for any Quelle other than 0 or 1, and WriteBackTo then leaves
    // Quelle unchanged.
    WxRadioButtonNone->Hide();

    // The Ascii validator shows settings.InputDir when data is transferred to the window and
    // writes the edit's text back when data is transferred from it.
    WxEditInputFile = Edit(page, 1229, wxPoint(10, 22), wxSize(494, 21), wxS("WxEditInputFile"),
                           Ascii(&settings.InputDir));
    WxEditInputFile->SetToolTip(wxString::FromUTF8(
        "Verzeichnis, in dem sich die Ertragsdaten SDT...xls befinden\n F\xC3\xBCr Solarlog: URL (http:://, wo "
        "sich die days.csv befindet)"));
    Put(inputDir, WxEditInputFile, C);
    WxButtonInputFile = Button(page, ID_BROWSE_INPUT_DIR, wxS("..."), wxPoint(514, 20), wxSize(36, 25),
                               wxS("WxButtonInputFile"));
    Put(inputDir, WxButtonInputFile, C);

    WxStaticText23 = Label(page, 1237,
                           wxS("Als dagelijkse verwerkingen gewenst zijn en er meerdere werkblad in de SDM-Database "
                               "zijn"),
                           wxPoint(10, 20), wxS("WxStaticText23"));
    Put(sheet, WxStaticText23, C);
    WxStaticText24 = Label(page, 1236, wxS("dit leeg laten een gedeelte van de Naam volstaat.   "), wxPoint(107, 47),
                           wxS("WxStaticText24"));
    Put(sheet, WxStaticText24, C);
    // UpdateSourceControls disables this edit when the second source is checked.
    WxEditSheet = Edit(page, 1238, wxPoint(172, 74), wxSize(121, 21), wxS("WxEditSheet"), Ascii(&settings.Sheet));
    Put(sheet, WxEditSheet, E);

    WxEditOutputDir = Edit(page, 1240, wxPoint(10, 22), wxSize(496, 21), wxS("WxEditOutputDir"),
                           Ascii(&settings.OutputDir));
    WxEditOutputDir->SetToolTip(wxS("Verzeichnis, in das die Reports geschrieben werden"));
    Put(output, WxEditOutputDir, C);
    WxButtonOutputDir = Button(page, ID_BROWSE_OUTPUT_DIR, wxS("..."), wxPoint(516, 20), wxSize(33, 25),
                               wxS("WxButtonOutputDir"));
    Put(output, WxButtonOutputDir, C);

    // Each check box binds to a bool in settings. The flex grid fills left to right in two
    // columns, giving four rows: AutoReport and Daily, AutoFTP and Spar, then the Spartage pair
    // and the Timer pair, each a label beside its edit.
    WxCheckBoxAutoReport = Check(page, 1258, wxS("Verwerking data bij Programmastart"), wxPoint(21, 5),
                                 wxSize(201, 17), &settings.AutoReport, wxS("WxCheckBoxAutoReport"));
    Put(behaviourGrid, WxCheckBoxAutoReport, A);
    WxCheckBoxDaily = Check(page, 1259, wxS("Dagelijkse grafieken tonen       "), wxPoint(248, 5), wxSize(255, 17),
                            &settings.Daily, wxS("WxCheckBoxDaily"));
    Put(behaviourGrid, WxCheckBoxDaily, A);
    WxCheckBoxAutoFTP = Check(page, 1260, wxS("Na verwerking altijd FTP-overdracht  "), wxPoint(5, 32),
                              wxSize(233, 17), &settings.AutoFTP, wxS("WxCheckBoxAutoFTP"));
    Put(behaviourGrid, WxCheckBoxAutoFTP, A);
    WxCheckBoxSpar = Check(page, 1261, wxS("Spaarmodus"), wxPoint(323, 32), wxSize(104, 17), &settings.Spar,
                           wxS("WxCheckBoxSpar"));
    WxCheckBoxSpar->SetToolTip(wxS("erstellt und sendet nur Leistungsdaten der letzten X Tage"));
    Put(behaviourGrid, WxCheckBoxSpar, A);
    WxStaticText1 = Label(page, 1527, wxS("Spaarmode-dagen"), wxPoint(77, 61), wxS("WxStaticText1"));
    // R right-aligns the label towards its edit in the second column.
    Put(behaviourGrid, WxStaticText1, R);
    // WriteBackTo clamps Spartage to 0 through MaxSpartage, whatever this edit lets through.
    WxEditSparTage = Edit(page, 1528, wxPoint(331, 59), wxSize(89, 21), wxS("WxEditSparTage"),
                          IntegerValidator(&settings.Spartage));
    Put(behaviourGrid, WxEditSparTage, E);
    WxStaticText22 = Label(page, 1262, wxS("Timer voor verwerking [min] 0 voor geen Timer"), wxPoint(16, 92),
                           wxS("WxStaticText22"));
    WxStaticText22->SetToolTip(wxString::FromUTF8("0 f\xC3\xBCr kein Timer"));
    Put(behaviourGrid, WxStaticText22, R);
    // A decimal, so fractional minutes reach the timer; a value not above 0 stops the automatic
    // runs.
    WxEditTimer =
        Edit(page, 1263, wxPoint(331, 90), wxSize(89, 21), wxS("WxEditTimer"), DecimalValidator(&settings.Timer));
    Put(behaviourGrid, WxEditTimer, E);
}

// Label-edit pairs in a two-column flex grid, with the monthly expected-yield grid beside them.
void SettingsDialog::CreateInstallationPage(wxPanel* page)
{
    auto* pageSizer = new wxBoxSizer(wxHORIZONTAL);
    page->SetSizer(pageSizer);
    page->SetAutoLayout(true);

    wxStaticBoxSizer* data = Group(page, wxS("Gegevens  "), wxHORIZONTAL);
    Put(pageSizer, data, E);
    auto* fields = new wxFlexGridSizer(0, 2, 0, 0);
    Put(data, fields, C1);
    wxStaticBoxSizer* expected = Group(page, wxS("Verwachte opbrengst Dag/kWp"), wxHORIZONTAL);
    Put(pageSizer, expected, C);

    // Adds one row to the flex grid: the label in the first column, the edit in the second.
    auto row = [&](wxStaticText* label, wxTextCtrl* edit) {
        Put(fields, label, A);
        Put(fields, edit, C);
    };
    WxStaticText8 = Label(page, 1361, wxS("Naam installati"), wxPoint(59, 7), wxS("WxStaticText8"));
    WxEditName = Edit(page, 1362, wxPoint(209, 5), wxSize(121, 21), wxS("WxEditName"), Plain(&settings.Name));
    WxEditName->SetToolTip(wxS("Hier den Namen der Anlage eintragen - erscheint in den Asgabefiles"));
    row(WxStaticText8, WxEditName);
    WxStaticText4 = Label(page, 1363, wxS("Vermogen [kWp]    "), wxPoint(53, 38), wxS("WxStaticText4"));
    // Nennleistung is the divisor and factor for the expected-yield grid in FillFrom and
    // WriteBackTo.
    WxEditNennleistung = Edit(page, 1364, wxPoint(209, 36), wxSize(121, 21), wxS("WxEditNennleistung"),
                              DecimalValidator(&settings.Nennleistung));
    row(WxStaticText4, WxEditNennleistung);
    WxStaticText5 =
        Label(page, 1365, wxS("Datum van \n Inbedrijfname  [dd.mm.jjjj]"), wxPoint(5, 69), wxS("WxStaticText5"));
    // No validator: FillFrom formats the date and WriteBackTo parses it, both with kDateFormat.
    WxEditDate = Edit(page, 1366, wxPoint(209, 67), wxSize(121, 21), wxS("WxEditDate"));
    WxEditDate->SetToolTip(wxS("Datum der Inbetriebnahme."));
    row(WxStaticText5, WxEditDate);
    WxStaticText13 = Label(page, 1367, wxS("Homepage"), wxPoint(74, 100), wxS("WxStaticText13"));
    WxEditHomepage =
        Edit(page, 1368, wxPoint(209, 98), wxSize(121, 21), wxS("WxEditHomepage"), Plain(&settings.Homepage));
    WxEditHomepage->SetToolTip(wxS("Homepage met http://"));
    row(WxStaticText13, WxEditHomepage);
    WxStaticText20 = Label(page, 1369, wxS("Plaats          "), wxPoint(58, 131), wxS("WxStaticText20"));
    WxEditPLZ = Edit(page, 1370, wxPoint(209, 129), wxSize(121, 21), wxS("WxEditPLZ"), Plain(&settings.PLZ));
    row(WxStaticText20, WxEditPLZ);
    WxStaticText14 = Label(page, 1371, wxS("Vergoeding [Euro]   "), wxPoint(47, 162), wxS("WxStaticText14"));
    WxEditVerg = Edit(page, 1372, wxPoint(209, 160), wxSize(121, 21), wxS("WxEditVerg"),
                      DecimalValidator(&settings.EVUVerg));
    row(WxStaticText14, WxEditVerg);
    WxStaticText25 = Label(page, 1373, wxS("Correctiefactor voor EVU[%]"), wxPoint(36, 193), wxS("WxStaticText25"));
    WxStaticText25->SetToolTip(wxS("Hier die Differenz bei der EVU-Abrechnung angeben"));
    WxEditKorr =
        Edit(page, 1374, wxPoint(209, 191), wxSize(121, 21), wxS("WxEditKorr"), DecimalValidator(&settings.Korr));
    row(WxStaticText25, WxEditKorr);

    // One column with twelve rows, one per month; CreateGUIControls later widens the row labels to
    // 100.
    ExpectedYieldGrid = Grid(page, 1268, wxPoint(10, 20), wxSize(229, 357), 100, 25, 50, 25, 12, 1);
    ExpectedYieldGrid->SetName(wxS("ExpectedYieldGrid"));
    ExpectedYieldGrid->SetToolTip(wxS("Erwarteter Ertrag pro Dag und kWp \n"));
    Put(expected, ExpectedYieldGrid, C1);
}

// Six groups stacked in one centred column; the chart and banner sizes are bound with ranges.
void SettingsDialog::CreateDesignPage(wxPanel* page)
{
    auto* pageSizer = new wxBoxSizer(wxVERTICAL);
    page->SetSizer(pageSizer);
    page->SetAutoLayout(true);
    auto* column = new wxBoxSizer(wxVERTICAL);
    Put(pageSizer, column, C);

    wxStaticBoxSizer* chart = Group(page, wxS("Grafiek "), wxHORIZONTAL);
    Put(column, chart, E);
    wxStaticBoxSizer* photo = Group(page, wxS("Foto installati"), wxHORIZONTAL);
    Put(column, photo, E);
    wxStaticBoxSizer* meta = Group(page, wxS("Aanvullende Meta-Data "), wxHORIZONTAL);
    Put(column, meta, E);
    wxStaticBoxSizer* panels = Group(page, wxS("aanvullende gegevens panelen  "), wxHORIZONTAL);
    Put(column, panels, E);
    wxStaticBoxSizer* css = Group(page, wxS("CSS-Data "), wxHORIZONTAL);
    Put(column, css, E);
    wxStaticBoxSizer* banner = Group(page, wxS("Banner"), wxHORIZONTAL);
    Put(column, banner, E);

    WxStaticBreite7 = Label(page, 1398, wxS("Breedte Grafiek"), wxPoint(10, 24), wxS("WxStaticBreite7"));
    Put(chart, WxStaticBreite7, C);
    // Takes MinChartSide to MaxPictureSide; the preview shows no picture larger than
    // MaxPictureSide either way.
    WxEditBreite = Edit(page, 1399, wxPoint(94, 22), wxSize(121, 21), wxS("WxEditBreite"),
                        IntegerValidator(&settings.ImageWidth, MinChartSide, MaxPictureSide));
    Put(chart, WxEditBreite, C);
    WxStaticText7 = Label(page, 1400, wxS("HoogteGrafiek"), wxPoint(225, 24), wxS("WxStaticText7"));
    Put(chart, WxStaticText7, C);
    WxEditHoehe = Edit(page, 1401, wxPoint(308, 22), wxSize(121, 21), wxS("WxEditHoehe"),
                       IntegerValidator(&settings.ImageHeight, MinChartSide, MaxPictureSide));
    Put(chart, WxEditHoehe, C);
    // The button's background colour holds the chart colour: FillFrom sets it and WriteBackTo
    // reads it back.
    WxButtonGHintergrund = Button(page, ID_CHART_BACKGROUND, wxS("Achtergrondkleur"), wxPoint(439, 20),
                                  wxSize(105, 25), wxS("WxButtonGHintergrund"));
    Put(chart, WxButtonGHintergrund, C);

    WxEditBild = Edit(page, 1403, wxPoint(10, 20), wxSize(329, 21), wxS("WxEditBild"), Ascii(&settings.Bild));
    WxEditBild->SetToolTip(wxS("Entweder komplette URL oder vorhandene Datei im Ausganverzeichnis"));
    Put(photo, WxEditBild, C1);

    WxMemoMeta = Edit(page, 1406, wxPoint(10, 20), wxSize(411, 56), wxS("WxMemoMeta"), Plain(&settings.Meta),
                      wxTE_MULTILINE | wxSUNKEN_BORDER);
    WxMemoMeta->SetToolTip(wxString::FromUTF8("Diese Daten werden in jeden HTML-Header eingef\xC3\xBCgt"));
    Put(meta, WxMemoMeta, C1);

    // Three rows of two columns to start; FillFrom replaces the rows when settings hold panel
    // data.
    PanelDataGrid = Grid(page, 1408, wxPoint(10, 20), wxSize(470, 117), 220, 20, 20, 20, 3, 2);
    PanelDataGrid->SetName(wxS("PanelDataGrid"));
    Put(panels, PanelDataGrid, C);
    auto* panelButtons = new wxBoxSizer(wxVERTICAL);
    Put(panels, panelButtons, C);
    // Add and delete buttons for the panel grid, handled by OnAddPanelRow and OnDeletePanelRows.
    WxBitmapButton1 =
        ImageButton(page, ID_ADD_PANEL_ROW, settings_add_xpm, wxPoint(5, 5), wxS("WxBitmapButton1"));
    Put(panelButtons, WxBitmapButton1, C);
    WxBitmapButton2 =
        ImageButton(page, ID_DELETE_PANEL_ROWS, settings_delete_xpm, wxPoint(5, 47), wxS("WxBitmapButton2"));
    Put(panelButtons, WxBitmapButton2, C);

    WxEditCSS = Edit(page, 1388, wxPoint(10, 22), wxSize(332, 21), wxS("WxEditCSS"), Plain(&settings.CSSFile));
    WxEditCSS->SetToolTip(wxS("Diese Datei wird beim Erzeugen des Reports in das AUsgabeverzeichnis kopiert und "
                              "bestimmt das Ausehen der Reports"));
    Put(css, WxEditCSS, C);
    WxButtonCSS =
        Button(page, ID_BROWSE_CSS_FILE, wxS("..."), wxPoint(352, 20), wxSize(34, 24), wxS("WxButtonCSS"));
    Put(css, WxButtonCSS, C);
    WxButtonEditCss = Button(page, ID_EDIT_CSS_FILE, wxS("Aanpassen"), wxPoint(396, 20), wxSize(57, 25),
                             wxS("WxButtonEditCss"));
    Put(css, WxButtonEditCss, C);

    WxStaticText17 = Label(page, 1419, wxS("Breed "), wxPoint(10, 41), wxS("WxStaticText17"));
    Put(banner, WxStaticText17, C);
    // A style of 0 replaces the sunken border, so this edit and its height partner have none.
    WxEditBBreite = Edit(page, 1420, wxPoint(51, 39), wxSize(121, 21), wxS("WxEditBBreite"),
                         IntegerValidator(&settings.BBreite, MinBannerSide, MaxPictureSide), 0);
    Put(banner, WxEditBBreite, C);
    WxStaticText18 = Label(page, 1421, wxS("Hoog"), wxPoint(182, 41), wxS("WxStaticText18"));
    Put(banner, WxStaticText18, C);
    WxEditBHoehe = Edit(page, 1422, wxPoint(222, 39), wxSize(121, 21), wxS("WxEditBHoehe"),
                        IntegerValidator(&settings.BHoehe, MinBannerSide, MaxPictureSide), 0);
    Put(banner, WxEditBHoehe, C);
    // This label is also the banner preview: its foreground and background are the stored banner
    // colours, set in FillFrom and read back in WriteBackTo.
    WxStaticText19 = new wxStaticText(page, 1424, wxS("Kleuren   "), wxPoint(353, 38), wxDefaultSize,
                                      wxALIGN_CENTRE, wxS("WxStaticText19"));
    WxStaticText19->SetFont(wxFont(12, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD));
    // Its size was taken with the smaller font.
    const wxSize bannerText = WxStaticText19->GetTextExtent(WxStaticText19->GetLabel()) + wxSize(4, 4);
    // Set as both minimum and size so the sizer keeps the bold 12-point text whole, with 4 pixels
    // of slack each way.
    WxStaticText19->SetMinSize(bannerText);
    WxStaticText19->SetSize(bannerText);
    WxStaticText19->SetToolTip(wxS("So wird das Banner aussehen"));
    Put(banner, WxStaticText19, C);
    auto* colourButtons = new wxBoxSizer(wxVERTICAL);
    Put(banner, colourButtons, C);
    WxButtonVordergrund = Button(page, ID_BANNER_FOREGROUND, wxS("Voorgrondkleur  "), wxPoint(5, 5),
                                 wxSize(111, 25), wxS("WxButtonVordergrund"));
    Put(colourButtons, WxButtonVordergrund, C);
    WxButtonHintergrund = Button(page, ID_BANNER_BACKGROUND, wxS("Achtergrondkleur"), wxPoint(5, 40),
                                 wxSize(111, 25), wxS("WxButtonHintergrund"));
    Put(colourButtons, WxButtonHintergrund, C);
}

// Placed at fixed positions without a sizer; CreateGUIControls measures this page by the extent of
// its children.
void SettingsDialog::CreateFtpPage(wxPanel* page)
{
    WxCheckBoxBackup = Check(page, 1489, wxS("Dagelijkse Backup van data naar de Server     "), wxPoint(159, 291),
                             wxSize(313, 17), &settings.Backup, wxS("WxCheckBoxBackup"));
    WxCheckBoxBackup->SetToolTip(
        wxString::FromUTF8("T\xC3\xA4glicher Backup der SD-Dateien auf den Server ins Verzeichnis /backup "
                           "erw\xC3\xBCnscht?"));
    // Drawn around the server fields by position alone; it holds no controls.
    WxStaticBox1 = new wxStaticBox(page, 1490, wxS("FTP-Server"), wxPoint(127, 67), wxSize(385, 177), 0,
                                   wxS("groupBox"));
    WxStaticText10 = Label(page, 1520, wxS("Username"), wxPoint(164, 126), wxS("WxStaticText10"));
    WxStaticText11 = Label(page, 1521, wxS("Password"), wxPoint(167, 157), wxS("WxStaticText11"));
    WxStaticText12 = Label(page, 1522, wxS("Directory  "), wxPoint(161, 188), wxS("WxStaticText12"));
    WxEditServer =
        Edit(page, 1523, wxPoint(250, 93), wxSize(199, 21), wxS("WxEditServer"), Plain(&settings.Server));
    WxEditServer->SetToolTip(wxS("Server Name z.B. ftp.debian.org"));
    WxEditUser = Edit(page, 1524, wxPoint(250, 124), wxSize(200, 21), wxS("WxEditUser"), Plain(&settings.User));
    WxEditUser->SetToolTip(wxS("FTP-Username"));
    // Masked on screen, but transferred to and from settings.Password like the other edits.
    WxEditPassword = Edit(page, 1525, wxPoint(251, 155), wxSize(198, 21), wxS("WxEditPassword"),
                          Plain(&settings.Password), wxTE_PASSWORD | wxSUNKEN_BORDER);
    WxEditPassword->SetToolTip(wxS("Password"));
    WxEditDir = Edit(page, 1526, wxPoint(250, 186), wxSize(200, 21), wxS("WxEditDir"), Plain(&settings.Dir));
    WxEditDir->SetToolTip(wxString::FromUTF8("Verezichnis f\xC3\xBCr die Reports, z.B. Heliovane"));
    WxStaticText9 = Label(page, 1519, wxS("Adres  "), wxPoint(165, 95), wxS("WxStaticText9"));
    WxStaticText2 = Label(page, 1529, wxS("In de directory (zonder \"/\" aan begin) "), wxPoint(218, 331),
                          wxS("WxStaticText2"));
    WxEditBackupDirFTP = Edit(page, 1530, wxPoint(187, 371), wxSize(257, 21), wxS("WxEditBackupDirFTP"),
                              Plain(&settings.BackupDirFTP), 0);
}

// Fixed positions as on the FTP page; the SerienWR list has no validator and moves through
// FillFrom and WriteBackTo as lines.
void SettingsDialog::CreateExpertPage(wxPanel* page)
{
    WxStaticText28 = Label(page, 1440, wxS("Lijst van Serienummers van omvormers voor vergelijking "),
                           wxPoint(21, 46), wxS("WxStaticText28"));
    // Multi-line, one entry per line, and without the sunken border the other edits get.
    WxMemoSerien = Edit(page, 1441, wxPoint(21, 70), wxSize(217, 169), wxS("WxMemoSerien"), wxDefaultValidator,
                        wxTE_MULTILINE);
    WxCheckBoxTop12 = Check(page, 1442, wxS("Top12 maken (overzicht beste dagen van de Maand)   "), wxPoint(21, 254),
                            wxSize(305, 17), &settings.Top, wxS("WxCheckBoxTop12"));
    WxCheckBoxExpert = Check(page, 1439,
                             wxS("Omvormers vergelijken (daarvoor moeten omvormerdata in de SDM-Databank "
                                 "opgeslagen zijn)      "),
                             wxPoint(21, 14), wxSize(505, 17), &settings.Expert, wxS("WxCheckBoxExpert"));
}

// A fixed-position page: add and delete buttons beside a two-column grid of date and remark, drawn
// in a 7-point font.
void SettingsDialog::CreateDiaryPage(wxPanel* page)
{
    WxBitmapButtonAddComment =
        ImageButton(page, ID_ADD_DIARY_ENTRY, settings_add_xpm, wxPoint(573, 32), wxS("WxBitmapButtonAddComment"));
    WxBitmapButton3 =
        ImageButton(page, ID_DELETE_DIARY_ENTRIES, settings_delete_xpm, wxPoint(573, 78), wxS("WxBitmapButton3"));
    const wxFont small(7, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
    // Starts with one row; FillFrom removes every row and inserts one per Kommentare entry, so the
    // grid may end up empty.
    DiaryGrid = Grid(page, ID_DIARY_GRID, wxPoint(13, 14), wxSize(545, 409), 200, 25, 30, 25, 1, 2, &small);
    DiaryGrid->SetName(wxS("DiaryGrid"));
}

// ---- Values that no validator carries

void SettingsDialog::FillFrom(const Settings& s)
{
    // An invalid date shows as an empty edit.
    WxEditDate->SetValue(s.Inbetriebnahme.IsValid() ? s.Inbetriebnahme.Format(kDateFormat) : wxString());

    // The colours live on the controls that show them, and WriteBackTo reads them back from there.
    WxStaticText19->SetForegroundColour(s.Vordergrund);
    WxStaticText19->SetBackgroundColour(s.Hintergrund);
    WxButtonGHintergrund->SetBackgroundColour(s.Grafikhintergrund);

    // Shown per kWp; without a nominal power there is nothing to divide by.
    for (int month = 0; month < 12; ++month) {
        // Stored values are totals and the grid shows them per kWp: 120 with a Nennleistung of 4
        // shows 30.
        const bool perKwp = s.Nennleistung != 0;
        ExpectedYieldGrid->SetCellValue(month, 0,
                                        perKwp ? FormatNumber(s.Sollwert[month] / s.Nennleistung, 2) : wxString());
    }

    // Label and value pairs; an odd last label gets a row with an empty value
    // rather than being lost at the next OK.
    const int items = static_cast<int>(s.Angaben.size());
    // With no items, the grid keeps the rows it already has.
    if (items > 0) {
        RemoveAllRows(PanelDataGrid);
        // Two items per row, rounded up: 5 items give 3 rows, and item 4 lands in row 2, column 0.
        PanelDataGrid->InsertRows(0, (items + 1) / 2);
        for (int k = 0; k < items; ++k)
            PanelDataGrid->SetCellValue(k / 2, k % 2, s.Angaben[k]);
    }

    // Cleared even when there are no comments, unlike the panel grid.
    RemoveAllRows(DiaryGrid);
    if (!s.Kommentare.empty()) {
        DiaryGrid->InsertRows(0, static_cast<int>(s.Kommentare.size()));
        for (size_t i = 0; i < s.Kommentare.size(); ++i) {
            const wxString& item = s.Kommentare[i];
            // Each entry is a date, a tab and a remark; an entry without a tab puts all of its
            // text in the date column and leaves the remark empty.
            DiaryGrid->SetCellValue(static_cast<int>(i), 0, item.BeforeFirst('\t'));
            DiaryGrid->SetCellValue(static_cast<int>(i), 1, item.AfterFirst('\t'));
        }
    }

    WxMemoSerien->SetValue(JoinLines(s.SerienWR));

    // Quelle 0 or 1 checks its own button; any other value checks the hidden one, so neither
    // visible button shows checked.
    if (s.Quelle == 0)
        WxRadioButtonSDC->SetValue(true);
    else if (s.Quelle == 1)
        WxRadioButtonSL->SetValue(true);
    else
        WxRadioButtonNone->SetValue(true);
    // Run again here because SetValue on a radio button sends no click event.
    UpdateSourceControls();
}

void SettingsDialog::WriteBackTo(Settings& s)
{
    // Multiplies back by s.Nennleistung as it stands when this is called: 30 shown with 4 kWp
    // stores 120.
    for (int month = 0; month < 12; ++month)
        s.Sollwert[month] = ParseDecimal(ExpectedYieldGrid->GetCellValue(month, 0)) * s.Nennleistung;
    // For example, -3 becomes 0, and anything above MaxSpartage becomes MaxSpartage.
    s.Spartage = std::clamp(s.Spartage, 0, MaxSpartage);

    s.Angaben.clear();
    // Every row gives two items, so an odd last label comes back followed by an empty value.
    for (int row = 0; row < PanelDataGrid->GetNumberRows(); ++row) {
        s.Angaben.push_back(PanelDataGrid->GetCellValue(row, 0));
        s.Angaben.push_back(PanelDataGrid->GetCellValue(row, 1));
    }

    s.Kommentare.clear();
    // Rebuilt in the form FillFrom splits: date, tab, remark.
    for (int row = 0; row < DiaryGrid->GetNumberRows(); ++row)
        s.Kommentare.push_back(DiaryGrid->GetCellValue(row, 0) + wxS("\t") + DiaryGrid->GetCellValue(row, 1));

    wxDateTime start;
    wxString::const_iterator end;
    // The end position is taken but not checked, so the text only has to begin with a date in
    // kDateFormat. On failure, an empty edit included, the earlier Inbetriebnahme stays and a box
    // asks for a correction.
    if (start.ParseFormat(WxEditDate->GetValue(), kDateFormat, &end))
        s.Inbetriebnahme = start;
    else
        ShowMessageBox(wxS("Bitte Startdatum korrigieren"), wxS("Message"));
    // This also applies to a kept earlier date, so the hour is 0 either way.
    if (s.Inbetriebnahme.IsValid())
        s.Inbetriebnahme.SetHour(0);

    s.Vordergrund = WxStaticText19->GetForegroundColour();
    s.Hintergrund = WxStaticText19->GetBackgroundColour();
    s.Grafikhintergrund = WxButtonGHintergrund->GetBackgroundColour();

    s.SerienWR = SplitString(WxMemoSerien->GetValue(), wxS("\n"));

    // With the hidden button checked, neither branch runs and Quelle keeps its value.
    if (WxRadioButtonSDC->GetValue())
        s.Quelle = 0;
    else if (WxRadioButtonSL->GetValue())
        s.Quelle = 1;
}

// These controls are enabled unless the second source is checked, so they stay usable when neither
// source is. The input edit stays enabled for both sources, since its tool tip says it also takes
// the second source's URL.
void SettingsDialog::UpdateSourceControls()
{
    const bool enable = !WxRadioButtonSL->GetValue();
    WxEditSheet->Enable(enable);
    WxButtonInputFile->Enable(enable);
    WxEditKorr->Enable(enable);
    WxMemoSerien->Enable(enable);
    WxEditDate->Enable(enable);
}
