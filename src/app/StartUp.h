#pragma once
#include <wx/arrstr.h>
#include <wx/string.h>

// What the main window derives from its start-up inputs, kept apart from the
// window so it can be checked directly.

// "Heliovane - " and the settings file's name without folder and extension.
// Backslashes count as separators too, as older settings paths hold them.
wxString WindowTitle(const wxString& settingsPath);

// True when the first argument after the program's name contains "-t";
// later arguments are never looked at. args[0] is the program.
bool StartsHidden(const wxArrayString& args);

// The folder of the running program, without a trailing separator.
wxString ProgramDirectory();
