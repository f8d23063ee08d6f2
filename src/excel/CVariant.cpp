/*
 * Implements a tagged value in which type selects the live member of the value union. Strings,
 * texts and blobs are copied into a malloc'd block that FreeData releases, while numbers, dates
 * and pointers are held inline. Setters copy their input before freeing the old block, then set
 * type, length, capacity and the null flag together. Getters convert by type: doubles truncate and
 * saturate to int, texts are parsed from their ToString text, and unsupported pairs, such as
 * Empty, throw CException. Non-text values are formatted through FormatInto into a stack buffer of
 * kFormattedSize.
 */
#include "excel/CVariant.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "excel/CException.h"
#include "excel/CLocaleC.h"

namespace {

// Double to int, truncated toward zero; out-of-range values saturate, NaN gives 0.
int TruncateToInt(double x)
{
    if (std::isnan(x))
        return 0;
    // The bounds are tested on the double before the cast, because casting an out-of-range double
    // to int is undefined; 3e9 gives INT_MAX and -2.7 gives -2.
    if (x >= 2147483647.0)
        return INT_MAX;
    if (x <= -2147483648.0)
        return INT_MIN;
    return static_cast<int>(x);
}

// The C library's atoi without its undefined overflow.
int TextToInt(const char* text)
{
    // strtoll skips leading spaces, reads an optional sign and digits, and gives 0 when there are
    // none: "12abc" gives 12, and "99999999999" is limited to INT_MAX.
    long long v = std::strtoll(text, nullptr, 10);
    if (v > INT_MAX)
        return INT_MAX;
    if (v < INT_MIN)
        return INT_MIN;
    return static_cast<int>(v);
}

// Eight decimals, five for a whole number, exponent form above 1e16.
int NumberText(double x, char* text, size_t size)
{
    if (std::fabs(x) > 1e16)
        return FormatExponentC(text, size, x, 5);
    if (x != std::floor(x))
        return FormatFixedC(text, size, x, 8);
    // A whole number up to 1e16 is an exact integer: its digits and five
    // zeros are what "%0.5f" writes (the sign of -0 included).
    if (size < 32)
        return FormatFixedC(text, size, x, 5);
    char* end = text;
    if (std::signbit(x))
        *end++ = '-';
    // Writing the digits of the magnitude lets negatives and -0 share this path: 42 gives
    // "42.00000", and the return value of 8 excludes the NUL.
    end = std::to_chars(end, text + size, static_cast<long long>(std::fabs(x))).ptr;
    // These seven bytes include the terminating NUL.
    std::memcpy(end, ".00000", 7);
    return static_cast<int>(end + 6 - text);
}

// Room for any text that FormatInto writes.
const size_t kFormattedSize = 2 * CDateTime::kTextSize;

} // namespace

CVariant::CVariant() : capacity(0), length(0), type(Empty), isNull(0)
{
    value.data = nullptr;
    value.intValue = 0;
}

CVariant::CVariant(int v) : CVariant() { SetInt(v); }
CVariant::CVariant(double v) : CVariant() { SetDouble(v); }
CVariant::CVariant(const char* text) : CVariant() { SetString(text, 0); }
CVariant::CVariant(const CDateTime& v) : CVariant() { SetDateTime(v); }
CVariant::CVariant(const CVariant& other) : CVariant() { Assign(other); }

// Takes the block and fields as they are, then empties the source so its destructor frees nothing.
CVariant::CVariant(CVariant&& other) noexcept
    : value(other.value), capacity(other.capacity), length(other.length), type(other.type),
      isNull(other.isNull)
{
    other.LeaveEmpty();
}

CVariant::~CVariant()
{
    FreeData();
}

CVariant& CVariant::operator=(const CVariant& other)
{
    if (this != &other)
        Assign(other);
    return *this;
}

CVariant& CVariant::operator=(CVariant&& other) noexcept
{
    if (this != &other) {
        // The old block goes first, then every field is taken over and the source is emptied, so
        // the block keeps a single owner.
        FreeData();
        value = other.value;
        capacity = other.capacity;
        length = other.length;
        type = other.type;
        isNull = other.isNull;
        other.LeaveEmpty();
    }
    return *this;
}

// Resets the fields without freeing anything, so callers must have freed the block or handed it on
// first.
void CVariant::LeaveEmpty()
{
    type = Empty;
    length = 0;
    capacity = 0;
    isNull = 0;
    value.data = nullptr;
    value.intValue = 0;
}

void CVariant::FreeData()
{
    // Frees only for types where HoldsBlock is true, and clears data and capacity so a second call
    // does nothing.
    if (HoldsBlock() && value.data != nullptr) {
        std::free(value.data);
        value.data = nullptr;
        capacity = 0;
    }
}

