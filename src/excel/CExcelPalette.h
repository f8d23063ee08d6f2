#pragma once
// The colour palette of a workbook for writing: the eight fixed BIFF colours
// and up to 56 custom ones, written as a PALETTE record.

#include <cstdint>

#include "excel/CExcelRecord.h"
#include "excel/CIntMap.h"
#include "excel/RecordNames.h"

class CExcelRecordStream;

class CExcelPalette : public CExcelRecord {
public:
    static const uint16_t kRecordId = XL_PALETTE;
    static const int kCustomSlots = 56;
    static const int kFirstCustomIndex = 8;

    CExcelPalette();

    void Reset();
    // Colour values are little-endian red, green, blue, 0. Returns the palette
    // index of the colour (8 and up); only the top five bits of each part count.
    int AddColour(uint32_t colour);
    uint32_t GetColour(int index) const;
    int CustomCount() const { return customCount; }
    // Nothing is written while no custom colour is held.
    void Write(CExcelRecordStream& stream);

    // Takes the custom colours of a PALETTE record; entries past the record's
    // end or beyond 56 are ignored. Returns the number of colours taken.
    int ReadRecord(int length, const void* bytes);

    static uint32_t MakeColour(int red, int green, int blue);

private:
    CIntMap<unsigned int> colourSlots;
    uint32_t customColours[64];
    int customCount;
};
