#pragma once
// A FONT record as the BIFF8 payload, with the identity text that lets the
// font table find an equal font.

#include "excel/CExcelRecord.h"
#include "excel/COwningArray.h"
#include "excel/CStr.h"
#include "excel/RecordNames.h"

// name-size-style-charset, e.g. Arial-10-1-0.
CStr MakeFontKey(const CStr& name, int size, int style, int charset);

class CExcelFont : public CExcelRecord {
public:
    static const uint16_t kRecordId = XL_FONT;
    static const int kFixedSize = 16; // the fields before the name

    CExcelFont(int index, const CStr& name, int size, int style, int charset);
    // A copy of a FONT payload; a record shorter than its fixed fields is
    // padded with zeros, and a name that runs past the payload is cut there.
    CExcelFont(int index, int length, const void* bytes);

    CStr GetName() const;
    void SetName(const CStr& name);
    int GetSize() const;
    void SetSize(int points);
    int GetStyle() const;
    void SetStyle(int style);
    int GetCharset() const;
    CStr GetKey() const { return key; }
    int GetIndex() const { return index; }

private:
    friend class CExcelFontTable;

    CStr key;
    int index;
};

class FontArray : public COwningArray<CExcelFont> {
public:
    using COwningArray<CExcelFont>::COwningArray;
};
