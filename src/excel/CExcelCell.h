#pragma once
// One cell of a worksheet table: a value and the cell's format record.

#include <utility>

#include "excel/CVariant.h"

class CExcelXF;

class CExcelCell : public CVariant {
public:
    CExcelCell() : xf(nullptr) {}
    CExcelCell(const CVariant& value, CExcelXF* format) : CVariant(value), xf(format) {}
    CExcelCell(const CExcelCell& other) : CVariant(other), xf(other.xf) {}
    CExcelCell(CExcelCell&& other) noexcept : CVariant(std::move(other)), xf(other.xf) {}
    ~CExcelCell() override = default;

    CExcelCell& operator=(const CExcelCell& other)
    {
        CVariant::operator=(other);
        xf = other.xf;
        return *this;
    }
    CExcelCell& operator=(CExcelCell&& other) noexcept
    {
        CVariant::operator=(std::move(other));
        xf = other.xf;
        return *this;
    }

    CExcelXF* GetXF() const { return xf; }
    void SetXF(CExcelXF* format) { xf = format; }

private:
    CExcelXF* xf; // owned by the book's format table
};
