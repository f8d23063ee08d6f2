/*
 * Builds one COLINFO record per column. Each record names its column as both the first and last
 * column and stores the width in 1/256 of a character; ColInfoArray keeps entry c on column c and
 * writes the records in that order.
 */
#include "excel/CExcelColInfo.h"

#include "excel/ByteCodec.h"
#include "excel/CExcelRecordStream.h"

namespace {

const int kDefaultWidth = 8;

} // namespace

CExcelColInfo::CExcelColInfo(int column) : CExcelRecord(kRecordId, kSize, nullptr, true)
{
    PutU16(data, 0, static_cast<uint16_t>(column));
    PutU16(data, 2, static_cast<uint16_t>(column));
    SetWidth(kDefaultWidth);
}

int CExcelColInfo::GetColumn() const
{
    return GetU16(data, 0);
}

int CExcelColInfo::GetWidth() const
{
    return data[5];
}

void CExcelColInfo::SetWidth(int characters)
{
    // The width is stored as characters × 256 in bytes 4 and 5, so 8 becomes 2048 and GetWidth
    // reads the whole characters back from byte 5; a value above 255 keeps only its low byte.
    PutU16(data, 4, static_cast<uint16_t>((characters & 0xFF) * 256));
}

void ColInfoArray::Resize(size_t n)
{
    if (n < Count()) {
        SetCount(n);
        return;
    }
    while (Count() < n)
        Add(new CExcelColInfo(static_cast<int>(Count())));
}

void ColInfoArray::Write(CExcelRecordStream& stream) const
{
    for (size_t i = 0; i < Count(); ++i)
        stream.WriteRecord(*Get(i));
}
