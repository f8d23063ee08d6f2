#include "app/WindowReporter.h"

#include <wx/msgdlg.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

WindowReporter::WindowReporter(wxWindow* parent) : parent_(parent) {}

void WindowReporter::AttachControls(wxTextCtrl* log, wxStatusBar* statusBar)
{
    log_ = log;
    statusBar_ = statusBar;
    wxString text, status;
    text.swap(pendingLog_);
    status.swap(pendingStatus_);
    if (!text.empty())
        Log(text);
    if (!status.empty())
        Status(status);
}

void WindowReporter::Log(const wxString& text)
{
    if (log_)
        log_->AppendText(text);
    else
        pendingLog_ += text;
}

void WindowReporter::Status(const wxString& text)
{
    if (statusBar_)
        statusBar_->SetStatusText(text, 0);
    else
        pendingStatus_ = text;
}

void WindowReporter::Message(const wxString& text, const wxString& caption)
{
    if (unattended_) {
        Log(caption + wxS(": ") + text + wxS("\n"));
        return;
    }
    wxMessageBox(text, caption, wxOK | wxCENTRE, parent_);
}
