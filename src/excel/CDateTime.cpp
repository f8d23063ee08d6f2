/*
 * Converts between serial day numbers and calendar dates, times and their texts, using conventions
 * learnt once from strftime output for a fixed sample date. EncodeDate builds serials from a
 * Gregorian day count. DecodeDayNumber takes them apart by cycles of 400, 100, 4 and 1 years,
 * after SplitSerial rounds the time to the second. Formatting and parsing both follow the date
 * order and separators held in DateTimeState, and Now adds the clock offset stored by SetNow.
 */
#include "excel/CDateTime.h"

#include <chrono>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "excel/CException.h"
#include "excel/CLocaleC.h"

namespace {

// Row 1 is for leap years; callers pick the row with IsLeapYear(year) ? 1 : 0.
const int kDaysInMonth[2][12] = {
    {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
    {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
};
// Days before each month's first day; February's extra day shifts row 1 from March on.
const int kDaysBeforeMonth[2][12] = {
    {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334},
    {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335},
};

// Serial of 1 January of year 1, and one past 31 December 9999.
const double kFirstSerial = -693593;
const double kEndSerial = 2958466;
const int kSecondsPerDay = 86400;
// Day numbers are counted from 1 January of year 1 from here.
const int kDayOffset = 693593;

// Largest number the text parsers keep; more digits cannot make a valid date or time.
const long kParseNumberLimit = 1000000;

[[noreturn]] void ThrowDateError(const char* message)
{
    throw CException(message, "", 0, "");
}

// Whole days and seconds of the day of a serial, the time rounded to the
// nearest second. A time that rounds up to 24:00 becomes 00:00 of the next day
// (unless that day lies past the calendar's end, where it stays at 23:59:59).
void SplitSerial(double serial, long& days, long& seconds)
{
    // trunc moves toward zero, so a negative serial has a negative fraction, which is moved into
    // 0..1 while days keeps the truncated value: -1.25 gives days -1 and 18:00.
    double whole = std::trunc(serial);
    double fraction = serial - whole;
    if (fraction < 0)
        fraction += 1;
    days = static_cast<long>(whole);
    // Adding 0.5 before truncating rounds to the nearest second: 0.999999 gives 86399.91 + 0.5,
    // truncated to 86400, which is handled below.
    seconds = static_cast<long>(fraction * kSecondsPerDay + 0.5);
    if (seconds >= kSecondsPerDay) {
        if (days + 1 < kEndSerial) {
            days += 1;
            seconds = 0;
        } else {
            seconds = kSecondsPerDay - 1;
        }
    }
}

void DecodeDayNumber(long days, int& year, int& month, int& day)
{
    // n counts days from 1 January of year 1, starting at 0; DecodeDate checks IsValid first, so n
    // is never negative.
    long n = days + kDayOffset;
    year = 1;
    // 146097 days make 400 years.
    while (n > 146096) {
        n -= 146097;
        year += 400;
    }
    long c = n / 36524;
    n %= 36524;
    // c reaches 4 only on the last day of a 400-year cycle, 31 December of a year divisible by
    // 400, which belongs to the fourth century.
    if (c == 4) {
        c = 3;
        n += 36524;
    }
    year += static_cast<int>(100 * c);
    long q = n / 1461;
    n %= 1461;
    year += static_cast<int>(4 * q);
    long y = n / 365;
    n %= 365;
    // Likewise, y == 4 is 31 December of the leap year that closes a 4-year block.
    if (y == 4) {
        y = 3;
        n += 365;
    }
    year += static_cast<int>(y);
    const int* lengths = kDaysInMonth[IsLeapYear(year) ? 1 : 0];
    month = 1;
    // Worked example: serial 1 gives n 693594, which steps the year to 1601, 1801, 1897 and 1899
    // with 364 days left; the month walk turns those into 31 December 1899.
    while (month < 12 && n >= lengths[month - 1]) {
        n -= lengths[month - 1];
        ++month;
    }
    day = static_cast<int>(n) + 1;
}

void UpperCopy(const char* text, char* out, size_t size)
{
    size_t i = 0;
    // Stops at size - 1 characters so the terminator always fits; longer input is cut.
    for (; text[i] != '\0' && i + 1 < size; ++i)
        out[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
    out[i] = '\0';
}

void CutTrailingControls(char* text)
{
    size_t n = std::strlen(text);
    // Bytes up to 32 cover the blank and the control characters.
    while (n > 0 && static_cast<unsigned char>(text[n - 1]) <= 32)
        text[--n] = '\0';
}

// Reads up to maxNumbers decimal numbers separated by the given separators.
// Returns false when a character is neither a digit nor a separator. A time
// separator met before the fourth number moves on to index 3 when
// `timeFromThree` is set, so that times always land at indexes 3 and up.
struct NumberScan {
    // Slots 0 to 2 take the date parts, and slots 3 to 6 take hour, minute, second and hundredths.
    long numbers[7] = {0, 0, 0, 0, 0, 0, 0};
    int index = 0;
    bool timeStored = false;
};

bool ScanNumbers(const char* text, const char* separators, char timeSeparator,
                 bool timeFromThree, int maxNumbers, NumberScan& scan)
{
    long value = 0;
    bool pending = false;
    for (const char* p = text;; ++p) {
        char c = *p;
        // The terminator counts as a separator, so the last number gets stored.
        bool isSeparator = c == '\0' || (c != '\0' && std::strchr(separators, c) != nullptr)
            || (timeSeparator != 0 && c == timeSeparator);
        if (isSeparator) {
            // Example: "17/06 22:48" stores 17 and 6, then the ':' after 22 jumps the index from 2
            // to 3, so 22 becomes the hour and slot 2 stays 0.
            if (timeFromThree && timeSeparator != 0 && c == timeSeparator && scan.index <= 2)
                scan.index = 3;
            // A run of separators stores nothing, since only a pending number is written.
            if (pending) {
                scan.numbers[scan.index] = value;
                if (scan.index >= 3)
                    scan.timeStored = true;
                ++scan.index;
                pending = false;
                value = 0;
                if (scan.index >= maxNumbers)
                    return true;
            }
            if (c == '\0')
                return true;
        } else if (c >= '0' && c <= '9') {
            pending = true;
            // Digits past the limit are dropped, so a number stays below 10,000,000 and fits an
            // int in ToInt.
            if (value < kParseNumberLimit)
                value = value * 10 + (c - '0');
        } else {
            return false;
        }
    }
}

int ToInt(long value)
{
    return static_cast<int>(value);
}

} // namespace

DateTimeStatics& DateTimeState()
{
    // A function-local static is initialised once, on the first call, with the thread safety C++11
    // gives such statics.
    static DateTimeStatics state = [] {
        DateTimeStatics s;
        CDateTime::InitLocale(s);
        return s;
    }();
    return state;
}

char ParseLocaleTemplate(const char* sample, DateTimeStatics& into)
{
    char text[64];
    // Copies at most 63 characters and cuts after the last digit, so a trailing AM, PM or word is
    // dropped: 10:48:59AM becomes 10:48:59.
    std::strncpy(text, sample, sizeof text - 1);
    text[sizeof text - 1] = '\0';
    size_t end = 0;
    for (size_t i = 0; text[i] != '\0'; ++i)
        if (std::isdigit(static_cast<unsigned char>(text[i])))
            end = i + 1;
    text[end] = '\0';

    char separator = 0;
    for (size_t i = 0; text[i] != '\0'; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // The first character that is neither a letter, a digit nor a blank is taken as the
        // separator.
        if (!std::isalnum(c) && c != ' ') {
            separator = text[i];
            break;
        }
    }

    // Appends after what dateOrder already holds, up to three letters; InitLocale clears it first.
    size_t orderLength = std::strlen(into.dateOrder);
    auto appendOrder = [&](char letter) {
        if (orderLength < 3) {
            into.dateOrder[orderLength++] = letter;
            into.dateOrder[orderLength] = '\0';
        }
    };
    const char* p = text;
    while (*p != '\0') {
        while (separator != 0 && *p == separator)
            ++p;
        if (*p == '\0')
            break;
        // Without a separator, the whole text is one piece.
        const char* pieceEnd = separator != 0 ? std::strchr(p, separator) : nullptr;
        if (pieceEnd == nullptr)
            pieceEnd = p + std::strlen(p);
        char piece[64];
        size_t n = static_cast<size_t>(pieceEnd - p);
        std::memcpy(piece, p, n);
        piece[n] = '\0';
        // Example: 06/17/00 gives the pieces 6, 17 and 0, so dateOrder becomes MDY. atoi of a
        // piece that is not a number gives 0, which also reads as a year.
        switch (std::atoi(piece)) {
        case 17: appendOrder('D'); break;
        case 6: appendOrder('M'); break;
        case 2000:
        case 0: appendOrder('Y'); break;
        case 22: into.is24Hour = true; break;
        case 10: into.is24Hour = false; break;
        default: break;
        }
        p = pieceEnd;
    }
    return separator;
}

bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// ---------------------------------------------------------------- locale

bool CDateTime::InitTimeFormat(const char* timeText)
{
    // The sample hour 22 prints as 22 on a 24-hour clock and as 10 on a 12-hour one, so a leading
    // 2 tells them apart.
    return timeText[0] == '2';
}

void CDateTime::InitLocale(DateTimeStatics& into)
{
    // The sample is 17 June 2000, 22:48:59 (tm_year counts from 1900, tm_mon from 0); these are
    // the numbers ParseLocaleTemplate looks for.
    struct tm sample = {};
    sample.tm_year = 100;
    sample.tm_mon = 5;
    sample.tm_mday = 17;
    sample.tm_hour = 22;
    sample.tm_min = 48;
    sample.tm_sec = 59;
    sample.tm_wday = 6;
    sample.tm_yday = 168;
    char timeText[32] = "";
    char dateText[32] = "";
    StrftimeC(timeText, sizeof timeText, "%X", &sample);
    StrftimeC(dateText, sizeof dateText, "%x", &sample);

    into.dateOrder[0] = '\0';
    into.dateSeparator = ParseLocaleTemplate(dateText, into);
    into.is24Hour = InitTimeFormat(timeText);
    // The time separator comes from a fixed sample, not from timeText; parsing that sample sets
    // is24Hour again to the same value.
    into.timeSeparator = ParseLocaleTemplate(into.is24Hour ? "22:48:59" : "10:48:59AM", into);

    char name[64];
    for (int weekday = 0; weekday < 7; ++weekday) {
        // %A reads only tm_wday, so one fixed date serves all seven weekdays, index 0 being
        // Sunday.
        struct tm day = {};
        day.tm_year = 103;
        day.tm_mon = 9;
        day.tm_mday = 21;
        day.tm_wday = weekday;
        StrftimeC(name, sizeof name, "%A", &day);
        into.weekdayNames[weekday] = CStr(name);
    }
    for (int month = 0; month < 12; ++month) {
        // %B reads tm_mon, so the first of each month gives its name.
        struct tm first = {};
        first.tm_year = 103;
        first.tm_mon = month;
        first.tm_mday = 1;
        StrftimeC(name, sizeof name, "%B", &first);
        into.monthNames[month] = CStr(name);
    }
}

// ---------------------------------------------------------------- construction

CDateTime::CDateTime(const char* text) : serial(text == nullptr ? 0 : ParseDate(text)) {}

// EncodeDate throws CException for an invalid date, but the time parts are not range-checked, so
// second 90 carries into the next minute.
CDateTime::CDateTime(int year, int month, int day, int hour, int minute, int second)
    : serial(EncodeDate(year, month, day) + EncodeTime(hour, minute, second, 0))
{
}

CDateTime CDateTime::FromTimeT(time_t value)
{
    struct tm local = {};
    // Builds from local calendar fields, so the result holds whole seconds only.
    localtime_r(&value, &local);
    return CDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                     local.tm_hour, local.tm_min, local.tm_sec);
}

int64_t CDateTime::ToInt64() const
{
    // NaN, infinities and magnitudes near the int64 limit give 0 instead of an out-of-range cast;
    // other values truncate toward zero.
    if (!std::isfinite(serial) || std::fabs(serial) > 9.0e18)
        return 0;
    return static_cast<int64_t>(serial);
}

bool CDateTime::IsValidSerial(double serial)
{
    // The serial is truncated before the test, so a fraction before the first day still counts:
    // -693593.5 is valid.
    return std::isfinite(serial) && std::trunc(serial) >= kFirstSerial && std::trunc(serial) < kEndSerial;
}

// ---------------------------------------------------------------- parts

void CDateTime::DecodeDate(int& year, int& month, int& day) const
{
    year = month = day = 0;
    if (!IsValid())
        return;
    long days, seconds;
    SplitSerial(serial, days, seconds);
    DecodeDayNumber(days, year, month, day);
}

void CDateTime::DecodeTime(int& hour, int& minute, int& second, int& millisecond) const
{
    hour = minute = second = millisecond = 0;
    if (!IsValid())
        return;
    long days, seconds;
    SplitSerial(serial, days, seconds);
    // millisecond stays 0, because SplitSerial rounds to whole seconds.
    hour = ToInt(seconds / 3600);
    minute = ToInt(seconds % 3600 / 60);
    second = ToInt(seconds % 60);
}

int CDateTime::Year() const
{
    int y, m, d;
    DecodeDate(y, m, d);
    return y;
}

int CDateTime::Month() const
{
    int y, m, d;
    DecodeDate(y, m, d);
    return m;
}

int CDateTime::Day() const
{
    int y, m, d;
    DecodeDate(y, m, d);
    return d;
}

int CDateTime::DayOfWeek() const
{
    if (!IsValid())
        return 0;
    // Serial 1, 31 December 1899, gives 0 and so returns 1 (Sunday); serial 0 gives -1, moved to
    // 6, and so returns 7 (Saturday).
    long days = static_cast<long>(std::trunc(serial)) - 1;
    long weekday = days % 7;
    if (weekday < 0)
        weekday += 7;
    return ToInt(weekday) + 1;
}

int CDateTime::DayOfYear() const
{
    if (!IsValid())
        return 0;
    return static_cast<int>(std::trunc(serial - EncodeDate(Year(), 1, 1)));
}

int CDateTime::DaysInMonth() const
{
    int y, m, d;
    DecodeDate(y, m, d);
    // m is 0 only when DecodeDate found the serial invalid.
    if (m < 1)
        return 0;
    return kDaysInMonth[IsLeapYear(y) ? 1 : 0][m - 1];
}

CStr CDateTime::WeekdayName() const
{
    int weekday = DayOfWeek();
    // DayOfWeek's 1 to 7 indexes the names from Sunday; its 0 for an invalid serial gives an empty
    // text.
    return weekday >= 1 ? DateTimeState().weekdayNames[weekday - 1] : CStr();
}

CStr CDateTime::MonthName() const
{
    int month = Month();
    return month >= 1 ? DateTimeState().monthNames[month - 1] : CStr();
}

CStr CDateTime::DateText() const
{
    return FormatDate(serial);
}

CStr CDateTime::TimeText(bool withSeconds) const
{
    return FormatTime(serial, !DateTimeState().is24Hour, withSeconds);
}

CStr CDateTime::DateTimeText(bool withSeconds) const
{
    // Twice kTextSize holds the date, a blank and the time, as DateTimeTextInto requires.
    char text[2 * kTextSize];
    DateTimeTextInto(text, withSeconds);
    return CStr(text);
}

size_t CDateTime::DateTimeTextInto(char* out, bool withSeconds) const
{
    size_t n = FormatDateInto(serial, out);
    // The blank is written even when a part is empty, so serial 0 gives a single blank.
    out[n++] = ' ';
    n += FormatTimeInto(serial, !DateTimeState().is24Hour, withSeconds, out + n);
    return n;
}

// ---------------------------------------------------------------- clock

CDateTime CDateTime::SystemNow()
{
    using namespace std::chrono;
    system_clock::time_point now = system_clock::now();
    time_t seconds = system_clock::to_time_t(now);
    // The clock's millisecond part is added as a fraction of a day; a negative remainder, for
    // clocks before 1970, is moved into 0 to 999.
    long millis = static_cast<long>(
        duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    if (millis < 0)
        millis += 1000;
    return CDateTime(FromTimeT(seconds).serial + millis / 1000.0 / kSecondsPerDay);
}

CDateTime CDateTime::Now()
{
    return CDateTime(SystemNow().serial + DateTimeState().clockOffset);
}

void CDateTime::SetNow(const CDateTime& value)
{
    // Stores the gap rather than the value, so Now keeps advancing with the system clock: after
    // SetNow(x), Now one hour later gives x plus 1/24.
    DateTimeState().clockOffset = value.serial - SystemNow().serial;
}

CDateTime CDateTime::Today()
{
    return CDateTime(std::trunc(Now().serial));
}

CDateTime CDateTime::CurrentTime()
{
    double now = Now().serial;
    // Keeps only the fraction, the time of day.
    return CDateTime(now - std::trunc(now));
}

// ---------------------------------------------------------------- calendar

double CDateTime::EncodeDate(int year, int month, int day)
{
    // 0/0/0 is the empty date and gives serial 0 without any check.
    if (year == 0 && month == 0 && day == 0)
        return 0;
    // Month is checked first, since the day check indexes the table with month - 1.
    if (month < 1 || month > 12)
        ThrowDateError("Invalid month in the date");
    int leap = IsLeapYear(year) ? 1 : 0;
    if (day < 1 || day > kDaysInMonth[leap][month - 1])
        ThrowDateError("Invalid day in the date");
    if (year < 1 || year > 9999)
        ThrowDateError("Invalid year in the date");
    long y = year - 1;
    long d = day + kDaysBeforeMonth[leap][month - 1];
    // Counts the days of the y full years before, by the Gregorian leap rules, plus the day of the
    // year, shifted so that 31 December 1899 is 1. For y 1898 and d 365: 692770 + 474 - 18 + 4 +
    // 365 - 693594 = 1.
    return static_cast<double>(y * 365 + y / 4 - y / 100 + y / 400 + d - 693594);
}

double CDateTime::EncodeTime(int hour, int minute, int second, int hundredths)
{
    // Example: (12, 0, 0, 0) gives 0.5; no part is range-checked.
    return ((((hundredths / 100.0) + second) / 60.0 + minute) / 60.0 + hour) / 24.0;
}

namespace {

// Writes value (0 or more) with at least `width` digits, zero-padded, as
// printf's "%0Ni" does; returns the end.
char* PutDigits(char* out, int value, int width)
{
    // A fast path for the common two-digit fields.
    if (width == 2 && value >= 0 && value < 100) {
        out[0] = static_cast<char>('0' + value / 10);
        out[1] = static_cast<char>('0' + value % 10);
        return out + 2;
    }
    char digits[12];
    int n = 0;
    // Digits come out lowest first and are written in reverse after the padding: 987 with width 4
    // gives 0987.
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0);
    for (int i = n; i < width; ++i)
        *out++ = '0';
    while (n > 0)
        *out++ = digits[--n];
    return out;
}

} // namespace

size_t CDateTime::FormatDateInto(double serial, char* out)
{
    out[0] = '\0';
    // Serial 0 stands for no value and gives an empty text, as does any invalid serial.
    if (serial == 0 || !IsValidSerial(serial))
        return 0;
    const DateTimeStatics& state = DateTimeState();
    int year, month, day;
    CDateTime(serial).DecodeDate(year, month, day);
    char* end = out;
    for (int i = 0; i < 3 && state.dateOrder[i] != '\0'; ++i) {
        // The separator goes only between parts. Example: order MDY, separator '/', serial 1 gives
        // 12/31/1899.
        if (end != out && state.dateSeparator != 0)
            *end++ = state.dateSeparator;
        switch (state.dateOrder[i]) {
        case 'D': end = PutDigits(end, day, 2); break;
        case 'M': end = PutDigits(end, month, 2); break;
        case 'Y': end = PutDigits(end, year, 4); break;
        default: break;
        }
    }
    *end = '\0';
    return static_cast<size_t>(end - out);
}

size_t CDateTime::FormatTimeInto(double serial, bool twelveHour, bool withSeconds, char* out)
{
    out[0] = '\0';
    if (serial == 0 || !IsValidSerial(serial))
        return 0;
    int hour, minute, second, millisecond;
    CDateTime(serial).DecodeTime(hour, minute, second, millisecond);
    const char* suffix = "";
    if (twelveHour) {
        suffix = hour < 12 ? "AM" : "PM";
        // Hour 0 stays 0, so midnight reads 00 with AM; 12 stays 12 with PM; 22 becomes 10 with
        // PM.
        if (hour > 12)
            hour %= 12;
    }
    // A locale without a time separator ends the text after the hours.
    const char separator = DateTimeState().timeSeparator;
    char* end = PutDigits(out, hour, 2);
    if (separator != 0) {
        *end++ = separator;
        end = PutDigits(end, minute, 2);
        if (withSeconds) {
            *end++ = separator;
            end = PutDigits(end, second, 2);
        }
        while (*suffix != '\0')
            *end++ = *suffix++;
    }
    *end = '\0';
    return static_cast<size_t>(end - out);
}

CStr CDateTime::FormatDate(double serial)
{
    char text[kTextSize];
    FormatDateInto(serial, text);
    return CStr(text);
}

CStr CDateTime::FormatTime(double serial, bool twelveHour, bool withSeconds)
{
    char text[kTextSize];
    FormatTimeInto(serial, twelveHour, withSeconds, text);
    return CStr(text);
}

// ---------------------------------------------------------------- parsers

double CDateTime::ParseDate(const char* text)
{
    char upper[256];
    UpperCopy(text, upper, sizeof upper);
    if (std::strcmp(upper, "TODAY") == 0)
        return Today().serial;

    const DateTimeStatics& state = DateTimeState();
    // The blank also separates, so a time may follow the date in the same text.
    const char separators[] = {state.dateSeparator, ' ', '\0'};
    NumberScan scan;
    if (!ScanNumbers(upper, separators, state.timeSeparator, true, 7, scan))
        return 0;
    // With fewer than three numbers and no time, the text is not a date, and 0 is returned.
    if (scan.index <= 2)
        return 0;

    int year = 0, month = 0, day = 0;
    for (int i = 0; i < 3 && state.dateOrder[i] != '\0'; ++i) {
        int value = ToInt(scan.numbers[i]);
        switch (state.dateOrder[i]) {
        case 'D': day = value; break;
        case 'M': month = value; break;
        case 'Y': year = value; break;
        default: break;
        }
    }
    // Two-digit years 0 to 34 go to the 2000s and 35 to 99 to the 1900s; a typed 0099 scans as 99
    // and becomes 1999.
    if (year <= 99)
        year += year > 34 ? 1900 : 2000;
    // An invalid month or day throws CException rather than returning 0.
    double result = EncodeDate(year, month, day);
    // The seventh number is passed as hundredths of a second.
    if (scan.timeStored)
        result += EncodeTime(ToInt(scan.numbers[3]), ToInt(scan.numbers[4]),
                             ToInt(scan.numbers[5]), ToInt(scan.numbers[6]));
    return result;
}

double CDateTime::ParseTime(const char* text)
{
    char upper[256];
    UpperCopy(text, upper, sizeof upper);
    CutTrailingControls(upper);
    if (upper[0] == '\0')
        return 0;
    if (std::strcmp(upper, "TIME") == 0)
        return CurrentTime().serial;

    bool afternoon = false;
    // The text is cut at the first AM, or else at the first PM, so anything after the marker is
    // dropped as well.
    if (char* am = std::strstr(upper, "AM")) {
        *am = '\0';
    } else if (char* pm = std::strstr(upper, "PM")) {
        *pm = '\0';
        afternoon = true;
    }
    CutTrailingControls(upper);

    NumberScan scan;
    // Blanks and dots also separate, giving hour, minute, second and hundredths: "10:48 PM" gives
    // 22:48.
    if (!ScanNumbers(upper, " .", DateTimeState().timeSeparator, false, 4, scan))
        return 0;
    long hour = scan.numbers[0];
    // 12 PM stays 12.
    if (afternoon && hour != 12)
        hour += 12;
    return EncodeTime(ToInt(hour), ToInt(scan.numbers[1]), ToInt(scan.numbers[2]), ToInt(scan.numbers[3]));
}

double CDateTime::Parse(const char* text)
{
    if (text == nullptr || text[0] == '\0')
        return 0;
    // The trimmed text is split at its first blank into a date word and the rest.
    CStr trimmed = CStr(text).Trim();
    int blank = trimmed.Find(" ");
    CStr datePart = trimmed;
    CStr timePart;
    if (blank >= 0) {
        datePart = trimmed.Mid(0, blank);
        timePart = trimmed.Mid(blank + 1, 20);
    }
    const DateTimeStatics& state = DateTimeState();
    const char dateSeparator[] = {state.dateSeparator, '\0'};
    const char timeSeparator[] = {state.timeSeparator, '\0'};
    // A first word without the date separator is read as a time only, for example 22:48.
    if (state.dateSeparator != 0 && datePart.Find(dateSeparator) >= 0) {
        double result = ParseDate(datePart.c_str());
        // The time is added only when the rest holds the time separator.
        if (state.timeSeparator != 0 && timePart.Find(timeSeparator) >= 0)
            result += ParseTime(timePart.c_str());
        return result;
    }
    return ParseTime(datePart.c_str());
}
