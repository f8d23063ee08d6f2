/*
 * Keeps the raise site and extra text beside the message and joins them on request; a zero line
 * means no site was given.
 */
#include "excel/CException.h"

CException::CException(const CStr& message, const CStr& file, int line, const CStr& extra)
    : file(file), line(line), message(message), extra(extra)
{
}

CStr CException::GetMessage(bool brief) const
{
    if (brief || line == 0)
        return message;
    CStr text = "Error in file " + file + "[" + CStr(line) + "]: " + message;
    if (!extra.IsEmpty())
        text += "\n" + extra;
    return text;
}
