#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/statusbr.h>
#include <wx/testing.h>
#include <wx/textctrl.h>

#include "TestEnvironment.h"
#include "app/WindowReporter.h"

namespace {

// Answers the message box with OK and keeps what it showed.
class ExpectMessageBox : public wxExpectModalBase<wxMessageDialog> {
public:
    explicit ExpectMessageBox(wxString* shown) : shown_(shown) {}

protected:
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        *shown_ = dialog->GetTitle() + wxS("|") + dialog->GetMessage();
        EXPECT_TRUE(dialog->GetMessageDialogStyle() & wxOK);
        EXPECT_FALSE(dialog->GetMessageDialogStyle() & (wxCANCEL | wxYES_NO));
        return wxID_OK;
    }

private:
    wxString* shown_;
};

class WindowReporterTest : public testing::Test {
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, wxS("test"));
        log = new wxTextCtrl(frame, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_MULTILINE);
        statusBar = frame->CreateStatusBar();
    }
    void TearDown() override { delete frame; }

    wxFrame* frame = nullptr;
    wxTextCtrl* log = nullptr;
    wxStatusBar* statusBar = nullptr;
};

TEST_F(WindowReporterTest, LogAppendsAsGivenAndStatusReplacesFieldZero)
{
    WindowReporter reporter(frame);
    reporter.AttachControls(log, statusBar);
    reporter.Log(wxS("FTP:verbunden...\n"));
    reporter.Log(U8("Schreibe Datei index.html"));
    reporter.Log(wxS("\n"));
    EXPECT_EQ(log->GetValue(), U8("FTP:verbunden...\nSchreibe Datei index.html\n"));

    reporter.Status(wxS("Keine Verbindung"));
    reporter.Status(U8("Übertragung beendet"));
    EXPECT_EQ(statusBar->GetStatusText(0), U8("Übertragung beendet"));
}

TEST_F(WindowReporterTest, WhatIsToldBeforeTheControlsExistAppearsOnceTheyDo)
{
    WindowReporter reporter(frame);
    reporter.Log(wxS("eerste\n"));
    reporter.Status(wxS("alt"));
    reporter.Status(wxS("neu"));
    reporter.Log(wxS("zweite\n"));
    EXPECT_EQ(log->GetValue(), wxString());

    reporter.AttachControls(log, statusBar);
    EXPECT_EQ(log->GetValue(), wxS("eerste\nzweite\n"));
    EXPECT_EQ(statusBar->GetStatusText(0), wxS("neu"));

    reporter.Log(wxS("dritte\n"));
    EXPECT_EQ(log->GetValue(), wxS("eerste\nzweite\ndritte\n"));
}

TEST_F(WindowReporterTest, MessageShowsABoxWithOk)
{
    WindowReporter reporter(frame);
    reporter.AttachControls(log, statusBar);
    wxString shown;
    wxTEST_DIALOG(reporter.Message(wxS("Ausgabeverzeichnis nicht vorhanden"), wxS("Message")),
                  ExpectMessageBox(&shown));
    EXPECT_EQ(shown, wxS("Message|Ausgabeverzeichnis nicht vorhanden"));
    EXPECT_EQ(log->GetValue(), wxString());
}

TEST_F(WindowReporterTest, UnattendedMessageGoesToTheLogInstead)
{
    WindowReporter reporter(frame);
    reporter.AttachControls(log, statusBar);
    {
        UnattendedScope unattended(reporter);
        EXPECT_TRUE(reporter.IsUnattended());
        // Any box here fails the test: the hook expects none.
        wxTestingModalHook noDialogs;
        reporter.Message(wxS("System kann Browser nicht finden"), wxS("Message"));
        noDialogs.CheckUnmetExpectations();
    }
    EXPECT_FALSE(reporter.IsUnattended());
    EXPECT_EQ(log->GetValue(), wxS("Message: System kann Browser nicht finden\n"));
}

} // namespace
