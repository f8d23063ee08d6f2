/*
 * Holds the number formats keyed by id, the XF records in index order and the font table. Reset
 * loads the default fonts, the built-in format codes and 21 default XFs; the reading handlers then
 * add FORMAT, XF and FONT records on top. AddXF links each XF to the format known at that moment,
 * so a format must be set before the XFs that use it are added. Write emits FORMAT records only
 * for the currency and custom ids, then every XF, while WriteAllFormats emits every format.
 */
#include "excel/CExcelFormatTable.h"

#include <cstring>
#include <vector>

#include "excel/ByteCodec.h"
#include "excel/CExcelRecordStream.h"
#include "excel/RecordNames.h"

namespace {

// Record versions at or above this value are read with the BIFF8 FORMAT layout.
const int kBiff8 = 0x0600;

struct BuiltInFormat {
    int id;
    const char* code;
};

// The formats every workbook knows without a FORMAT record.
const BuiltInFormat kBuiltInFormats[] = {
    {1, "0"},
    {2, "0.0"},
    {3, "#,##0"},
    {4, "#,##0.00"},
    {5, "\"$\"#,##0_);\\(\"$\"#,##0\\)"},
    {6, "\"$\"#,##0_);[Red]\\(\"$\"#,##0\\)"},
    {7, "\"$\"#,##0.00_);\\(\"$\"#,##0.00\\)"},
    {8, "\"$\"#,##0.00_);[Red]\\(\"$\"#,##0.00\\)"},
    {9, "0%"},
    {10, "0.00%"},
    {11, "0.00E+00"},
    {14, "m/d/yy"},
    {15, "d-mmm-yy"},
    {16, "d-mmm"},
    {17, "mmm-yy"},
    {18, "h:mm AM/PM"},
    {19, "h:mm:ss AM/PM"},
    {20, "h:mm"},
    {21, "h:mm:ss"},
    {22, "m/d/yy h:mm"},
    {37, "(#,##0_);(#,##0)"},
    {38, "(#,##0_);[Red](#,##0)"},
    {39, "(#,##0.00_);(#,##0.00)"},
    {40, "(#,##0.00_);[Red](#,##0.00)"},
    {41, "_(* #,##0_);_(* \\(#,##0\\);_(* \"-\"_);_(@_)"},
    {42, "_(\"$\"* #,##0_);_(\"$\"* \\(#,##0\\);_(\"$\"* \"-\"_);_(@_)"},
    {43, "_(* #,##0.00_);_(* \\(#,##0.00\\);_(* \"-\"??_);_(@_)"},
    {44, "_(\"$\"* #,##0.00_);_(\"$\"* \\(#,##0.00\\);_(\"$\"* \"-\"??_);_(@_)"},
    {45, "mm:ss"},
    {46, "[h]:mm:ss"},
    {47, "mm:ss.0"},
    {48, "##0.0E+0"},
};

// How each default XF changes the running template.
struct DefaultXF {
    int font;
    int format;
    uint16_t typeAndParent;
    unsigned char usedAttributes;
};

// Each entry overwrites the font, the format, bytes 4 and 5 and byte 9 of the template in
// AddDefaultXFs; the last five use font 5 with formats 43, 41, 44, 42 and 9.
const DefaultXF kDefaultXFs[CExcelFormatTable::kDefaultXFCount] = {
    {0, 0, 0xFFF5, 0x00},
    {1, 0, 0xFFF5, 0xF4}, {1, 0, 0xFFF5, 0xF4},
    {2, 0, 0xFFF5, 0xF4}, {2, 0, 0xFFF5, 0xF4},
    {0, 0, 0xFFF5, 0xF4}, {0, 0, 0xFFF5, 0xF4}, {0, 0, 0xFFF5, 0xF4}, {0, 0, 0xFFF5, 0xF4},
    {0, 0, 0xFFF5, 0xF4}, {0, 0, 0xFFF5, 0xF4}, {0, 0, 0xFFF5, 0xF4}, {0, 0, 0xFFF5, 0xF4},
    {0, 0, 0xFFF5, 0xF4}, {0, 0, 0xFFF5, 0xF4},
    {0, 0, 0x0001, 0x00},
    {5, 43, 0xFFF5, 0xF8},
    {5, 41, 0xFFF5, 0xF8},
    {5, 44, 0xFFF5, 0xF8},
    {5, 42, 0xFFF5, 0xF8},
    {5, 9, 0xFFF5, 0xF8},
};

// Formats that a written workbook must define itself: the currency ones and
// every custom format.
bool WrittenByDefault(int id)
{
    // For example id 3 is skipped, while ids 42 and 164 are written.
    return (id >= 5 && id <= 8) || (id >= 41 && id <= 44) || id >= 49;
}

} // namespace

CExcelFormatTable::CExcelFormatTable()
{
    Reset();
}

void CExcelFormatTable::Reset()
{
    // Clear keeps the number formats, so on a second Reset the built-in ids keep their deduced
    // type and only take the built-in code again.
    Clear();
    fonts.SetDefaults();
    AddBuiltInFormats();
    AddDefaultXFs();
}

void CExcelFormatTable::Clear()
{
    xfs.Clear();
    fonts.Clear();
}

void CExcelFormatTable::AddBuiltInFormats()
{
    for (const BuiltInFormat& format : kBuiltInFormats)
        SetFormat(format.id, format.code);
}