void CVariant::Assign(const CVariant& source)
{
    // Copies go through the setters, so blocks are duplicated and never shared.
    switch (source.type) {
    case Int: SetInt(source.value.intValue); break;
    case Double:
    case Currency: SetDouble(source.value.doubleValue); break;
    case String: SetString(source.GetString(), 0); break;
    case Text: SetText(source.GetText()); break;
    case Blob: SetBlob(source.value.data, source.length); break;
    case Date: SetDate(source.GetDateTime()); break;
    case DateTime: SetDateTime(source.GetDateTime()); break;
    case Pointer: SetPointer(source.value.data); break;
    default:
        // An empty source empties the destination: an assignment is a copy.
        FreeData();
        LeaveEmpty();
        break;
    }
    // Set last, because each setter resets the null flag.
    isNull = source.isNull;
}

void CVariant::SetInt(int v)
{
    FreeData();
    type = Int;
    // length is the byte size of the value: 4 for an int and 8 for doubles and dates.
    length = 4;
    value.intValue = v;
    isNull = 0;
}

void CVariant::SetDouble(double v)
{
    FreeData();
    type = Double;
    length = 8;
    value.doubleValue = v;
    isNull = 0;
}

// Stored exactly like Double but tagged Currency; every conversion treats the two alike.
void CVariant::SetCurrency(double v)
{
    FreeData();
    type = Currency;
    length = 8;
    value.doubleValue = v;
    isNull = 0;
}

void CVariant::SetOwnedText(int16_t newType, const char* text, int count)
{
    // The copy is made before the old block goes: the text may lie inside it.
    char* block = nullptr;
    size_t n = 0;
    if (text != nullptr) {
        // A positive count takes at most that many bytes and stops early at a byte 0, while zero
        // or less takes the whole text: ("abcdef", 3) stores "abc".
        n = count > 0 ? strnlen(text, static_cast<size_t>(count)) : std::strlen(text);
        block = static_cast<char*>(std::malloc(n + 1));
        std::memcpy(block, text, n);
        block[n] = '\0';
    }
    FreeData();
    type = newType;
    value.data = block;
    length = static_cast<int32_t>(n);
    capacity = block != nullptr ? static_cast<int32_t>(n + 1) : 0;
    // A null text leaves no block and marks the variant null; any text, even an empty one, is not
    // null.
    isNull = block != nullptr ? 0 : 1;
}

void CVariant::SetString(const char* text, int count)
{
    // The block is reused only when it is a String of count+1 bytes, which is what an earlier
    // SetString with the same count leaves when that text was count bytes long; memmove allows the
    // text to overlap the block.
    if (type == String && count > 0 && capacity == count + 1 && value.data != nullptr && text != nullptr) {
        size_t n = strnlen(text, static_cast<size_t>(count));
        char* block = static_cast<char*>(value.data);
        std::memmove(block, text, n);
        block[n] = '\0';
        length = static_cast<int32_t>(n);
        isNull = 0;
        return;
    }
    SetOwnedText(String, text, count);
}

void CVariant::SetText(const char* text)
{
    SetOwnedText(Text, text, 0);
}

void CVariant::SetBlob(const void* bytes, int count)
{
    // One spare byte 0, so the bytes can always be read as a text; the copy is
    // made before the old block goes, as the bytes may lie inside it.
    char* block = nullptr;
    // A null pointer or a count of zero or less stores no block, but only a null pointer marks the
    // variant null, so an empty blob is not null.
    if (bytes != nullptr && count > 0) {
        block = static_cast<char*>(std::malloc(static_cast<size_t>(count) + 1));
        std::memcpy(block, bytes, static_cast<size_t>(count));
        block[count] = '\0';
    }
    FreeData();
    type = Blob;
    value.data = block;
    length = block != nullptr ? count : 0;
    // Capacity is the byte count without the spare byte 0.
    capacity = length;
    isNull = bytes == nullptr ? 1 : 0;
}

void CVariant::SetDate(const CDateTime& v)
{
    FreeData();
    type = Date;
    length = 8;
    // Only the whole part is kept: 45000.75 is stored as 45000.
    value.doubleValue = std::trunc(static_cast<double>(v));
    isNull = 0;
}

void CVariant::SetDateTime(const CDateTime& v)
{
    FreeData();
    type = DateTime;
    length = 8;
    value.doubleValue = static_cast<double>(v);
    isNull = 0;
}

void CVariant::SetPointer(void* pointer)
{
    FreeData();
    type = Pointer;
    length = 4;
    capacity = 0;
    value.data = pointer;
    isNull = 0;
}

CDateTime CVariant::GetDate() const
{
    return CDateTime(std::trunc(value.doubleValue));
}

void CVariant::ThrowCantConvert()
{
    throw CException("Can't convert field for that type", "", 0, "");
}

const char* CVariant::TextOrEmpty() const
{
    // A missing block reads as the empty text, so callers never receive a null pointer.
    return value.data != nullptr ? static_cast<const char*>(value.data) : "";
}

