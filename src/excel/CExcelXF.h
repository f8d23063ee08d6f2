#pragma once
// One XF (cell format) record, kept byte for byte as the BIFF8 payload, and
// linked to the number format its format index names.

#include <cstdint>

#include "excel/COwningArray.h"

class CExcelNumericFormat;

class CExcelXF {
public:
    static const int kSize = 20;

    // A copy of the first `length` bytes of an XF payload; bytes past a short
    // record (BIFF5 XFs have 16) are zero.
    CExcelXF(const void* bytes, int length);
    CExcelXF(int fontIndex, int formatIndex, int alignment, bool wrap, int borderStyle,
             int fillPattern, int patternColour, int backgroundColour);
    CExcelXF(const CExcelXF& other) = default;
    CExcelXF& operator=(const CExcelXF& other) = default;

    void SetFontIndex(int n);
    int GetFontIndex() const;
    void SetFormatIndex(int n);
    int GetFormatIndex() const;
    void SetAlignment(int alignment);
    int GetAlignment() const;
    void SetWrap(bool wrap);
    int GetWrap() const;
    void SetBorder(int style);
    void SetFillPattern(int pattern);
    void SetPatternColour(int colour);
    int GetPatternColour() const;
    void SetBackgroundColour(int colour);
    int GetBackgroundColour() const;

    int GetIndex() const { return index; }
    CExcelNumericFormat* GetNumericFormat() const { return format; }
    const unsigned char* Data() const { return raw; }

private:
    friend class CExcelFormatTable;

    unsigned char raw[kSize];
    int index;
    CExcelNumericFormat* format; // held by the format table's number formats
};

class XFArray : public COwningArray<CExcelXF> {
public:
    using COwningArray<CExcelXF>::COwningArray;
};
