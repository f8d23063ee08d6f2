// Sector access to an open compound document, with the bounds every reader
// of the container keeps: no sector outside the file, no chain that loops.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

class CByteBuffer;

class CSectorFile
{
public:
    CSectorFile(FILE* file, uint32_t sectorSize);

    uint32_t SectorSize() const { return sectorSize; }
    // Sectors that have at least one byte in the file.
    uint32_t SectorCount() const { return sectorCount; }
    // Reads sector `s` into `dest` (SectorSize bytes); a last sector cut short
    // by the end of the file is filled with zeros. Throws `message` when the
    // sector lies outside the file or cannot be read.
    void ReadSector(int32_t s, unsigned char* dest, const char* message);
    // The same for `count` sectors that follow each other from `first`, read
    // in one go.
    void ReadSectors(int32_t first, uint32_t count, unsigned char* dest, const char* message);

private:
    FILE* file;
    uint32_t sectorSize;
    uint32_t sectorCount;
    long long fileSize;
    long long position; // -1 when unknown
};

// The sectors of the chain that starts at `start` in an allocation table of
// 4-byte entries: at most `limit` of them, ending early at a negative entry.
// A sector outside the table, or met twice, throws `message`.
std::vector<int32_t> SectorChain(const CByteBuffer& table, int32_t start, size_t limit,
                                 const char* message);
