#pragma once
#include <unordered_map>
#include <wx/arrstr.h>
#include <wx/datetime.h>
#include <wx/string.h>

// How the program shows and stores a date (settings file, pages, diary,
// log), and a date with its time of day.
constexpr wxStringCharType kDateFormat[] = wxS("%d.%m.%Y");
constexpr wxStringCharType kDateTimeFormat[] = wxS("%d.%m.%Y %H:%M");

// Items of text cut at any of the delimiters, as wxStringTokenizer's default
// mode does: all-white-space delimiters drop empty items, others keep them.
wxArrayString SplitString(const wxString& text, const wxString& delimiters);

// Every item followed by "\n".
wxString JoinLines(const wxArrayString& items);
// Every item followed by `terminator`.
wxString JoinItems(const wxArrayString& items, wxUniChar terminator);

// Text with a decimal comma (or point) to a number; "C"-locale strtod rules,
// the longest leading number counts, no number gives 0. A leading nan, inf
// or overflow counts as no number.
double ParseDecimal(const wxString& text);
// The same, but false (value untouched) when the text does not begin with a
// number (an error text such as "ERROR", an empty cell) or begins with one
// that is not finite, so the caller can pass such a value over.
bool ParseDecimal(const wxString& text, double& value);

// x with the given decimals, a decimal comma and dot thousands groups
// (a number without decimals gets no groups).
wxString FormatNumber(double x, int decimals);

// "%g" (or any printf format of one double) independent of the C locale.
wxString FormatDouble(const char* format, double x);

// Signed whole days from b to a, rounded at 12 hours away from zero.
int DaysBetween(const wxDateTime& a, const wxDateTime& b);

// A workbook cell's date, "%m/%d/%Y" (at midnight) or with withTime
// "%m/%d/%Y %H:%M" (seconds 0), read from the start of the text as
// wxDateTime::ParseFormat reads it, the rest of the text ignored, then put on
// the whole day or minute as ResetTime or SetSecond(0) does. Also gives the
// date's DayKey.
//
// ParseFormat costs several local-time conversions per cell (today's date as
// its default, then mktime, which stats /etc/localtime when TZ is unset). A
// reader builds each date by arithmetic from the UTC offset, sampled once per
// day of time it meets. Where the answer could depend on how mktime is
// called (a local time within a day of an offset change: skipped or
// repeated, where glibc's choice follows its previous call), for years
// outside 1971..2037 (the toolkit's own arithmetic) and for a digit that is
// not ASCII, it asks ParseFormat itself. The sampling assumes that a time
// zone never changes its offset and back within one day.
class CellDateReader {
public:
    bool Read(const wxString& text, bool withTime, wxDateTime& out, long long& dayKey);
    // The local time of a date and time of day already read from a text (the
    // data logger's lines), by the same arithmetic; false where Read would
    // ask ParseFormat, which the caller then does.
    bool Convert(int year, wxDateTime::Month month, int day, int hour, int minute, wxDateTime& out);

private:
    long long OffsetAt(long long utcDay);
    std::unordered_map<long long, long long> offsets_;   // by UTC day: the offset at its start
};
