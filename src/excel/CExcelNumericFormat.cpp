#include "excel/CExcelNumericFormat.h"

#include "excel/CVariant.h"

#include <string>

namespace {

bool Contains(const CStr& text, const char* pattern)
{
    return text.Find(pattern) >= 0;
}

// Removes locale tags such as [$-407] or [$-F800]: a "$" followed directly by
// "-" names a locale, not a currency symbol, and must not make a date currency.
CStr WithoutLocaleTags(const CStr& code)
{
    CStr result = code;
    int start;
    while ((start = result.Find("[$-")) >= 0) {
        CStr rest = result.Mid(start);
        int end = rest.Find("]");
        if (end < 0)
            break;
        result = result.Mid(0, start) + rest.Mid(end + 1);
    }
    return result;
}

// Blanks out quoted runs ("kWh", an unclosed quote to the end) and
// backslash-escaped characters: literal text shown beside the number, whose
// letters ("mm/h", "Summe") say nothing about dates or times.
CStr WithoutLiterals(const CStr& code)
{
    std::string result;
    const char* text = code.c_str();
    for (size_t i = 0; text[i] != 0; ++i) {
        if (text[i] == '"') {
            while (text[i + 1] != 0 && text[i + 1] != '"')
                ++i;
            if (text[i + 1] != 0)
                ++i;
            result += ' ';
        } else if (text[i] == '\\') {
            if (text[i + 1] != 0)
                ++i;
            result += ' ';
        } else {
            result += text[i];
        }
    }
    return CStr(result.c_str());
}

} // namespace

CExcelNumericFormat::CExcelNumericFormat(int id, const CStr& text)
    : type(TypeOfCode(text)), id(id), text(text)
{
}

CExcelNumericFormat::CExcelNumericFormat(int type, int id, const CStr& text)
    : type(type), id(id), text(text)
{
}

// Plain substring tests over the code once locale tags are gone: a "$"
// anywhere else makes currency, even in a date. The date and time letters
// count only outside literal text; brackets ("[h]") count.
int CExcelNumericFormat::TypeOfCode(const CStr& code)
{
    const CStr lower = WithoutLocaleTags(code).Lower();
    if (Contains(lower, "$"))
        return CVariant::Currency;
    const CStr codes = WithoutLiterals(lower);
    bool dateOrTime = Contains(codes, "mm") || Contains(codes, "dd") || Contains(codes, "yy")
        || Contains(codes, "ss") || Contains(codes, "hh");
    if (!dateOrTime)
        return Contains(lower, ".0") ? CVariant::Double : CVariant::String;
    int type = CVariant::String;
    if (Contains(codes, "d") || Contains(codes, "y"))
        type = CVariant::Date;
    if (Contains(codes, "s") || Contains(codes, "h"))
        type = CVariant::DateTime;
    return type;
}
