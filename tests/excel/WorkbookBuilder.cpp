/*
 * Writes test input bytes: little-endian fields through Bytes, BIFF records, a BIFF8 workbook
 * stream, and a compound document holding such streams. CompoundFileBuilder collects entries
 * through AddStream and the setters. Build then lays out the mini stream, mini FAT, regular
 * streams and directory into sectors, sizes the FAT and DIFAT to cover them, and writes the
 * header. Build keeps fat and the built bytes, so a test can edit fat, using StreamSectors to find
 * a chain, and call Rebuild to write the changed table back.
 */
#include "WorkbookBuilder.h"

#include <cstring>
#include <fstream>
#include <stdexcept>

#include <gtest/gtest.h>

#include "ProgramTempDir.h"

// Keeps only the low byte; U16 and U32 build on this low byte first, so 0x1234 is written as 34
// 12.
Bytes& Bytes::U8(unsigned v)
{
    data += static_cast<char>(v & 0xFF);
    return *this;
}

Bytes& Bytes::U16(unsigned v)
{
    return U8(v).U8(v >> 8);
}

Bytes& Bytes::U32(uint32_t v)
{
    return U16(v & 0xFFFF).U16(v >> 16);
}

// Copies the double's 8 bytes in host byte order.
Bytes& Bytes::F64(double v)
{
    char raw[8];
    memcpy(raw, &v, 8);
    data.append(raw, 8);
    return *this;
}

Bytes& Bytes::Text(const std::string& s)
{
    data += s;
    return *this;
}

// A BIFF record is a 16-bit id, a 16-bit payload length, then the payload.
std::string Record(uint16_t id, const std::string& payload)
{
    return Bytes().U16(id).U16(static_cast<unsigned>(payload.size())).Text(payload);
}

std::string BOF(uint16_t version, uint16_t type)
{
    // Record 0x0809 carries the version and substream type, followed by fixed build fields and two
    // 32-bit fields.
    return Record(0x0809, Bytes().U16(version).U16(type).U16(0x0DBB).U16(0x07CC).U32(0).U32(6));
}

std::string EOFRecord()
{
    return Record(0x000A, "");
}

Bytes Cell(unsigned row, unsigned column, unsigned xf)
{
    return Bytes().U16(row).U16(column).U16(xf);
}

// Each XF payload is font 0, the given format index, a flags word of 1, then 14 zero bytes: 20
// bytes in all.
std::vector<std::string> StandardXFs()
{
    std::vector<std::string> xfs;
    for (unsigned format : {0u, 14u, 22u, 2u})
        xfs.push_back(Record(0x00E0, Bytes().U16(0).U16(format).U16(0x0001).Text(std::string(14, '\0'))));
    return xfs;
}

std::string Biff8Workbook(const std::vector<std::string>& globalsRecords,
                          const std::vector<std::string>& sheetNames,
                          const std::vector<std::string>& sheetBodies)
{
    std::string globals = BOF(0x0600, 0x0005);
    for (const std::string& r : globalsRecords)
        globals += r;
    // Records where each BOUNDSHEET's 32-bit stream offset lies: 4 bytes past the record start,
    // after the id and length.
    std::vector<size_t> offsetFields;
    for (const std::string& name : sheetNames) {
        offsetFields.push_back(globals.size() + 4);
        globals += Record(0x0085, Bytes().U32(0).U16(0).U8(static_cast<unsigned>(name.size())).U8(0).Text(name));
    }
    globals += EOFRecord();
    std::string stream = globals;
    // A sheet's offset is the position of its BOF in the whole stream, known only once the globals
    // are complete; sheets beyond the names get no offset patched.
    for (size_t i = 0; i < sheetBodies.size(); ++i) {
        if (i < offsetFields.size()) {
            const uint32_t offset = static_cast<uint32_t>(stream.size());
            memcpy(&stream[offsetFields[i]], &offset, 4);
        }
        stream += BOF(0x0600, 0x0010) + sheetBodies[i] + EOFRecord();
    }
    return stream;
}

void CompoundFileBuilder::AddStream(const std::string& name, const std::string& data, bool regular)
{
    // Start -2 (end of chain) stays until Build assigns sectors.
    entries.push_back({name, data, !regular && data.size() < 4096, -2, static_cast<uint32_t>(data.size()), false});
}

// Changes every entry of that name; Build writes e.size into the directory, so the recorded size
// can differ from the data.
void CompoundFileBuilder::OverrideSize(const std::string& name, uint32_t size)
{
    for (Entry& e : entries)
        if (e.name == name) {
            e.size = size;
            e.sizeOverridden = true;
        }
}

