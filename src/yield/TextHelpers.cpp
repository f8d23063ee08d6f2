/*
 * Text and date helpers: splitting and joining item lists, decimal parsing and printing with a
 * decimal comma independent of the C locale, whole-day distances, and CellDateReader for workbook
 * date cells. Read scans the cell's fields by hand with ScanCellDate, then Convert builds the
 * local time by arithmetic from UTC offsets that OffsetAt samples once per UTC day and keeps in
 * offsets_. That cache is shared by every call on one reader. Where the scan meets a non-ASCII
 * digit or Convert refuses, Read asks wxDateTime::ParseFormat instead.
 */
#include "yield/TextHelpers.h"

#include <climits>
#include <cmath>
#include <ctime>
#include <wx/crt.h>
#include <wx/tokenzr.h>

#include "excel/CLocaleC.h"
#include "yield/YieldModel.h"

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
    // The comma becomes a point so that "1,5" reads as 1.5 under the C-locale rules of StrtodC.
    s.Replace(wxS(","), wxS("."));
    const wxScopedCharBuffer utf8 = s.utf8_str();
    char* end = nullptr;
    const double parsed = StrtodC(utf8.data(), &end);
    // end at the start means no character was read as a number; in both failing cases value keeps
    // what the caller put there.
    if (end == utf8.data() || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

double ParseDecimal(const wxString& text)
{
    double value = 0;
    // The result is ignored, so text without a number gives the 0 set above.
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
    // Searched from the end, so this is the decimal comma. For 1234567.891 with 2 decimals:
    // "1234567,89", comma at 7, a point goes in at 4 and then at 1, giving "1.234.567,89". The
    // digit test before each point stops at a minus sign: "-123456,00" becomes "-123.456,00".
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
    // The 12 hours are added to the absolute distance, so rounding is the same in both directions:
    // 36 hours gives 2 days and 35 hours gives 1; the sign is put back afterwards.
    const long long minutes = (distance + 43200000LL) / 1000 / 60;
    const long long days = minutes / 1440;
    return static_cast<int>(ms > 0 ? days : -days);
}

namespace {

// The defaults are midnight, so a date read without time needs no further fields.
struct CellDateFields {
    int year = 0;
    wxDateTime::Month month = wxDateTime::Jan;
    int day = 1, hour = 0, minute = 0;
};

enum class CellDateScan { Date, NoDate, AskParseFormat };

constexpr long long kSecondsPerDay = 86400;
// Marks a UTC day whose offset could not be taken; no real offset equals LLONG_MIN, so Convert's
// comparison always fails on it.
constexpr long long kNoOffset = LLONG_MIN;

long long FloorDiv(long long a, long long b)
{
    // Rounds toward minus infinity: FloorDiv(-1, 86400) is -1 where plain division gives 0, so a
    // second before 1970 falls on the day before.
    return a / b - (a % b < 0 ? 1 : 0);
}

// A number field as ParseFormat reads it: up to width digits, at least one;
// -1 without one, -2 at a digit that is not ASCII (left to ParseFormat,
// whose number conversion may see it otherwise).
int ScanNumber(wxString::const_iterator& p, const wxString::const_iterator& end, int width)
{
    int value = 0, digits = 0;
    for (; p != end && digits < width && wxIsdigit(*p); ++p, ++digits) {
        const wxUniChar c = *p;
        if (c < '0' || c > '9')
            return -2;
        value = value * 10 + static_cast<int>(c.GetValue() - '0');
    }
    return digits == 0 ? -1 : value;
}

// The fields of "%m/%d/%Y[ %H:%M]" with ParseFormat's widths, ranges and
// separators (a space in the format takes any white space, none included).
CellDateScan ScanCellDate(const wxString& text, bool withTime, CellDateFields& f)
{
    auto p = text.begin();
    const auto end = text.end();
    bool foreignDigit = false;
    // A non-ASCII digit fails the range check, which ends the && chain, so the flag left after the
    // chain comes from the field that found it.
    auto number = [&](int width, int low, int high, int& value) {
        value = ScanNumber(p, end, width);
        foreignDigit = value == -2;
        return value >= low && value <= high;
    };
    // A wrong character is consumed as well; the chain fails at once, so p is not used afterwards.
    auto separator = [&](wxUniChar c) { return p != end && *p++ == c; };
    int month = 0;
    bool ok = number(2, 1, 12, month) && separator('/') && number(2, 1, 31, f.day) && separator('/') &&
              number(4, 0, 9999, f.year);
    if (ok && withTime) {
        while (p != end && wxIsspace(*p))
            ++p;
        ok = number(2, 0, 23, f.hour) && separator(':') && number(2, 0, 59, f.minute);
    }
    if (foreignDigit)
        return CellDateScan::AskParseFormat;
    if (!ok)
        return CellDateScan::NoDate;
    f.month = static_cast<wxDateTime::Month>(month - 1);
    // The ranges accept 31 for every month; the month's real length rejects, for example,
    // 02/30/2023 and 02/29/2023, but accepts 02/29/2024.
    if (f.day > wxDateTime::GetNumberOfDays(f.month, f.year))
        return CellDateScan::NoDate;
    return CellDateScan::Date;
}

} // namespace

long long CellDateReader::OffsetAt(long long utcDay)
{
    const auto known = offsets_.find(utcDay);
    if (known != offsets_.end())
        return known->second;
    const time_t start = static_cast<time_t>(utcDay * kSecondsPerDay);
    struct tm local {};
    long long offset = kNoOffset;
    // Only an offset that gives the local fields by addition (no leap seconds).
    if (localtime_r(&start, &local)) {
        const long long wall = DayKey(local.tm_year + 1900, static_cast<wxDateTime::Month>(local.tm_mon),
                                      local.tm_mday) * kSecondsPerDay +
                               local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
        if (wall == start + local.tm_gmtoff)
            offset = local.tm_gmtoff;
    }
    // Failures are cached too, so each UTC day calls localtime_r at most once per reader.
    offsets_.emplace(utcDay, offset);
    return offset;
}

bool CellDateReader::Convert(int year, wxDateTime::Month month, int day, int hour, int minute,
                             wxDateTime& out)
{
    if (year < 1971 || year > 2037)
        return false;
    const long long wall = DayKey(year, month, day) * kSecondsPerDay + hour * 3600 + minute * 60;
    // A first guess: the offset at 00:00 UTC of the day numbered like the local date. For 15 June
    // 14:30 local at +7200, wall is key*86400+52200, utc is key*86400+45000 and utcDay is the same
    // key.
    const long long offset = OffsetAt(DayKey(year, month, day));
    const long long utc = wall - offset;
    const long long utcDay = FloorDiv(utc, kSecondsPerDay);
    // One offset from the day before to the day after: the wall time is
    // neither skipped nor repeated, so every way of converting it agrees.
    bool steady = offset != kNoOffset;
    // Four samples, utcDay-1 through utcDay+2; a single kNoOffset or differing offset sends the
    // cell to ParseFormat.
    for (long long d = utcDay - 1; steady && d <= utcDay + 2; ++d)
        steady = OffsetAt(d) == offset;
    if (!steady)
        return false;
    out = wxDateTime(wxLongLong(utc) * 1000);
    return true;
}

bool CellDateReader::Read(const wxString& text, bool withTime, wxDateTime& out, long long& dayKey)
{
    CellDateFields f;
    const CellDateScan scan = ScanCellDate(text, withTime, f);
    if (scan == CellDateScan::NoDate)
        return false;
    // A scanned date that Convert refuses falls through to ParseFormat as well.
    if (scan == CellDateScan::Date && Convert(f.year, f.month, f.day, f.hour, f.minute, out)) {
        dayKey = DayKey(f.year, f.month, f.day);
        return true;
    }
    wxDateTime parsed;
    wxString::const_iterator end;
    // Passing end lets ParseFormat stop after the date and ignore the rest of the text.
    if (!parsed.ParseFormat(text, withTime ? wxS("%m/%d/%Y %H:%M") : wxS("%m/%d/%Y"), wxDefaultDateTime, &end))
        return false;
    if (withTime)
        parsed.SetSecond(0);
    else
        parsed.ResetTime();
    out = parsed;
    dayKey = DayKey(out);
    return true;
}
