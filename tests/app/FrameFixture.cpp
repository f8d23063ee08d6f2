/*
 * Gives each test its own home folder. SetUp points HOME and XDG_CONFIG_HOME at a fresh temporary
 * folder and makes it the working directory. TearDown destroys the frame first, then restores the
 * old values and removes the folder. Frame builds the window on first use, and RunLoopUntil drives
 * the real main loop from a 50 ms timer.
 */
#include "FrameFixture.h"

#include <cstdlib>
#include <wx/app.h>
#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/stopwatch.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include "ProgramTempDir.h"
#include "TestEnvironment.h"
#include "app/CommandIds.h"
#include "app/MainFrame.h"

void FrameFixture::SetUp()
{
    home = wxString::FromUTF8(NewTempFolder("home"));
    // Whether the variable existed is kept so that TearDown can unset an absent one rather than
    // set it empty.
    hadHome = wxGetEnv(wxS("HOME"), &oldHome);
    hadXdg = wxGetEnv(wxS("XDG_CONFIG_HOME"), &oldXdg);
    wxSetEnv(wxS("HOME"), home);
    wxSetEnv(wxS("XDG_CONFIG_HOME"), Path(wxS(".config")));
    oldCwd = wxGetCwd();
    wxSetWorkingDirectory(home);
    TestLog().text.clear();
}

void FrameFixture::TearDown()
{
    // The frame goes while HOME still names the temporary folder, so anything it writes while
    // closing lands there.
    DestroyFrame();
    wxSetWorkingDirectory(oldCwd);
    if (hadHome)
        wxSetEnv(wxS("HOME"), oldHome);
    else
        wxUnsetEnv(wxS("HOME"));
    if (hadXdg)
        wxSetEnv(wxS("XDG_CONFIG_HOME"), oldXdg);
    else
        wxUnsetEnv(wxS("XDG_CONFIG_HOME"));
    if (!home.empty())
        wxFileName::Rmdir(home, wxPATH_RMDIR_RECURSIVE);
}

wxString FrameFixture::Path(const wxString& name) const
{
    return home + wxS("/") + name;
}

wxString FrameFixture::ReadFile(const wxString& path)
{
    wxFFile file(path, wxS("rb"));
    wxString text;
    if (file.IsOpened())
        file.ReadAll(&text, wxConvUTF8);
    return text;
}

void FrameFixture::WriteSettings(const wxString& lines, const wxString& name)
{
    settingsFile = Path(name);
    wxFFile settings(settingsFile, wxS("wb"));
    ASSERT_TRUE(settings.Write(lines, wxConvUTF8));
    settings.Close();
    // ASSERT_TRUE returns from this method on failure, so a failed settings write leaves no
    // pointer file.
    wxFFile pointer(Path(wxS("Heliovane.ini")), wxS("wb"));
    ASSERT_TRUE(pointer.Write(wxS("ConfigFile=") + settingsFile + wxS("\n"), wxConvUTF8));
}

MainFrame& FrameFixture::Frame(const wxArrayString& args)
{
    // Built only once; args given on later calls are ignored until DestroyFrame.
    if (!frame)
        frame = new MainFrame(nullptr, ID_MAIN_FRAME, wxS("Heliovane"), wxDefaultPosition, wxDefaultSize,
                              kMainFrameStyle, args);
    return *frame;
}

void FrameFixture::DestroyFrame()
{
    if (!frame)
        return;
    // Destroy only schedules deletion. Settle's idle pass deletes the window.
    frame->Destroy();
    frame = nullptr;
    Settle();
}

void FrameFixture::RunPending()
{
    wxTheApp->ProcessPendingEvents();
}

void FrameFixture::Settle()
{
    wxTheApp->ProcessPendingEvents();
    wxTheApp->ProcessIdle();
}

bool RunLoopUntil(const std::function<bool()>& done, const std::function<void()>& onPoke, int seconds)
{
    wxStopWatch watch;
    wxTimer poke;
    bool finished = false;
    poke.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        onPoke();
        // On a timeout, finished takes done() at that tick and so returns false; with seconds at
        // 60 this is the first tick past 60000 ms.
        if (done() || watch.Time() > seconds * 1000) {
            finished = done();
            poke.Stop();
            wxTheApp->ExitMainLoop();
        }
    });
    poke.Start(50);
    wxTheApp->MainLoop();
    return finished;
}
