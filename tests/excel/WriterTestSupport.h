// Helpers of the writer tests: saving a book as an .xls file, walking the
// records of a written stream, and xlrd's view of a written file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

class CByteBuffer;
class CExcelBook;

struct StreamRecord {
    size_t offset; // of the 4-byte header
    uint16_t id;
    std::string payload;
};

// The records from `from` up to and including the first EOF (or the end).
std::vector<StreamRecord> RecordsFrom(const CByteBuffer& stream, size_t from);
// The record ids of `records`, runs of one id collapsed into one.
std::vector<uint16_t> IdsCollapsed(const std::vector<StreamRecord>& records);
std::string Hex(const std::string& bytes);

// A path in the test's temporary directory; the file is removed at the end.
class ScratchFile
{
public:
    explicit ScratchFile(const std::string& name);
    ~ScratchFile();
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;
    const std::string& Path() const { return path; }

private:
    std::string path;
};
// Writes the book's workbook stream wrapped in a compound document.
void SaveBook(CExcelBook& book, const std::string& path);
std::string ReadFileBytes(const std::string& path);

// What xlrd finds in an .xls file.
struct XlrdCell {
    int type; // xlrd's ctype: 1 text, 2 number
    std::string value; // a text's bytes, or Python's repr of a number
};
struct XlrdSheet {
    std::string name;
    int rows = 0;
    int columns = 0;
};
struct XlrdBook {
    std::string error; // empty when python and xlrd succeeded
    std::vector<XlrdSheet> sheets;
    std::map<std::tuple<int, int, int>, XlrdCell> cells; // (sheet, row, column)
};
XlrdBook ReadWithXlrd(const std::string& path);
