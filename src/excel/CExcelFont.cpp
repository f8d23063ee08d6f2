/*
 * Builds and reads FONT record payloads: 16 fixed bytes (height in twentieths of a point, style
 * flags, weight, underline, charset and the name's length and width flag) followed by the name.
 * Fonts built from parts always store the name as 16-bit characters, while a copied record keeps
 * whatever width its flag byte says. Each font carries a key made from name, size, style and
 * charset, which CExcelFontTable uses to find an equal font and which only the table changes
 * afterwards.
 */
#include "excel/CExcelFont.h"

#include <cstring>
#include <vector>

#include "excel/ByteCodec.h"

namespace {

const int kBold = 0x0001;
const int kUnderline = 0x0004;

} // namespace

CStr MakeFontKey(const CStr& name, int size, int style, int charset)
{
    return name + "-" + CStr(size) + "-" + CStr(style) + "-" + CStr(charset);
}

CExcelFont::CExcelFont(int index, const CStr& name, int size, int style, int charset)
    : CExcelRecord(kRecordId, kFixedSize, nullptr, true), key(MakeFontKey(name, size, style, charset)),
      index(index)
{
    // SetName rebuilds the payload at 16 bytes plus the name, copying the fixed fields over, so
    // the setters that follow write into the new buffer.
    SetName(name);
    SetSize(size);
    PutU16(data, 4, 0x7FFF);
    SetStyle(style);
    data[12] = static_cast<unsigned char>(charset);
}

CExcelFont::CExcelFont(int index, int length, const void* bytes)
    : CExcelRecord(kRecordId, 0, nullptr, true), index(index)
{
    int size = length > 0 && bytes != nullptr ? length : 0;
    // At least 16 bytes, so the fixed-field getters stay inside the buffer, e.g. a 10-byte record
    // becomes 16 bytes with the last 6 zero.
    std::vector<unsigned char> payload(static_cast<size_t>(size < kFixedSize ? kFixedSize : size), 0);
    if (size > 0)
        std::memcpy(payload.data(), bytes, static_cast<size_t>(size));
    SetData(payload.data(), static_cast<int>(payload.size()));
    // The key is made last because it is read back from the payload just set.
    key = MakeFontKey(GetName(), GetSize(), GetStyle(), GetCharset());
}

CStr CExcelFont::GetName() const
{
    int count = data[14];
    bool wide = (data[15] & 1) != 0;
    int width = wide ? 2 : 1;
    // For example a 26-byte payload with a wide name holds at most 5 characters, even if byte 14
    // claims 8; only each character's low byte is kept.
    int available = (length - kFixedSize) / width;
    if (count > available)
        count = available < 0 ? 0 : available;
    std::vector<char> name(static_cast<size_t>(count) + 1, '\0');
    for (int i = 0; i < count; ++i)
        name[static_cast<size_t>(i)] = static_cast<char>(data[kFixedSize + width * i]);
    return CStr(name.data(), count);
}

void CExcelFont::SetName(const CStr& name)
{
    int count = name.Length();
    if (count > 255)
        count = 255;
    // The length byte limits names to 255 characters; "Arial" gives a 26-byte payload.
    std::vector<unsigned char> payload(static_cast<size_t>(kFixedSize + 2 * count), 0);
    std::memcpy(payload.data(), data, static_cast<size_t>(kFixedSize));
    payload[14] = static_cast<unsigned char>(count);
    payload[15] = 1;
    for (int i = 0; i < count; ++i)
        payload[static_cast<size_t>(kFixedSize + 2 * i)] = static_cast<unsigned char>(name[i]);
    SetData(payload.data(), static_cast<int>(payload.size()));
}

// Integer division drops fractions: 10.5 points stored as 210 read back as 10.
int CExcelFont::GetSize() const { return GetU16(data, 0) / 20; }
void CExcelFont::SetSize(int points) { PutU16(data, 0, static_cast<uint16_t>(points * 20)); }
int CExcelFont::GetStyle() const { return GetU16(data, 2); }
int CExcelFont::GetCharset() const { return data[12]; }

void CExcelFont::SetStyle(int style)
{
    PutU16(data, 2, static_cast<uint16_t>(style));
    // 700 is the bold weight, 400 the normal one.
    PutU16(data, 6, (style & kBold) != 0 ? 700 : 400);
    if ((style & kUnderline) != 0)
        data[10] = 1;
}
