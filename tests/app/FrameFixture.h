#pragma once
#include <functional>
#include <gtest/gtest.h>
#include <wx/arrstr.h>
#include <wx/string.h>

class MainFrame;

// A home folder of its own for one test, with a pointer file naming a
// settings file in it; the frame is built on demand and destroyed at the end.
class FrameFixture : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the settings file (lines "key=value") and names it in the
    // pointer file.
    void WriteSettings(const wxString& lines, const wxString& name = wxS("test.ini"));
    MainFrame& Frame(const wxArrayString& args = wxArrayString());
    void DestroyFrame();
    // Runs the queued events once.
    void RunPending();
    // Runs the queued events and deletes the windows whose destruction is due.
    void Settle();

    wxString Path(const wxString& name) const;
    static wxString ReadFile(const wxString& path);

    wxString home;
    wxString settingsFile;
    MainFrame* frame = nullptr;

private:
    wxString oldHome, oldXdg, oldCwd;
    bool hadHome = false, hadXdg = false;
};

// Runs the application's main loop until done() holds or `seconds` have
// passed; onPoke is called every 50 ms, also while a network wait of the
// program handles events (those run only inside the main loop).
bool RunLoopUntil(const std::function<bool()>& done, const std::function<void()>& onPoke, int seconds);
