#pragma once
#include <wx/app.h>

// The application object: creates and shows the main window.
class App : public wxApp {
public:
    App();
    bool OnInit() override;
    int OnExit() override;
};

wxDECLARE_APP(App);
