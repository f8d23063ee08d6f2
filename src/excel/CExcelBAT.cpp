/*
 * Reads and builds the sector allocation table of a compound document. Read collects the FAT
 * sector numbers, first from the 109 header slots and then from the DIFAT chain, and loads those
 * sectors into `fat`, where Next follows a stream's chain. On the writer side, Reset clears the
 * state and Allocate sizes a plain table for a count of sectors. Build lays out the streams, the
 * XBAT, the FAT and the directory sector, then fills `sectorList`, `xbat` and `fat` to match.
 * Sector numbers are 32-bit values: -1 marks a free slot, -2 ends a chain, -3 marks a FAT sector
 * and -4 a DIFAT sector.
 */
#include "excel/CExcelBAT.h"

#include <cstring>
#include <vector>

#include "excel/CException.h"
#include "excel/CExcelHeader.h"
#include "excel/CExcelProperty.h"
#include "excel/ByteCodec.h"
#include "excel/CSectorFile.h"

namespace {
const char kCantRead[] = "Can't read BAT from Excel file";
const int kHeaderSlots = 109;

// Rounds up: CeilDiv(1000, 512) is 2 and CeilDiv(0, 512) is 0.
uint32_t CeilDiv(uint32_t a, uint32_t b)
{
    return (a + b - 1) / b;
}
}

CExcelBAT::CExcelBAT()
    : sectorList(16), fat(16), xbat(16)
{
    Reset();
}

int32_t CExcelBAT::Next(uint32_t sector) const
{
    // Entry `sector` of the loaded table is the sector after it in its chain; entry 4, for
    // example, sits at bytes 16 to 19.
    return GetI32(fat.Data(), 4 * sector);
}

void CExcelBAT::Read(const CExcelHeader& header, FILE* file)
{
    CSectorFile sectors(file, header.SectorSize());
    fatSectorCount = header.FatSectorCount();
    xbatStart = header.XbatStart();
    xbatCount = header.XbatCount();
    sectorList.Resize(0);
    fat.Resize(0);
    // Every FAT sector lies in the file, which bounds what the table may take.
    if (fatSectorCount > sectors.SectorCount())
        throw CException(kCantRead, "", 0, "");

    std::vector<unsigned char> sector(sectors.SectorSize());
    const uint32_t inHeader = fatSectorCount < kHeaderSlots ? fatSectorCount : kHeaderSlots;
    // The header's DIFAT array starts at byte 76 and holds 109 sector numbers; with 200 FAT
    // sectors it supplies 109 and the DIFAT chain supplies the other 91.
    sectorList.Append(header.Data() + 76, 4 * inHeader);

    // The rest of the list comes from the DIFAT chain: each of its sectors
    // holds sector numbers and, in its last slot, the next DIFAT sector.
    const uint32_t perSector = sectors.SectorSize() / 4 - 1;
    uint32_t remaining = fatSectorCount - inHeader;
    // `seen` marks DIFAT sectors already read, so a chain that loops back throws instead of
    // running forever; it is only allocated once a DIFAT sector is actually needed.
    std::vector<bool> seen;
    int32_t s = xbatStart;
    while (remaining > 0) {
        if (s < 0 || static_cast<uint32_t>(s) >= sectors.SectorCount())
            throw CException(kCantRead, "", 0, "");
        if (seen.empty())
            seen.assign(sectors.SectorCount(), false);
        if (seen[s])
            throw CException(kCantRead, "", 0, "");
        seen[s] = true;
        sectors.ReadSector(s, sector.data(), kCantRead);
        // With 512-byte sectors perSector is 127, so 91 remaining numbers take one DIFAT sector
        // and 300 take three.
        const uint32_t take = remaining < perSector ? remaining : perSector;
        sectorList.Append(sector.data(), 4 * take);
        remaining -= take;
        // The last slot, at offset 508 in a 512-byte sector, names the next DIFAT sector.
        s = GetI32(sector.data(), 4 * perSector);
    }

    // The buffer is sized once for all FAT sectors; Append then adds them in list order, so entry
    // n of the table sits at byte 4*n.
    fat.Resize(fatSectorCount * sectors.SectorSize());
    for (uint32_t i = 0; i < fatSectorCount; ++i) {
        sectors.ReadSector(GetI32(sectorList.Data(), 4 * i), sector.data(), kCantRead);
        fat.Append(sector.data(), sectors.SectorSize());
    }
}

void CExcelBAT::Reset()
{
    firstFatSector = -2;
    fatSectorCount = 0;
    xbatStart = -2;
    xbatCount = 0;
    firstDataSector = -2;
    dataSectorCount = 0;
    sectorList.Resize(0);
    fat.Resize(0);
}

void CExcelBAT::Allocate(uint32_t n)
{
    // A 512-byte sector holds 128 entries and n + 1 entries are counted: n=300 gives
    // CeilDiv(301,128)=3 FAT sectors and no XBAT, while 200 FAT sectors would need
    // CeilDiv(91,127)=1 XBAT sector.
    fatSectorCount = CeilDiv(n + 1, 128);
    xbatCount = fatSectorCount > kHeaderSlots ? CeilDiv(fatSectorCount - kHeaderSlots, 127) : 0;
    fat.Resize(fatSectorCount * 512);
    fat.SetLength(fatSectorCount * 512);
    dataSectorCount = n;
}

