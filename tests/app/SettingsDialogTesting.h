#pragma once
// Answers and recorders for the settings dialog, validator and window
// command tests: modal boxes are answered, never shown.
#include <gtest/gtest.h>
#include <memory>
#include <vector>
#include <wx/msgdlg.h>
#include <wx/testing.h>

#include "TestEnvironment.h"
#include "app/Launcher.h"

// Records what would have been handed to the desktop; answers with ok.
class RecordingLauncher final : public Launcher {
public:
    bool Open(const wxString& path) override
    {
        opened.push_back(path);
        return ok;
    }
    bool Browse(const wxString& url) override
    {
        browsed.push_back(url);
        return ok;
    }
    std::vector<wxString> opened, browsed;
    bool ok = true;
};

// A message box with this text and caption, answered with OK.
class ExpectMessage : public wxExpectModalBase<wxMessageDialog, ExpectMessage> {
public:
    ExpectMessage(const wxString& text, const wxString& caption) : text_(text), caption_(caption) {}

protected:
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        EXPECT_EQ(dialog->GetMessage(), text_);
        EXPECT_EQ(dialog->GetTitle(), caption_);
        return wxID_OK;
    }
    wxString GetDefaultDescription() const override { return wxS("message box \"") + text_ + wxS("\""); }

private:
    wxString text_, caption_;
};
