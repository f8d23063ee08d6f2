/*
 * Tests for the settings dialog and for the main window's settings command. The dialog tests build
 * an AnsweredSettingsDialog over SampleSettings, whose chooser hooks return preset answers instead
 * of opening windows. Show and ConfirmOk play the parts the toolkit plays around a modal run:
 * fill, then validate, transfer and write back. Button, radio and grid events are built and
 * processed by hand, so their handlers run before the next line. The command tests run the menu
 * command under wxTEST_DIALOG, where AnswerSettings fills, edits and answers the modal dialog.
 */
#include <gtest/gtest.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/colordlg.h>
#include <wx/ffile.h>
#include <wx/grid.h>
#include <wx/html/htmlwin.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "FrameFixture.h"
#include "RecordingReporter.h"
#include "SettingsDialogTesting.h"
#include "TestEnvironment.h"
#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/ReportTimer.h"
#include "app/ReportRun.h"
#include "app/RunState.h"
#include "app/SettingsDialog.h"
#include "yield/Settings.h"

namespace {

// Answers the choosers as a user would.
class AnsweredSettingsDialog : public SettingsDialog {
public:
    using SettingsDialog::SettingsDialog;
    // The path ChooseDirectory answers with; empty stands for a cancelled chooser, which leaves
    // the edit as it was.
    wxString directory;
    // The path ChooseCssFile answers with; empty behaves as a cancel, as for directory.
    wxString cssFile;
    wxColour colour;  // none: cancelled

    // The chooser of the dialog itself, with the real colour dialog.
    bool DialogChooseColour(wxColour* chosen) { return SettingsDialog::ChooseColour(chosen); }

protected:
    // Answers with the preset path; this override opens no chooser window.
    wxString ChooseDirectory() override { return directory; }
    wxString ChooseCssFile() override { return cssFile; }
    bool ChooseColour(wxColour* chosen) override
    {
        // A default wxColour is not IsOk, so the chooser reports a cancel and leaves *chosen as it
        // was, as the real dialog does on cancel.
        if (!colour.IsOk())
            return false;
        *chosen = colour;
        return true;
    }
};

// Builds a wxArrayString from a braced list, so that expected lists can be compared with EXPECT_EQ
// in one line.
wxArrayString Strings(std::initializer_list<wxString> items)
{
    wxArrayString array;
    for (const wxString& item : items)
        array.push_back(item);
    return array;
}

// Every field the tests read gets a distinct value, so that a field lost or swapped on the way to
// the controls and back shows as a mismatch.
Settings SampleSettings()
{
    Settings s;
    s.InputDir = wxS("/data/in");
    s.OutputDir = wxS("/data/out");
    s.Name = wxS("Dak");
    // The nominal power divides the stored expected yields for display: 12.34 / 5 = 2.468 is shown
    // as "2,47".
    s.Nennleistung = 5;
    s.Timer = 2.5;
    s.Korr = 1.5;
    s.EVUVerg = 0.5;
    s.Spartage = 30;
    s.ImageWidth = 640;
    s.ImageHeight = 480;
    s.BBreite = 468;
    s.BHoehe = 60;
    s.Password = wxS("geheim");
    // The time 13:30 lets the tests tell a date read back from the edit (midnight) from one kept
    // after an unreadable edit (only the hour cleared).
    s.Inbetriebnahme = wxDateTime(15, wxDateTime::Mar, 2009, 13, 30, 0);
    for (double& v : s.Sollwert)
        v = 12.34;
    // 25 / 5 kWp shows as "5,00", a value that survives the two-decimal round trip exactly.
    s.Sollwert[5] = 25;
    s.Vordergrund = wxColour(10, 20, 30);
    s.Hintergrund = wxColour(200, 210, 220);
    s.Grafikhintergrund = wxColour(1, 2, 3);
    // Label and value alternate; the odd third item gets a grid row with an empty value, and OK
    // writes that empty value back as a fourth item.
    s.Angaben = Strings({wxS("Panelen"), wxS("24"), wxS("Omvormer")});
    // The second entry has no tab: the grid shows an empty remark, and OK writes it back with a
    // trailing tab.
    s.Kommentare = Strings({wxS("01.05.2009\tNieuwe omvormer"), wxS("02.05.2009")});
    s.SerienWR = Strings({wxS("2001"), wxS("2002")});
    // Source 0 checks the SDC radio button.
    s.Quelle = 0;
    return s;
}

// The colour dialog with the sixteen greys, cancelled.
class ExpectColourCancelled : public wxExpectModalBase<wxColourDialog, ExpectColourCancelled> {
protected:
    // Checks the colour data the dialog was given, then cancels: custom colour 15 is 15 * 16 = 240
    // in each channel.
    int OnInvoked(wxColourDialog* dialog) const override
    {
        const wxColourData& data = dialog->GetColourData();
        EXPECT_TRUE(data.GetChooseFull());
        EXPECT_EQ(data.GetCustomColour(15), wxColour(240, 240, 240));
        return wxID_CANCEL;
    }
};

// Each test gets a fresh dialog over fresh sample settings, with a recording reporter and launcher
// and a run state it can mark busy.
class SettingsDialogTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Cleared so that tests expecting an empty toolkit log see only what their own steps
        // wrote.
        TestLog().text.clear();
        settings = SampleSettings();
        // Built without a parent, so nothing else destroys it and TearDown deletes it.
        dialog = new AnsweredSettingsDialog(nullptr, settings, reporter, launcher, runState);
    }
    void TearDown() override { delete dialog; }

    // What the toolkit does around a modal run: fill, then OK.
    void Show()
    {
        // The settings are loaded into the dialog first; the transfer then puts them into the
        // controls.
        dialog->FillFrom(settings);
        ASSERT_TRUE(dialog->TransferDataToWindow());
    }
    bool ConfirmOk()
    {
        // Validation comes first, and WriteBackTo runs only when both steps succeed, so a refused
        // OK leaves settings exactly as they were.
        if (!dialog->Validate() || !dialog->TransferDataFromWindow())
            return false;
        dialog->WriteBackTo(settings);
        return true;
    }
    // Sends the click with the button's id and object through the button's own handler,
    // synchronously.
    void Click(wxWindow* button)
    {
        wxCommandEvent event(wxEVT_BUTTON, button->GetId());
        event.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(event);
    }
    // SetValue alone sends no event, so the radio event is sent by hand to run the dialog's
    // handler that enables and disables the source-bound controls.
    void Choose(wxRadioButton* radio)
    {
        radio->SetValue(true);
        wxCommandEvent event(wxEVT_RADIOBUTTON, radio->GetId());
        event.SetEventObject(radio);
        event.SetInt(1);
        radio->GetEventHandler()->ProcessEvent(event);
    }
    // SetCellValue raises no change event; the CELL_CHANGED event sent here reaches the date check
    // as a user's edit would.
    void EditDiaryCell(int row, int col, const wxString& text)
    {
        dialog->DiaryGrid->SetCellValue(row, col, text);
        wxGridEvent event(dialog->DiaryGrid->GetId(), wxEVT_GRID_CELL_CHANGED, dialog->DiaryGrid, row, col);
        dialog->DiaryGrid->GetEventHandler()->ProcessEvent(event);
    }

    Settings settings;
    RecordingReporter reporter;
    RecordingLauncher launcher;
    // Shared with the dialog; a RunScope on it marks a run or upload in progress.
    RunState runState;
    AnsweredSettingsDialog* dialog = nullptr;
};

