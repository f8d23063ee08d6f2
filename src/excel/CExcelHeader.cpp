/*
 * Holds the 512-byte header of a compound document as raw bytes. The getters decode fields at
 * fixed offsets and the setters write them back. The defaults describe an empty version-3 file
 * with 512-byte sectors; a writer then sets the FAT, mini FAT and directory fields before Write.
 * Read fills the bytes without checking the signature, while SetChecked refuses a buffer whose
 * first eight bytes differ from it.
 */
#include "excel/CExcelHeader.h"

#include <cstring>

#include "excel/CException.h"
#include "excel/CExcelBAT.h"
#include "excel/ByteCodec.h"

namespace {
const unsigned char kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
}

CExcelHeader::CExcelHeader()
{
    SetDefaults();
}

void CExcelHeader::Read(FILE* file)
{
    if (fread(raw, 1, Size, file) != Size)
        throw CException("Can't read Excel file header", "", 0, "");
}

uint32_t CExcelHeader::FatSectorCount() const { return GetU32(raw, 44); }
int32_t CExcelHeader::FirstDirectorySector() const { return GetI32(raw, 48); }
uint32_t CExcelHeader::MiniStreamCutoff() const { return GetU32(raw, 56); }
int32_t CExcelHeader::FirstMiniFatSector() const { return GetI32(raw, 60); }
uint32_t CExcelHeader::MiniFatSectorCount() const { return GetU32(raw, 64); }
int32_t CExcelHeader::XbatStart() const { return GetI32(raw, 68); }
uint32_t CExcelHeader::XbatCount() const { return GetU32(raw, 72); }
// The 109 header FAT entries fill offsets 76 to 511, so i = 108 reads bytes 508 to 511.
int32_t CExcelHeader::HeaderFatSector(int i) const { return GetI32(raw, 76 + 4 * i); }

uint32_t CExcelHeader::SectorSize() const
{
    // Version 3 files (all that Excel 97-2003 writes) use 512-byte sectors,
    // version 4 files 4096-byte ones.
    const unsigned shift = GetU16(raw, 30);
    // The field is a power-of-two shift: 12 gives 4096 and 9 gives 512.
    if (shift == 12)
        return 4096;
    if (shift == 9)
        return 512;
    throw CException("Unsupported sector size in Excel file header", "", 0, "");
}

void CExcelHeader::SetDefaults()
{
    memset(raw, 0, Size);
    memcpy(raw, kSignature, sizeof kSignature);
    // These are the standard compound-file values: minor version, major version 3, the byte-order
    // mark, a sector shift of 9 and a mini-sector shift of 6. The directory, mini FAT and DIFAT
    // start fields hold -2, the end-of-chain marker, and the mini-stream cutoff is 4096 bytes.
    PutU16(raw, 24, 0x003E);
    PutU16(raw, 26, 3);
    PutU16(raw, 28, 0xFFFE);
    PutU16(raw, 30, 9);
    PutU16(raw, 32, 6);
    PutI32(raw, 48, -2);
    PutU32(raw, 56, 4096);
    PutI32(raw, 60, -2);
    PutI32(raw, 68, -2);
    // Every header FAT entry starts as -1, a free sector.
    memset(raw + 76, 0xFF, Size - 76);
}

void CExcelHeader::Set(const unsigned char* source)
{
    // A null source gives the defaults instead of a copy.
    if (!source)
        SetDefaults();
    else
        SetChecked(source);
}

void CExcelHeader::SetChecked(const unsigned char* source)
{
    if (memcmp(source, kSignature, sizeof kSignature) != 0)
        throw CException("Incorrect Excel file signature", "", 0, "");
    memcpy(raw, source, Size);
}

void CExcelHeader::SetBAT(const CExcelBAT& bat)
{
    // The count assumes 512-byte sectors, e.g. a 1024-byte FAT gives 2.
    PutU32(raw, 44, bat.fat.Length() / 512);
    // 436 bytes hold the 109 entries the header has room for; a longer list is copied only up to
    // that point.
    const uint32_t listBytes = bat.sectorList.Length() < 436 ? bat.sectorList.Length() : 436;
    memcpy(raw + 76, bat.sectorList.Data(), listBytes);
    // With no XBAT sectors, the defaults (-2 start, count 0) stay.
    if (bat.xbatCount != 0) {
        PutI32(raw, 68, bat.xbatStart);
        PutU32(raw, 72, bat.xbatCount);
    }
}

void CExcelHeader::SetMiniFat(int32_t start, uint32_t count)
{
    // An empty mini FAT gets the end-of-chain marker instead of the given start.
    PutI32(raw, 60, count != 0 ? start : -2);
    PutU32(raw, 64, count);
}

void CExcelHeader::SetFirstDirectorySector(int32_t sector)
{
    PutI32(raw, 48, sector);
}

void CExcelHeader::Write(FILE* file) const
{
    if (fwrite(raw, 1, Size, file) != Size)
        throw CException("Can't save Excel file header", "", 0, "");
}
