#include "excel/CLocaleC.h"

#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

namespace {

locale_t CLocale()
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

// Switches the calling thread to the C locale for its lifetime.
class ThreadLocaleC {
public:
    ThreadLocaleC() : previous_(uselocale(CLocale())) {}
    ~ThreadLocaleC() { uselocale(previous_); }
    ThreadLocaleC(const ThreadLocaleC&) = delete;
    ThreadLocaleC& operator=(const ThreadLocaleC&) = delete;

private:
    locale_t previous_;
};

} // namespace

int FormatC(char* buf, size_t size, const char* format, ...)
{
    if (size == 0)
        return 0;
    ThreadLocaleC scope;
    va_list args;
    va_start(args, format);
    int n = vsnprintf(buf, size, format, args);
    va_end(args);
    if (n < 0) {
        buf[0] = '\0';
        return 0;
    }
    return n < static_cast<int>(size) ? n : static_cast<int>(size) - 1;
}

size_t StrftimeC(char* buf, size_t size, const char* format, const struct tm* time)
{
    return strftime_l(buf, size, format, time, CLocale());
}

double StrtodC(const char* text, char** end)
{
    return strtod_l(text, end, CLocale());
}