TEST_F(SettingsDialogTest, BuildsSixPagesWithTheirGridsAndMaskedPassword)
{
    // The tab texts, trailing spaces included, are compared exactly.
    const char* tabs[] = {"Configuratie ", "Instal", "Design", "FTP", "Expert  modus", "Dagboek   "};
    ASSERT_EQ(dialog->notebook->GetPageCount(), 6u);
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(dialog->notebook->GetPageText(i), U8(tabs[i]));

    // Eight items in two columns make four rows.
    dialog->Layout();
    // Layout must run first: eight items in two columns make four effective rows.
    EXPECT_EQ(dialog->behaviourGrid->GetItemCount(), 8u);
    EXPECT_EQ(dialog->behaviourGrid->GetEffectiveRowsCount(), 4);

    wxGrid* expected = dialog->ExpectedYieldGrid;
    ASSERT_EQ(expected->GetNumberRows(), 12);
    EXPECT_EQ(expected->GetRowLabelValue(0), wxS("Januar"));
    EXPECT_EQ(expected->GetNumberCols(), 1);
    EXPECT_EQ(expected->GetColLabelValue(0), wxS("Verwacht   "));
    EXPECT_EQ(dialog->PanelDataGrid->GetNumberRows(), 3);
    EXPECT_EQ(dialog->PanelDataGrid->GetNumberCols(), 2);
    EXPECT_EQ(dialog->DiaryGrid->GetNumberRows(), 1);
    EXPECT_EQ(dialog->DiaryGrid->GetColLabelValue(0), wxS("Datum [dd.mm.jjjj]"));
    EXPECT_EQ(dialog->DiaryGrid->GetColLabelValue(1), wxS("Opmerking"));

    EXPECT_TRUE(dialog->WxEditPassword->HasFlag(wxTE_PASSWORD));
    EXPECT_EQ(dialog->FindWindow(wxID_OK), dialog->WxButtonOK);
    EXPECT_EQ(dialog->WxButtonCancel->GetLabel(), wxS("Abbrechen"));
    // Pages without sizer keep their controls where they were put.
    EXPECT_EQ(dialog->WxEditServer->GetPosition(), wxPoint(250, 93));
    EXPECT_EQ(dialog->DiaryGrid->GetPosition(), wxPoint(13, 14));
    // Building the dialog must write nothing to the toolkit's log.
    EXPECT_TRUE(TestLog().text.empty()) << TestLog().text;
}

