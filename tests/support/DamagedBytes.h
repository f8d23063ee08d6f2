#pragma once
#include <cstdint>
#include <string>

#include "yield/Encoding.h"

// What a PC in daily use does to a text file: the shapes of damage that the
// settings tests read, and the other forms editors save a text in.

// inserted put before the first occurrence of marker.
inline std::string WithBefore(std::string bytes, const std::string& marker, const std::string& inserted)
{
    return bytes.insert(bytes.find(marker), inserted);
}

// A NUL byte inserted before the first occurrence of marker.
inline std::string WithNulBefore(const std::string& bytes, const std::string& marker)
{
    return WithBefore(bytes, marker, std::string(1, '\0'));
}

// The last n bytes zeroed, as a power cut during a write leaves a file.
inline std::string WithZeroedTail(std::string bytes, size_t n)
{
    bytes.replace(bytes.size() - n, n, n, '\0');
    return bytes;
}

// size bytes of noise, the same for the same seed (xorshift32).
inline std::string RandomBytes(size_t size, uint32_t seed)
{
    std::string bytes(size, '\0');
    for (char& c : bytes) {
        seed ^= seed << 13, seed ^= seed >> 17, seed ^= seed << 5;
        c = static_cast<char>(seed >> 24);
    }
    return bytes;
}

// Windows-1252 text as UTF-16 with its byte-order mark (Notepad's "Unicode").
inline std::string Utf16(const std::string& cp1252, bool little = true)
{
    std::string out = little ? "\xFF\xFE" : "\xFE\xFF";
    for (const wxUniChar c : FromCp1252(cp1252)) {
        const char low = static_cast<char>(c.GetValue() & 0xFF), high = static_cast<char>(c.GetValue() >> 8);
        out += little ? std::string{low, high} : std::string{high, low};
    }
    return out;
}

// Windows-1252 text as UTF-8, as editors on Linux and current ones on Windows
// save it; with the byte-order mark that the latter may put first.
inline std::string Utf8(const std::string& cp1252, bool mark = false)
{
    const wxString text = FromCp1252(cp1252);   // the buffer below lives in it
    const wxScopedCharBuffer utf8 = text.utf8_str();
    return (mark ? "\xEF\xBB\xBF" : "") + std::string(utf8.data(), utf8.length());
}
