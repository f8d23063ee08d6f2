#pragma once
#include <wx/string.h>

// The twelve month names shown on charts, pages and in the settings dialog;
// index 0 is January.
const wxString& MonthName(int month);