TEST_F(SettingsDialogTest, EveryControlFitsItsPageAndShowsItsWholeText)
{
    // Shown so that pages get real client sizes to check against.
    dialog->Show();
    for (size_t i = 0; i < dialog->notebook->GetPageCount(); ++i) {
        dialog->notebook->SetSelection(i);
        wxWindow* page = dialog->notebook->GetPage(i);
        page->Layout();
        const wxRect room(page->GetClientSize());
        for (wxWindow* child : page->GetChildren()) {
            const wxRect rect = child->GetRect();
            EXPECT_TRUE(room.Contains(rect)) << child->GetName() << " on page " << i;
            // Only controls that draw their own label text are held to their best size; bitmap
            // buttons are left out.
            const bool text = (dynamic_cast<wxButton*>(child) && !dynamic_cast<wxBitmapButton*>(child)) ||
                              dynamic_cast<wxCheckBox*>(child) || dynamic_cast<wxRadioButton*>(child);
            if (text) {
                const wxSize best = child->GetBestSize();
                EXPECT_GE(rect.width, best.x) << child->GetName();
                EXPECT_GE(rect.height, best.y) << child->GetName();
            }
        }
    }
    dialog->Hide();
}

TEST_F(SettingsDialogTest, ShowsEveryFieldAndWritesItBackUnchanged)
{
    Show();
    EXPECT_EQ(dialog->WxEditInputFile->GetValue(), wxS("/data/in"));
    // Numbers are shown with a decimal comma.
    EXPECT_EQ(dialog->WxEditTimer->GetValue(), wxS("2,5"));
    EXPECT_EQ(dialog->WxEditKorr->GetValue(), wxS("1,5"));
    EXPECT_EQ(dialog->WxEditSparTage->GetValue(), wxS("30"));
    EXPECT_EQ(dialog->WxEditPassword->GetValue(), wxS("geheim"));
    EXPECT_EQ(dialog->WxEditDate->GetValue(), wxS("15.03.2009"));
    // 12.34 / 5 = 2.468, rounded to two decimals.
    EXPECT_EQ(dialog->ExpectedYieldGrid->GetCellValue(0, 0), wxS("2,47"));
    EXPECT_EQ(dialog->ExpectedYieldGrid->GetCellValue(5, 0), wxS("5,00"));
    EXPECT_EQ(dialog->WxStaticText19->GetForegroundColour(), wxColour(10, 20, 30));
    EXPECT_EQ(dialog->WxStaticText19->GetBackgroundColour(), wxColour(200, 210, 220));
    EXPECT_EQ(dialog->WxButtonGHintergrund->GetBackgroundColour(), wxColour(1, 2, 3));
    // An odd label keeps a row of its own with an empty value.
    ASSERT_EQ(dialog->PanelDataGrid->GetNumberRows(), 2);
    EXPECT_EQ(dialog->PanelDataGrid->GetCellValue(1, 0), wxS("Omvormer"));
    ASSERT_EQ(dialog->DiaryGrid->GetNumberRows(), 2);
    EXPECT_EQ(dialog->DiaryGrid->GetCellValue(0, 1), wxS("Nieuwe omvormer"));
    EXPECT_EQ(dialog->DiaryGrid->GetCellValue(1, 0), wxS("02.05.2009"));
    EXPECT_EQ(dialog->DiaryGrid->GetCellValue(1, 1), wxString());
    // Each series number ends with a newline, the last one too.
    EXPECT_EQ(dialog->WxMemoSerien->GetValue(), wxS("2001\n2002\n"));
    EXPECT_TRUE(dialog->WxRadioButtonSDC->GetValue());

    ASSERT_TRUE(ConfirmOk());
    EXPECT_TRUE(reporter.boxes.empty());
    // Two-decimal per-kWp texts times the nominal power.
    EXPECT_DOUBLE_EQ(settings.Sollwert[0], 12.35);
    EXPECT_DOUBLE_EQ(settings.Sollwert[5], 25);
    EXPECT_EQ(settings.Timer, 2.5);
    EXPECT_EQ(settings.Password, wxS("geheim"));
    // The odd label's empty value becomes a fourth item.
    EXPECT_EQ(settings.Angaben, Strings({wxS("Panelen"), wxS("24"), wxS("Omvormer"), wxString()}));
    EXPECT_EQ(settings.Kommentare, Strings({wxS("01.05.2009\tNieuwe omvormer"), wxS("02.05.2009\t")}));
    EXPECT_EQ(settings.SerienWR, Strings({wxS("2001"), wxS("2002")}));
    // A date read from the edit carries no time, so 13:30 is gone.
    EXPECT_EQ(settings.Inbetriebnahme, wxDateTime(15, wxDateTime::Mar, 2009));
    EXPECT_EQ(settings.Vordergrund, wxColour(10, 20, 30));
    EXPECT_EQ(settings.Hintergrund, wxColour(200, 210, 220));
    EXPECT_EQ(settings.Grafikhintergrund, wxColour(1, 2, 3));
    EXPECT_EQ(settings.Quelle, 0);
}

