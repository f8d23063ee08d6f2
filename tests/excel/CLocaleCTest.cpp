#include <gtest/gtest.h>

#include "excel/CLocaleC.h"

#include "ScratchLocales.h"

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <string>

namespace {

// The door every layer uses for numbers in the C locale: it must hold
// while the process runs in a locale with a decimal comma, and give that
// locale back afterwards.
TEST(CLocaleC, NumbersKeepThePointUnderACommaLocale)
{
    const std::vector<std::string>& locales = ScratchLocales();
    if (std::find(locales.begin(), locales.end(), "de_DE.UTF-8") == locales.end())
        GTEST_SKIP() << "no German locale could be built";
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);

    char formatted[32];
    FormatC(formatted, sizeof formatted, "%g", 2.5);
    char* end = nullptr;
    const char point[] = "2.5 kWh";
    const double parsed = StrtodC(point, &end);
    const double comma = StrtodC("2,5", nullptr);
    char scoped[32];
    {
        CLocaleScope scope;
        snprintf(scoped, sizeof scoped, "%.1f", 2.5);
    }
    char after[32];
    snprintf(after, sizeof after, "%.1f", 2.5);
    std::setlocale(LC_ALL, saved.c_str());

    EXPECT_STREQ(formatted, "2.5");
    EXPECT_EQ(parsed, 2.5);
    EXPECT_EQ(end, point + 3);
    EXPECT_EQ(comma, 2.0);
    EXPECT_STREQ(scoped, "2.5");
    EXPECT_STREQ(after, "2,5") << "the scope gives the locale back";
}

} // namespace
