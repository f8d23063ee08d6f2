/*
 * Reads counted texts out of record bytes without reading beyond the bytes given, narrowing wide
 * units one by one through the Windows-1252 table.
 */
#include "excel/ExcelText.h"

#include "excel/ByteCodec.h"
#include "excel/Windows1252.h"

char NarrowUnicode(uint16_t unit)
{
    const int byte = Cp1252Byte(unit);
    return byte >= 0 ? static_cast<char>(byte) : kUnmappable;
}

size_t AppendChars(std::string& text, const unsigned char* data, size_t available, size_t count,
                   bool wide)
{
    // Wide characters need two bytes each, so with 7 bytes available and a count of 5, only 3 are
    // taken.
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
    // A record too short to hold the count gives an empty text rather than a read past size.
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
    // The text is cut at a byte 0, including a wide unit 0 narrowed to byte 0.
    const size_t zero = text.find('\0');
    if (zero != std::string::npos)
        text.resize(zero);
    return text;
}
