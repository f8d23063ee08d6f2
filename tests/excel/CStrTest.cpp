/*
 * Tests CStr, a byte string class, across its construction and assignment forms, its comparison,
 * editing and parsing methods, and its conversions to numbers. Counts that are negative, zero or
 * past the end are clamped or ignored rather than failing. Numbers are written and read with a
 * decimal point even under a decimal-comma locale. Case changes, trimming and word detection treat
 * only ASCII letters and spaces specially, and comparisons order bytes as unsigned. Several tests
 * feed a string pieces of its own text, to check that assignment and appending still work when
 * source and target overlap.
 */
#include <gtest/gtest.h>

#include "excel/CByteBuffer.h"
#include "excel/CStr.h"

#include "ScratchLocales.h"

#include <algorithm>
#include <clocale>

#include <string>

namespace {

// Converting to std::string makes failures print the text and compare by content.
std::string S(const CStr& s) { return s.c_str(); }

TEST(CStr, ConstructsFromEveryForm)
{
    const char* nothing = nullptr;
    EXPECT_EQ(S(CStr()), "");
    EXPECT_TRUE(CStr(nothing).IsEmpty());
    EXPECT_EQ(CStr(nothing).Length(), 0);
    // A count past the terminator stops there, -1 means the whole text, and 0 gives an empty
    // string.
    EXPECT_EQ(S(CStr("abc", 5)), "abc");
    EXPECT_EQ(S(CStr("abcdef", 2)), "ab");
    EXPECT_EQ(S(CStr("abcdef", -1)), "abcdef");
    EXPECT_EQ(S(CStr("abcdef", 0)), "");
    const char unterminated[3] = {'x', 'y', 'z'};  // read no further than the count
    EXPECT_EQ(S(CStr(unterminated, 3)), "xyz");
    EXPECT_EQ(S(CStr('x', 3)), "xxx");
    EXPECT_EQ(S(CStr('x', 0)), "");
    // A negative repeat count gives an empty string, not an error.
    EXPECT_EQ(S(CStr('x', -2)), "");
    EXPECT_EQ(S(CStr(-5)), "-5");
    // Unsigned values above INT_MAX print as unsigned, not as wrapped negatives.
    EXPECT_EQ(S(CStr(4294967295u)), "4294967295");
    EXPECT_EQ(S(CStr(2147483648u)), "2147483648");

    const char bytes[] = {'a', 'b', '\0', 'c', 'd'};
    // The buffer's zero byte ends the text even though the buffer holds five bytes.
    EXPECT_EQ(S(CStr(CByteBuffer(bytes, 5))), "ab");
    EXPECT_EQ(S(CStr(CByteBuffer("xyz", 2))), "xy");  // stops at the length, no terminator needed
}

TEST(CStr, AssignsEveryForm)
{
    CStr s("old");
    // Floating values are written with six decimals, in the same form as printf's %f.
    EXPECT_EQ(S(s = 1.5f), "1.500000");
    EXPECT_EQ(S(s = -0.25), "-0.250000");
    EXPECT_EQ(S(s = 42), "42");
    EXPECT_EQ(S(s = 3000000000u), "3000000000");
    EXPECT_EQ(S(s = -1234567890123L), "-1234567890123");
    EXPECT_EQ(S(s = 'q'), "q");
    // Assigning the zero character gives an empty string, not a one-byte one.
    EXPECT_EQ(S(s = '\0'), "");
    s = "text";
    const char* nothing = nullptr;
    EXPECT_EQ(S(s = nothing), "");
    s = "self";
    // Self-assignment, assigning its own c_str() and assigning a tail of its own text must each
    // read the source before replacing it.
    s = s;
    EXPECT_EQ(S(s), "self");
    s = s.c_str();
    EXPECT_EQ(S(s), "self");
    s = s.c_str() + 2;  // a tail of its own text
    EXPECT_EQ(S(s), "lf");
    EXPECT_EQ(S(s.Assign("again")), "again");
}

TEST(CStr, KeepsThePointUnderACommaLocale)
{
    const std::vector<std::string>& locales = ScratchLocales();
    if (std::find(locales.begin(), locales.end(), "de_DE.UTF-8") == locales.end())
        GTEST_SKIP() << "no German locale could be built";
    std::string saved = std::setlocale(LC_ALL, nullptr);
    // The results are captured under the comma locale and the old locale is restored before any
    // EXPECT runs. An ASSERT failure here means setlocale changed nothing.
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
    CStr s;
    s = 2.5;
    double back = CStr("2.75").ToReal(0);
    CStr umlaut = CStr("\xC4rger").Lower();  // 8-bit letters stay whatever the locale
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(S(s), "2.500000");
    EXPECT_EQ(back, 2.75);
    EXPECT_EQ(S(umlaut), "\xC4rger");
}

TEST(CStr, FindsAndCompares)
{
    // An empty pattern is found at 0, even in an empty string.
    EXPECT_EQ(CStr("abc").Find(""), 0);
    EXPECT_EQ(CStr("").Find(""), 0);
    EXPECT_EQ(CStr("abc").Find("x"), -1);
    EXPECT_EQ(CStr("abcabc").Find("ca"), 2);

    // Byte order, bytes counted unsigned: 0xE4 (a-umlaut) sorts after 'z'.
    EXPECT_LT(CStr("B"), CStr("a"));
    EXPECT_LT(CStr("ab"), CStr("abc"));
    EXPECT_LT(CStr("z"), CStr("\xE4"));
    // A C string on the left compares by the same unsigned byte order.
    EXPECT_GT("\xE4", CStr("z"));
    EXPECT_GE(CStr("b"), "a");
    EXPECT_LE("a", CStr("a"));
    EXPECT_TRUE(CStr("a") == CStr("a"));
    EXPECT_TRUE(CStr("a") == "a");
    EXPECT_TRUE("a" == CStr("a"));
    EXPECT_FALSE(CStr("a") != "a");
    EXPECT_TRUE(CStr("a") != CStr("A"));
    const char* nothing = nullptr;
    // A null pointer compares equal to an empty CStr.
    EXPECT_TRUE(CStr("") == nothing);
}

TEST(CStr, ConcatenatesAndAppends)
{
    EXPECT_EQ(S("abc" + CStr("de")), "abcde");
    EXPECT_EQ(S(CStr("ab") + "cd"), "abcd");
    EXPECT_EQ(S(CStr("ab") + 'c'), "abc");
    CStr s("ab");
    // Appending the zero character leaves the text unchanged.
    s += '\0';
    EXPECT_EQ(S(s), "ab");
    s += CStr("cd");
    s += "e";
    s += 'f';
    EXPECT_EQ(S(s), "abcdef");
    // Appending itself doubles the text. The c_str() cases append its own buffer and a tail of it:
    // "xyxy" from offset 3 adds "y".
    s += s;
    EXPECT_EQ(S(s), "abcdefabcdef");
    CStr t("xy");
    t += t.c_str();
    EXPECT_EQ(S(t), "xyxy");
    t += t.c_str() + 3;
    EXPECT_EQ(S(t), "xyxyy");
}

TEST(CStr, TrimsBlanksOnly)
{
    // Only spaces count as blanks. Tabs, CR and LF stay, so " \r\n" loses just its leading space
    // and nothing from the right.
    struct Case {
        const char* text;
        const char* left;
        const char* right;
        const char* both;
    } cases[] = {
        {"  a b  ", "a b  ", "  a b", "a b"},
        {"\ta\t", "\ta\t", "\ta\t", "\ta\t"},
        {" \r\n", "\r\n", " \r\n", "\r\n"},
        {"   ", "", "", ""},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(S(CStr(c.text).TrimLeft()), c.left) << c.text;
        EXPECT_EQ(S(CStr(c.text).TrimRight()), c.right) << c.text;
        EXPECT_EQ(S(CStr(c.text).Trim()), c.both) << c.text;
    }
}

TEST(CStr, ChangesCaseOfAsciiLettersOnly)
{
    // Windows-1252 bytes above 127 stay as they are.
    CStr mixed("M\xE4rz \xC4pfel 42 Ab-Cd");
    // Only A to Z and a to z change. The 8-bit letters keep their bytes, and the source string is
    // left unchanged.
    EXPECT_EQ(S(mixed.Lower()), "m\xE4rz \xC4pfel 42 ab-cd");
    EXPECT_EQ(S(mixed.Upper()), "M\xE4RZ \xC4PFEL 42 AB-CD");
    EXPECT_EQ(S(mixed), "M\xE4rz \xC4pfel 42 Ab-Cd");
}

TEST(CStr, CapitalizesRunsLongerThanThree)
{
    // Capitalize uppercases the first character and lowercases the rest of each run of letters and
    // digits longer than three. "x1234" (5 characters) becomes "X1234", while "yes" and "abc" (3)
    // stay as they are.
    struct Case {
        const char* text;
        const char* result;
    } cases[] = {
        {"the quick brownish fox", "the Quick Brownish fox"},
        {"HELLO WORLD", "Hello World"},
        {"abcd", "Abcd"},
        {"abc", "abc"},
        {"x1234,yes;more", "X1234,yes;More"},
        {"gr\xFC\xDF" "e stra\xDF" "e", "gr\xFC\xDF" "e Stra\xDF" "e"},  // 8-bit letters end a run
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(S(CStr(c.text).Capitalize()), c.result) << c.text;
}

TEST(CStr, TakesMiddlesAndWords)
{
    CStr s("hello world");
    EXPECT_EQ(S(s.Mid(6)), "world");
    EXPECT_EQ(S(s.Mid(6, 3)), "wor");
    // A negative start clamps to 0, a start past the end gives an empty string, and a count past
    // the end is clipped.
    EXPECT_EQ(S(s.Mid(-4, 2)), "he");
    EXPECT_EQ(S(s.Mid(40, 2)), "");
    EXPECT_EQ(S(s.Mid(9, 100)), "ld");

    // A position at the end of a word or just after it picks that word ("hello" at 5, "world" at
    // 11). Brackets and commas are not part of a word. Inside "don't", position 2 gives the whole
    // word but position 4 gives only "t".
    struct Case {
        const char* text;
        int pos;
        const char* word;
    } cases[] = {
        {"hello world", 8, "world"},
        {"hello world", 0, "hello"},
        {"hello world", 11, "world"},
        {"hello world", 5, "hello"},
        {"don't stop", 0, "don't"},
        {"don't stop", 2, "don't"},
        {"don't stop", 4, "t"},
        {"(quoted) x", 0, "quoted"},
        {"a, b", 2, ""},
        {"", 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(S(CStr(c.text).WordAt(c.pos)), c.word) << c.text << " @" << c.pos;
}

TEST(CStr, RemovesAndReplacesWithoutOverlap)
{
    struct Case {
        const char* text;
        const char* pattern;
        const char* with;
        const char* result;
    } cases[] = {
        {"aaa", "aa", "b", "ba"},
        {"a.b.c", ".", "::", "a::b::c"},
        {"abc", "", "x", "abc"},
        {"abab", "ab", "abab", "abababab"},  // never searches inside inserted text
        {"xyz", "q", "r", "xyz"},
        {"", "a", "b", ""},
    };
    for (const Case& c : cases) {
        // Replace returns the result and ReplaceAll edits in place, and both must agree for every
        // case.
        EXPECT_EQ(S(CStr(c.text).Replace(c.pattern, c.with)), c.result) << c.text;
        CStr inPlace(c.text);
        inPlace.ReplaceAll(c.pattern, c.with);
        EXPECT_EQ(S(inPlace), c.result) << c.text;
    }
    EXPECT_EQ(S(CStr("a-b--c").Remove("-")), "abc");
    EXPECT_EQ(S(CStr("abc").Remove("")), "abc");
    CStr s("a-b");
    // A null replacement acts like an empty one and removes each match.
    s.ReplaceAll("-", nullptr);
    EXPECT_EQ(S(s), "ab");
}

TEST(CStr, Unescapes)
{
    struct Case {
        const char* text;
        char escape;
        const char* result;
    } cases[] = {
        {"A%65B", '%', "AAB"},
        {"50%%", '%', "50%"},
        {"x%y", '%', "xy"},
        {"%0x41%0101", '%', "AA"},     // hexadecimal and octal
        {"a%0b", '%', "ab"},           // a zero byte is not appended
        {"%321", '%', "A"},            // low eight bits of 321
        {"%-191", '%', "A"},           // -191 & 0xFF = 65
        {"end%", '%', "end"},
        {"%228rz", '%', "\xE4rz"},
        {"no escapes", '%', "no escapes"},
        {"\\65\\\\", '\\', "A\\"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(S(CStr(c.text).Unescape(c.escape)), c.result) << c.text;
}

TEST(CStr, ChangesInPlace)
{
    CStr s("abcdef");
    s.SetLength(3);
    EXPECT_EQ(S(s), "abc");
    // SetLength only shortens. A larger value leaves the text as it is.
    s.SetLength(10);
    EXPECT_EQ(S(s), "abc");
    s.Empty();
    EXPECT_TRUE(s.IsEmpty());

    struct InsertCase {
        int pos;
        const char* what;
        const char* result;
    } inserts[] = {
        {0, "xy", "xyabc"}, {1, "xy", "axybc"}, {3, "xy", "abcxy"}, {9, "xy", "abcxy"}, {-3, "xy", "xyabc"}, {1, "", "abc"},
    };
    for (const InsertCase& c : inserts) {
        CStr t("abc");
        t.Insert(c.pos, c.what);
        EXPECT_EQ(S(t), c.result) << c.pos << " " << c.what;
    }
    CStr t("ac");
    t.Insert(1, 'b');
    EXPECT_EQ(S(t), "abc");

    struct DeleteCase {
        int pos;
        int count;
        const char* result;
    } deletes[] = {
        {1, 100, "a"}, {5, 1, "abc"}, {3, 1, "abc"}, {0, 0, "abc"}, {1, 1, "ac"}, {0, 3, ""}, {-1, 2, "abc"},
    };
    for (const DeleteCase& c : deletes) {
        CStr u("abc");
        u.Delete(c.pos, c.count);
        EXPECT_EQ(S(u), c.result) << c.pos << "," << c.count;
    }
}

TEST(CStr, CutsAtPositionsAndWords)
{
    // Cut keeps the first pos bytes and moves the rest into rest. CutAtWord first moves back to
    // the start of the word holding pos: 9 in "hello world" cuts before "world", while 5, on the
    // space, cuts there. If no earlier word start exists ("hello" at 3), the whole text is kept.
    struct Case {
        const char* text;
        int pos;
        bool atWord;
        const char* kept;
        const char* rest;
    } cases[] = {
        {"hello world", 6, false, "hello ", "world"},
        {"hello world", 8, false, "hello wo", "rld"},
        {"hello world", -1, false, "", "hello world"},
        {"hello world", 40, false, "hello world", ""},
        {"hello world", 6, true, "hello ", "world"},
        {"hello world", 9, true, "hello ", "world"},
        {"hello world", 5, true, "hello", " world"},
        {"hello", 3, true, "hello", ""},
        {"one two three", 12, true, "one two ", "three"},
        {"abc", 3, true, "abc", ""},
    };
    for (const Case& c : cases) {
        CStr s(c.text);
        // rest starts as "stale" to show that a cut always overwrites it, even when the remainder
        // is empty.
        CStr rest("stale");
        if (c.atWord)
            s.CutAtWord(c.pos, &rest);
        else
            s.Cut(c.pos, &rest);
        EXPECT_EQ(S(s), c.kept) << c.text << " @" << c.pos;
        EXPECT_EQ(S(rest), c.rest) << c.text << " @" << c.pos;
    }
    CStr s("abc def");
    // A null rest is allowed and simply discards the remainder. The return value is the kept text.
    EXPECT_EQ(S(s.Cut(3, nullptr)), "abc");
}

TEST(CStr, ConvertsToNumbersOrFallsBack)
{
    struct IntCase {
        const char* text;
        int result;
    } ints[] = {
        {" 42 ", 42}, {"0", 0}, {"00", -1}, {"-0", -1}, {"x", -1}, {"", -1}, {"   ", -1},
        {"-17abc", -17}, {"+8", 8}, {"2147483647", 2147483647}, {"99999999999", -1}, {"-2147483648", -2147483647 - 1},
    };
    for (const IntCase& c : ints)
        EXPECT_EQ(CStr(c.text).ToInt(-1), c.result) << c.text;

    struct RealCase {
        const char* text;
        double result;
    } reals[] = {
        {" 1.5 ", 1.5}, {"1e999", 0.5}, {"-1e999", 0.5}, {"", 0.5}, {"2,5", 2.0}, {"abc", 0.0}, {"1e-3", 0.001},
    };
    for (const RealCase& c : reals)
        EXPECT_EQ(CStr(c.text).ToReal(0.5f), c.result) << c.text;
    // The fallback is single precision: 0.1f widened, not 0.1.
    EXPECT_EQ(CStr("").ToReal(0.1f), static_cast<double>(0.1f));
}

} // namespace
