#include <gtest/gtest.h>

#include "TestEnvironment.h"
#include "yield/Encoding.h"

namespace {

TEST(Encoding, OutsideTextIsUtf8ElseWindows1252)
{
    const struct {
        std::string bytes;
        const char* text; // UTF-8
    } cases[] = {
        {"", ""},
        {"Can't open Excel file '/tmp/a.xls'", "Can't open Excel file '/tmp/a.xls'"},
        {"/home/j\xc3\xb6rg/SDT_07.xls", "/home/jörg/SDT_07.xls"},
        {"/home/j\xf6rg/SDT_07.xls", "/home/jörg/SDT_07.xls"},
        {"550 \x80 \x81", "550 € \xc2\x81"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FromUtf8OrCp1252(c.bytes), wxString::FromUTF8(c.text)) << c.bytes;
}

TEST(Encoding, OneCharacterIsOneByteOrAQuestionMark)
{
    EXPECT_EQ(ToCp1252(wxUniChar('a')), 'a');
    EXPECT_EQ(ToCp1252(wxUniChar(0x20AC)), '\x80');
    EXPECT_EQ(ToCp1252(wxUniChar(0x00FC)), '\xfc');
    EXPECT_EQ(ToCp1252(wxUniChar(0x0101)), '?');
    EXPECT_EQ(ToCp1252(wxString::FromUTF8("\xc4\x81 \xe2\x82\xac")), "&#257; \x80") << "pages name what has no byte";
}

} // namespace
