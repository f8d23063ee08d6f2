#pragma once
// Number formats of a workbook, each typed once from its format code: the type
// tells whether a number in a cell of that format is a date, a date-time,
// currency, a number with decimals or shown as it stands.

#include "excel/CIntMap.h"
#include "excel/CStr.h"

class CExcelNumericFormat {
public:
    // Deduces the type from the format code.
    CExcelNumericFormat(int id, const CStr& text);
    CExcelNumericFormat(int type, int id, const CStr& text);
    CExcelNumericFormat(const CExcelNumericFormat& other) = default;
    CExcelNumericFormat& operator=(const CExcelNumericFormat& other) = default;

    // A CVariant type code: Double, Currency, String, Date or DateTime.
    int GetType() const { return type; }
    int GetId() const { return id; }
    CStr GetText() const { return text; }
    // Replaces the code; the type stays the one deduced at creation.
    void SetText(const CStr& newText) { text = newText; }

    static int TypeOfCode(const CStr& code);

private:
    int type;
    int id;
    CStr text;
};

// Format id to format; the map owns the formats put into it.
class CExcelNumericFormats : public CIntMap<CExcelNumericFormat> {
public:
    CExcelNumericFormats() = default;
    ~CExcelNumericFormats() override = default;
};
