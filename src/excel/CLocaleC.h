#pragma once
// Formatting and parsing of numbers and dates in the C locale, whatever locale
// the process runs in: cell texts, pages and the settings file must not
// change with the desktop's settings. The program's one door to the C
// locale, for the workbook reader and the layers above it.

#include <cstddef>
#include <ctime>
#include <locale.h>

// Switches the calling thread to the C locale while it lives, for the
// printf and strtod family.
class CLocaleScope {
public:
    CLocaleScope();
    ~CLocaleScope();
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t previous;
};

// printf-style formatting into buf (always NUL-terminated); returns the length written.
int FormatC(char* buf, size_t size, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 3, 4)))
#endif
    ;

// The texts of printf's "%.*f" and "%.*e" in the C locale, without the
// printf family for finite values: numbers below 2^31 with up to nine
// decimals are computed exactly, the others by std::to_chars with the
// precision, which is specified to write what printf writes (exactly
// rounded to the nearest, ties to even). NaN and infinities still go
// through printf. Returns the length written; buf is always NUL-terminated.
int FormatFixedC(char* buf, size_t size, double value, int precision);
int FormatExponentC(char* buf, size_t size, double value, int precision);
// The text of "%i".
int FormatIntC(char* buf, size_t size, int value);

// strftime in the C locale.
size_t StrftimeC(char* buf, size_t size, const char* format, const struct tm* time);

// strtod in the C locale (decimal point '.').
double StrtodC(const char* text, char** end);