// Appends the data as zero-padded sectors with matching FAT slots and chains them, returning the
// chain's first sector, or -2 for empty data. For example, when scattered, three sectors at 10, 11
// and 12 hold the pieces reversed: sector 12 holds piece 0, the chain runs 12→11→10, and 12 is
// returned.
int32_t CompoundFileBuilder::Allocate(const std::string& data, std::vector<std::string>& sectors)
{
    const size_t n = (data.size() + sectorSize - 1) / sectorSize;
    if (n == 0)
        return -2;
    const int32_t first = static_cast<int32_t>(sectors.size());
    for (size_t i = 0; i < n; ++i) {
        std::string sector = data.substr(i * sectorSize, sectorSize);
        sector.resize(sectorSize, '\0');
        sectors.push_back(sector);
        fat.push_back(-2);
    }
    // Chain order: forwards, or from the last sector backwards when scattered.
    std::vector<int32_t> order;
    for (size_t i = 0; i < n; ++i)
        order.push_back(first + static_cast<int32_t>(i));
    if (scattered) {
        // Keep the data in chain order: sector k of the chain holds piece k.
        std::vector<std::string> pieces(sectors.end() - n, sectors.end());
        for (size_t i = 0; i < n; ++i)
            sectors[first + (n - 1 - i)] = pieces[i];
        for (size_t i = 0; i < n; ++i)
            order[i] = first + static_cast<int32_t>(n - 1 - i);
    }
    for (size_t i = 0; i + 1 < n; ++i)
        fat[order[i]] = order[i + 1];
    fat[order[n - 1]] = -2;
    return order[0];
}

// Builds one 128-byte entry: the name as 16-bit units from single bytes (up to 31), the name
// length in bytes with terminator for used entries ("Root Entry" gives 22), then type, colour,
// left sibling -1, right sibling, child, start sector and size.
static std::string DirectoryEntry(const std::string& name, int type, int32_t child, int32_t right,
                                  int32_t start, uint32_t size)
{
    std::string e(128, '\0');
    for (size_t i = 0; i < name.size() && i < 31; ++i)
        e[2 * i] = name[i];
    if (type != 0) {
        const uint16_t nameSize = static_cast<uint16_t>((name.size() + 1) * 2);
        memcpy(&e[64], &nameSize, 2);
    }
    e[66] = static_cast<char>(type);
    e[67] = 1;
    const int32_t none = -1;
    memcpy(&e[68], &none, 4);
    memcpy(&e[72], &right, 4);
    memcpy(&e[76], &child, 4);
    memcpy(&e[116], &start, 4);
    memcpy(&e[120], &size, 4);
    return e;
}

