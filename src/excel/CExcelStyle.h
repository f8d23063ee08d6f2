#pragma once
// The first four bytes of a STYLE record: the XF index word and, for a
// built-in style, its number and level.

#include <cstring>

#include "excel/ByteCodec.h"
#include "excel/COwningArray.h"

class CExcelStyle {
public:
    CExcelStyle() { std::memset(raw, 0, sizeof raw); }
    // Bytes past a short record stay zero.
    CExcelStyle(const void* bytes, int length) : CExcelStyle() { SetRaw(bytes, length); }

    void SetRaw(const void* bytes, int length)
    {
        std::memset(raw, 0, sizeof raw);
        if (bytes != nullptr && length > 0)
            std::memcpy(raw, bytes, static_cast<size_t>(length < 4 ? length : 4));
    }
    void SetXFIndex(int index) { PutU16(raw, 0, static_cast<uint16_t>(index)); }
    int GetXFIndex() const { return GetU16(raw, 0); }
    const unsigned char* Data() const { return raw; }

private:
    unsigned char raw[4];
};

class StyleArray : public COwningArray<CExcelStyle> {
public:
    using COwningArray<CExcelStyle>::COwningArray;
};
