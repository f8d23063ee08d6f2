#pragma once
// xlrd (Debian's python3-xlrd) as an independent reader of the BIFF8 records
// this library writes: a test assembles a small workbook stream around its
// records and compares what xlrd finds there.

#include <functional>
#include <string>
#include <vector>

class CByteBuffer;
class CExcelRecordStream;

using RecordWriter = std::function<void(CExcelRecordStream&)>;

// A BIFF8 workbook stream: globals (BOF, the caller's records, one BOUNDSHEET
// named "S", EOF) and one worksheet (BOF, the caller's records, EOF).
CByteBuffer MakeWorkbookStream(const RecordWriter& globals, const RecordWriter& sheet);

// The facts xlrd_dump.py prints for the stream, one per line; a first line
// starting with "error" when python or xlrd failed.
std::vector<std::string> XlrdFacts(const CByteBuffer& stream);

// The lines of `facts` that start with `prefix`.
std::vector<std::string> FactsStartingWith(const std::vector<std::string>& facts, const std::string& prefix);
