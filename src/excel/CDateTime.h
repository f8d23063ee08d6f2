#pragma once
// Date and time value of the workbook library: a serial day count as Excel keeps
// it (days since 30 December 1899, the fraction is the time of day), with the
// calendar arithmetic and the text forms of the local date order.

#include <cstddef>
#include <cstdint>
#include <ctime>

#include "excel/CStr.h"

// The locale's date and time conventions, learnt once from the C runtime.
struct DateTimeStatics {
    char dateOrder[4] = {0, 0, 0, 0}; // D, M and Y in the order of the local date text
    char dateSeparator = 0;
    char timeSeparator = 0;
    bool is24Hour = false;
    CStr weekdayNames[7];            // Sunday first
    CStr monthNames[12];             // January first
    double clockOffset = 0;          // days added to the system clock by CDateTime::Now
};

// The conventions in force. Built on first use from the C locale, so the result
// does not depend on the desktop's locale nor on the order of static initialisation.
DateTimeStatics& DateTimeState();

// Reads a sample date or time text: appends D, M or Y to `into.dateOrder` for the
// parts 17, 6 and 2000 (or 00), sets the clock flag for 22 or 10, and returns the
// separator between the parts (0 when there is none).
char ParseLocaleTemplate(const char* sample, DateTimeStatics& into);

bool IsLeapYear(int year);

class CDateTime {
public:
    CDateTime() : serial(0) {}
    CDateTime(double value) : serial(value) {}
    CDateTime(int days) : serial(days) {}
    CDateTime(const char* text);
    CDateTime(int year, int month, int day, int hour, int minute, int second);

    static CDateTime FromTimeT(time_t value);
    // A serial of a workbook in the 1904 date system (DATEMODE 1), whose day 0
    // is 1 January 1904, as a value of this class.
    static CDateTime From1904(double serial) { return CDateTime(serial + k1904Offset); }
    static constexpr int k1904Offset = 1462;

    operator double() const { return serial; }
    int64_t ToInt64() const;

    CDateTime operator+(int days) const { return CDateTime(serial + days); }
    CDateTime operator-(int days) const { return CDateTime(serial - days); }
    CDateTime operator+(const CDateTime& other) const { return CDateTime(serial + other.serial); }
    CDateTime operator-(const CDateTime& other) const { return CDateTime(serial - other.serial); }
    CDateTime& operator+=(int days) { serial += days; return *this; }
    CDateTime& operator-=(int days) { serial -= days; return *this; }
    CDateTime& operator+=(const CDateTime& other) { serial += other.serial; return *this; }
    CDateTime& operator-=(const CDateTime& other) { serial -= other.serial; return *this; }
    CDateTime& operator++() { serial += 1; return *this; }
    CDateTime& operator--() { serial -= 1; return *this; }
    CDateTime& operator++(int) { serial += 1; return *this; }
    CDateTime& operator--(int) { serial -= 1; return *this; }

    bool operator<(const CDateTime& o) const { return serial < o.serial; }
    bool operator<=(const CDateTime& o) const { return serial <= o.serial; }
    bool operator>(const CDateTime& o) const { return serial > o.serial; }
    bool operator>=(const CDateTime& o) const { return serial >= o.serial; }
    bool operator==(const CDateTime& o) const { return serial == o.serial; }
    bool operator!=(const CDateTime& o) const { return serial != o.serial; }

    // True when the serial lies in the years 1 to 9999 (and is a number).
    bool IsValid() const { return IsValidSerial(serial); }
    static bool IsValidSerial(double serial);

    // Parts of the value; a serial outside IsValid gives zeros.
    void DecodeDate(int& year, int& month, int& day) const;
    void DecodeTime(int& hour, int& minute, int& second, int& millisecond) const;
    int Year() const;
    int Month() const;
    int Day() const;
    int DayOfWeek() const; // 1 Sunday ... 7 Saturday
    int DayOfYear() const; // 0 on 1 January
    int DaysInMonth() const;
    CStr WeekdayName() const;
    CStr MonthName() const;

    CStr DateText() const;
    CStr TimeText(bool withSeconds) const;
    // Date, a blank and time; a time that rounds up to 24:00 reads as 00:00 of the next day.
    CStr DateTimeText(bool withSeconds) const;

    static CDateTime SystemNow();
    static CDateTime Now();
    static void SetNow(const CDateTime& value);
    static CDateTime Today();
    static CDateTime CurrentTime();

    static double EncodeDate(int year, int month, int day);
    static double EncodeTime(int hour, int minute, int second, int hundredths);
    static CStr FormatDate(double serial);
    static CStr FormatTime(double serial, bool twelveHour, bool withSeconds);
    // The same texts written into `out` (kTextSize bytes; twice that for a
    // date and time), without the library string; each returns the length.
    static const size_t kTextSize = 32;
    static size_t FormatDateInto(double serial, char* out);
    static size_t FormatTimeInto(double serial, bool twelveHour, bool withSeconds, char* out);
    size_t DateTimeTextInto(char* out, bool withSeconds) const;
    static double ParseDate(const char* text);
    static double ParseTime(const char* text);
    static double Parse(const char* text);

    // Learns the conventions of the C locale into `into`.
    static void InitLocale(DateTimeStatics& into);
    static bool InitTimeFormat(const char* timeText);

private:
    double serial;
};
