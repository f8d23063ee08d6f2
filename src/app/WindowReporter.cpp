#include "app/WindowReporter.h"

#include <utility>
#include <wx/msgdlg.h>
#include <wx/generic/msgdlgg.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

void ShowMessageBox(const wxString& text, const wxString& caption, wxWindow* parent)
{
    // The generic box is a dialog of the toolkit's own, whose title is set
    // whatever it reads. Without the flag a box given no parent would take
    // the application's main window as its parent.
    const long noParent = parent ? 0 : wxDIALOG_NO_PARENT;
    wxGenericMessageDialog box(parent, text, caption, wxOK | wxCENTRE | wxICON_INFORMATION | noParent);
    box.ShowModal();
}

WindowReporter::WindowReporter(wxWindow* parent, int logLines) : parent_(parent), logLines_(logLines) {}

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
    if (!log_) {
        pendingLog_ += text;
        return;
    }
    log_->AppendText(text);
    DropOldestLines();
}

void WindowReporter::DropOldestLines()
{
    // A final line break leaves an empty last line, which is no line of text.
    int lines = log_->GetNumberOfLines();
    if (lines > 0 && log_->GetLineLength(lines - 1) == 0)
        --lines;
    if (lines <= logLines_)
        return;
    const long keepFrom = log_->XYToPosition(0, lines - logLines_);
    if (keepFrom > 0)
        log_->Remove(0, keepFrom);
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
    ShowMessageBox(text, caption, parent_);
}

void MessageRoute::Message(const wxString& text, const wxString& caption)
{
    if (unattended_)
        inner_.Log(caption + wxS(": ") + text + wxS("\n"));
    else
        inner_.Message(text, caption);
}

ToolkitLogRoute::ToolkitLogRoute(Reporter& reporter, std::function<bool()> unattended)
    : reporter_(reporter), unattended_(std::move(unattended)), previous_(wxLog::GetActiveTarget())
{
    wxLog::SetActiveTarget(this);
}

ToolkitLogRoute::~ToolkitLogRoute()
{
    if (wxLog::GetActiveTarget() == this)
        wxLog::SetActiveTarget(previous_);
}

void ToolkitLogRoute::Flush()
{
    wxLog::Flush();
    if (previous_)
        previous_->Flush();
}

void ToolkitLogRoute::DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo& info)
{
    // Errors, warnings and messages are the levels the toolkit shows in a box.
    if (level <= wxLOG_Message && unattended_()) {
        reporter_.Log(msg + wxS("\n"));
        return;
    }
    if (previous_)
        previous_->LogRecord(level, msg, info);
}
