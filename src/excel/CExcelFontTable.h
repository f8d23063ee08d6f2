#pragma once
// The fonts of a workbook, numbered as BIFF8 numbers them: index 4 does not
// exist, so a filler font named "NOFONT" stands there once a fifth font arrives.

#include "excel/CExcelFont.h"
#include "excel/CStringMap.h"

class CExcelRecordStream;

class CExcelFontTable {
public:
    CExcelFontTable();
    ~CExcelFontTable();
    CExcelFontTable(const CExcelFontTable&) = delete;
    CExcelFontTable& operator=(const CExcelFontTable&) = delete;

    void Clear();
    int Count() const { return static_cast<int>(fontList.Count()); }
    // i below Count() is the caller's to respect.
    CExcelFont* Get(int i) const { return fontList.Get(static_cast<size_t>(i)); }
    CExcelFont* FindKey(const CStr& key) const;
    void SetDefaults();
    // The index of an equal font, or of a new one.
    int Add(const CStr& name, int size, int style, int charset);
    // Handler of a FONT record: every record becomes a font, duplicates included.
    int AddFromRecord(int length, const void* bytes);
    // FONT records of every font but the filler, in index order.
    void Write(CExcelRecordStream& stream) const;

private:
    int NextIndex();
    void Append(CExcelFont* font);

    FontArray fontList;
    CStringMap<CExcelFont*> keys;
};
