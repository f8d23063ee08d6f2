// The workbook library's one exception type: thrown by value, caught by
// reference. A raise site gives either its source file and line or neither.
#pragma once

#include "excel/CStr.h"

class CException {
public:
    explicit CException(const CStr& message, const CStr& file = CStr(), int line = 0,
                        const CStr& extra = CStr());

    // The message alone when brief or without a source line; otherwise
    // "Error in file <file>[<line>]: <message>" and the extra text on a new line.
    CStr GetMessage(bool brief = false) const;

private:
    CStr file;
    int line;
    CStr message;
    CStr extra;
};
