// Test-side writers of workbook bytes: BIFF records and compound documents
// laid out on purpose (mini stream, many directory entries, extended FAT
// chain, broken chains), for the cases that independent writers never make.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Little-endian byte string.
struct Bytes {
    std::string data;
    Bytes& U8(unsigned v);
    Bytes& U16(unsigned v);
    Bytes& U32(uint32_t v);
    Bytes& F64(double v);
    Bytes& Text(const std::string& s);
    operator const std::string&() const { return data; }
};

std::string Record(uint16_t id, const std::string& payload);
std::string BOF(uint16_t version, uint16_t type);
std::string EOFRecord();
// A BIFF8 cell record payload start: row, column, XF index.
Bytes Cell(unsigned row, unsigned column, unsigned xf);

// Globals of a BIFF8 workbook: BOF, the given records (FORMAT, XF, SST...),
// one BOUNDSHEET per sheet, EOF; then the sheets' substreams, each wrapped in
// BOF/EOF, with the BOUNDSHEET offsets filled in.
std::string Biff8Workbook(const std::vector<std::string>& globalsRecords,
                          const std::vector<std::string>& sheetNames,
                          const std::vector<std::string>& sheetBodies);
// The XF records a test workbook starts with: XF 0 General, XF 1 format 14
// (m/d/yy, a date), XF 2 format 22 (m/d/yy h:mm, date-time), XF 3 format 2 (0.0).
std::vector<std::string> StandardXFs();

class CompoundFileBuilder
{
public:
    // Adds a stream entry. Streams below 4096 bytes go to the mini stream
    // unless `regular` is set.
    void AddStream(const std::string& name, const std::string& data, bool regular = false);
    // Empty directory entries before the streams (to push them back in the directory).
    void SetLeadingEmptyEntries(int n) { leadingEmpty = n; }
    // Lays regular chains backwards, so no stream's sectors follow each other.
    void SetScattered(bool on) { scattered = on; }
    // At least this many FAT sectors (most of them free), to need DIFAT sectors.
    void SetMinimumFatSectors(uint32_t n) { minimumFatSectors = n; }
    // 512-byte sectors (version 3, the default) or 4096-byte ones (version 4).
    void SetSectorSize(uint32_t size) { sectorSize = size; }
    // Writes the stream size field of every entry as this value when set.
    void OverrideSize(const std::string& name, uint32_t size);

    std::string Build();

    // After Build: the FAT, the sectors of a named stream, for breaking them.
    std::vector<int32_t> fat;
    std::vector<int32_t> StreamSectors(const std::string& name) const;
    // Rewrites the FAT into the built file (after changing `fat`).
    std::string Rebuild();

private:
    struct Entry {
        std::string name;
        std::string data;
        bool mini;
        int32_t start;
        uint32_t size;
        bool sizeOverridden;
    };
    int32_t Allocate(const std::string& data, std::vector<std::string>& sectors);

    std::vector<Entry> entries;
    int leadingEmpty = 0;
    bool scattered = false;
    uint32_t minimumFatSectors = 0;
    uint32_t sectorSize = 512;
    std::string built;
    std::vector<int32_t> fatSectorNumbers;
};

// Writes bytes to a file in the test's temporary directory; returns the path.
std::string WriteTempFile(const std::string& name, const std::string& bytes);
