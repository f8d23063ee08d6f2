/*
 * Tracks the custom colours of a workbook palette after the fixed ones, packed with red in the low
 * byte. AddColour drops the low three bits of each channel and finds an existing slot by the
 * result through colourSlots, so near-identical colours share one index. Write emits a PALETTE
 * record only when there is at least one custom colour, and ReadRecord replaces the whole state
 * from such a record.
 */
#include "excel/CExcelPalette.h"

#include <cstring>

#include "excel/ByteCodec.h"
#include "excel/CException.h"
#include "excel/CExcelRecordStream.h"

namespace {

const int kPayloadSize = 258;
// Keeps the top five bits of each channel, e.g. 0x123456 becomes 0x103050.
const uint32_t kSignificantBits = 0x00F8F8F8u;

const uint32_t kFixedColours[8] = {
    0x000000u, 0xFFFFFFu, 0x0000FFu, 0x00FF00u, 0xFF0000u, 0x00FFFFu, 0xFF00FFu, 0xFFFF00u,
};

} // namespace

uint32_t CExcelPalette::MakeColour(int red, int green, int blue)
{
    // For example MakeColour(255, 128, 0) gives 0x0080FF.
    return static_cast<uint32_t>(red & 0xFF) | static_cast<uint32_t>(green & 0xFF) << 8
        | static_cast<uint32_t>(blue & 0xFF) << 16;
}

CExcelPalette::CExcelPalette() : CExcelRecord(kRecordId, kPayloadSize, nullptr, true), customCount(0)
{
    Reset();
}

void CExcelPalette::Reset()
{
    SetData(nullptr, kPayloadSize);
    colourSlots.Clear();
    std::memset(customColours, 0, sizeof customColours);
    customCount = 0;
}

int CExcelPalette::AddColour(uint32_t colour)
{
    // The masked value is also what is stored, so GetColour returns the colour without its low
    // bits.
    uint32_t value = colour & kSignificantBits;
    if (const unsigned int* slot = colourSlots.Find(static_cast<int>(value)))
        return static_cast<int>(*slot) + kFirstCustomIndex;
    if (customCount >= kCustomSlots)
        throw CException("The palette is full - can't add any new colors", "", 0, "");
    // Slots fill in the order colours arrive; the returned index is the slot plus
    // kFirstCustomIndex.
    unsigned int slot = static_cast<unsigned int>(customCount++);
    colourSlots.Set(static_cast<int>(value), slot);
    customColours[slot] = value;
    return static_cast<int>(slot) + kFirstCustomIndex;
}

uint32_t CExcelPalette::GetColour(int index) const
{
    if (index >= 0 && index < kFirstCustomIndex)
        return kFixedColours[index];
    if (index >= kFirstCustomIndex && index < kFirstCustomIndex + kCustomSlots)
        return customColours[index - kFirstCustomIndex];
    throw CException("Invalid palette color index - should be 0 to 63", "", 0, "");
}

void CExcelPalette::Write(CExcelRecordStream& stream)
{
    if (customCount == 0)
        return;
    // Only the used slots are written, e.g. 3 colours give a 14-byte payload.
    SetData(nullptr, 2 + 4 * customCount);
    PutU16(data, 0, static_cast<uint16_t>(customCount));
    for (int slot = 0; slot < customCount; ++slot)
        PutU32(data, static_cast<size_t>(2 + 4 * slot), customColours[slot]);
    stream.WriteRecord(*this);
}

int CExcelPalette::ReadRecord(int length, const void* bytes)
{
    // Resetting first leaves an empty palette when the record is too short.
    Reset();
    if (bytes == nullptr || length < 2)
        return 0;
    int count = GetU16(bytes, 0);
    // The count is cut both to the colours the record holds and to the slots there are.
    int room = (length - 2) / 4;
    if (count > room)
        count = room;
    if (count > kCustomSlots)
        count = kCustomSlots;
    for (int slot = 0; slot < count; ++slot) {
        // Colours are stored unmasked apart from the top byte; when two share a masked value,
        // lookups return the first slot.
        uint32_t value = GetU32(bytes, static_cast<size_t>(2 + 4 * slot)) & 0x00FFFFFFu;
        customColours[slot] = value;
        if (colourSlots.Find(static_cast<int>(value & kSignificantBits)) == nullptr)
            colourSlots.Set(static_cast<int>(value & kSignificantBits), static_cast<unsigned int>(slot));
    }
    customCount = count;
    return count;
}
