/*
 * Checks the text helpers against tables of cases: splitting and joining lines, reading decimal
 * numbers written with a comma or a point, formatting numbers with point-grouped thousands and a
 * decimal comma, printf-style formatting, and counting days between two date-times. Each table
 * test loops over its cases and tags any failure with the input text, so one failing case can be
 * told from the others. The day-count tests pin down the rounding at twelve hours and check that a
 * summer-time change does not move a count by a day.
 */
#include <gtest/gtest.h>

#include "TestEnvironment.h"
#include "yield/TextHelpers.h"

namespace {

// Builds an expected wxArrayString from UTF-8 literals so that cases can be written as brace
// lists; an empty list gives an empty array.
wxArrayString Items(std::initializer_list<const char*> list)
{
    wxArrayString a;
    for (const char* s : list)
        a.Add(wxString::FromUTF8(s));
    return a;
}

struct SplitCase {
    const char* text;
    const char* delimiters;
    std::initializer_list<const char*> items;
};

TEST(SplitString, FollowsTheTokenizerDefaultMode)
{
    // With ";" as delimiter, empty tokens between delimiters and before the first one are kept,
    // but a single trailing delimiter adds none, so ";" gives one empty item and "" gives none.
    // With the whitespace delimiter "\n", empty tokens vanish entirely, so "\n\n" gives nothing.
    // "\r" is no delimiter, so it stays on "x\r".
    const SplitCase cases[] = {
        {"a;;b", ";", {"a", "", "b"}},
        {"a;b;", ";", {"a", "b"}},
        {";a", ";", {"", "a"}},
        {";", ";", {""}},
        {"", ";", {}},
        {"x\n\ny\n", "\n", {"x", "y"}},
        {"\n\n", "\n", {}},
        {"x\r\ny", "\n", {"x\r", "y"}},
    };
    for (const SplitCase& c : cases)
        EXPECT_EQ(SplitString(U8(c.text), U8(c.delimiters)), Items(c.items))
            << "text: " << c.text;
}

TEST(JoinLines, EndsEveryItemWithNewline)
{
    // Every item, the last one included, gets its own "\n", and an empty array joins to an empty
    // string.
    EXPECT_EQ(JoinLines(Items({"x", "y"})), wxS("x\ny\n"));
    EXPECT_TRUE(JoinLines(Items({})).empty());
    // Splitting the joined text by "\n" gives back the items, because the trailing newline yields
    // no empty token.
    EXPECT_EQ(SplitString(JoinLines(Items({"a", "b"})), U8("\n")), Items({"a", "b"}));
}

TEST(ParseDecimal, ReadsCommaOrPointAndTheLongestNumber)
{
    // Leading spaces are skipped, text after the number is ignored, and an exponent is read.
    // "1.234,5" gives 1.234 because the point is taken as the decimal separator and reading stops
    // at the comma, so thousands grouping is not understood. Text with no number gives 0.
    const struct {
        const char* text;
        double value;
    } cases[] = {{"12,5", 12.5}, {"", 0}, {"3 kW", 3}, {"1.234,5", 1.234}, {"-0,25", -0.25},
                 {"  7", 7},    {"abc", 0}, {"1e3", 1000}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(ParseDecimal(U8(c.text)), c.value) << c.text;
}

// Every spelling strtod takes for a value that is not finite, and overflows:
// no usable number, never nan or inf on a page.
TEST(ParseDecimal, NonFiniteNumbersAreNoNumbers)
{
    for (const char* text : {"inf", "INF", "-inf", "+Infinity", " infinity kWh", "nan", "NaN",
                             "-nan", "nan(0x7ff)", "NAN()", "1e999", "-1,5e400"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ParseDecimal(U8(text)), 0.0);
        // Preset to 42 so that the test can tell whether the two-argument form writes to its
        // output on failure.
        double value = 42;
        EXPECT_FALSE(ParseDecimal(U8(text), value));
        EXPECT_EQ(value, 42.0) << "left untouched";
    }
    double value = 0;
    EXPECT_TRUE(ParseDecimal(U8("1e-400"), value)) << "an underflow is a small number";
    // A text in which no number begins is none either: no 0 from it.
    for (const char* text : {"ERROR", "", " ", "abc", "-", ",", "kW 3"}) {
        value = 42;
        EXPECT_FALSE(ParseDecimal(U8(text), value)) << text;
        EXPECT_EQ(value, 42.0) << text;
    }
    // A number followed by a unit or by a word starting with "inf" still succeeds, with only the
    // number kept.
    EXPECT_TRUE(ParseDecimal(U8(" 3 kW"), value));
    EXPECT_EQ(value, 3.0);
    EXPECT_TRUE(ParseDecimal(U8("12,5 infos"), value));
    EXPECT_EQ(value, 12.5);
}

TEST(FormatNumber, GroupsDigitsBeforeTheComma)
{
    const struct {
        double x;
        int decimals;
        const char* text;
    } cases[] = {
        {1234567.891, 2, "1.234.567,89"}, {999.5, 1, "999,5"},       {1234.4, 0, "1234"},
        {0, 2, "0,00"},                   {-123.45, 2, "-123,45"},   {-1234.5, 1, "-1.234,5"},
        {-123456.7, 1, "-123.456,7"},     {1000, 1, "1.000,0"},      {2.675, 2, "2,67"},
        {123, 1, "123,0"},                {1234567, 3, "1.234.567,000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatNumber(c.x, c.decimals), U8(c.text)) << c.x << " / " << c.decimals;
}

TEST(FormatDouble, IgnoresTheDesktopLocale)
{
    // The decimal point holds whatever the desktop locale, and %g switches to an exponent once
    // there are more than six significant digits.
    EXPECT_EQ(FormatDouble("%g", 2.5), U8("2.5"));
    EXPECT_EQ(FormatDouble("%g", 1234567.0), U8("1.23457e+06"));
}

TEST(DaysBetween, RoundsAtTwelveHoursAwayFromZero)
{
    // Every case is measured from midnight of 10 March, so the offset alone decides the rounding.
    const wxDateTime b(10, wxDateTime::Mar, 2009, 0, 0);
    const struct {
        wxTimeSpan offset;
        int days;
    } cases[] = {
        {wxTimeSpan(0), 0},
        {wxTimeSpan(11, 59), 0},
        {wxTimeSpan(12, 0), 1},
        {-wxTimeSpan(12, 0), -1},
        {-wxTimeSpan(11, 59), 0},
        {wxTimeSpan::Days(3), 3},
        {-wxTimeSpan::Days(400), -400},
    };
    // DaysBetween(a, b) is a minus b in days, rounded at half a day away from zero: +12:00 gives 1
    // and -12:00 gives -1, while ±11:59 gives 0.
    for (const auto& c : cases)
        EXPECT_EQ(DaysBetween(b + c.offset, b), c.days) << c.offset.Format().utf8_str().data();
}

TEST(DaysBetween, SummerTimeDoesNotShiftTheDay)
{
    // TZ is pinned to Europe/Amsterdam by the test runner.
    const wxDateTime winter(1, wxDateTime::Jan, 2009);
    const wxDateTime summer(1, wxDateTime::Jul, 2009);
    // The span from 1 January to 1 July is 181 days less the hour lost to summer time, and
    // rounding at twelve hours brings it back to 181.
    EXPECT_EQ(DaysBetween(summer, winter), 181);
    EXPECT_EQ(DaysBetween(winter, summer), -181);
}

} // namespace
