#include "excel/CExcelNumericFormat.h"

#include "excel/CVariant.h"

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

} // namespace

CExcelNumericFormat::CExcelNumericFormat(int id, const CStr& text)
    : type(TypeOfCode(text)), id(id), text(text)
{
}

CExcelNumericFormat::CExcelNumericFormat(int type, int id, const CStr& text)
    : type(type), id(id), text(text)
{
}

// Plain substring tests over the code, quoted parts and brackets included,
// once locale tags are gone: a "$" anywhere else makes currency, even in a date.
int CExcelNumericFormat::TypeOfCode(const CStr& code)
{
    CStr lower = WithoutLocaleTags(code).Lower();
    if (Contains(lower, "$"))
        return CVariant::Currency;
    bool dateOrTime = Contains(lower, "mm") || Contains(lower, "dd") || Contains(lower, "yy")
        || Contains(lower, "ss") || Contains(lower, "hh");
    if (!dateOrTime)
        return Contains(lower, ".0") ? CVariant::Double : CVariant::String;
    int type = CVariant::String;
    if (Contains(lower, "d") || Contains(lower, "y"))
        type = CVariant::Date;
    if (Contains(lower, "s") || Contains(lower, "h"))
        type = CVariant::DateTime;
    return type;
}