std::string CompoundFileBuilder::Build()
{
    // Sector numbers start again at 0 on each Build.
    fat.clear();
    std::vector<std::string> sectors;

    // Mini stream and its table.
    std::string miniStream;
    std::vector<int32_t> miniFat;
    for (Entry& e : entries) {
        if (!e.mini)
            continue;
        // Each mini entry takes 64-byte mini sectors chained in order in the mini FAT: a 100-byte
        // stream gets 2 mini sectors, i→i+1 then -2.
        const size_t n = (e.data.size() + 63) / 64;
        e.start = n ? static_cast<int32_t>(miniFat.size()) : -2;
        for (size_t i = 0; i < n; ++i)
            miniFat.push_back(i + 1 < n ? static_cast<int32_t>(miniFat.size() + 1) : -2);
        std::string padded = e.data;
        padded.resize(n * 64, '\0');
        miniStream += padded;
    }
    // The mini stream is stored as the root entry's regular chain, allocated before the mini FAT
    // and the regular streams.
    const int32_t rootStart = Allocate(miniStream, sectors);
    std::string miniFatBytes;
    for (int32_t v : miniFat)
        miniFatBytes.append(reinterpret_cast<const char*>(&v), 4);
    const int32_t miniFatStart = Allocate(miniFatBytes, sectors);
    for (Entry& e : entries)
        if (!e.mini)
            e.start = Allocate(e.data, sectors);

    // Directory: root, empty entries, then the streams linked as right siblings.
    std::string directory = DirectoryEntry("Root Entry", 5, entries.empty() ? -1 : 1 + leadingEmpty, -1,
                                           rootStart, static_cast<uint32_t>(miniStream.size()));
    for (int i = 0; i < leadingEmpty; ++i)
        directory += DirectoryEntry("", 0, -1, -1, -2, 0);
    for (size_t i = 0; i < entries.size(); ++i) {
        const int32_t right = i + 1 < entries.size() ? static_cast<int32_t>(2 + leadingEmpty + i) : -1;
        directory += DirectoryEntry(entries[i].name, 2, -1, right, entries[i].start, entries[i].size);
    }
    // Pads the directory to whole sectors with unused entries.
    while (directory.size() % sectorSize != 0)
        directory += DirectoryEntry("", 0, -1, -1, -2, 0);
    const int32_t directoryStart = Allocate(directory, sectors);

    // FAT and DIFAT sectors after the data.
    const uint32_t perSector = sectorSize / 4;
    // f FAT sectors must address the data, themselves and d DIFAT sectors. For example, with
    // 512-byte sectors (128 slots each), 200 data sectors need f=2, since 201 exceeds 128 but 202
    // fits in 256.
    const uint32_t data = static_cast<uint32_t>(sectors.size());
    uint32_t f = minimumFatSectors ? minimumFatSectors : 1, d = 0;
    for (;;) {
        // The header lists 109 FAT sectors; each DIFAT sector adds perSector-1 more, so d rounds
        // (f-109)/(perSector-1) up: f=110 gives d=1.
        d = f > 109 ? (f - 109 + perSector - 2) / (perSector - 1) : 0;
        if (data + f + d <= perSector * f)
            break;
        ++f;
    }
    fatSectorNumbers.clear();
    for (uint32_t i = 0; i < f; ++i)
        fatSectorNumbers.push_back(static_cast<int32_t>(data + i));
    // DIFAT sectors at the very end, in falling order: the chain has to be followed.
    std::vector<int32_t> difat;
    for (uint32_t k = 0; k < d; ++k)
        difat.push_back(static_cast<int32_t>(data + f + d - 1 - k));
    // Slots past the used sectors are free (-1); FAT sectors are marked -3 and DIFAT sectors -4 in
    // the table itself.
    fat.resize(perSector * f, -1);
    for (int32_t s : fatSectorNumbers)
        fat[s] = -3;
    for (int32_t s : difat)
        fat[s] = -4;

    std::string header(512, '\0');
    const unsigned char signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    memcpy(&header[0], signature, 8);
    auto put16 = [&](size_t at, uint16_t v) { memcpy(&header[at], &v, 2); };
    auto put32 = [&](size_t at, int32_t v) { memcpy(&header[at], &v, 4); };
    put16(24, 0x3E);
    put16(26, 3);
    put16(28, 0xFFFE);
    put16(30, sectorSize == 4096 ? 12 : 9);
    // The major version at offset 26 follows the sector size: 4 for 4096-byte sectors, 3 for
    // 512-byte ones.
    put16(26, sectorSize == 4096 ? 4 : 3);
    put16(32, 6);
    put32(44, static_cast<int32_t>(f));
    put32(48, directoryStart);
    // 4096 is the mini stream cutoff, the same limit AddStream uses.
    put32(56, 4096);
    put32(60, miniFat.empty() ? -2 : miniFatStart);
    put32(64, static_cast<int32_t>((miniFatBytes.size() + sectorSize - 1) / sectorSize));
    put32(68, difat.empty() ? -2 : difat[0]);
    put32(72, static_cast<int32_t>(d));
    for (int i = 0; i < 109; ++i)
        put32(76 + 4 * i, i < static_cast<int>(f) ? fatSectorNumbers[i] : -1);

    std::vector<std::string> difatSectors(d, std::string(sectorSize, '\xFF'));
    // FAT sectors past the first 109 fill DIFAT sectors perSector-1 at a time: with 512-byte
    // sectors, FAT index 236 lands in DIFAT sector 1, slot 0.
    for (uint32_t i = 109; i < f; ++i) {
        const uint32_t k = (i - 109) / (perSector - 1), slot = (i - 109) % (perSector - 1);
        memcpy(&difatSectors[k][4 * slot], &fatSectorNumbers[i], 4);
    }
    for (uint32_t k = 0; k < d; ++k) {
        const int32_t next = k + 1 < d ? difat[k + 1] : -2;
        memcpy(&difatSectors[k][sectorSize - 4], &next, 4);
    }

    header.resize(sectorSize, '\0'); // a version-4 header fills its whole sector
    built = header;
    for (const std::string& s : sectors)
        built += s;
    built += std::string(sectorSize * f, '\0'); // FAT, written by Rebuild
    // Written in reverse, so difat[k] lands at sector data+f+d-1-k, as the FAT marks it.
    for (uint32_t k = 0; k < d; ++k)
        built += difatSectors[d - 1 - k];
    return Rebuild();
}

std::string CompoundFileBuilder::Rebuild()
{
    // Sector s begins at byte sectorSize*(s+1), since the header fills the first sectorSize bytes;
    // any edits to fat appear in the returned file.
    for (size_t i = 0; i < fatSectorNumbers.size(); ++i)
        memcpy(&built[sectorSize * (fatSectorNumbers[i] + 1)], &fat[sectorSize / 4 * i], sectorSize);
    return built;
}

std::vector<int32_t> CompoundFileBuilder::StreamSectors(const std::string& name) const
{
    // Follows the FAT from the stream's start; the size bound stops a looped chain, and mini
    // streams give an empty list.
    std::vector<int32_t> chain;
    for (const Entry& e : entries)
        if (e.name == name && !e.mini)
            for (int32_t s = e.start; s >= 0 && chain.size() < fat.size(); s = fat[s])
                chain.push_back(s);
    return chain;
}

std::string WriteTempFile(const std::string& name, const std::string& bytes)
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // Prefixing the current test's name ("t" outside a test) keeps tests from sharing a file.
    const std::string path = ProgramTempDir() + "/" + std::string(test ? test->name() : "t") + "_" + name;
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open or write throws instead of returning the path.
    if (!out)
        throw std::runtime_error("cannot write " + path);
    return path;
}
