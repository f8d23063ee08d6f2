// Test main for drawing and window tests: GTK started on the (Xvfb) display.
#include <chrono>
#include <cstdlib>
#include <thread>
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>

#include "TestEnvironment.h"

// Last: Xlib defines macros (None, Bool) that clash with the headers above.
#include <X11/Xlib.h>

namespace {

class TestApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

// Many test programs connect to one Xvfb at once; a connection can be
// refused for a moment. Wait (bounded) until the display accepts one.
bool WaitForDisplay()
{
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (Display* display = XOpenDisplay(nullptr)) {
            XCloseDisplay(display);
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // The accessibility bridge talks over D-Bus and leaks there, which the
    // sanitizer build reports; the tests need no accessibility.
    setenv("NO_AT_BRIDGE", "1", 0);
    wxApp::SetInstance(new TestApp);
    int wxArgc = 1;
    char* wxArgv[] = {argv[0], nullptr};
    if (!WaitForDisplay() || !wxEntryStart(wxArgc, wxArgv)) {
        fprintf(stderr, "cannot start the toolkit (no display? run under xvfb-run -a)\n");
        return 2;
    }
    wxTheApp->CallOnInit();
    wxInitAllImageHandlers();
    InstallTestHandlers();
    const int result = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
