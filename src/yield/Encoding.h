#pragma once
#include <string>
#include <wx/string.h>

// The program's 8-bit text is Windows-1252 (its table: excel/Windows1252.h).
// These are the only doors between that and wxString.
wxString FromCp1252(const std::string& bytes);
wxString FromCp1252(const char* bytes, size_t length);

// Characters Windows-1252 cannot hold become "&#N;" references, so nothing is
// silently dropped (suitable for pages).
std::string ToCp1252(const wxString& text);
// Text from outside the program's own files (a server's reply, a message
// that holds a path, a settings file an editor wrote), line by line: a line
// that is valid UTF-8 is read as UTF-8, as such peers give it today, any
// other as the program's 8-bit text (an older tool wrote it, or a shell
// appended UTF-8 to it). Valid as the standard has it: bytes with an
// overlong form, a surrogate or a code beyond U+10FFFF are read as
// Windows-1252, whose text may look like UTF-8 in places.
wxString FromUtf8OrCp1252(const std::string& bytes);

// One character as one byte; "?" when Windows-1252 cannot hold it (the
// settings file, which has no other way).
char ToCp1252(wxUniChar c);
