#include "yield/Encoding.h"

#include "excel/Windows1252.h"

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
    const wxString utf8 = wxString::FromUTF8(bytes.data(), bytes.size());
    return utf8.empty() && !bytes.empty() ? FromCp1252(bytes) : utf8;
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
