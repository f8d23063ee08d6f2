/*
 * Reads a compound document's directory and the streams its entries point to, and writes the
 * directory back. ReadChain follows a FAT chain through SectorChain and reads each run of adjacent
 * sectors with one CSectorFile call. CMiniStream loads the root entry's stream and the mini FAT on
 * its first Read, then copies 64-byte mini sectors out of them. ReadDirectory reads every 128-byte
 * entry, finds the workbook stream and reads it through a CMiniStream that exists only during that
 * call, so mini data is loaded only when the workbook stream is below the header's cut-off. Each
 * entry keeps its raw 128 bytes and its own stream buffer.
 */
#include "excel/CExcelProperty.h"

#include <cstring>

#include "excel/CException.h"
#include "excel/CExcelBAT.h"
#include "excel/CExcelHeader.h"
#include "excel/ByteCodec.h"
#include "excel/CSectorFile.h"

namespace {
const char kCantReadProperty[] = "Can't read property from Excel file";
const char kBadPosition[] = "Bad position for reading property from Excel file";
const uint32_t kMiniSectorSize = 64;

// Rounds up: 130 bytes in 64-byte sectors is 130 / 64 = 2 with a remainder, so 3 sectors.
uint32_t SectorsFor(uint32_t bytes, uint32_t sectorSize)
{
    return bytes / sectorSize + (bytes % sectorSize != 0 ? 1 : 0);
}

// Reads the FAT chain from `start` into `out`: `size` bytes, or the whole
// chain when `size` is 0.
void ReadChain(const CExcelBAT& bat, const CExcelHeader& header, FILE* file, int32_t start,
               uint32_t size, CByteBuffer& out, const char* message)
{
    CSectorFile sectors(file, header.SectorSize());
    const uint32_t sectorSize = sectors.SectorSize();
    // With size 0 the whole chain is wanted, so the file's sector count is the bound passed to
    // SectorChain; a request for more sectors than the file holds fails before any chain is
    // walked.
    const uint32_t needed = size != 0 ? SectorsFor(size, sectorSize) : sectors.SectorCount();
    if (needed > sectors.SectorCount())
        throw CException(message, "", 0, "");
    const std::vector<int32_t> chain = SectorChain(bat.fat, start, needed, message);
    // A sized read needs its full chain; an unsized read keeps whatever length the chain has.
    if (size != 0 && chain.size() < needed)
        throw CException(message, "", 0, "");
    const uint32_t total = static_cast<uint32_t>(chain.size()) * sectorSize;
    // An empty chain still gets a one-byte buffer, but the length set at the end is then 0.
    out.Resize(total != 0 ? total : 1);
    // Sectors that follow each other in the file are read together.
    for (size_t i = 0; i < chain.size();) {
        size_t run = 1;
        // Chain 7, 8, 9, 12 gives a run of three sectors from 7 read into offset 0, then sector 12
        // alone at offset 3 * sectorSize.
        while (i + run < chain.size() && chain[i + run] == chain[i] + static_cast<int32_t>(run))
            ++run;
        sectors.ReadSectors(chain[i], static_cast<uint32_t>(run), out.Data() + i * sectorSize, message);
        i += run;
    }
    // A sized read drops the slack in the last sector: 130 bytes over 512-byte sectors reads 512
    // and keeps 130.
    out.SetLength(size != 0 ? size : total);
}
}

// Copies one directory record exactly as stored; the entry's stream buffer starts empty.
CExcelProperty::CExcelProperty(const unsigned char* source)
    : stream(16)
{
    memcpy(raw, source, Size);
}

CExcelProperty::CExcelProperty(const CStr& name, int type, int colour, int32_t left,
                               int32_t right, int32_t child, int32_t start, uint32_t size)
    : stream(16)
{
    // Type 0 is an empty slot, so its name, type and colour stay zero; the links, start sector and
    // size are still stored.
    memset(raw, 0, Size);
    if (type != 0) {
        int length = name.Length();
        if (length > 32)
            length = 32;
        // Only the low byte of each character is written; the high bytes stay zero from the
        // memset, giving 16-bit little-endian characters.
        for (int i = 0; i < length && i < 32; ++i)
            raw[2 * i] = static_cast<unsigned char>(name[i]);
        // Offset 64 holds the name's byte count including a 16-bit terminator: a 5-character name
        // gives (5 + 1) * 2 = 12. Names of 31 characters or more are counted as 31.
        PutU16(raw, 64, static_cast<uint16_t>(((length < 31 ? length : 31) + 1) * 2));
        raw[66] = static_cast<unsigned char>(type);
        raw[67] = static_cast<unsigned char>(colour);
    }
    PutI32(raw, 68, left);
    PutI32(raw, 72, right);
    PutI32(raw, 76, child);
    PutI32(raw, 116, start);
    PutU32(raw, 120, size);
}

CStr CExcelProperty::GetName() const
{
    char name[33];
    int n = 0;
    // Stops at the first zero low byte or after 32 characters; each character keeps only its low
    // byte.
    while (n < 32 && raw[2 * n] != 0) {
        name[n] = static_cast<char>(raw[2 * n]);
        ++n;
    }
    name[n] = 0;
    return CStr(name);
}

int32_t CExcelProperty::GetStartSector() const { return GetI32(raw, 116); }
uint32_t CExcelProperty::GetSize() const { return GetU32(raw, 120); }
void CExcelProperty::SetStartSector(int32_t sector) { PutI32(raw, 116, sector); }
void CExcelProperty::SetSize(uint32_t size) { PutU32(raw, 120, size); }

