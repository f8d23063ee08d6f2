/*
 * Checks the Windows-1252 mapping both ways: each of the 256 bytes maps to a code point that maps
 * back to that byte, and chosen code points map to their byte, or to -1 when the code page has
 * none.
 */
#include <gtest/gtest.h>

#include "excel/Windows1252.h"

namespace {

TEST(Windows1252, EveryByteReadsAsACharacterThatWritesBackAsTheByte)
{
    for (int byte = 0; byte < 256; ++byte)
        EXPECT_EQ(Cp1252Byte(Cp1252CodePoint(static_cast<unsigned char>(byte))), byte) << byte;
}

TEST(Windows1252, CodePoints)
{
    const struct {
        uint32_t codePoint;
        int byte;
    } cases[] = {
        {'A', 'A'},       {0x00E9, 0xE9},  {0x20AC, 0x80}, {0x0178, 0x9F}, {0x2122, 0x99},
        {0x0081, 0x81},   {0x009D, 0x9D},  // the undefined bytes, as in Latin-1
        {0x0080, -1},     {0x0099, -1},    // C1 controls whose bytes hold other characters
        {0x0101, -1},     {0x4E2D, -1},    {0x1F600, -1}, {0xFFFF, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Cp1252Byte(c.codePoint), c.byte) << std::hex << c.codePoint;
}

} // namespace
