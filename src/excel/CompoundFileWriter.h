// Wraps a BIFF8 workbook stream in a compound document: the form in which an
// .xls file holds it.
#pragma once

#include <cstdio>

class CByteBuffer;
class CStr;

// Writes header, the "Workbook" stream, the allocation tables and the
// directory to `file`. Throws CException when a write fails or the stream is
// too large for the container.
void WriteCompoundFile(FILE* file, const CByteBuffer& workbookStream);
// The same into a new file at `path` (replaced when it exists).
void SaveCompoundFile(const CStr& path, const CByteBuffer& workbookStream);
