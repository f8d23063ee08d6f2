#include "yield/Encoding.h"

#include <iconv.h>

#include "excel/Windows1252.h"

namespace {

// The C library's decoder to UTF-32 checks what the toolkit's lets through
// (overlong forms, surrogates, codes beyond U+10FFFF); to its wchar_t, it
// does not.
bool FromStrictUtf8(const std::string& bytes, wxString& text)
{
    const iconv_t decoder = iconv_open("UTF-32LE", "UTF-8");
    if (decoder == reinterpret_cast<iconv_t>(-1))
        return false;
    // One byte gives at most one character.
    std::string codes(bytes.size() * 4, '\0');
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    char* out = &codes[0];
    size_t outLeft = codes.size();
    const bool valid = iconv(decoder, &in, &inLeft, &out, &outLeft) != static_cast<size_t>(-1) && inLeft == 0;
    iconv_close(decoder);
    if (!valid)
        return false;
    const auto byte = [&](size_t i) { return static_cast<wxUint32>(static_cast<unsigned char>(codes[i])); };
    text.clear();
    text.reserve(bytes.size());
    for (size_t i = 0; i + 4 <= codes.size() - outLeft; i += 4)
        text += wxUniChar(byte(i) | byte(i + 1) << 8 | byte(i + 2) << 16 | byte(i + 3) << 24);
    return true;
}

} // namespace

wxString FromCp1252(const char* bytes, size_t length)
{
    wxString out;
    out.reserve(length);
    for (size_t i = 0; i < length; ++i)
        out += wxUniChar(Cp1252CodePoint(static_cast<unsigned char>(bytes[i])));
    return out;
}

wxString FromCp1252(const std::string& bytes)
{
    return FromCp1252(bytes.data(), bytes.size());
}

wxString FromUtf8OrCp1252(const std::string& bytes)
{
    wxString utf8;
    return FromStrictUtf8(bytes, utf8) ? utf8 : FromCp1252(bytes);
}

std::string ToCp1252(const wxString& text)
{
    std::string out;
    out.reserve(text.length());
    for (wxString::const_iterator it = text.begin(); it != text.end(); ++it) {
        const int b = Cp1252Byte((*it).GetValue());
        if (b >= 0)
            out += static_cast<char>(b);
        else
            out += "&#" + std::to_string((*it).GetValue()) + ";";
    }
    return out;
}

char ToCp1252(wxUniChar c)
{
    const int byte = Cp1252Byte(c.GetValue());
    return byte >= 0 ? static_cast<char>(byte) : kUnmappable;
}
