#pragma once
#include <string>
#include <wx/string.h>

// The program's 8-bit text is Windows-1252. These are the only two doors
// between that and wxString.
wxString FromCp1252(const std::string& bytes);
wxString FromCp1252(const char* bytes, size_t length);

// Characters Windows-1252 cannot hold become "&#N;" references, so nothing is
// silently dropped (suitable for pages).
std::string ToCp1252(const wxString& text);
