/*
 * Manages a BIFF record's payload, which is either borrowed or a heap block the record owns. Every
 * block made here comes from OwnedCopy and carries one zeroed spare byte past the length. Copying,
 * SetData and Append all leave the record owning a fresh block, and Release frees only what is
 * owned.
 */
#include "excel/CExcelRecord.h"

#include "excel/CException.h"

#include <climits>
#include <cstring>

namespace {

unsigned char* OwnedCopy(const void* bytes, size_t size)
{
    // The () value-initialises the block, so the spare byte is zero, and the whole block stays
    // zero when there is no source.
    unsigned char* block = new unsigned char[size + 1]();
    if (bytes && size)
        std::memcpy(block, bytes, size);
    return block;
}

} // namespace

CExcelRecord::CExcelRecord(uint16_t id, int size, const void* data, bool ownsData)
    : ownsData(ownsData), length(size), data(static_cast<unsigned char*>(const_cast<void*>(data))),
      id(id)
{
    if (size < 0)
        throw CException("Invalid record size " + CStr(size));
    if (ownsData && !data)
        this->data = OwnedCopy(nullptr, static_cast<size_t>(size));
}

CExcelRecord::CExcelRecord(const CExcelRecord& other)
    : ownsData(true), length(other.length), data(OwnedCopy(other.data, static_cast<size_t>(other.length))),
      id(other.id)
{
}

CExcelRecord& CExcelRecord::operator=(const CExcelRecord& other)
{
    if (this != &other) {
        SetData(other.data, other.length);
        id = other.id;
    }
    return *this;
}

CExcelRecord::~CExcelRecord() { Release(); }

void CExcelRecord::Release()
{
    if (ownsData)
        delete[] data;
    data = nullptr;
}

int CExcelRecord::Append(const void* bytes, int count)
{
    // Keeps length + count + 1 within int: with length 10, count may be at most INT_MAX - 11.
    if (count < 0 || count > INT_MAX - 1 - length)
        throw CException("Invalid record size " + CStr(count));
    size_t oldLength = static_cast<size_t>(length);
    unsigned char* block = OwnedCopy(nullptr, oldLength + static_cast<size_t>(count));
    if (data && oldLength)
        std::memcpy(block, data, oldLength);
    if (bytes && count)
        std::memcpy(block + oldLength, bytes, static_cast<size_t>(count));
    // The old block is released only after the copy, so appending bytes taken from this record's
    // own payload still reads valid memory.
    Release();
    data = block;
    ownsData = true;
    length += count;
    return length;
}

void CExcelRecord::SetData(const void* bytes, int size)
{
    if (size < 0)
        throw CException("Invalid record size " + CStr(size));
    unsigned char* block = OwnedCopy(bytes, static_cast<size_t>(size));
    Release();
    data = block;
    ownsData = true;
    length = size;
}
