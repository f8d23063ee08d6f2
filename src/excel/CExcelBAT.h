// The sector allocation table (FAT) of a compound document.
#pragma once

#include <cstdint>
#include <cstdio>

#include "excel/CByteBuffer.h"

class CExcelHeader;
class PropertyArray;

class CExcelBAT
{
public:
    CExcelBAT();

    // Fills `sectorList` and `fat` from the header, the extended table chain
    // (DIFAT) and the FAT sectors.
    void Read(const CExcelHeader& header, FILE* file);

    uint32_t EntryCount() const { return fat.Length() / 4; }
    int32_t Next(uint32_t sector) const;

    // Writer side.
    void Reset();
    void Allocate(uint32_t n);
    // Lays the entries' streams out from sector 0 and the extended table,
    // the FAT and the directory sector after them from sector `first` on;
    // sizes the FAT and the extended table together, so every sector has
    // its entry (throws CException rather than leave one out).
    void Build(PropertyArray& entries, int32_t first);

    int32_t firstFatSector;
    uint32_t fatSectorCount;
    int32_t xbatStart;
    uint32_t xbatCount;
    int32_t firstDataSector;
    uint32_t dataSectorCount;
    CByteBuffer sectorList;
    CByteBuffer fat;
    CByteBuffer xbat;
};
