/*
 * Translates single bytes and code points through the one table for bytes 0x80 to 0x9F; all other
 * bytes and code points below 0x100 map to themselves.
 */
#include "excel/Windows1252.h"

namespace {

// The code points of bytes 0x80 to 0x9F; 0 marks the five undefined bytes.
const uint16_t kHighRow[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

} // namespace

uint32_t Cp1252CodePoint(unsigned char byte)
{
    if (byte >= 0x80 && byte <= 0x9F && kHighRow[byte - 0x80] != 0)
        return kHighRow[byte - 0x80];
    return byte;
}

int Cp1252Byte(uint32_t codePoint)
{
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF))
        return static_cast<int>(codePoint);
    // Code point 0x81 maps back to byte 0x81 only because that byte is undefined, while 0x80 gives
    // -1 since its byte holds the euro sign.
    if (codePoint <= 0x9F)
        return kHighRow[codePoint - 0x80] == 0 ? static_cast<int>(codePoint) : -1;
    // The euro sign 0x20AC is found at index 0, giving byte 0x80.
    for (int i = 0; i < 32; ++i)
        if (kHighRow[i] == codePoint)
            return 0x80 + i;
    return -1;
}
