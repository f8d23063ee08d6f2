#include "app/App.h"

#include "app/CommandIds.h"
#include "app/MainFrame.h"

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
