#pragma once
// Formatting and parsing of numbers and dates in the C locale, whatever locale
// the process runs in: cell texts must not change with the desktop's settings.

#include <cstddef>
#include <ctime>

// printf-style formatting into buf (always NUL-terminated); returns the length written.
int FormatC(char* buf, size_t size, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 3, 4)))
#endif
    ;

// strftime in the C locale.
size_t StrftimeC(char* buf, size_t size, const char* format, const struct tm* time);

// strtod in the C locale (decimal point '.').
double StrtodC(const char* text, char** end);
