// The 512-byte header of a compound document (the container of an .xls file).
#pragma once

#include <cstdint>
#include <cstdio>

class CExcelBAT;

class CExcelHeader
{
public:
    enum { Size = 512 };

    CExcelHeader();

    // Reading.
    void Read(FILE* file);
    uint32_t FatSectorCount() const;
    int32_t FirstDirectorySector() const;
    uint32_t MiniStreamCutoff() const;
    int32_t FirstMiniFatSector() const;
    uint32_t MiniFatSectorCount() const;
    int32_t XbatStart() const;
    uint32_t XbatCount() const;
    int32_t HeaderFatSector(int i) const; // i below 109
    // 512, or 4096 in a version-4 file; any other shift is refused.
    uint32_t SectorSize() const;

    // Writer side.
    void SetDefaults();
    void Set(const unsigned char* source);
    void SetChecked(const unsigned char* source);
    void SetBAT(const CExcelBAT& bat);
    void SetMiniFat(int32_t start, uint32_t count);
    void SetFirstDirectorySector(int32_t sector);
    void Write(FILE* file) const;

    const unsigned char* Data() const { return raw; }

private:
    unsigned char raw[Size];
};
