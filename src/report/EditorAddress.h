#pragma once
#include <wx/chartype.h>

// Web address of the program's editor: shown in the corner of every chart and
// linked in the footer of every page.
inline constexpr const wxChar* EditorAddress = wxS("http://www.heliovane.example");