TEST_F(SettingsDialogTest, EditedValuesReachTheSettings)
{
    Show();
    dialog->WxEditName->SetValue(wxS("Schuur"));
    // Zero is accepted and stored; the command tests show that a zero timer stops the timer.
    dialog->WxEditTimer->SetValue(wxS("0"));
    dialog->WxEditNennleistung->SetValue(wxS("10"));
    dialog->WxEditDate->SetValue(wxS("01.06.2010"));
    dialog->WxMemoSerien->SetValue(wxS("3001\n\n3002\n"));
    // "3,5" per kWp becomes 3.5 * 10 = 35 in the stored values.
    dialog->ExpectedYieldGrid->SetCellValue(2, 0, wxS("3,5"));
    Choose(dialog->WxRadioButtonSL);
    ASSERT_TRUE(ConfirmOk());
    EXPECT_EQ(settings.Name, wxS("Schuur"));
    EXPECT_EQ(settings.Timer, 0);
    EXPECT_EQ(settings.Nennleistung, 10);
    // The per-kWp values stay; the stored ones follow the new power.
    EXPECT_DOUBLE_EQ(settings.Sollwert[0], 24.7);
    EXPECT_DOUBLE_EQ(settings.Sollwert[2], 35);
    EXPECT_EQ(settings.Inbetriebnahme, wxDateTime(1, wxDateTime::Jun, 2010));
    // The empty line between the numbers is dropped.
    EXPECT_EQ(settings.SerienWR, Strings({wxS("3001"), wxS("3002")}));
    // The data-logger radio button stores source 1.
    EXPECT_EQ(settings.Quelle, 1);
}

