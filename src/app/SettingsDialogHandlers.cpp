// What the settings dialog does while it is shown: choosers, colours, grid
// rows, the diary date check and the data source switch.
#include <algorithm>
#include <functional>
#include <vector>
#include <wx/button.h>
#include <wx/colordlg.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/grid.h>
#include <wx/log.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/Launcher.h"
#include "app/RunState.h"
#include "app/SettingsDialog.h"
#include "app/WindowReporter.h"
#include "yield/Reporter.h"
#include "yield/TextHelpers.h"

namespace {

// Rows selected as whole rows, each deleted once from the bottom up so every
// deletion hits the row the user picked. Cells or blocks delete nothing.
void DeleteSelectedRows(wxGrid* grid)
{
    if (!grid->IsSelection())
        return;
    const wxArrayInt selected = grid->GetSelectedRows();
    std::vector<int> rows(selected.begin(), selected.end());
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (int row : rows)
        grid->DeleteRows(row, 1);
}

} // namespace

wxColourData SettingsColourData()
{
    wxColourData data;
    data.SetChooseFull(true);
    for (int i = 0; i < 16; ++i)
        data.SetCustomColour(i, wxColour(i * 16, i * 16, i * 16, 255));
    return data;
}

bool SettingsDialog::ChooseColour(wxColour* chosen)
{
    wxColourData data = SettingsColourData();
    wxColourDialog dialog(this, &data);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    *chosen = dialog.GetColourData().GetColour();
    return true;
}

// The choosers are made at the first click and kept for the next. GTK's
// chooser starts reading its folder as soon as it exists, and when that
// folder has gone it raises an error box of its own, later, even once the
// dialog is closed: a dialog that is never asked for a file need not risk it.
wxString SettingsDialog::ChooseDirectory()
{
    if (!dirChooser)
        dirChooser = new wxDirDialog(this, wxS("Choose a directory"), wxString(), wxDD_DEFAULT_STYLE,
                                     wxDefaultPosition, wxDefaultSize, wxS("wxDirCtrl"));
    return dirChooser->ShowModal() == wxID_OK ? dirChooser->GetPath() : wxString();
}

wxString SettingsDialog::ChooseCssFile()
{
    if (!cssChooser)
        cssChooser = new wxFileDialog(this, wxString::FromUTF8("CSS-Datei ausw\xC3\xA4hlen"), wxString(),
                                      wxString(), wxS("*.css"), wxFD_OPEN, wxDefaultPosition, wxDefaultSize,
                                      wxS("filedlg"));
    return cssChooser->ShowModal() == wxID_OK ? cssChooser->GetPath() : wxString();
}

void SettingsDialog::OnClose(wxCloseEvent&)
{
    // Like "Abbrechen"; the dialog belongs to whoever showed it.
    if (IsModal()) {
        EndModal(wxID_CANCEL);
    } else {
        SetReturnCode(wxID_CANCEL);
        Hide();
    }
}

void SettingsDialog::OnGridCellChange(wxGridEvent& event)
{
    if (event.GetCol() != 0)
        return;
    const wxString text = DiaryGrid->GetCellValue(event.GetRow(), 0);
    wxDateTime date;
    wxString::const_iterator end;
    if (!date.ParseFormat(text, kDateFormat, &end))
        ShowMessageBox(text + wxString::FromUTF8(" ist kein g\xC3\xBCltiges Datum."), wxS("Message"));
}

void SettingsDialog::OnDeleteDiaryEntries(wxCommandEvent&)
{
    DeleteSelectedRows(DiaryGrid);
}

void SettingsDialog::OnAddDiaryEntry(wxCommandEvent&)
{
    DiaryGrid->AppendRows(1);
    DiaryGrid->SetCellValue(DiaryGrid->GetNumberRows() - 1, 0, wxDateTime::Today().Format(kDateFormat));
}

void SettingsDialog::OnBannerBackground(wxCommandEvent&)
{
    wxColour colour;
    if (!ChooseColour(&colour))
        return;
    WxStaticText19->SetBackgroundColour(colour);
    WxStaticText19->Refresh();
}

void SettingsDialog::OnBannerForeground(wxCommandEvent&)
{
    wxColour colour;
    if (!ChooseColour(&colour))
        return;
    WxStaticText19->SetForegroundColour(colour);
    WxStaticText19->Refresh();
}

void SettingsDialog::OnChartBackground(wxCommandEvent&)
{
    wxColour colour;
    if (ChooseColour(&colour))
        WxButtonGHintergrund->SetBackgroundColour(colour);
}

void SettingsDialog::OnEditCssFile(wxCommandEvent&)
{
    // The text in the edit, not the saved setting: the sheet just chosen.
    if (!launcher.OpenAsText(WxEditCSS->GetValue()))
        wxLogError(wxS("Impossible to determine the file type for extension %s.\nPlease edit your MIME types."),
                   wxS("txt"));
}

void SettingsDialog::OnBrowseCssFile(wxCommandEvent&)
{
    const wxString path = ChooseCssFile();
    if (!path.empty())
        WxEditCSS->SetValue(path);
}

void SettingsDialog::OnDeletePanelRows(wxCommandEvent&)
{
    DeleteSelectedRows(PanelDataGrid);
}

void SettingsDialog::OnAddPanelRow(wxCommandEvent&)
{
    PanelDataGrid->AppendRows(1);
}

void SettingsDialog::OnBrowseOutputDir(wxCommandEvent&)
{
    const wxString path = ChooseDirectory();
    if (!path.empty())
        WxEditOutputDir->SetValue(path);
}

void SettingsDialog::OnBrowseInputDir(wxCommandEvent&)
{
    const wxString path = ChooseDirectory();
    if (!path.empty())
        WxEditInputFile->SetValue(path);
}

void SettingsDialog::OnSourceSolarLog(wxCommandEvent&)
{
    UpdateSourceControls();
}

void SettingsDialog::OnSourceSdc(wxCommandEvent&)
{
    UpdateSourceControls();
}

void SettingsDialog::OnOk(wxCommandEvent& event)
{
    // A timer run can start while the dialog is open; what it reads must not
    // change before it ends. The dialog stays open.
    if (runState.Busy()) {
        reporter.Log(SettingsBusyText());
        return;
    }
    event.Skip();
}
