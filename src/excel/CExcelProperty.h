// Directory entries of a compound document and the reading of their streams.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "excel/CByteBuffer.h"
#include "excel/CStr.h"

class CExcelBAT;
class CExcelHeader;

class CExcelProperty
{
public:
    enum { Size = 128 };
    enum Type { Empty = 0, Storage = 1, Stream = 2, Root = 5 };

    explicit CExcelProperty(const unsigned char* raw);
    CExcelProperty(const CStr& name, int type, int colour, int32_t left, int32_t right,
                   int32_t child, int32_t start, uint32_t size);

    CStr GetName() const;
    int GetType() const { return raw[66]; }
    int32_t GetStartSector() const;
    uint32_t GetSize() const;
    void SetStartSector(int32_t sector);
    void SetSize(uint32_t size);
    const unsigned char* Data() const { return raw; }

    // Reads the entry's stream, trimmed to its size: through the mini stream
    // of `miniSource` (root entry and mini FAT) when it is smaller than the
    // header's cut-off, else through the FAT.
    void ReadStream(const CExcelBAT& bat, const CExcelHeader& header, FILE* file,
                    class CMiniStream* mini = nullptr);
    CByteBuffer& GetStream() { return stream; }
    const CByteBuffer& GetStream() const { return stream; }

private:
    unsigned char raw[Size];
    CByteBuffer stream;
};

// Owning list of directory entries, in directory order.
class PropertyArray
{
public:
    void Add(CExcelProperty* entry) { items.emplace_back(entry); }
    CExcelProperty* Get(int i) const { return items[i].get(); }
    int Count() const { return static_cast<int>(items.size()); }
    void Clear() { items.clear(); }
    void RemoveAt(int i) { items.erase(items.begin() + i); }

private:
    std::vector<std::unique_ptr<CExcelProperty>> items;
};

// The mini stream (held by the root entry) and its allocation table, read
// on first use.
class CMiniStream
{
public:
    CMiniStream(const PropertyArray& entries, const CExcelBAT& bat, const CExcelHeader& header,
                FILE* file);
    void Read(int32_t start, uint32_t size, CByteBuffer& out);

private:
    void Load();

    const PropertyArray& entries;
    const CExcelBAT& bat;
    const CExcelHeader& header;
    FILE* file;
    bool loaded;
    CByteBuffer miniFat;
    CByteBuffer data;
};

// Reads every directory entry, then the stream of "Workbook" (else "Book").
void ReadDirectory(PropertyArray& entries, const CExcelHeader& header, const CExcelBAT& bat,
                   FILE* file);
// The first stream entry named exactly `name`, or null.
CExcelProperty* FindProperty(const PropertyArray& entries, const char* name);
// Writer side: the entries' 128-byte records, padded to whole sectors.
void WriteDirectory(PropertyArray& entries, FILE* file);
