// The shared string table: the texts that LABELSST cells refer to by index.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "excel/CStr.h"
#include "excel/CStringMap.h"
#include "excel/CTextList.h"

class CExcelBook;
class CExcelRecordStream;

class CExcelSST
{
public:
    CExcelSST();

    void SetBook(CExcelBook* owner) { book = owner; }

    // Reads the strings of an SST payload whose CONTINUE records were
    // appended to it; `breaks` holds the payload offsets at which each
    // CONTINUE began (a string's characters carry on there after a fresh
    // flags byte).
    void Read(const unsigned char* data, size_t length, const std::vector<uint32_t>& breaks);

    unsigned Add(const char* text);
    unsigned AddUnique(const char* text);
    void Clear();
    unsigned Count() const;
    const char* Get(unsigned i) const;
    int FindText(const char* text) const;
    uint32_t TotalCount() const { return totalCount; }
    uint32_t ByteSize() const { return byteSize; }

    // Writer side: SST, its CONTINUE records and EXTSST.
    void Write(CExcelRecordStream& stream) const;

private:
    void BuildIndex() const;

    uint32_t totalCount;
    uint32_t byteSize;
    CTextList strings;
    // Built on the first lookup: reading a workbook never needs it, and
    // filling a sorted map string by string would cost a move per insert.
    mutable CStringMap<unsigned> index;
    mutable unsigned indexed;
    CExcelBook* book;
};
