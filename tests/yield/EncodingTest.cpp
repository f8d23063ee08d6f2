#include <gtest/gtest.h>

#include "TestEnvironment.h"
#include "yield/Encoding.h"

namespace {

TEST(Encoding, OutsideTextIsUtf8ElseWindows1252)
{
    const struct {
        std::string bytes;
        std::string text; // UTF-8
    } cases[] = {
        {"", ""},
        {"Can't open Excel file '/tmp/a.xls'", "Can't open Excel file '/tmp/a.xls'"},
        {"/home/j\xc3\xb6rg/SDT_07.xls", "/home/jörg/SDT_07.xls"},
        {"/home/j\xf6rg/SDT_07.xls", "/home/jörg/SDT_07.xls"},
        {"550 \x80 \x81", "550 € \xc2\x81"},
        // What the standard does not allow is no UTF-8: an overlong "/", a
        // surrogate, a code beyond U+10FFFF, a sequence cut short.
        {"a\xe0\x80\xaf", "aà€¯"},
        {"\xed\xa0\x80", "í\xc2\xa0€"},
        {"\xf4\x90\x80\x80", "ô\xc2\x90€€"},
        {"Stra\xc3", "StraÃ"},
        {std::string("a\0\xc3\xbc", 4), std::string("a\0ü", 4)},
        // Line by line: a reply that names a file in the one and says the
        // rest in the other.
        {"550 j\xf6rg.xls\r\n550 \xc3\xbc" "brig\r\n", "550 jörg.xls\r\n550 übrig\r\n"},
        {"\xc3\xbc\r\xfc\n\xc3\xbc", "ü\rü\nü"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FromUtf8OrCp1252(c.bytes), wxString::FromUTF8(c.text.data(), c.text.size())) << c.bytes;

    // Long text, decoded a piece at a time.
    std::string long8;
    for (int i = 0; i < 20000; ++i)
        long8 += "\xc3\xbc\xe2\x82\xac\xf0\x9f\x98\x80";
    const wxString decoded = FromUtf8OrCp1252(long8);
    ASSERT_EQ(decoded.length(), 60000u);
    EXPECT_EQ(decoded, wxString::FromUTF8(long8.data(), long8.size()));
    EXPECT_EQ(FromUtf8OrCp1252(long8 + "\xfc").length(), long8.size() + 1) << "one byte that is no UTF-8";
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
