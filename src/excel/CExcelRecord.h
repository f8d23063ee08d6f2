// One BIFF record in memory: its id and payload (the bytes after the 4-byte
// header), either borrowed from a stream or owned by the record.
#pragma once

#include "excel/COwningArray.h"

#include <cstdint>

class CExcelRecord {
public:
    // Borrows data, or takes over a block from new unsigned char[] when
    // ownsData is set. Null data with ownsData gives an owned zeroed payload.
    // A negative size throws CException.
    CExcelRecord(uint16_t id, int size, const void* data, bool ownsData);
    CExcelRecord(const CExcelRecord& other);  // the copy owns its payload
    CExcelRecord& operator=(const CExcelRecord& other);
    virtual ~CExcelRecord();

    // Appends count bytes (the record then owns its data) and returns the new
    // length. A spare byte 0 always follows the data afterwards.
    int Append(const void* bytes, int count);
    // Replaces the payload by an owned copy of size bytes (zeroed when null).
    void SetData(const void* bytes, int size);

    unsigned char* GetData() { return data; }
    const unsigned char* GetData() const { return data; }
    uint16_t GetId() const { return id; }
    int GetLength() const { return length; }
    bool OwnsData() const { return ownsData; }

protected:
    bool ownsData;
    int32_t length;
    unsigned char* data;
    uint16_t id;

private:
    void Release();
};

class RecordArray : public COwningArray<CExcelRecord> {
public:
    using COwningArray<CExcelRecord>::COwningArray;
};
