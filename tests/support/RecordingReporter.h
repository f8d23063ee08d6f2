#pragma once
#include <vector>
#include <wx/string.h>

#include "yield/Reporter.h"

// Records what the program would tell the user.
class RecordingReporter : public Reporter {
public:
    struct Box {
        wxString text, caption;
    };
    void Log(const wxString& text) override { log += text; }
    void Status(const wxString& text) override { status = text; statuses.push_back(text); }
    void Message(const wxString& text, const wxString& caption) override
    {
        boxes.push_back({text, caption});
    }
    void Clear();

    wxString log;                       // everything logged, concatenated
    wxString status;                    // the last status text
    std::vector<wxString> statuses;
    std::vector<Box> boxes;
};
