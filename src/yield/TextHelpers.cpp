#include "yield/TextHelpers.h"

#include <cmath>
#include <wx/crt.h>
#include <wx/tokenzr.h>

#include "excel/CLocaleC.h"

wxArrayString SplitString(const wxString& text, const wxString& delimiters)
{
    wxArrayString items;
    wxStringTokenizer tokenizer(text, delimiters, wxTOKEN_DEFAULT);
    while (tokenizer.HasMoreTokens())
        items.Add(tokenizer.GetNextToken());
    return items;
}

wxString JoinLines(const wxArrayString& items)
{
    return JoinItems(items, '\n');
}

wxString JoinItems(const wxArrayString& items, wxUniChar terminator)
{
    wxString out;
    for (const wxString& item : items)
        out << item << terminator;
    return out;
}

bool ParseDecimal(const wxString& text, double& value)
{
    wxString s(text);
    s.Replace(wxS(","), wxS("."));
    const wxScopedCharBuffer utf8 = s.utf8_str();
    const double parsed = StrtodC(utf8.data(), nullptr);
    if (!std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

double ParseDecimal(const wxString& text)
{
    double value = 0;
    ParseDecimal(text, value);
    return value;
}

wxString FormatDouble(const char* format, double x)
{
    char buf[512];
    FormatC(buf, sizeof buf, format, x);
    return wxString::FromAscii(buf);
}

wxString FormatNumber(double x, int decimals)
{
    if (decimals < 0)
        decimals = 0;
    const std::string format = "%." + std::to_string(decimals) + "f";
    wxString s = FormatDouble(format.c_str(), x);
    s.Replace(wxS("."), wxS(","));
    const int comma = s.Find(',', true);
    if (comma == wxNOT_FOUND)
        return s;
    for (int n = comma - 3; n >= 1 && wxIsdigit(static_cast<wxChar>(s[n - 1])); n -= 3)
        s.insert(static_cast<size_t>(n), wxS("."));
    return s;
}

int DaysBetween(const wxDateTime& a, const wxDateTime& b)
{
    const long long ms = (a - b).GetMilliseconds().GetValue();
    const long long distance = ms >= 0 ? ms : -ms;
    const long long minutes = (distance + 43200000LL) / 1000 / 60;
    const long long days = minutes / 1440;
    return static_cast<int>(ms > 0 ? days : -days);
}
