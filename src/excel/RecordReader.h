// The records of a BIFF stream, one after the other: each a 4-byte header
// (u16 id, u16 size) and then its payload. The one place where the reader
// frames records: no payload is handed out before its size was checked.
#pragma once

#include <cstddef>
#include <cstdint>

#include "excel/ByteCodec.h"
#include "excel/CByteBuffer.h"

// The source file and line a failure names: the book and the sheet each
// name themselves in the message for a negative record size.
struct RaiseSite {
    const char* file;
    int line;
};

class RecordReader
{
public:
    RecordReader(const CByteBuffer& stream, size_t position, RaiseSite site)
        : data(stream.Data()), length(stream.Length()), position(position), header(position),
          site(site)
    {
    }

    // Reads the header at the position and steps over it. False, with the
    // position left where it was, when fewer than 4 bytes remain.
    bool Next()
    {
        if (position > length || length - position < 4)
            return false;
        header = position;
        id = GetU16(data, position);
        size = static_cast<int16_t>(GetU16(data, position + 2));
        position += 4;
        return true;
    }

    uint16_t Id() const { return id; }
    // The size as stored, taken as signed 16-bit: BIFF records are at most
    // 32767 bytes long (8224 in BIFF8).
    int Size() const { return size; }
    // After Next the position is just after the record's header; after
    // Payload, just after its payload.
    size_t Position() const { return position; }

    // The record's payload, its size checked (not negative, inside the
    // stream); the position then stands after it. Throws CException.
    const unsigned char* Payload()
    {
        if (size < 0)
            NegativeSize(header, site);
        if (static_cast<size_t>(size) > length - position)
            PastEnd(header);
        const unsigned char* payload = data + position;
        position += static_cast<size_t>(size);
        return payload;
    }

    [[noreturn]] void ThrowNegativeSize() const { NegativeSize(header, site); }
    // The record whose header starts at `offset` runs past the stream's end.
    [[noreturn]] void ThrowPastEnd(size_t offset) const { PastEnd(offset); }

    // True once the position has reached a whole percent of the stream
    // beyond the last one reported (the first call always), which is then
    // `percent`: progress is told when it changes, at the cost of one
    // comparison per record.
    bool NewPercent(int& percent)
    {
        if (position < nextPercentAt || length == 0)
            return false;
        const size_t reached = position * 100 / length;
        nextPercentAt = ((reached + 1) * length + 99) / 100;
        percent = static_cast<int>(reached);
        return true;
    }

private:
    // Out of line and given values, so the reader's fields can stay in
    // registers on the path that does not throw.
    [[noreturn]] static void NegativeSize(size_t offset, RaiseSite site);
    [[noreturn]] static void PastEnd(size_t offset);

    const unsigned char* data;
    size_t length;
    size_t position;
    size_t header;
    RaiseSite site;
    uint16_t id = 0;
    int size = 0;
    size_t nextPercentAt = 0;
};

// The type of the substream whose BOF record starts at `position`, or -1
// when no BOF record with a type starts there.
int SubstreamAt(const CByteBuffer& stream, size_t position);
