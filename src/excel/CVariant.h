#pragma once
// The workbook library's typed value: nothing, a number, a text, a block of
// bytes, a date, a date-time or a pointer, with its text form and conversions.

#include <cstddef>
#include <cstdint>
#include <string>

#include "excel/CDateTime.h"
#include "excel/CStr.h"

class CExcelXF;

class CVariant {
public:
    // Type codes; one bit at a time. The number-format types reuse them.
    enum Type : int16_t {
        Empty = 0,
        Int = 1,
        Double = 2,
        Currency = 4,
        String = 8,
        Text = 16,
        Blob = 32,
        Date = 64,
        DateTime = 128,
        Pointer = 256,
    };

    CVariant();
    CVariant(int value);
    CVariant(double value);
    CVariant(const char* text);
    CVariant(const CDateTime& value);
    CVariant(const CVariant& other);
    // Takes over the other value's block; the other value is left empty.
    CVariant(CVariant&& other) noexcept;
    virtual ~CVariant();

    CVariant& operator=(const CVariant& other);
    CVariant& operator=(CVariant&& other) noexcept;
    void Assign(const CVariant& source);

    void SetInt(int value);
    void SetDouble(double value);
    void SetCurrency(double value);
    // Copies count bytes of text (stopping at a byte 0), or the whole text when count is 0.
    void SetString(const char* text, int count = 0);
    void SetText(const char* text);
    void SetBlob(const void* bytes, int count);
    void SetDate(const CDateTime& value);
    void SetDateTime(const CDateTime& value);
    void SetPointer(void* pointer);
    void SetNull() { isNull = 1; }

    int GetType() const { return type; }
    int GetLength() const { return length; }
    bool IsNull() const { return isNull != 0; }

    virtual CStr ToString() const;
    // Appends the text of ToString to `out`, without the library string.
    void AppendText(std::string& out) const;
    int ToInt() const;
    bool ToBool() const;
    double ToReal() const;
    CDateTime ToDate() const;
    CDateTime ToDateTime() const;
    void* ToPointer() const;

    // Payload read as the named kind; callers test the type first.
    int GetInt() const { return value.intValue; }
    double GetDouble() const { return value.doubleValue; }
    const char* GetString() const { return static_cast<const char*>(value.data); }
    const char* GetText() const { return static_cast<const char*>(value.data); }
    const void* GetBlob() const { return value.data; }
    CDateTime GetDateTime() const { return CDateTime(value.doubleValue); }
    CDateTime GetDate() const;
    void* GetPointer() const { return value.data; }

protected:
    void FreeData();

private:
    void SetOwnedText(int16_t newType, const char* text, int count);
    // Empty, without a block (the caller has freed or handed it on).
    void LeaveEmpty();
    [[noreturn]] static void ThrowCantConvert();
    bool HoldsBlock() const { return (type & (String | Text | Blob)) != 0; }
    const char* TextOrEmpty() const;
    // A blob's bytes up to its first byte 0.
    size_t BlobTextLength() const;
    // The text of a number, date or pointer value (`size` at least
    // 2 * CDateTime::kTextSize); throws for the other types.
    size_t FormatInto(char* text, size_t size) const;

    union {
        int32_t intValue;
        double doubleValue;
        void* data;
    } value;
    int32_t capacity;
    int32_t length;
    int16_t type;
    int16_t isNull;
};
