#pragma once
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
// The same, but false (value untouched) when the text begins with a number
// that is not finite, so the caller can pass such a value over.
bool ParseDecimal(const wxString& text, double& value);

// x with the given decimals, a decimal comma and dot thousands groups
// (a number without decimals gets no groups).
wxString FormatNumber(double x, int decimals);

// "%g" (or any printf format of one double) independent of the C locale.
wxString FormatDouble(const char* format, double x);

// Signed whole days from b to a, rounded at 12 hours away from zero.
int DaysBetween(const wxDateTime& a, const wxDateTime& b);
