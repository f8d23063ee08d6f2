#include "app/App.h"

#include <csignal>

#include "app/CommandIds.h"
#include "app/MainFrame.h"

App::App()
{
    // A write past the file-size limit (ulimit -f) would end the program
    // with SIGXFSZ; ignored, the write fails and is reported like one to a
    // full disk, and the older file stays.
    std::signal(SIGXFSZ, SIG_IGN);
}

bool App::OnInit()
{
    auto* frame = new MainFrame(nullptr, ID_MAIN_FRAME, wxS("Heliovane"), wxDefaultPosition, wxDefaultSize,
                                kMainFrameStyle, argv.GetArguments());
    SetTopWindow(frame);
    frame->Show();
    return true;
}

int App::OnExit()
{
    return 0;
}