void CExcelBAT::Build(PropertyArray& entries, int32_t first)
{
    // Sectors that the streams and the tables need.
    uint32_t needed = 0, streamSectors = 0;
    for (int i = 0; i < entries.Count(); ++i) {
        // A stream of 1000 bytes takes 2 sectors; an empty stream takes none and is given start
        // sector -2 below.
        const uint32_t count = CeilDiv(entries.Get(i)->GetSize(), 512);
        needed += count + 1 + (count == 0 ? 1 : 0);
        streamSectors += count;
    }
    // This is a first estimate: one 1000-byte stream gives needed 3 and one FAT sector here, and
    // the next line turns that into CeilDiv(129*4+8, 512)=2.
    fatSectorCount = CeilDiv(needed, 128);
    fatSectorCount = CeilDiv((xbatCount + 129 * fatSectorCount) * 4 + 8, 512);
    // The FAT holds an entry for every sector of the streams, of the XBAT, of
    // itself and for the directory sector after it; more FAT sectors may need
    // more XBAT sectors, and both need entries: grow both until they fit.
    for (;;) {
        const uint32_t wanted = fatSectorCount > kHeaderSlots ? CeilDiv(fatSectorCount - kHeaderSlots, 127) : 0;
        if (wanted > xbatCount)
            xbatCount = wanted;
        // xbatCount only grows here, starting from whatever value it already held. For the
        // 1000-byte stream, used = 2 + 0 + 2 + 1 = 5, which fits in 256 entries, so 2 FAT sectors
        // stay.
        const uint32_t used = streamSectors + xbatCount + fatSectorCount + 1;
        if (used <= fatSectorCount * 128)
            break;
        fatSectorCount = CeilDiv(used, 128);
    }
    const uint32_t fatBytes = fatSectorCount * 512;

    // The XBAT occupies the sectors from `first` on, and the FAT follows directly after it.
    xbatStart = xbatCount != 0 ? first : -2;
    firstFatSector = first + static_cast<int32_t>(xbatCount);

    // The 436 bytes are the 109 header slots; the unused ones stay 0xFFFFFFFF, that is -1.
    sectorList.Resize(436);
    memset(sectorList.Data(), 0xFF, 436);
    sectorList.SetLength(436);
    const uint32_t inHeader = fatSectorCount < kHeaderSlots ? fatSectorCount : kHeaderSlots;
    for (uint32_t i = 0; i < inHeader; ++i)
        PutI32(sectorList.Data(), 4 * i, firstFatSector + static_cast<int32_t>(i));

    xbat.Resize(xbatCount * 512 + 1);
    memset(xbat.Data(), 0xFF, xbatCount * 512);
    xbat.SetLength(xbatCount * 512);
    for (uint32_t i = kHeaderSlots; i < fatSectorCount; ++i) {
        // The header covers FAT sectors 0 to 108; FAT sector 109 goes to slot 0 of XBAT sector 0,
        // and FAT sector 236 to slot 0 of XBAT sector 1.
        const uint32_t k = (i - kHeaderSlots) / 127, slot = (i - kHeaderSlots) % 127;
        PutI32(xbat.Data(), k * 512 + 4 * slot, firstFatSector + static_cast<int32_t>(i));
    }
    for (uint32_t k = 0; k < xbatCount; ++k)
        PutI32(xbat.Data(), k * 512 + 508, k + 1 < xbatCount ? xbatStart + static_cast<int32_t>(k) + 1 : -2);

    fat.Resize(fatBytes);
    memset(fat.Data(), 0xFF, fatBytes);
    fat.SetLength(fatBytes);
    const uint32_t capacity = fatBytes / 4;
    uint32_t next = 0;
    // A file whose table misses an entry cannot be read: refuse to make one.
    auto put = [&](int32_t value) {
        if (next >= capacity)
            throw CException("The allocation table is too small for the Excel file");
        PutI32(fat.Data(), 4 * next, value);
        ++next;
    };
    for (int i = 0; i < entries.Count(); ++i) {
        CExcelProperty* entry = entries.Get(i);
        const uint32_t count = CeilDiv(entry->GetSize(), 512);
        if (count == 0) {
            entry->SetStartSector(-2);
            continue;
        }
        // Streams are laid out back to back in entry order; a 2-sector stream starting at 0 gets
        // entries 0 → 1 and 1 → -2.
        entry->SetStartSector(static_cast<int32_t>(next));
        for (uint32_t k = 1; k < count; ++k)
            put(static_cast<int32_t>(next + 1));
        put(-2);
    }
    // After the streams come the XBAT sectors, then the FAT sectors, then the directory sector as
    // a one-sector chain.
    for (uint32_t k = 0; k < xbatCount; ++k)
        put(-4);
    for (uint32_t k = 0; k < fatSectorCount; ++k)
        put(-3);
    put(-2);
    firstDataSector = 0;
}