CStr CVariant::ToString() const
{
    // Texts come back as stored, blobs up to their first byte 0, and other types through
    // FormatInto; Empty gives an empty text instead of throwing.
    switch (type) {
    case Empty: return CStr();
    case String:
    case Text: return CStr(TextOrEmpty());
    case Blob: return CStr(TextOrEmpty(), static_cast<int>(BlobTextLength()));
    default: {
        char text[kFormattedSize];
        FormatInto(text, sizeof text);
        return CStr(text);
    }
    }
}

// Appends the same text ToString gives, without building a CStr.
void CVariant::AppendText(std::string& out) const
{
    switch (type) {
    case Empty: return;
    case String:
    case Text: out += TextOrEmpty(); return;
    case Blob: out.append(TextOrEmpty(), BlobTextLength()); return;
    default: {
        char text[kFormattedSize];
        out.append(text, FormatInto(text, sizeof text));
        return;
    }
    }
}

size_t CVariant::BlobTextLength() const
{
    // Counts blob bytes up to the first byte 0 or the length, so the blob "ab\0c" reads as "ab".
    return value.data != nullptr ? strnlen(TextOrEmpty(), static_cast<size_t>(length)) : 0;
}

size_t CVariant::FormatInto(char* text, size_t size) const
{
    // Returns the byte count written; the text types and Empty fall to the default and throw,
    // since ToString and AppendText handle those themselves.
    switch (type) {
    case Int: return static_cast<size_t>(FormatIntC(text, size, value.intValue));
    case Double:
    case Currency: return static_cast<size_t>(NumberText(value.doubleValue, text, size));
    case Date:
    case DateTime: {
        const CDateTime when(value.doubleValue);
        // A number outside the calendar keeps its number text rather than a wrong date.
        if (!when.IsValid())
            return static_cast<size_t>(NumberText(value.doubleValue, text, size));
        return type == Date ? CDateTime::FormatDateInto(value.doubleValue, text) : when.DateTimeTextInto(text, false);
    }
    case Pointer: return static_cast<size_t>(FormatC(text, size, "%p", value.data));
    default: ThrowCantConvert();
    }
}

int CVariant::ToInt() const
{
    // Texts go through ToString then TextToInt, so "3.9" gives 3 and "abc" gives 0; Empty and
    // Pointer throw.
    switch (type) {
    case Int: return value.intValue;
    case Double:
    case Currency:
    case Date:
    case DateTime: return TruncateToInt(value.doubleValue);
    case String:
    case Text:
    case Blob: return TextToInt(ToString().c_str());
    default: ThrowCantConvert();
    }
}

bool CVariant::ToBool() const
{
    // An int counts as true only above 0 and a double only above 0.5, so -1 and 0.5 are false; a
    // text is true when it starts with Y, y, T, t or 1, so "yes" is true and "2" is false.
    switch (type) {
    case Int: return value.intValue > 0;
    case Double:
    case Currency: return value.doubleValue > 0.5;
    case String:
    case Text:
    case Blob: {
        CStr text = ToString();
        return !text.IsEmpty() && std::strchr("YyTt1", text[0]) != nullptr;
    }
    case Date:
    case DateTime: return value.doubleValue != 0;
    default: ThrowCantConvert();
    }
}

double CVariant::ToReal() const
{
    // An int widens exactly, the double types return their stored number, and texts are parsed by
    // StrtodC.
    switch (type) {
    case Int: return value.intValue;
    case Double:
    case Currency:
    case Date:
    case DateTime: return value.doubleValue;
    case String:
    case Text:
    case Blob: return StrtodC(ToString().c_str(), nullptr);
    default: ThrowCantConvert();
    }
}

CDateTime CVariant::ToDate() const
{
    // Only the Date and DateTime cases truncate to the whole part; numbers and parsed texts pass
    // through as they are.
    switch (type) {
    case Int: return CDateTime(static_cast<double>(value.intValue));
    case Double:
    case Currency: return CDateTime(value.doubleValue);
    case String:
    case Text:
    case Blob: return CDateTime(CDateTime::Parse(ToString().c_str()));
    case Date:
    case DateTime: return CDateTime(std::trunc(value.doubleValue));
    default: ThrowCantConvert();
    }
}

CDateTime CVariant::ToDateTime() const
{
    switch (type) {
    case Int: return CDateTime(static_cast<double>(value.intValue));
    case Double:
    case Currency:
    case Date:
    case DateTime: return CDateTime(value.doubleValue);
    case String:
    case Text:
    case Blob: return CDateTime(CDateTime::Parse(ToString().c_str()));
    default: ThrowCantConvert();
    }
}

void* CVariant::ToPointer() const
{
    switch (type) {
    // The int is widened through uint32_t, so -1 becomes 0xFFFFFFFF rather than a pointer with all
    // bits set.
    case Int: return reinterpret_cast<void*>(static_cast<uintptr_t>(static_cast<uint32_t>(value.intValue)));
    case Pointer: return value.data;
    default: ThrowCantConvert();
    }
}

// An Empty variant assigns an empty text; other types use the same text as ToString.
CStr& CStr::operator=(const CVariant& value)
{
    return *this = value.ToString();
}
