/*
 * Pads the workbook stream to whole 512-byte sectors, at least up to the mini-stream cut-off. It
 * then writes the header, the stream, its padding, the extra and main allocation tables and the
 * two-entry directory, in that order. The header's first directory sector is the count of sectors
 * written before the directory, so that order and that number must agree. SaveCompoundFile removes
 * a half-written file on any failure.
 */
#include "excel/CompoundFileWriter.h"

#include <cstring>
#include <vector>

#include "excel/CByteBuffer.h"
#include "excel/CExcelBAT.h"
#include "excel/CExcelHeader.h"
#include "excel/CExcelProperty.h"
#include "excel/CException.h"
#include "excel/CStr.h"

namespace {

const size_t kSectorSize = 512;
// Readers take a stream below the header's cut-off from the mini stream; a
// workbook stream padded to it can stay in regular sectors.
const size_t kMiniStreamCutoff = 4096;
// Sector numbers are signed 32-bit; stay well inside them.
const size_t kMaxStreamSize = 0x7FF00000;

void WriteBytes(FILE* file, const void* bytes, size_t n)
{
    if (n != 0 && fwrite(bytes, 1, n, file) != n)
        throw CException("Can't save Excel file");
}

} // namespace

void WriteCompoundFile(FILE* file, const CByteBuffer& workbookStream)
{
    if (workbookStream.Length() > kMaxStreamSize)
        throw CException("The workbook stream is too large for an Excel file.");
    size_t size = workbookStream.Length();
    // A 100-byte stream counts as 4096 bytes: 8 sectors, padded with 3996 zero bytes.
    if (size < kMiniStreamCutoff)
        size = kMiniStreamCutoff;
    const size_t dataSectors = (size + kSectorSize - 1) / kSectorSize;

    PropertyArray entries;
    entries.Add(new CExcelProperty(CStr("Root Entry"), CExcelProperty::Root, 1, -1, -1, 1, -2, 0));
    entries.Add(new CExcelProperty(CStr("Workbook"), CExcelProperty::Stream, 1, -1, -1, -1, 0,
                                   static_cast<uint32_t>(size)));
    CExcelBAT bat;
    bat.Reset();
    bat.Build(entries, static_cast<int32_t>(dataSectors));

    CExcelHeader header;
    header.SetDefaults();
    header.SetBAT(bat);
    header.SetMiniFat(-2, 0);
    // Data sectors, then extra-table sectors, then table sectors: the same order as the writes
    // below.
    header.SetFirstDirectorySector(
        static_cast<int32_t>(dataSectors + bat.xbatCount + bat.fatSectorCount));

    header.Write(file);
    WriteBytes(file, workbookStream.Data(), workbookStream.Length());
    const std::vector<unsigned char> padding(dataSectors * kSectorSize - workbookStream.Length(), 0);
    WriteBytes(file, padding.data(), padding.size());
    WriteBytes(file, bat.xbat.Data(), bat.xbat.Length());
    WriteBytes(file, bat.fat.Data(), bat.fat.Length());
    WriteDirectory(entries, file);
    // Catches an error flag set by any write made through the file.
    if (ferror(file))
        throw CException("Can't save Excel file");
}

void SaveCompoundFile(const CStr& path, const CByteBuffer& workbookStream)
{
    FILE* file = fopen(path.c_str(), "wb");
    if (!file)
        throw CException(CStr("Can't create Excel file '") + path + "'");
    try {
        WriteCompoundFile(file, workbookStream);
    } catch (...) {
        fclose(file);
        remove(path.c_str());
        throw;
    }
    // Closing flushes buffered bytes, and a failed flush leaves an incomplete file too.
    if (fclose(file) != 0) {
        remove(path.c_str());
        throw CException(CStr("Can't save Excel file '") + path + "'");
    }
}
