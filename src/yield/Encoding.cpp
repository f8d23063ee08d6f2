#include "yield/Encoding.h"

#include <cerrno>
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
    wxString decoded;
    decoded.reserve(bytes.size());
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    bool valid = true;
    while (valid && inLeft > 0) {
        char codes[16384];
        char* out = codes;
        size_t outLeft = sizeof codes;
        // A full buffer (E2BIG) is taken and the rest decoded next round.
        valid = iconv(decoder, &in, &inLeft, &out, &outLeft) != static_cast<size_t>(-1) || errno == E2BIG;
        const auto code = [&](size_t i) { return static_cast<wxUint32>(static_cast<unsigned char>(codes[i])); };
        for (size_t i = 0; i + 4 <= sizeof codes - outLeft; i += 4)
            decoded += wxUniChar(code(i) | code(i + 1) << 8 | code(i + 2) << 16 | code(i + 3) << 24);
    }
    iconv_close(decoder);
    if (valid)
        text = decoded;
    return valid;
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