// The economy window's days stay within what the settings file keeps.
TEST_F(SettingsDialogTest, EconomyDaysAreKeptWithinTheirBounds)
{
    // Values above 36525 are stored as 36525 and negatives as 0; both show that the dialog clamps
    // rather than refuses.
    const struct {
        const char* text;
        int stored;
    } cases[] = {{"14", 14}, {"0", 0}, {"36525", 36525}, {"100000", 36525}, {"2000000000", 36525}, {"-5", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Show();
        dialog->WxEditSparTage->SetValue(wxString::FromAscii(c.text));
        ASSERT_TRUE(ConfirmOk());
        EXPECT_EQ(settings.Spartage, c.stored);
    }
}

// Chart and banner sizes within what can be drawn and shown: one outside
// keeps the dialog open with a message, and the field as it was.
TEST_F(SettingsDialogTest, PictureSizesAreKeptWithinWhatCanBeShown)
{
    // Member pointers let one loop cover four edits and their four fields.
    const struct {
        wxTextCtrl* SettingsDialog::*edit;
        int Settings::*field;
        const char* text;
        const char* refusal;   // the message, or none: stored
    } cases[] = {
        {&SettingsDialog::WxEditBreite, &Settings::ImageWidth, "40000", "Bitte eine Zahl von 81 bis 10000 eingeben!"},
        {&SettingsDialog::WxEditBreite, &Settings::ImageWidth, "10000", nullptr},
        {&SettingsDialog::WxEditHoehe, &Settings::ImageHeight, "80", "Bitte eine Zahl von 81 bis 10000 eingeben!"},
        {&SettingsDialog::WxEditHoehe, &Settings::ImageHeight, "81", nullptr},
        {&SettingsDialog::WxEditBBreite, &Settings::BBreite, "10001", "Bitte eine Zahl von 1 bis 10000 eingeben!"},
        {&SettingsDialog::WxEditBBreite, &Settings::BBreite, "1", nullptr},
        {&SettingsDialog::WxEditBHoehe, &Settings::BHoehe, "0", "Bitte eine Zahl von 1 bis 10000 eingeben!"},
        {&SettingsDialog::WxEditBHoehe, &Settings::BHoehe, "x", "Bitte Zahl eingeben!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Reset each round, so that a refused case compares against the sample value and not
        // against a value stored by an earlier case.
        settings = SampleSettings();
        Show();
        (dialog->*c.edit)->SetValue(wxString::FromAscii(c.text));
        if (!c.refusal) {
            ASSERT_TRUE(ConfirmOk());
            // An accepted text is stored as the plain integer it reads as.
            EXPECT_EQ(settings.*c.field, atoi(c.text));
            continue;
        }
        // The refusal must show this message box and make Validate fail.
        wxTEST_DIALOG(EXPECT_FALSE(dialog->Validate()),
                      ExpectMessage(wxString::FromAscii(c.refusal), wxS("Message"), true));
        // The validator also refuses on its own transfer, so the field is not reached by that path
        // either.
        EXPECT_FALSE((dialog->*c.edit)->GetValidator()->TransferFromWindow());
        EXPECT_EQ(settings.*c.field, SampleSettings().*c.field);
    }
}

TEST_F(SettingsDialogTest, NoNominalPowerGivesNoExpectedYields)
{
    // With no nominal power there is nothing to divide by: the grid cells stay empty and OK stores
    // zero for every month.
    settings.Nennleistung = 0;
    Show();
    EXPECT_EQ(dialog->ExpectedYieldGrid->GetCellValue(0, 0), wxString());
    ASSERT_TRUE(ConfirmOk());
    for (double v : settings.Sollwert)
        EXPECT_EQ(v, 0);
}

TEST_F(SettingsDialogTest, UnreadableStartDateKeepsTheOldOne)
{
    Show();
    dialog->WxEditDate->SetValue(wxS("15-03-2009"));
    dialog->WxEditName->SetValue(wxS("Nieuw"));
    bool ok = false;
    // The message is shown, yet OK still succeeds and the other edits are written back.
    wxTEST_DIALOG(ok = ConfirmOk(), ExpectMessage(wxS("Bitte Startdatum korrigieren"), wxS("Message"), true));
    ASSERT_TRUE(ok);
    // Only the hour is cleared.
    EXPECT_EQ(settings.Inbetriebnahme, wxDateTime(15, wxDateTime::Mar, 2009, 0, 30, 0));
    EXPECT_EQ(settings.Name, wxS("Nieuw"));
}

TEST_F(SettingsDialogTest, UnreadableNumberKeepsTheDialogOpen)
{
    Show();
    // A word where the correction factor is expected.
    dialog->WxEditKorr->SetValue(wxS("veel"));
    // Disabled by the data-logger source, still checked.
    Choose(dialog->WxRadioButtonSL);
    ASSERT_FALSE(dialog->WxEditKorr->IsEnabled());
    bool ok = true;
    // The dialog stays open and settings keep the old factor.
    wxTEST_DIALOG(ok = ConfirmOk(), ExpectMessage(wxS("Bitte Zahl eingeben!"), wxS("Message")));
    EXPECT_FALSE(ok);
    EXPECT_EQ(settings.Korr, 1.5);
}

TEST_F(SettingsDialogTest, SourceButtonsSwitchTheFiveControls)
{
    // Source 1 starts with the data-logger radio button checked.
    settings.Quelle = 1;
    Show();
    wxWindow* const sourceBound[] = {dialog->WxEditSheet, dialog->WxButtonInputFile, dialog->WxEditKorr,
                                     dialog->WxMemoSerien, dialog->WxEditDate};
    EXPECT_TRUE(dialog->WxRadioButtonSL->GetValue());
    for (wxWindow* w : sourceBound)
        EXPECT_FALSE(w->IsEnabled()) << w->GetName();
    // The input path edit stays enabled for both sources; only its chooser button follows the
    // source.
    EXPECT_TRUE(dialog->WxEditInputFile->IsEnabled());

    Choose(dialog->WxRadioButtonSDC);
    for (wxWindow* w : sourceBound)
        EXPECT_TRUE(w->IsEnabled()) << w->GetName();
    Choose(dialog->WxRadioButtonSL);
    for (wxWindow* w : sourceBound)
        EXPECT_FALSE(w->IsEnabled()) << w->GetName();
    ASSERT_TRUE(ConfirmOk());
    EXPECT_EQ(settings.Quelle, 1);
}

TEST_F(SettingsDialogTest, UnknownSourceShowsNeitherAndStaysUnlessOneIsPicked)
{
    // A source value that neither radio button stands for.
    settings.Quelle = 2;
    Show();
    EXPECT_FALSE(dialog->WxRadioButtonSDC->GetValue());
    EXPECT_FALSE(dialog->WxRadioButtonSL->GetValue());
    // The hidden third radio button carries the unchecked state, without being shown.
    EXPECT_FALSE(dialog->WxRadioButtonNone->IsShown());
    ASSERT_TRUE(ConfirmOk());
    // OK without a choice keeps the unknown source.
    EXPECT_EQ(settings.Quelle, 2);
    Choose(dialog->WxRadioButtonSDC);
    // Picking SDC unchecks the hidden button and stores 0.
    EXPECT_FALSE(dialog->WxRadioButtonNone->GetValue());
    ASSERT_TRUE(ConfirmOk());
    EXPECT_EQ(settings.Quelle, 0);
}

TEST_F(SettingsDialogTest, DiaryDateCheckOnUserEditsOfTheDateColumn)
{
    Show();
    struct Case {
        int col;
        const char* text;
        bool complains;
    };
    // A leading date followed by text passes; an empty cell, an impossible date or a word
    // complains; the remark column is never checked.
    const Case cases[] = {
        {0, "31.12.2020", false}, {0, "1.2.2020 en meer", false}, {0, "32.13.2020", true},
        {0, "gisteren", true},    {0, "", true},                  {1, "gisteren", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        if (c.complains) {
            wxTEST_DIALOG(EditDiaryCell(0, c.col, U8(c.text)),
                          ExpectMessage(U8(c.text) + U8(" ist kein gültiges Datum."), wxS("Message"), true));
        } else {
            ExpectNoDialog([&] { EditDiaryCell(0, c.col, U8(c.text)); });
        }
        // The refusal only informs: the text stays in the cell.
        EXPECT_EQ(dialog->DiaryGrid->GetCellValue(0, c.col), U8(c.text));
    }
}

TEST_F(SettingsDialogTest, DiaryRowsAddedTodayAndDeletedBySelection)
{
    Show();
    // A new row is appended with today's date and an empty remark, without any message.
    Click(dialog->WxBitmapButtonAddComment);
    ASSERT_EQ(dialog->DiaryGrid->GetNumberRows(), 3);
    EXPECT_EQ(dialog->DiaryGrid->GetCellValue(2, 0), wxDateTime::Today().Format(wxS("%d.%m.%Y")));
    EXPECT_EQ(dialog->DiaryGrid->GetCellValue(2, 1), wxString());
    EXPECT_TRUE(reporter.boxes.empty());

    // Selecting the first row and deleting it leaves the second entry as row 0.
    dialog->DiaryGrid->SelectRow(0);
    Click(dialog->WxBitmapButton3);
    ASSERT_EQ(dialog->DiaryGrid->GetNumberRows(), 2);
    EXPECT_EQ(dialog->DiaryGrid->GetCellValue(0, 0), wxS("02.05.2009"));
}

TEST_F(SettingsDialogTest, PanelRowsDeletedOnlyWhenWholeRowsAreSelected)
{
    Show();
    // Two clicks add two rows to the two shown, making four.
    for (int i = 0; i < 2; ++i)
        Click(dialog->WxBitmapButton1);
    wxGrid* grid = dialog->PanelDataGrid;
    ASSERT_EQ(grid->GetNumberRows(), 4);
    for (int row = 0; row < 4; ++row)
        grid->SetCellValue(row, 0, wxString::Format(wxS("r%d"), row));

    // With nothing selected, and then with a single cell selected, no row is deleted.
    Click(dialog->WxBitmapButton2);  // nothing selected
    grid->SelectBlock(1, 0, 1, 0);   // one cell
    Click(dialog->WxBitmapButton2);
    EXPECT_EQ(grid->GetNumberRows(), 4);

    grid->ClearSelection();
    grid->SelectRow(1);
    // The second argument adds row 2 to the selection of row 1, so both whole rows are deleted and
    // r0 and r3 remain.
    grid->SelectRow(2, true);
    Click(dialog->WxBitmapButton2);
    ASSERT_EQ(grid->GetNumberRows(), 2);
    EXPECT_EQ(grid->GetCellValue(0, 0), wxS("r0"));
    EXPECT_EQ(grid->GetCellValue(1, 0), wxS("r3"));
}

TEST(SettingsColourTest, OffersTheFullDialogWithSixteenGreys)
{
    // Greys from 0 to 240 in steps of 16, chosen by the full dialog.
    const wxColourData data = SettingsColourData();
    EXPECT_TRUE(data.GetChooseFull());
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(data.GetCustomColour(i), wxColour(i * 16, i * 16, i * 16)) << i;
}

TEST_F(SettingsDialogTest, ColourDialogIsShownWithTheGreysAndCancelKeepsTheColour)
{
    wxColour chosen(1, 1, 1);
    bool ok = true;
    // Goes through the dialog's own chooser with the real colour dialog, which
    // ExpectColourCancelled inspects and cancels.
    wxTEST_DIALOG(ok = dialog->DialogChooseColour(&chosen), ExpectColourCancelled());
    EXPECT_FALSE(ok);
    EXPECT_EQ(chosen, wxColour(1, 1, 1));
}

TEST_F(SettingsDialogTest, ColourChoicesPaintTheBannerPreviewAndChartButton)
{
    Show();
    dialog->colour = wxColour(0, 0, 128);
    Click(dialog->WxButtonHintergrund);
    dialog->colour = wxColour(255, 255, 0);
    Click(dialog->WxButtonVordergrund);
    dialog->colour = wxColour(0, 128, 0);
    Click(dialog->WxButtonGHintergrund);
    // Cancelled choices that follow must not undo the colours chosen before.
    dialog->colour = wxColour();
    for (wxButton* button : {dialog->WxButtonHintergrund, dialog->WxButtonVordergrund, dialog->WxButtonGHintergrund})
        Click(button);  // cancelled
    ASSERT_TRUE(ConfirmOk());
    EXPECT_EQ(settings.Hintergrund, wxColour(0, 0, 128));
    EXPECT_EQ(settings.Vordergrund, wxColour(255, 255, 0));
    EXPECT_EQ(settings.Grafikhintergrund, wxColour(0, 128, 0));
}

TEST_F(SettingsDialogTest, ChoosersFillTheirEditsAndCancelChangesNothing)
{
    Show();
    dialog->directory = wxS("/srv/sdc");
    Click(dialog->WxButtonInputFile);
    dialog->directory = wxS("/srv/site");
    Click(dialog->WxButtonOutputDir);
    dialog->cssFile = wxS("/srv/style.css");
    Click(dialog->WxButtonCSS);
    EXPECT_EQ(dialog->WxEditInputFile->GetValue(), wxS("/srv/sdc"));
    EXPECT_EQ(dialog->WxEditOutputDir->GetValue(), wxS("/srv/site"));
    EXPECT_EQ(dialog->WxEditCSS->GetValue(), wxS("/srv/style.css"));

    // Empty answers act as cancels: the edits keep the earlier paths.
    dialog->directory.clear();
    dialog->cssFile.clear();
    Click(dialog->WxButtonInputFile);
    Click(dialog->WxButtonCSS);
    EXPECT_EQ(dialog->WxEditInputFile->GetValue(), wxS("/srv/sdc"));
    EXPECT_EQ(dialog->WxEditCSS->GetValue(), wxS("/srv/style.css"));
}

TEST_F(SettingsDialogTest, EditStyleSheetOpensTheEditedPathAsText)
{
    Show();
    // The edit's text, not the stored setting; the path as it stands.
    settings.CSSFile = wxS("/srv/old.css");
    dialog->WxEditCSS->SetValue(wxS("/srv/my style; $(x).css"));
    Click(dialog->WxButtonEditCss);
    // The path reaches the launcher as one string, spaces and shell characters unchanged.
    EXPECT_EQ(launcher.openedAsText, std::vector<wxString>{wxS("/srv/my style; $(x).css")});
    EXPECT_TRUE(launcher.opened.empty());
    EXPECT_EQ(TestLog().text, wxString());

    // No program for plain text: the toolkit's error log names "txt".
    launcher.ok = false;
    // The launcher reports failure; the error text comes from the toolkit's log.
    Click(dialog->WxButtonEditCss);
    EXPECT_TRUE(TestLog().text.Contains(wxS("Impossible to determine the file type for extension txt.")))
        << TestLog().text;
    TestLog().text.clear();
}

// A timer run can start while the dialog is open: OK then waits until it
// has ended, and the settings it uses stay as they are.
TEST_F(SettingsDialogTest, OkIsRefusedWhileARunIsInProgress)
{
    Show();
    dialog->WxEditName->SetValue(wxS("Schuur"));
    for (const auto activity : {RunState::Activity::Running, RunState::Activity::Uploading}) {
        // Marks the run state busy until the end of this loop pass.
        RunScope busy(runState, activity);
        reporter.Clear();
        Click(dialog->WxButtonOK);
        EXPECT_EQ(settings.Name, wxS("Dak"));
        // The click is refused with the busy text, and the name is not written back.
        EXPECT_EQ(reporter.log, SettingsBusyText());
        wxUpdateUIEvent update(wxID_OK);
        update.SetEventObject(dialog->WxButtonOK);
        // The update event reports the OK button as disabled while busy.
        dialog->WxButtonOK->GetEventHandler()->ProcessEvent(update);
        EXPECT_TRUE(update.GetSetEnabled());
        EXPECT_FALSE(update.GetEnabled());
    }
    // With the scope ended the run state is no longer busy, and OK writes the name back.
    Click(dialog->WxButtonOK);
    EXPECT_EQ(settings.Name, wxS("Schuur"));
}

TEST_F(SettingsDialogTest, CloseRequestIsCancelAndKeepsTheDialog)
{
    Show();
    dialog->WxEditName->SetValue(wxS("anders"));
    dialog->Close();
    // A close request ends the dialog with cancel and without destroying it, and nothing is
    // written back.
    EXPECT_EQ(dialog->GetReturnCode(), wxID_CANCEL);
    EXPECT_FALSE(dialog->IsBeingDeleted());
    EXPECT_EQ(settings.Name, wxS("Dak"));
}

// ---- The settings command of the main window

class SettingsCommandTest : public FrameFixture {
protected:
    void SetUp() override
    {
        FrameFixture::SetUp();
        // A timer of 5 minutes and no automatic report, with an output folder under the test's
        // folder.
        WriteSettings(wxS("OutputDir=") + Path(wxS("out")) + wxS("\nName=Dak\nTimer=5\nAutoReport=0\n"));
    }
    static size_t HintCount(MainFrame& f)
    {
        const wxString text = f.htmlWindow->ToText();
        const wxString hint = wxS("Bitte Einstellungen checken");
        size_t count = 0;
        // Counts every occurrence of the hint in the preview's plain text.
        for (size_t at = text.find(hint); at != wxString::npos; at = text.find(hint, at + 1))
            ++count;
        return count;
    }
    void RunSettings()
    {
        wxCommandEvent event(wxEVT_MENU, ID_MENU_SETTINGS);
        frame->GetEventHandler()->ProcessEvent(event);
    }
};

// The modal run of the settings dialog: the toolkit's filling, the user's
// edit, then OK (validation and transfer) or cancel.
class AnswerSettings : public wxExpectModalBase<SettingsDialog, AnswerSettings> {
public:
    AnswerSettings(std::function<void(SettingsDialog&)> edit, int answer) : edit_(std::move(edit)), answer_(answer)
    {
    }

protected:
    // Returns wxID_NONE when OK would be refused, so the command sees neither OK nor cancel.
    int OnInvoked(SettingsDialog* dialog) const override
    {
        EXPECT_TRUE(dialog->TransferDataToWindow());
        edit_(*dialog);
        if (answer_ == wxID_OK && !(dialog->Validate() && dialog->TransferDataFromWindow()))
            return wxID_NONE;
        return answer_;
    }

private:
    std::function<void(SettingsDialog&)> edit_;
    int answer_;
};

TEST_F(SettingsCommandTest, OkWritesBackRestartsTheTimerAndRefreshesThePreview)
{
    MainFrame& f = Frame();
    // A marker value, to show that OK restarts the countdown at the new interval.
    f.Timer().SetMinutesToNextUpdate(1);
    const size_t hintsBefore = HintCount(f);
    wxTEST_DIALOG(RunSettings(), AnswerSettings(
                                     [](SettingsDialog& d) {
                                         EXPECT_EQ(d.WxEditName->GetValue(), wxS("Dak"));
                                         EXPECT_EQ(d.WxEditTimer->GetValue(), wxS("5"));
                                         d.WxEditName->SetValue(wxS("Schuur"));
                                         d.WxEditTimer->SetValue(wxS("7,5"));
                                     },
                                     wxID_OK));
    EXPECT_EQ(f.settings.Name, wxS("Schuur"));
    EXPECT_EQ(f.settings.Timer, 7.5);
    // The countdown restarts at the new timer of 7.5 minutes.
    EXPECT_EQ(f.Timer().MinutesToNextUpdate(), 7.5);
    EXPECT_TRUE(f.timer.IsRunning());
    // The timer ticks every minute (60000 ms); the minutes are counted down separately.
    EXPECT_EQ(f.timer.GetInterval(), 60000);
    // Without an index page the hint is appended once more.
    EXPECT_EQ(HintCount(f), hintsBefore + 1);
    // Nothing reaches the file before the window closes.
    EXPECT_TRUE(ReadFile(settingsFile).Contains(wxS("Name=Dak")));
}

TEST_F(SettingsCommandTest, OkWithoutTimerStopsIt)
{
    MainFrame& f = Frame();
    ASSERT_TRUE(f.timer.IsRunning());
    // A zero timer from the dialog stops the timer that the 5 minutes had started.
    wxTEST_DIALOG(RunSettings(),
                  AnswerSettings([](SettingsDialog& d) { d.WxEditTimer->SetValue(wxS("0")); }, wxID_OK));
    EXPECT_FALSE(f.timer.IsRunning());
}

TEST_F(SettingsCommandTest, CancelChangesNothing)
{
    MainFrame& f = Frame();
    f.Timer().SetMinutesToNextUpdate(1);
    // A copy of the settings taken before the dialog, to compare against after the cancel.
    const Settings before = f.settings;
    wxTEST_DIALOG(RunSettings(), AnswerSettings(
                                     [](SettingsDialog& d) {
                                         d.WxEditName->SetValue(wxS("Schuur"));
                                         d.WxEditTimer->SetValue(wxS("0"));
                                         d.ExpectedYieldGrid->SetCellValue(0, 0, wxS("9"));
                                     },
                                     wxID_CANCEL));
    EXPECT_EQ(f.settings.Name, before.Name);
    EXPECT_EQ(f.settings.Timer, before.Timer);
    EXPECT_EQ(f.settings.Sollwert[0], before.Sollwert[0]);
    // Cancel leaves the countdown and the timer as they were.
    EXPECT_EQ(f.Timer().MinutesToNextUpdate(), 1);
    EXPECT_TRUE(f.timer.IsRunning());
}

// The dialog and the choice of another settings file wait for the end of a
// run or an upload: the run goes on with the settings it began with.
TEST_F(SettingsCommandTest, RefusedWhileARunOrAnUploadIsInProgress)
{
    MainFrame& f = Frame();
    bool fileAsked = false;
    f.chooseSettingsFile = [&](wxWindow*, SettingsFileUse) {
        fileAsked = true;
        return Path(wxS("other.ini"));
    };
    for (const auto activity : {RunState::Activity::Running, RunState::Activity::Uploading}) {
        // Each round marks the main window's own run state as busy for that round only.
        RunScope busy(f.runState, activity);
        f.WxMemoLog->Clear();
        ExpectNoDialog([&] {
            RunSettings();
            wxCommandEvent open(wxEVT_MENU, ID_MENU_OPEN_SETTINGS);
            f.GetEventHandler()->ProcessEvent(open);
        });
        // Each of the two commands logs the busy text once, and neither opens a dialog.
        EXPECT_EQ(f.WxMemoLog->GetValue(), SettingsBusyText() + SettingsBusyText());
    }
    // The file chooser is never asked, so the settings path stays the same.
    EXPECT_FALSE(fileAsked);
    EXPECT_EQ(f.settingsPath, settingsFile);
    EXPECT_EQ(f.settings.Name, wxS("Dak"));
}

// The start date's complaint belongs to no window: tied to the main window it
// would raise that window over the dialog.
TEST_F(SettingsCommandTest, StartDateMessageHasNoParentWindow)
{
    MainFrame& f = Frame();
    // Shown so that the main window could be raised over the dialog, as the comment above
    // describes.
    f.Show();
    wxTEST_DIALOG(RunSettings(),
                  AnswerSettings([](SettingsDialog& d) { d.WxEditDate->SetValue(wxS("morgen")); }, wxID_OK),
                  ExpectMessage(wxS("Bitte Startdatum korrigieren"), wxS("Message"), true));
}

// Counts the imports and what they saw; imports nothing.
class CountingImporter final : public YieldImporter {
public:
    // Records the name each import was given and reports a failure, so no data is imported.
    ImportResult Import(Settings& settings, YieldModel&, const wxDateTime&, Reporter&) override
    {
        names.push_back(settings.Name);
        return ImportResult::Failed;
    }
    std::vector<wxString> names;
};

TEST_F(SettingsCommandTest, ReportRunsAfterOkOnlyWithTheAutomaticReport)
{
    MainFrame& f = Frame();
    CountingImporter importer;
    f.Runs().SetImporter(importer);
    struct Case {
        bool autoReport;
        int answer;
        bool runs;
    };
    const Case cases[] = {{true, wxID_OK, true}, {true, wxID_CANCEL, false}, {false, wxID_OK, false}};
    for (const auto& c : cases) {
        importer.names.clear();
        // Starts opposite to the checkbox state set in the dialog, so the value used is the one
        // confirmed there.
        f.settings.AutoReport = !c.autoReport;
        wxTEST_DIALOG(RunSettings(), AnswerSettings(
                                         [&c](SettingsDialog& d) {
                                             d.WxCheckBoxAutoReport->SetValue(c.autoReport);
                                             d.WxEditName->SetValue(wxS("Schuur"));
                                         },
                                         c.answer));
        // The run sees the confirmed settings.
        EXPECT_EQ(importer.names, c.runs ? std::vector<wxString>{wxS("Schuur")} : std::vector<wxString>{})
            << c.autoReport << " " << c.answer;
    }
}

} // namespace
