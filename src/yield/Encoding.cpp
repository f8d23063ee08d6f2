#include "yield/Encoding.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>

#include "excel/Windows1252.h"

namespace {

// The C library's decoder to UTF-32 checks what the toolkit's lets through
// (overlong forms, surrogates, codes beyond U+10FFFF); to its wchar_t, it
// does not. One decoder for all the lines of a text.
class StrictUtf8 {
public:
    StrictUtf8() : decoder_(iconv_open("UTF-32LE", "UTF-8")) {}
    ~StrictUtf8()
    {
        if (Opened())
            iconv_close(decoder_);
    }
    StrictUtf8(const StrictUtf8&) = delete;
    StrictUtf8& operator=(const StrictUtf8&) = delete;

    // Appends the length bytes at bytes to text when they are valid UTF-8;
    // false, with text as it was, when they are not.
    bool Append(const char* bytes, size_t length, wxString& text)
    {
        if (!Opened())
            return false;
        iconv(decoder_, nullptr, nullptr, nullptr, nullptr);
        const size_t before = text.length();
        char* in = const_cast<char*>(bytes);
        size_t inLeft = length;
        bool valid = true;
        while (valid && inLeft > 0) {
            char codes[16384];
            char* out = codes;
            size_t outLeft = sizeof codes;
            // A full buffer (E2BIG) is taken and the rest decoded next round.
            valid = iconv(decoder_, &in, &inLeft, &out, &outLeft) != static_cast<size_t>(-1) || errno == E2BIG;
            const auto code = [&](size_t i) { return static_cast<wxUint32>(static_cast<unsigned char>(codes[i])); };
            for (size_t i = 0; i + 4 <= sizeof codes - outLeft; i += 4)
                text += wxUniChar(code(i) | code(i + 1) << 8 | code(i + 2) << 16 | code(i + 3) << 24);
        }
        if (!valid)
            text.Truncate(before);
        return valid;
    }

private:
    bool Opened() const { return decoder_ != reinterpret_cast<iconv_t>(-1); }

    iconv_t decoder_;
};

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
    StrictUtf8 utf8;
    wxString text;
    text.reserve(bytes.size());
    for (size_t start = 0; start < bytes.size();) {
        // A line with its end (CR, LF), which reads the same either way.
        const size_t end = std::min(bytes.find_first_of("\r\n", start), bytes.size() - 1) + 1;
        if (!utf8.Append(bytes.data() + start, end - start, text))
            text += FromCp1252(bytes.data() + start, end - start);
        start = end;
    }
    return text;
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
