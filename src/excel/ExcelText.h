// 8-bit texts out of BIFF records: byte strings and BIFF8 unicode strings,
// narrowed to Windows-1252 (the program's 8-bit text).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A UTF-16 unit as one Windows-1252 byte; '?' where the code page has none.
// (A half of a surrogate pair has none.)
char NarrowUnicode(uint16_t unit);

// Appends `count` characters from `data` (at most `available` bytes): 8-bit
// bytes, or 16-bit little-endian units when `wide`. Returns the characters
// taken; a text that would run past `available` stops there.
size_t AppendChars(std::string& text, const unsigned char* data, size_t available,
                   size_t count, bool wide);

// A text stored with its character count (`countWidth` 1 or 2 bytes) at
// `offset` of a record of `size` bytes. With `hasFlags` (BIFF8) a flags byte
// follows the count and bit 0 selects 16-bit characters. The text ends at the
// record's end and at a byte 0.
std::string RecordText(const unsigned char* data, size_t size, size_t offset, int countWidth,
                       bool hasFlags);
