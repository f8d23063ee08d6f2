#pragma once
#include <wx/string.h>

class wxMenuBar;

// The main window's five menus with their entries, help texts and
// accelerators.
wxMenuBar* CreateMainMenuBar();

// A menu label as the toolkit wants it: blanks after the accelerator name
// ("\tF3 ") keep it from being recognised, so they go; blanks in the visible
// part stay.
wxString MenuLabelWithAccelerator(const wxString& label);
