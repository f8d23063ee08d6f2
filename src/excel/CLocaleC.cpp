#include "excel/CLocaleC.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstring>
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

} // namespace

CLocaleScope::CLocaleScope() : previous(uselocale(CLocale())) {}

CLocaleScope::~CLocaleScope()
{
    uselocale(previous);
}

int FormatC(char* buf, size_t size, const char* format, ...)
{
    if (size == 0)
        return 0;
    CLocaleScope scope;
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

namespace {

// The text of a to_chars call, NUL-terminated; -1 when it did not fit.
int Terminated(char* buf, std::to_chars_result result)
{
    if (result.ec != std::errc())
        return -1;
    *result.ptr = '\0';
    return static_cast<int>(result.ptr - buf);
}

// printf's "%.*f" of a number below 2^31 with at most 9 decimals, computed
// exactly: the number is m * 2^e with a whole m below 2^53, so its value
// times 10^precision is the 128-bit integer m * 10^precision shifted right
// by -e, rounded on the bits shifted out to the nearest, ties to even, as
// printf rounds. -1 when the number is outside that range.
int FixedDecimals(char* buf, size_t size, double value, int precision)
{
    static const uint64_t kPowers[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000,
                                       100000000, 1000000000};
    if (precision < 0 || precision > 9 || !(std::fabs(value) < 2147483648.0) || size < 48)
        return -1;
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    const int exponent = static_cast<int>((bits >> 52) & 0x7FF);
    uint64_t mantissa = bits & ((uint64_t(1) << 52) - 1);
    int shift = 1075 - exponent; // value = mantissa * 2^-shift
    if (exponent != 0)
        mantissa |= uint64_t(1) << 52;
    else
        shift = 1074;
    const unsigned __int128 scaled = static_cast<unsigned __int128>(mantissa) * kPowers[precision];
    // Below 2^31 the shift is at least 22; past 127 nothing is left of the
    // value but less than half a unit, which rounds to 0.
    uint64_t whole = 0;
    if (shift < 128) {
        const unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
        const unsigned __int128 rest = scaled & ((half << 1) - 1);
        whole = static_cast<uint64_t>(scaled >> shift);
        if (rest > half || (rest == half && (whole & 1) != 0))
            ++whole;
    }
    char* end = buf;
    if (bits >> 63)
        *end++ = '-';
    end = std::to_chars(end, buf + size, whole / kPowers[precision]).ptr;
    if (precision > 0) {
        *end++ = '.';
        uint64_t fraction = whole % kPowers[precision];
        for (int i = precision - 1; i >= 0; --i) {
            end[i] = static_cast<char>('0' + fraction % 10);
            fraction /= 10;
        }
        end += precision;
    }
    *end = '\0';
    return static_cast<int>(end - buf);
}

} // namespace

int FormatFixedC(char* buf, size_t size, double value, int precision)
{
    const int exact = FixedDecimals(buf, size, value, precision);
    if (exact >= 0)
        return exact;
    if (size > 1 && std::isfinite(value)) {
        const int n = Terminated(buf, std::to_chars(buf, buf + size - 1, value, std::chars_format::fixed, precision));
        if (n >= 0)
            return n;
    }
    return FormatC(buf, size, "%.*f", precision, value);
}

int FormatExponentC(char* buf, size_t size, double value, int precision)
{
    if (size > 1 && std::isfinite(value)) {
        const int n = Terminated(buf, std::to_chars(buf, buf + size - 1, value, std::chars_format::scientific, precision));
        if (n >= 0)
            return n;
    }
    return FormatC(buf, size, "%.*e", precision, value);
}

int FormatIntC(char* buf, size_t size, int value)
{
    if (size > 1) {
        const int n = Terminated(buf, std::to_chars(buf, buf + size - 1, value));
        if (n >= 0)
            return n;
    }
    return FormatC(buf, size, "%i", value);
}

size_t StrftimeC(char* buf, size_t size, const char* format, const struct tm* time)
{
    return strftime_l(buf, size, format, time, CLocale());
}

double StrtodC(const char* text, char** end)
{
    return strtod_l(text, end, CLocale());
}
