/*
 * Builds BIFF records back to back in one byte buffer, each a 4-byte header of id and payload
 * length followed by the payload, and reads them back as CExcelRecord views that borrow the
 * buffer's bytes. FirstRecord resets the read cursor and NextRecord advances it past each whole
 * record. The offset list is kept apart from the bytes; it holds integers in pointer slots for the
 * caller to store and fetch.
 */
#include "excel/CExcelRecordStream.h"

#include "excel/ByteCodec.h"
#include "excel/CException.h"
#include "excel/RecordNames.h"

#include <cstdint>
#include <cstring>

namespace {

const size_t headerSize = 4;

} // namespace

CExcelRecordStream::CExcelRecordStream(size_t size) : bytes(size) {}

void CExcelRecordStream::Reset()
{
    bytes.Resize(0);
    position = 0;
    offsets.Clear();
}

void CExcelRecordStream::WriteRecord(uint16_t id, size_t n, const void* payload)
{
    if (n > 0xFFFF)
        throw CException("Record too long: " + CStr(static_cast<unsigned>(n)) + " bytes");
    size_t at = bytes.Length();
    // The buffer is grown before the write pointer is taken, because growing may move the bytes.
    bytes.Reserve(at + n + headerSize);
    unsigned char* out = bytes.Data() + at;
    PutU16(out, 0, id);
    PutU16(out, 2, static_cast<uint16_t>(n));
    if (n && payload)
        std::memcpy(out + headerSize, payload, n);
    else if (n)
        std::memset(out + headerSize, 0, n);
    // The length is raised only after the header and payload are in place.
    bytes.SetLength(at + headerSize + n);
}

void CExcelRecordStream::WriteU16Record(uint16_t id, uint16_t value)
{
    unsigned char payload[2];
    PutU16(payload, 0, value);
    WriteRecord(id, sizeof payload, payload);
}

void CExcelRecordStream::WriteBof(uint16_t substreamType, uint32_t fileHistory)
{
    // The 16-byte payload holds the version, the substream type, two fixed 16-bit fields, the
    // file-history flags and a fixed 32-bit value.
    unsigned char bof[16] = {};
    PutU16(bof, 0, 0x0600);
    PutU16(bof, 2, substreamType);
    PutU16(bof, 4, 0x0DBB);
    PutU16(bof, 6, 0x07CC);
    PutU32(bof, 8, fileHistory);
    PutU32(bof, 12, 6);
    WriteRecord(XL_BOF, sizeof bof, bof);
}

void CExcelRecordStream::WriteRecord(const CExcelRecord& record)
{
    WriteRecord(record.GetId(), static_cast<size_t>(record.GetLength()), record.GetData());
}

void CExcelRecordStream::AddOffset(size_t offset)
{
    // The offset is stored as a pointer-sized integer, and GetOffset converts it back through
    // uintptr_t.
    offsets.Add(reinterpret_cast<void*>(static_cast<uintptr_t>(offset)));
}

size_t CExcelRecordStream::GetOffset(size_t index) const
{
    return static_cast<size_t>(reinterpret_cast<uintptr_t>(offsets.Get(index)));
}

std::unique_ptr<CExcelRecord> CExcelRecordStream::RecordAt(size_t at) const
{
    size_t length = bytes.Length();
    // Tested in this order so that length - at cannot wrap around when at lies past the end.
    if (at > length || length - at < headerSize)
        return nullptr;
    const unsigned char* header = bytes.Data() + at;
    size_t n = GetU16(header, 2);
    // A header whose length runs past the buffer gives null, which ends a walk without reading
    // beyond the bytes.
    if (length - at - headerSize < n)
        return nullptr;
    return std::make_unique<CExcelRecord>(GetU16(header, 0), static_cast<int>(n), header + headerSize, false);
}

std::unique_ptr<CExcelRecord> CExcelRecordStream::FirstRecord()
{
    position = 0;
    return RecordAt(0);
}

std::unique_ptr<CExcelRecord> CExcelRecordStream::NextRecord()
{
    std::unique_ptr<CExcelRecord> record = RecordAt(position);
    // At the end the cursor does not move, so further calls keep returning null.
    if (record)
        position += headerSize + static_cast<size_t>(record->GetLength());
    return record;
}
