/*
 * Tests CVariant, a value that holds one of several types, and CExcelCell, which adds a format
 * pointer to it. The first tests fix the text form of each type and check that number texts equal
 * printf's output. That holds for chosen rounding cases, for a repeatable random sweep and under a
 * decimal-comma locale. Other tests cover the To* conversions, each of which either converts by
 * type or throws CException with one fixed message. The rest cover copying, where texts and blobs
 * get their own storage and Currency copies as Double, and the rules SetString follows for counts
 * and for reusing its block.
 */
#include "excel/CExcelCell.h"
#include "excel/CException.h"
#include "excel/CLocaleC.h"
#include "excel/CVariant.h"

#include <gtest/gtest.h>

#include "ScratchLocales.h"

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string Str(const CStr& s)
{
    return s.c_str();
}

std::string TextOf(const CVariant& v)
{
    return v.ToString().c_str();
}

// These helpers build one value of each kind through its own constructor or setter, so that table
// rows can be written as one expression.
CVariant MakeDouble(double x)
{
    return CVariant(x);
}

CVariant MakeCurrency(double x)
{
    CVariant v;
    v.SetCurrency(x);
    return v;
}

CVariant MakeDateTime(double x)
{
    return CVariant(CDateTime(x));
}

CVariant MakeDate(double x)
{
    CVariant v;
    v.SetDate(CDateTime(x));
    return v;
}

CVariant MakeText(const char* text)
{
    CVariant v;
    v.SetText(text);
    return v;
}

CVariant MakeBlob(const char* bytes, int count)
{
    CVariant v;
    v.SetBlob(bytes, count);
    return v;
}

