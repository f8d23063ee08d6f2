// Test main for drawing and window tests: GTK started on the (Xvfb) display.
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>

#include "TestEnvironment.h"

// Last: Xlib defines macros (None, Bool) that clash with the headers above.
#include <X11/Xlib.h>

namespace {

class TestApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

// Collects what the toolkit logs while it starts, so a failure can say why.
class StartUpLog : public wxLog {
public:
    wxString text;

protected:
    void DoLogTextAtLevel(wxLogLevel, const wxString& msg) override { text << msg << '\n'; }
};

// Why the display refuses us, as Xlib sees it (the toolkit only says that
// it could not start).
std::string DisplayReason()
{
    errno = 0;
    if (Display* display = XOpenDisplay(nullptr)) {
        XCloseDisplay(display);
        return "the display accepts a connection now";
    }
    return std::string("XOpenDisplay failed: ") + (errno ? std::strerror(errno) : "no reason given");
}

// A display can refuse a connection for a moment (an X server resets when
// its last client leaves, unless started with -noreset), so the start is
// tried a few times before the program gives up.
bool StartToolkit(const char* program)
{
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        std::fprintf(stderr, "cannot start the toolkit: DISPLAY is not set (run under Xvfb)\n");
        return false;
    }
    wxLog::SetTimestamp(wxString());
    constexpr int attempts = 8;
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        auto* log = new StartUpLog;
        delete wxLog::SetActiveTarget(log);
        wxApp::SetInstance(new TestApp);   // a failed start deletes the previous one
        int wxArgc = 1;
        char* wxArgv[] = {const_cast<char*>(program), nullptr};
        if (wxEntryStart(wxArgc, wxArgv))
            return true;
        std::fprintf(stderr, "cannot start the toolkit on DISPLAY=%s (attempt %d of %d): %s; %s\n", display,
                     attempt, attempts, log->text.empty() ? "no message" : log->text.Trim().utf8_str().data(),
                     DisplayReason().c_str());
        std::this_thread::sleep_for(std::chrono::milliseconds(250 * attempt));
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Listing the tests (as ctest's discovery does) needs no display.
    if (testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    // The accessibility bridge talks over D-Bus and leaks there, which the
    // sanitizer build reports; the tests need no accessibility.
    setenv("NO_AT_BRIDGE", "1", 0);
    if (!StartToolkit(argv[0]))
        return 2;
    wxTheApp->CallOnInit();
    wxInitAllImageHandlers();
    InstallTestHandlers();
    const int result = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
