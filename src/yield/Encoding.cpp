#include "yield/Encoding.h"

#include <cstdint>

namespace {

// Windows-1252 bytes 0x80..0x9F; 0 marks the five undefined bytes, which we
// map to the same C1 code point as Latin-1 does.
const uint16_t kHighTable[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

wxUniChar DecodeByte(unsigned char b)
{
    if (b >= 0x80 && b <= 0x9F && kHighTable[b - 0x80] != 0)
        return wxUniChar(kHighTable[b - 0x80]);
    return wxUniChar(static_cast<unsigned>(b)); // a code point, not a locale byte
}

int EncodeChar(wxUniChar c)
{
    const uint32_t v = c.GetValue();
    if (v < 0x80 || (v >= 0xA0 && v <= 0xFF))
        return static_cast<int>(v);
    for (int i = 0; i < 32; ++i)
        if (kHighTable[i] == v)
            return 0x80 + i;
    if (v >= 0x80 && v <= 0x9F && kHighTable[v - 0x80] == 0)
        return static_cast<int>(v);
    return -1;
}

} // namespace

wxString FromCp1252(const char* bytes, size_t length)
{
    wxString out;
    out.reserve(length);
    for (size_t i = 0; i < length; ++i)
        out += DecodeByte(static_cast<unsigned char>(bytes[i]));
    return out;
}

wxString FromCp1252(const std::string& bytes)
{
    return FromCp1252(bytes.data(), bytes.size());
}

std::string ToCp1252(const wxString& text)
{
    std::string out;
    out.reserve(text.length());
    for (wxString::const_iterator it = text.begin(); it != text.end(); ++it) {
        const int b = EncodeChar(*it);
        if (b >= 0)
            out += static_cast<char>(b);
        else
            out += "&#" + std::to_string((*it).GetValue()) + ";";
    }
    return out;
}
