// Windows-1252, the program's 8-bit text: the one table between its bytes
// and Unicode, for the workbook reader and the layers above it.
#pragma once

#include <cstdint>

// The code point a byte stands for. The five bytes the code page leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the C1 controls of the
// same number, as in Latin-1, so that every byte reads as a character and
// that character writes back as the byte.
uint32_t Cp1252CodePoint(unsigned char byte);

// The byte that holds a code point, or -1 when Windows-1252 holds none.
// What takes the place of such a character is the caller's: the question
// mark (kUnmappable) in 8-bit texts that have no other way, a numeric
// character reference on pages, which can name any character.
int Cp1252Byte(uint32_t codePoint);

constexpr char kUnmappable = '?';