void CExcelFormatTable::AddDefaultXFs()
{
    // One zeroed buffer serves as the template for all 21 XFs: bytes 6 and 18 to 19 are set once,
    // and each pass overwrites only the fields its table entry holds.
    unsigned char raw[CExcelXF::kSize] = {};
    PutU16(raw, 4, 0xFFF5);
    raw[6] = 0x20;
    PutU16(raw, 18, 0x20C0);
    for (const DefaultXF& xf : kDefaultXFs) {
        PutU16(raw, 0, static_cast<uint16_t>(xf.font));
        PutU16(raw, 2, static_cast<uint16_t>(xf.format));
        PutU16(raw, 4, xf.typeAndParent);
        raw[9] = xf.usedAttributes;
        AddXF(new CExcelXF(raw, CExcelXF::kSize));
    }
}

void CExcelFormatTable::SetFormat(int id, const CStr& text)
{
    // An existing format only changes its code; its type stays the one deduced when it was
    // created.
    if (CExcelNumericFormat* existing = numberFormats.Find(id)) {
        existing->SetText(text);
        return;
    }
    numberFormats.Set(id, new CExcelNumericFormat(id, text));
}

bool CExcelFormatTable::SetFormatFromRecord(const void* bytes, int length, int biffVersion)
{
    const unsigned char* p = static_cast<const unsigned char*>(bytes);
    // Three bytes are the least that holds the id and a length.
    if (p == nullptr || length < 3)
        return false;
    int id = GetU16(p, 0);
    int count;
    int start;
    int width = 1;
    if (biffVersion >= kBiff8) {
        if (length < 5)
            return false;
        count = GetU16(p, 2);
        width = (p[4] & 1) != 0 ? 2 : 1;
        start = 5;
    } else {
        count = p[2];
        start = 3;
    }
    // Counts whole characters, e.g. a BIFF8 record of 13 bytes with 16-bit characters holds (13 -
    // 5) / 2 = 4, so a claimed length of 10 is cut to 4; only the low byte of each character is
    // kept.
    int available = (length - start) / width;
    if (count > available)
        count = available;
    // One byte more than the text, so the buffer ends in a zero.
    std::vector<char> text(static_cast<size_t>(count) + 1, '\0');
    for (int i = 0; i < count; ++i)
        text[static_cast<size_t>(i)] = static_cast<char>(p[start + width * i]);
    SetFormat(id, CStr(text.data(), count));
    return true;
}

CExcelXF* CExcelFormatTable::AddXFFromRecord(const void* bytes, int length)
{
    return AddXF(new CExcelXF(bytes, length));
}

CExcelXF* CExcelFormatTable::AddXFFromParts(int fontIndex, int formatIndex, int alignment, bool wrap,
                                            int borderStyle, int fillPattern, int patternColour,
                                            int backgroundColour)
{
    return AddXF(new CExcelXF(fontIndex, formatIndex, alignment, wrap, borderStyle, fillPattern,
                              patternColour, backgroundColour));
}

CExcelXF* CExcelFormatTable::AddXF(CExcelXF* xf)
{
    // The index is the XF's position in the list, so the first XF gets 0.
    xf->index = XFCount();
    xfs.Add(xf);
    int formatIndex = xf->GetFormatIndex();
    // Format 0 and any id not yet in the map leave the XF with no linked format.
    xf->format = formatIndex == 0 ? nullptr : numberFormats.Find(formatIndex);
    return xf;
}

CExcelXF* CExcelFormatTable::GetXF(int i) const
{
    if (i < 0 || i >= XFCount())
        return nullptr;
    return xfs.Get(static_cast<size_t>(i));
}

CExcelNumericFormat* CExcelFormatTable::GetFormat(int id) const
{
    return numberFormats.Get(id);
}

CExcelNumericFormat* CExcelFormatTable::FindFormat(int id) const
{
    return numberFormats.Find(id);
}

int CExcelFormatTable::FormatCount() const
{
    return static_cast<int>(numberFormats.Count());
}

int CExcelFormatTable::AddFontFromRecord(int length, const void* bytes)
{
    return fonts.AddFromRecord(length, bytes);
}

int CExcelFormatTable::AddFont(const CStr& name, int size, int style, int charset)
{
    return fonts.Add(name, size, style, charset);
}

void CExcelFormatTable::WriteFormats(CExcelRecordStream& stream, bool all) const
{
    CIntMapIterator it(numberFormats.Base());
    for (void* value = it.First(); value != nullptr; value = it.Next()) {
        const CExcelNumericFormat* format = static_cast<const CExcelNumericFormat*>(value);
        if (!all && !WrittenByDefault(format->GetId()))
            continue;
        CStr text = format->GetText();
        int count = text.Length();
        // Caps the payload at 65535 bytes (5 bytes of header plus 65530 characters) so that both
        // the length field and the record size fit 16 bits; the flags byte stays 0, marking 8-bit
        // characters.
        const int maxCount = 65535 - 5;
        if (count > maxCount)
            count = maxCount;
        std::vector<unsigned char> payload(static_cast<size_t>(count) + 5, 0);
        PutU16(payload.data(), 0, static_cast<uint16_t>(format->GetId()));
        PutU16(payload.data(), 2, static_cast<uint16_t>(count));
        std::memcpy(payload.data() + 5, text.c_str(), static_cast<size_t>(count));
        stream.WriteRecord(XL_FORMAT, payload.size(), payload.data());
    }
}

void CExcelFormatTable::Write(CExcelRecordStream& stream) const
{
    WriteFormats(stream, false);
    // Every XF payload is written at the fixed XF size.
    for (int i = 0; i < XFCount(); ++i)
        stream.WriteRecord(XL_XF, CExcelXF::kSize, xfs.Get(static_cast<size_t>(i))->Data());
}

void CExcelFormatTable::WriteAllFormats(CExcelRecordStream& stream) const
{
    WriteFormats(stream, true);
}
