#include "app/App.h"

#include <wx/frame.h>

bool App::OnInit()
{
    wxFrame* frame = new wxFrame(nullptr, 1, wxS("Heliovane"));
    SetTopWindow(frame);
    frame->Show();
    return true;
}

int App::OnExit()
{
    return 0;
}
