#pragma once

class wxToolBar;

// Adds the nine tools of the main window, in their order, and realises the
// toolbar with 32 x 32 images.
void AddMainTools(wxToolBar* toolBar);
