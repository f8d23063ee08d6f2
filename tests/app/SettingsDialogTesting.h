#pragma once
// Answers and recorders for the settings dialog, validator and window
// command tests: modal boxes are answered, never shown.
#include <gtest/gtest.h>
#include <memory>
#include <vector>
#include <wx/msgdlg.h>
#include <wx/generic/msgdlgg.h>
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
    bool OpenAsText(const wxString& path) override
    {
        openedAsText.push_back(path);
        return ok;
    }
    std::vector<wxString> opened, browsed, openedAsText;
    bool ok = true;
};

// A message box with this text and caption, answered with OK. With
// parentless, the box must have been given no parent window.
class ExpectMessage : public wxExpectModalBase<wxGenericMessageDialog, ExpectMessage> {
public:
    ExpectMessage(const wxString& text, const wxString& caption, bool parentless = false)
        : text_(text), caption_(caption), parentless_(parentless)
    {
    }

protected:
    int OnInvoked(wxGenericMessageDialog* dialog) const override
    {
        EXPECT_EQ(dialog->GetMessage(), text_);
        EXPECT_EQ(dialog->GetTitle(), caption_);
        if (parentless_) {
            EXPECT_EQ(dialog->GetParent(), nullptr) << "the box has a parent window";
        }
        return wxID_OK;
    }
    wxString GetDefaultDescription() const override { return wxS("message box \"") + text_ + wxS("\""); }

private:
    wxString text_, caption_;
    bool parentless_;
};

// Runs code; any modal dialog it shows fails the test.
template <class Code>
void ExpectNoDialog(Code code)
{
    wxTestingModalHook hook;
    code();
    hook.CheckUnmetExpectations();
}