void CExcelProperty::ReadStream(const CExcelBAT& bat, const CExcelHeader& header, FILE* file,
                                CMiniStream* mini)
{
    // Emptied first, so an entry of size 0 ends with an empty stream and not with earlier data.
    stream.Resize(0);
    const uint32_t size = GetSize();
    if (size == 0)
        return;
    // The root entry always goes through the FAT because its stream is the mini stream itself;
    // without a CMiniStream, small streams are read through the FAT as well.
    if (GetType() != Root && size < header.MiniStreamCutoff() && mini)
        mini->Read(GetStartSector(), size, stream);
    else
        ReadChain(bat, header, file, GetStartSector(), size, stream, kCantReadProperty);
}

// Only references are kept, so the entries, BAT and header must outlive this object; nothing is
// read until the first Read.
CMiniStream::CMiniStream(const PropertyArray& entries_, const CExcelBAT& bat_,
                         const CExcelHeader& header_, FILE* file_)
    : entries(entries_), bat(bat_), header(header_), file(file_), loaded(false), miniFat(16),
      data(16)
{
}

void CMiniStream::Load()
{
    // Marked before the reads, so Load runs at most once even when it throws.
    loaded = true;
    if (entries.Count() == 0 || entries.Get(0)->GetType() != CExcelProperty::Root)
        throw CException(kCantReadProperty, "", 0, "");
    const CExcelProperty* root = entries.Get(0);
    // A root of size 0 leaves the data empty, and every later Read then fails its bounds check.
    if (root->GetSize() != 0)
        ReadChain(bat, header, file, root->GetStartSector(), root->GetSize(), data,
                  kCantReadProperty);
    // No size is passed for the mini FAT, so its whole chain is read.
    ReadChain(bat, header, file, header.FirstMiniFatSector(), 0, miniFat, kCantReadProperty);
}

void CMiniStream::Read(int32_t start, uint32_t size, CByteBuffer& out)
{
    if (!loaded)
        Load();
    // A 100-byte stream needs 2 mini sectors, so the data must hold at least 128 bytes.
    const uint32_t needed = SectorsFor(size, kMiniSectorSize);
    if (needed > data.Length() / kMiniSectorSize)
        throw CException(kCantReadProperty, "", 0, "");
    const std::vector<int32_t> chain = SectorChain(miniFat, start, needed, kCantReadProperty);
    if (chain.size() < needed)
        throw CException(kCantReadProperty, "", 0, "");
    out.Resize(size);
    uint32_t at = 0;
    for (int32_t m : chain) {
        const uint32_t offset = static_cast<uint32_t>(m) * kMiniSectorSize;
        // Each mini sector index comes from the file and is checked against the loaded data before
        // copying.
        if (offset + kMiniSectorSize > data.Length())
            throw CException(kCantReadProperty, "", 0, "");
        // The last piece may be partial: for 100 bytes, 64 bytes are copied and then 36.
        const uint32_t take = size - at < kMiniSectorSize ? size - at : kMiniSectorSize;
        memcpy(out.Data() + at, data.Data() + offset, take);
        at += take;
    }
    out.SetLength(size);
}

void ReadDirectory(PropertyArray& entries, const CExcelHeader& header, const CExcelBAT& bat,
                   FILE* file)
{
    entries.Clear();
    CByteBuffer directory(16);
    ReadChain(bat, header, file, header.FirstDirectorySector(), 0, directory, kBadPosition);
    if (directory.Length() == 0)
        throw CException(kCantReadProperty, "", 0, "");
    // A trailing piece shorter than 128 bytes is ignored.
    for (uint32_t at = 0; at + CExcelProperty::Size <= directory.Length(); at += CExcelProperty::Size)
        entries.Add(new CExcelProperty(directory.Data() + at));

    CExcelProperty* workbook = FindProperty(entries, "Workbook");
    if (!workbook)
        workbook = FindProperty(entries, "Book");
    if (!workbook)
        throw CException("Can't find 'Workbook' or 'Book' property.", "../src/excel/CExcelProperty",
                         191, "");
    // The mini stream is local and everything it loaded is freed on return; only the workbook
    // entry's stream buffer keeps the result.
    CMiniStream mini(entries, bat, header, file);
    workbook->ReadStream(bat, header, file, &mini);
}

CExcelProperty* FindProperty(const PropertyArray& entries, const char* name)
{
    for (int i = 0; i < entries.Count(); ++i) {
        CExcelProperty* entry = entries.Get(i);
        if (entry->GetType() == CExcelProperty::Stream && entry->GetName() == name)
            return entry;
    }
    return nullptr;
}

void WriteDirectory(PropertyArray& entries, FILE* file)
{
    const int count = entries.Count();
    // Four 128-byte entries fill a 512-byte sector. Entries of type 0 with links of -1 and start
    // sector -2 pad the count to a multiple of four.
    while (entries.Count() % 4 != 0)
        entries.Add(new CExcelProperty(CStr(""), 0, 0, -1, -1, -1, -2, 0));
    for (int i = 0; i < entries.Count(); ++i)
        fwrite(entries.Get(i)->Data(), 1, CExcelProperty::Size, file);
    // The padding entries are removed again, so the caller's list has its earlier count after the
    // write.
    while (entries.Count() > count)
        entries.RemoveAt(entries.Count() - 1);
}
