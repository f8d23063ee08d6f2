#pragma once
#include <string>
#include <wx/string.h>

// The network's texts: the program's own (written in UTF-8 in the sources)
// as the toolkit's strings, and names and settings as the UTF-8 bytes that
// go to a server.
inline wxString Text(const char* utf8)
{
    return wxString::FromUTF8(utf8);
}

inline std::string Utf8(const wxString& text)
{
    return std::string(text.utf8_str());
}

// CR or LF in a value sent to the server would end the command early and
// start another one. UTF-8 bytes: no byte of a longer character is below 0x80.
inline bool HasControlCharacter(const std::string& utf8)
{
    for (unsigned char c : utf8)
        if (c < 0x20 || c == 0x7F)
            return true;
    return false;
}
