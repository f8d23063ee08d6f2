#include "excel/ExcelText.h"

#include "excel/ByteCodec.h"

namespace {
// Windows-1252 bytes 0x80 to 0x9F as UTF-16 units (0 where undefined).
const uint16_t kHighRow[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};
}

char NarrowUnicode(uint16_t unit)
{
    if (unit < 0x100)
        return static_cast<char>(unit);
    for (int i = 0; i < 32; ++i)
        if (kHighRow[i] == unit)
            return static_cast<char>(0x80 + i);
    return '?';
}

size_t AppendChars(std::string& text, const unsigned char* data, size_t available, size_t count,
                   bool wide)
{
    const size_t fit = wide ? available / 2 : available;
    const size_t n = count < fit ? count : fit;
    if (wide) {
        for (size_t i = 0; i < n; ++i)
            text += NarrowUnicode(GetU16(data, 2 * i));
    } else {
        text.append(reinterpret_cast<const char*>(data), n);
    }
    return n;
}

std::string RecordText(const unsigned char* data, size_t size, size_t offset, int countWidth,
                       bool hasFlags)
{
    std::string text;
    if (offset + countWidth > size)
        return text;
    size_t count = countWidth == 2 ? GetU16(data, offset) : data[offset];
    size_t at = offset + countWidth;
    bool wide = false;
    if (hasFlags) {
        if (at >= size)
            return text;
        wide = (data[at] & 1) != 0;
        ++at;
    }
    AppendChars(text, data + at, size - at, count, wide);
    const size_t zero = text.find('\0');
    if (zero != std::string::npos)
        text.resize(zero);
    return text;
}