TEST(CVariantText, EveryTypeHasItsTextForm)
{
    // Whole doubles are written with 5 decimals, others with 8, and those past 1e16 in exponent
    // form. A Date shows only the day, and a DateTime also shows minutes: 0.95 of a day is 22.8
    // hours, shown as 22:48. The value 0 gives "" as a Date but " " as a DateTime, and
    // 36694.999999 rounds over into the next day.
    const struct {
        CVariant value;
        const char* text;
    } cases[] = {
        {CVariant(), ""},
        {CVariant(12), "12"},
        {CVariant(-7), "-7"},
        {MakeDouble(12), "12.00000"},
        {MakeDouble(-3), "-3.00000"},
        {MakeDouble(2.25), "2.25000000"},
        {MakeDouble(12.5), "12.50000000"},
        {MakeDouble(0.1), "0.10000000"},
        {MakeDouble(1e16), "10000000000000000.00000"},
        {MakeDouble(2e16), "2.00000e+16"},
        {MakeDouble(-2e16), "-2.00000e+16"},
        {MakeDouble(NAN), "nan"},
        {MakeCurrency(1234.5), "1234.50000000"},
        {CVariant("abc"), "abc"},
        {CVariant(static_cast<const char*>(nullptr)), ""},
        {MakeText("Zähler"), "Zähler"},
        {MakeBlob("ab\0cd", 5), "ab"},
        {MakeBlob("abcd", 2), "ab"},
        {MakeDate(36694.95), "06/17/2000"},
        {MakeDate(0), ""},
        {MakeDateTime(36694), "06/17/2000 00:00"},
        {MakeDateTime(36694.95), "06/17/2000 22:48"},
        {MakeDateTime(0), " "},
        {MakeDateTime(36694.999999), "06/18/2000 00:00"},
        // A number that no calendar date matches keeps its number text.
        {MakeDateTime(1e300), "1.00000e+300"},
        {MakeDateTime(-1e6), "-1000000.00000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextOf(c.value), c.text) << "type " << c.value.GetType();
}

// Number texts are written without printf: they must be printf's texts
// exactly, also where rounding is hardest (ties at the last decimal go to
// the even digit, carries into the whole part), for whole numbers up to
// 1e16, in exponent form above it, for denormals and for -0.
TEST(CVariantText, NumberTextsAreThoseOfPrintf)
{
    const struct {
        double x;
        const char* text;
    } cases[] = {
        {0.001953125, "0.00195312"},
        {0.005859375, "0.00585938"},
        {1.000000005, "1.00000000"},
        {0.123456785, "0.12345678"},
        {12.345678905, "12.34567890"},
        {2.675, "2.67500000"},
        {0.99999999999999989, "1.00000000"},
        {999999.99999999499, "999999.99999999"},
        {5.0000000000000001e-09, "0.00000001"},
        {1.4999999999999999e-08, "0.00000001"},
        {36694.95, "36694.95000000"},
        {123456789.12345679, "123456789.12345679"},
        {2147483647.75, "2147483647.75000000"},
        {2147483648.5, "2147483648.50000000"},
        {-2147483648.25, "-2147483648.25000000"},
        {4503599627370495.5, "4503599627370495.50000000"},
        {1e15, "1000000000000000.00000"},
        {9007199254740993.0, "9007199254740992.00000"},
        {9999999999999998.0, "9999999999999998.00000"},
        {-0.0, "-0.00000"},
        {-1e-9, "-0.00000000"},
        {5e-324, "0.00000000"},
        {-5e-324, "-0.00000000"},
        {2.2250738585072014e-308, "0.00000000"},
        {10000000000000002.0, "1.00000e+16"},
        {1.2345678901234568e+17, "1.23457e+17"},
        {1.000005e+17, "1.00000e+17"},
        {1.000007e+17, "1.00001e+17"},
        {-1.5e+17, "-1.50000e+17"},
        {1e300, "1.00000e+300"},
        {INFINITY, "inf"},
        {-INFINITY, "-inf"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextOf(MakeDouble(c.x)), c.text) << c.x;
    EXPECT_EQ(TextOf(CVariant(-2147483647 - 1)), "-2147483648");
    EXPECT_EQ(TextOf(CVariant(2147483647)), "2147483647");

    // And printf's texts for numbers of every size, as the C library writes them.
    uint64_t state = 0x9E3779B97F4A7C15u;
    // This is an xorshift step on a fixed seed, so every run checks the same sequence of doubles.
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    int differing = 0;
    // The loop stops after 10 mismatches so that a broken formatter cannot flood the output.
    for (int i = 0; i < 200000 && differing < 10; ++i) {
        const uint64_t bits = next();
        double x;
        if (i % 2 == 0) {
            // Even rounds scale a 53-bit integer by 2 to a power from 0 to -89, giving exact
            // fractions of many sizes. Odd rounds reuse raw bit patterns, skipping infinities and
            // NaNs.
            x = std::ldexp(static_cast<double>(bits >> 11), -static_cast<int>(next() % 90));
        } else {
            std::memcpy(&x, &bits, sizeof x);
            if (!std::isfinite(x))
                continue;
        }
        char expected[64];
        // This applies the same three-way choice as CVariant: %0.5e above 1e16 in magnitude, %0.5f
        // for whole numbers, %0.8f otherwise. It is written through FormatC, so the reference
        // stays in the C locale.
        FormatC(expected, sizeof expected, std::fabs(x) > 1e16 ? "%0.5e" : x == std::floor(x) ? "%0.5f" : "%0.8f", x);
        if (TextOf(MakeDouble(x)) != expected) {
            ++differing;
            ADD_FAILURE() << std::hexfloat << x << ": " << TextOf(MakeDouble(x)) << " instead of " << expected;
        }
    }
}

TEST(CVariantText, NumbersIgnoreTheProcessLocale)
{
    const std::string name = ScratchLocale("de_DE");
    if (name.empty())
        GTEST_SKIP() << "localedef cannot build a decimal-comma locale here";
    std::string saved = std::setlocale(LC_ALL, nullptr);
    {
        ASSERT_NE(std::setlocale(LC_ALL, name.c_str()), nullptr) << name;
        char local[32];
        snprintf(local, sizeof local, "%.2f", 2.25);
        // This confirms that the locale really writes a decimal comma, so the checks after it are
        // meaningful.
        EXPECT_STREQ(local, "2,25"); // the locale really uses a decimal comma
        EXPECT_EQ(TextOf(MakeDouble(2.25)), "2.25000000") << name;
        EXPECT_DOUBLE_EQ(CVariant("2.5").ToReal(), 2.5) << name;
        EXPECT_EQ(TextOf(MakeDateTime(36694.95)), "06/17/2000 22:48") << name;
    }
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(CVariantText, PointerAndCStrAssignment)
{
    int target = 0;
    CVariant pointer;
    pointer.SetPointer(&target);
    // Only a non-empty text is required, because the text form of a pointer is not pinned down.
    EXPECT_FALSE(TextOf(pointer).empty());
    EXPECT_EQ(pointer.ToPointer(), &target);

    CStr s;
    s = CVariant(42);
    EXPECT_EQ(Str(s), "42");
}

const char* kCantConvert = "Can't convert field for that type";

// Runs f and fails if it returns normally. A thrown CException must carry exactly kCantConvert.
template <typename F>
void ExpectCantConvert(F f, const char* what)
{
    try {
        f();
        ADD_FAILURE() << "no exception for " << what;
    } catch (const CException& e) {
        EXPECT_EQ(Str(e.GetMessage()), kCantConvert) << what;
    }
}

TEST(CVariantConvert, EmptyAndPointerValuesRefuseNumberConversions)
{
    CVariant empty;
    ExpectCantConvert([&] { empty.ToInt(); }, "ToInt of Empty");
    ExpectCantConvert([&] { empty.ToBool(); }, "ToBool of Empty");
    ExpectCantConvert([&] { empty.ToReal(); }, "ToReal of Empty");
    ExpectCantConvert([&] { empty.ToDate(); }, "ToDate of Empty");
    ExpectCantConvert([&] { empty.ToPointer(); }, "ToPointer of Empty");
    CVariant pointer;
    pointer.SetPointer(nullptr);
    ExpectCantConvert([&] { pointer.ToInt(); }, "ToInt of Pointer");
    ExpectCantConvert([&] { MakeDouble(1).ToPointer(); }, "ToPointer of Double");
    ExpectCantConvert([&] { CVariant("x").ToPointer(); }, "ToPointer of String");
}

TEST(CVariantConvert, ToIntByType)
{
    const struct {
        CVariant value;
        int expected;
    } cases[] = {
        {CVariant(12), 12},
        {MakeDouble(2.9), 2},
        {MakeDouble(-2.9), -2},
        {MakeDouble(1e12), 2147483647}, // saturates instead of overflowing
        {MakeDouble(-1e12), -2147483647 - 1},
        {MakeDouble(NAN), 0},
        {CVariant("42abc"), 42},
        {CVariant("abc"), 0},
        {CVariant("99999999999"), 2147483647},
        {CVariant(static_cast<const char*>(nullptr)), 0},
        {MakeDateTime(36694.95), 36694},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.value.ToInt(), c.expected) << TextOf(c.value);
}

TEST(CVariantConvert, ToBoolByType)
{
    const struct {
        CVariant value;
        bool expected;
    } cases[] = {
        {CVariant("y"), true},       {CVariant("Yes"), true},  {CVariant("t"), true},
        {CVariant("1"), true},       {CVariant("no"), false},  {CVariant(""), false},
        {CVariant(static_cast<const char*>(nullptr)), false},  {MakeDouble(0.5), false},
        {MakeDouble(0.51), true},    {CVariant(1), true},      {CVariant(0), false},
        {CVariant(-1), false},       {MakeDateTime(0), false}, {MakeDateTime(0.1), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.value.ToBool(), c.expected) << TextOf(c.value);
}

TEST(CVariantConvert, ToRealAndDates)
{
    EXPECT_DOUBLE_EQ(CVariant("1.5e3").ToReal(), 1500);
    EXPECT_DOUBLE_EQ(CVariant(7).ToReal(), 7);
    EXPECT_DOUBLE_EQ(MakeDateTime(36694.95).ToReal(), 36694.95);

    // ToDate keeps the fraction of a Double but drops the time of a DateTime, while ToDateTime
    // keeps it.
    EXPECT_DOUBLE_EQ(static_cast<double>(MakeDouble(36694.95).ToDate()), 36694.95);
    EXPECT_DOUBLE_EQ(static_cast<double>(MakeDateTime(36694.95).ToDate()), 36694);
    EXPECT_DOUBLE_EQ(static_cast<double>(MakeDateTime(36694.95).ToDateTime()), 36694.95);
    EXPECT_DOUBLE_EQ(static_cast<double>(CVariant(36694).ToDateTime()), 36694);
    EXPECT_NEAR(static_cast<double>(CVariant("06/17/2000 22:48").ToDateTime()), 36694.95, 1e-9);
    EXPECT_DOUBLE_EQ(static_cast<double>(CVariant("").ToDate()), 0);

    CVariant date;
    date.SetDate(CDateTime(36694.95));
    EXPECT_EQ(date.GetType(), CVariant::Date);
    // SetDate stores only the whole day, so 36694.95 is kept as 36694.
    EXPECT_DOUBLE_EQ(date.GetDouble(), 36694);
    EXPECT_DOUBLE_EQ(static_cast<double>(MakeDateTime(36694.95).GetDate()), 36694);
}

TEST(CVariantCopy, CopiesByTypeAndOwnTheirTexts)
{
    CVariant currency = MakeCurrency(9.5);
    CVariant copy(currency);
    // Copying a Currency value gives a Double with the same number.
    EXPECT_EQ(copy.GetType(), CVariant::Double);
    EXPECT_DOUBLE_EQ(copy.GetDouble(), 9.5);

    CVariant original("first");
    CVariant text(original);
    original.SetString("second");
    EXPECT_EQ(TextOf(text), "first");
    // The copy owns its own text block, so changing the original leaves it unaltered.
    EXPECT_NE(static_cast<const void*>(text.GetString()), static_cast<const void*>(original.GetString()));

    CVariant blob = MakeBlob("x\0y", 3);
    CVariant blobCopy;
    blobCopy = blob;
    ASSERT_EQ(blobCopy.GetLength(), 3);
    EXPECT_EQ(std::string(static_cast<const char*>(blobCopy.GetBlob()), 3), std::string("x\0y", 3));

    CVariant nullText(static_cast<const char*>(nullptr));
    CVariant nullCopy(nullText);
    // A copy of a null text stays a String and stays null.
    EXPECT_TRUE(nullCopy.IsNull());
    EXPECT_EQ(nullCopy.GetType(), CVariant::String);

    CVariant self("keep");
    self = self;
    EXPECT_EQ(TextOf(self), "keep");

    const CVariant sources[] = {CVariant(3), MakeDateTime(1.5), MakeDate(2), MakeText("t")};
    for (const CVariant& source : sources) {
        CVariant target("old");
        target = source;
        EXPECT_EQ(target.GetType(), source.GetType());
        EXPECT_EQ(TextOf(target), TextOf(source));
    }
}

TEST(CVariantCopy, AssigningEmptyEmptiesTheDestination)
{
    CVariant target("text");
    target = CVariant();
    EXPECT_EQ(target.GetType(), CVariant::Empty);
    EXPECT_EQ(TextOf(target), "");
}

TEST(CVariantSetString, ReusesTheBlockOnlyForTheSameCount)
{
    CVariant v;
    // Setting a text of the same count again writes into the same block. The cases below show that
    // count 0 means the whole text, up to its terminator.
    v.SetString("abcd", 4);
    const char* block = v.GetString();
    v.SetString("wxyz", 4);
    EXPECT_EQ(v.GetString(), block);
    EXPECT_EQ(TextOf(v), "wxyz");

    v.SetString("abcdef", 3);
    EXPECT_EQ(TextOf(v), "abc");
    EXPECT_EQ(v.GetLength(), 3);

    v.SetString("hello", 0);
    EXPECT_EQ(TextOf(v), "hello");
    EXPECT_EQ(v.GetLength(), 5);

    // A count past the end of the text stops at its terminator.
    v.SetString("ab", 10);
    EXPECT_EQ(TextOf(v), "ab");
    EXPECT_EQ(v.GetLength(), 2);

    // A text taken from the value itself survives the release of its block.
    v.SetString("longer text", 0);
    // The source points into the block being replaced, and the expected result shows its bytes are
    // read before the block is released.
    v.SetString(v.GetString() + 7, 0);
    EXPECT_EQ(TextOf(v), "text");
    v.SetText(v.GetString());
    EXPECT_EQ(TextOf(v), "text");

    // A null text makes the value null and its text empty. Setting an int clears that state again.
    v.SetString(nullptr, 0);
    EXPECT_TRUE(v.IsNull());
    EXPECT_EQ(TextOf(v), "");
    v.SetInt(1);
    EXPECT_FALSE(v.IsNull());
}

TEST(CExcelCell, KeepsItsFormatPointerAcrossCopies)
{
    // The format pointer is only stored and compared, never dereferenced.
    CExcelXF* xf = reinterpret_cast<CExcelXF*>(0x1000);
    CExcelCell cell(CVariant(5), xf);
    EXPECT_EQ(cell.GetXF(), xf);
    EXPECT_EQ(TextOf(cell), "5");

    CExcelCell other;
    EXPECT_EQ(other.GetXF(), nullptr);
    EXPECT_EQ(other.GetType(), CVariant::Empty);
    other = cell;
    EXPECT_EQ(other.GetXF(), xf);
    EXPECT_EQ(TextOf(other), "5");

    // A CExcelCell can be used through a CVariant pointer and still gives the same text.
    CVariant* asValue = &other;
    EXPECT_EQ(Str(asValue->ToString()), "5");
}

} // namespace
