/*
 * Keeps an XF payload of up to 20 bytes and reads and writes its fields in place at fixed offsets.
 * The font index sits at 0 and the format index at 2; alignment and wrap share byte 6, the border
 * is at 10, the fill pattern is in the word at 14, and both colours are in the word at 18. Setters
 * that share a byte or word keep each other's bits. The index and format link start at 0 and null,
 * for the friend format table to set.
 */
#include "excel/CExcelXF.h"

#include <cstring>

#include "excel/ByteCodec.h"

namespace {

const int kAlignmentBits = 0x77;
const int kWrapBit = 0x08;
const uint32_t kFillPatternMask = 0xFC000000u; // bits 26-31 of the word at 14
const uint32_t kBit25 = 0x02000000u;
const int kColourBits = 0x7F;

} // namespace

CExcelXF::CExcelXF(const void* bytes, int length) : index(0), format(nullptr)
{
    std::memset(raw, 0, sizeof raw);
    if (bytes != nullptr && length > 0)
        std::memcpy(raw, bytes, static_cast<size_t>(length < kSize ? length : kSize));
}

CExcelXF::CExcelXF(int fontIndex, int formatIndex, int alignment, bool wrap, int borderStyle,
                   int fillPattern, int patternColour, int backgroundColour)
    : index(0), format(nullptr)
{
    std::memset(raw, 0, sizeof raw);
    SetFontIndex(fontIndex);
    SetFormatIndex(formatIndex);
    SetAlignment(alignment);
    SetWrap(wrap);
    SetBorder(borderStyle);
    SetFillPattern(fillPattern);
    SetPatternColour(patternColour);
    SetBackgroundColour(backgroundColour);
}

void CExcelXF::SetFontIndex(int n) { PutU16(raw, 0, static_cast<uint16_t>(n)); }
int CExcelXF::GetFontIndex() const { return GetU16(raw, 0); }
void CExcelXF::SetFormatIndex(int n) { PutU16(raw, 2, static_cast<uint16_t>(n)); }
int CExcelXF::GetFormatIndex() const { return GetU16(raw, 2); }

void CExcelXF::SetAlignment(int alignment)
{
    // Alignment takes bits 0-2 and 4-6 while the wrap bit 3 is kept: alignment 0x12 with wrap set
    // gives 0x1A.
    raw[6] = static_cast<unsigned char>((alignment & kAlignmentBits) | (raw[6] & kWrapBit));
    raw[7] = 0;
}

int CExcelXF::GetAlignment() const { return raw[6] & kAlignmentBits; }

void CExcelXF::SetWrap(bool wrap)
{
    raw[6] = static_cast<unsigned char>((raw[6] & kAlignmentBits) | (wrap ? kWrapBit : 0));
    raw[7] = 0;
}

int CExcelXF::GetWrap() const { return raw[6] & kWrapBit; }

void CExcelXF::SetBorder(int style)
{
    // The 4-bit style is copied into each nibble, so style 1 gives 0x1111.
    PutU16(raw, 10, static_cast<uint16_t>((style & 0xF) * 0x1111));
}

void CExcelXF::SetFillPattern(int pattern)
{
    // Bit 25 is cleared with the pattern. The pattern lands in bits 26-31, so 1 gives 0x04000000,
    // and bits above 63 are lost to the mask.
    uint32_t word = GetU32(raw, 14) & ~(kFillPatternMask | kBit25);
    word |= (static_cast<uint32_t>(pattern) << 26) & kFillPatternMask;
    PutU32(raw, 14, word);
}

void CExcelXF::SetPatternColour(int colour)
{
    // The pattern colour takes bits 0-6 and the background bits 7-13; both setters clear bits
    // 14-15. Pattern 0x40 with background 0x41 gives 0x20C0.
    uint16_t word = GetU16(raw, 18) & (kColourBits << 7);
    PutU16(raw, 18, static_cast<uint16_t>(word | (colour & kColourBits)));
}

int CExcelXF::GetPatternColour() const { return GetU16(raw, 18) & kColourBits; }

void CExcelXF::SetBackgroundColour(int colour)
{
    uint16_t word = GetU16(raw, 18) & kColourBits;
    PutU16(raw, 18, static_cast<uint16_t>(word | ((colour & kColourBits) << 7)));
}

int CExcelXF::GetBackgroundColour() const { return (GetU16(raw, 18) >> 7) & kColourBits; }
