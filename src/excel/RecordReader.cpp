/*
 * Builds the messages for malformed records and reads a substream's type from its BOF record.
 */
#include "excel/RecordReader.h"

#include <cstdio>

#include "excel/CException.h"
#include "excel/RecordNames.h"

namespace {

CStr HexOffset(size_t offset)
{
    char text[16];
    // Offsets print as six hex digits, for example 0x1a2b as 001a2b.
    snprintf(text, sizeof text, "%06x", static_cast<unsigned>(offset));
    return CStr(text);
}

} // namespace

void RecordReader::NegativeSize(size_t offset, RaiseSite site)
{
    throw CException(CStr("Record size is negative, record @ offset ") + HexOffset(offset), site.file,
                     site.line);
}

void RecordReader::PastEnd(size_t offset)
{
    throw CException(CStr("Record runs past the end of the stream, record @ offset ") + HexOffset(offset));
}

int SubstreamAt(const CByteBuffer& stream, size_t position)
{
    const size_t length = stream.Length();
    // Needs 8 bytes, with the id at 0 and the type at 6; length - position cannot wrap once
    // position > length is ruled out.
    if (position > length || length - position < 8 || GetU16(stream.Data(), position) != XL_BOF)
        return -1;
    return GetU16(stream.Data(), position + 6);
}
