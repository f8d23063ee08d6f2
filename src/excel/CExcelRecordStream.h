// The writer's output stream of BIFF records: records back to back in a byte
// buffer, a list of remembered offsets, and a simple reader over the bytes.
#pragma once

#include "excel/CByteBuffer.h"
#include "excel/CExcelRecord.h"
#include "excel/CPointerArray.h"

#include <cstddef>
#include <cstdint>
#include <memory>

// Slots hold byte offsets as integers; owns nothing.
using OffsetArray = CPointerArray;

class CExcelRecordStream {
public:
    explicit CExcelRecordStream(size_t size);

    void Reset();
    // A payload longer than 65535 bytes has no BIFF header: throws CException.
    void WriteRecord(uint16_t id, size_t n, const void* payload);
    void WriteRecord(const CExcelRecord& record);
    // A record whose payload is one 16-bit value.
    void WriteU16Record(uint16_t id, uint16_t value);
    // The BIFF8 BOF record opening a substream of the given type.
    void WriteBof(uint16_t substreamType, uint32_t fileHistory);

    void AddOffset(size_t offset);
    size_t GetOffset(size_t index) const;

    // Views into the stream's bytes (the records do not own their payload),
    // valid until the stream changes; null when no whole record is left.
    std::unique_ptr<CExcelRecord> FirstRecord();
    std::unique_ptr<CExcelRecord> NextRecord();

    CByteBuffer& Bytes() { return bytes; }
    const CByteBuffer& Bytes() const { return bytes; }
    // Where the next record will start.
    size_t Length() const { return bytes.Length(); }

private:
    std::unique_ptr<CExcelRecord> RecordAt(size_t at) const;

    CByteBuffer bytes;
    size_t position = 0;
    OffsetArray offsets;
};
