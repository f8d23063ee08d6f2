/*
 * Maps sector numbers to file offsets past a one-sector header and reads them with bound checks,
 * while SectorChain follows allocation-table links and refuses loops. The reader remembers the
 * stream position after each read, so a read that continues where the last one ended needs no
 * seek; a failed seek forgets it. Every failure throws a CException carrying only the caller's
 * message.
 */
#include "excel/CSectorFile.h"

#include <cstring>

#include "excel/CByteBuffer.h"
#include "excel/CException.h"
#include "excel/ByteCodec.h"

CSectorFile::CSectorFile(FILE* file_, uint32_t sectorSize_)
    : file(file_), sectorSize(sectorSize_), sectorCount(0), fileSize(0), position(-1)
{
    if (fseek(file, 0, SEEK_END) == 0) {
        fileSize = ftell(file);
        if (fileSize < 0)
            fileSize = 0;
    }
    // The header takes the room of sector -1.
    const long long body = fileSize - sectorSize;
    if (body > 0) {
        // Rounds up, e.g. with 512-byte sectors a 1536-byte file has a body of 1024 bytes and 2
        // sectors, while 1537 bytes gives 3.
        const long long count = (body + sectorSize - 1) / sectorSize;
        sectorCount = count > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<uint32_t>(count);
    }
}

void CSectorFile::ReadSector(int32_t s, unsigned char* dest, const char* message)
{
    ReadSectors(s, 1, dest, message);
}

void CSectorFile::ReadSectors(int32_t first, uint32_t count, unsigned char* dest, const char* message)
{
    // The count test is written as a subtraction so first + count cannot overflow.
    if (first < 0 || count == 0 || static_cast<uint32_t>(first) >= sectorCount ||
        count > sectorCount - static_cast<uint32_t>(first))
        throw CException(message, "", 0, "");
    // Sector s starts at (s + 1) * sectorSize because the header fills the first sector's room.
    const long long offset = (static_cast<long long>(first) + 1) * sectorSize;
    if (offset != position && fseek(file, static_cast<long>(offset), SEEK_SET) != 0) {
        position = -1;
        throw CException(message, "", 0, "");
    }
    const size_t wanted = static_cast<size_t>(count) * sectorSize;
    const size_t got = fread(dest, 1, wanted, file);
    // The position follows the bytes actually read, so a short read leaves it at the file's end.
    position = offset + static_cast<long long>(got);
    if (got != wanted) {
        // Only the file's last sector may be cut short, and not to nothing.
        if (got <= wanted - sectorSize || position != fileSize)
            throw CException(message, "", 0, "");
        memset(dest + got, 0, wanted - got);
    }
}

std::vector<int32_t> SectorChain(const CByteBuffer& table, int32_t start, size_t limit,
                                 const char* message)
{
    const uint32_t entries = table.Length() / 4;
    std::vector<int32_t> chain;
    std::vector<bool> seen;
    int32_t s = start;
    while (s >= 0 && chain.size() < limit) {
        if (static_cast<uint32_t>(s) >= entries)
            throw CException(message, "", 0, "");
        // The seen bitmap is built only once a sector is visited, so a negative start allocates
        // nothing.
        if (seen.empty())
            seen.assign(entries, false);
        if (seen[s])
            throw CException(message, "", 0, "");
        seen[s] = true;
        chain.push_back(s);
        // GetI32 reads entry s at byte offset 4 * s; a negative value ends the loop.
        s = GetI32(table.Data(), 4 * s);
    }
    return chain;
}
