#pragma once
#include <algorithm>
#include <cstdint>
#include <string>

// An .xls file as a copy caught early leaves it: the header, allocation
// table, directory and the workbook's globals with their sheet list are
// written, the worksheets' bytes are still zero. Works on a workbook stream
// that begins at byte 512 and lies in one piece, as xlwt writes it; false,
// with the bytes unchanged, for any other.
inline bool ZeroWorksheets(std::string& xls)
{
    const size_t base = 512;
    auto u16 = [&](size_t at) -> unsigned {
        return at + 2 <= xls.size() ? static_cast<unsigned char>(xls[at]) | static_cast<unsigned char>(xls[at + 1]) << 8
                                    : 0xFFFFFFFFu;
    };
    auto u32 = [&](size_t at) -> uint32_t { return u16(at) | static_cast<uint32_t>(u16(at + 2)) << 16; };
    if (u16(base) != 0x0809)
        return false;
    // The sheet list of the globals, then each sheet's records to its EOF.
    size_t first = std::string::npos, end = 0;
    for (size_t at = base; at + 4 <= xls.size() && u16(at) != 0x000A; at += 4 + u16(at + 2)) {
        if (u16(at) != 0x0085)
            continue;
        size_t sheet = base + u32(at + 4);
        if (u16(sheet) != 0x0809)
            return false;
        first = std::min(first, sheet);
        while (sheet + 4 <= xls.size() && u16(sheet) != 0x000A)
            sheet += 4 + u16(sheet + 2);
        if (sheet + 4 > xls.size())
            return false;
        end = std::max(end, sheet + 4);
    }
    if (first == std::string::npos)
        return false;
    xls.replace(first, end - first, end - first, '\0');
    return true;
}
