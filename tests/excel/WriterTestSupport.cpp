/*
 * Reads back what the writer produced in two ways. RecordsFrom walks a record stream by its 4-byte
 * headers, and IdsCollapsed and Hex turn records into values tests compare. SaveBook puts a book
 * into a compound file, and ReadWithXlrd runs a Python script on such a file and parses the lines
 * it prints. ScratchFile gives such files a path that includes the process id and removes the file
 * when it goes out of scope.
 */
#include "WriterTestSupport.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <unistd.h>

#include "excel/ByteCodec.h"
#include "excel/CByteBuffer.h"
#include "excel/CExcelBook.h"
#include "excel/CExcelRecordStream.h"
#include "excel/CompoundFileWriter.h"

// Each record is a 16-bit id, a 16-bit payload size and the payload. The walk stops after the
// first record with id 0x000A, at a header that doesn't fit, or at a record whose payload would
// run past the end, which is dropped.
std::vector<StreamRecord> RecordsFrom(const CByteBuffer& stream, size_t from)
{
    std::vector<StreamRecord> records;
    size_t at = from;
    while (at + 4 <= stream.Length()) {
        const uint16_t id = GetU16(stream.Data(), at);
        const uint16_t size = GetU16(stream.Data(), at + 2);
        if (at + 4 + size > stream.Length())
            break;
        records.push_back({at, id, std::string(reinterpret_cast<const char*>(stream.Data()) + at + 4, size)});
        at += 4 + size;
        // The EOF record is kept, so a sheet's records end with 0x000A, as the tests check.
        if (id == 0x000A)
            break;
    }
    return records;
}

std::vector<uint16_t> IdsCollapsed(const std::vector<StreamRecord>& records)
{
    std::vector<uint16_t> ids;
    // Only neighbouring duplicates collapse: ids 1, 1, 2, 1 give 1, 2, 1.
    for (const StreamRecord& r : records)
        if (ids.empty() || ids.back() != r.id)
            ids.push_back(r.id);
    return ids;
}

std::string Hex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char b : bytes) {
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    return hex;
}

ScratchFile::ScratchFile(const std::string& name)
    : path(testing::TempDir() + "heliovane-writer-" + std::to_string(getpid()) + "-" + name)
{
}

ScratchFile::~ScratchFile()
{
    // A failing remove, e.g. when no file was ever written, is ignored.
    std::remove(path.c_str());
}

void SaveBook(CExcelBook& book, const std::string& path)
{
    CExcelRecordStream stream(4096);
    book.WriteGlobals(stream);
    SaveCompoundFile(path.c_str(), stream.Bytes());
}

std::string ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

namespace {

// Two hex digits make one byte; a trailing odd digit is ignored.
std::string Unhex(const std::string& hex)
{
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

// getline returns no final empty field, so a line ending in a tab yields one field fewer.
std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> fields;
    std::istringstream in(line);
    std::string field;
    while (std::getline(in, field, '\t'))
        fields.push_back(field);
    return fields;
}

} // namespace

XlrdBook ReadWithXlrd(const std::string& path)
{
    XlrdBook book;
    // The path is put in single quotes for the shell, and 2>&1 merges the script's error output
    // into what is read, so a failure message can be reported.
    const std::string command = std::string("/usr/bin/python3 ") + HELIOVANE_SOURCE_DIR
        + "/tests/excel/RoundTripCells.py '" + path + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        book.error = "python not started";
        return book;
    }
    std::string output;
    char chunk[4096];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, pipe)) > 0)
        output.append(chunk, n);
    // A nonzero exit keeps up to 2000 characters of output as the error and returns no sheets or
    // cells.
    if (pclose(pipe) != 0) {
        book.error = "xlrd failed: " + output.substr(0, 2000);
        return book;
    }
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        const std::vector<std::string> f = Fields(line);
        // Lines are tab-separated. A sheet line has a hex-encoded name and row and column counts;
        // a cell line has sheet, row, column, type and value, with the value hex-encoded only for
        // type 1. Any other line stops parsing with an error and keeps what was read so far.
        if (f.size() == 4 && f[0] == "sheet") {
            book.sheets.push_back({Unhex(f[1]), std::stoi(f[2]), std::stoi(f[3])});
        } else if (f.size() == 6 && f[0] == "cell") {
            const int type = std::stoi(f[4]);
            book.cells[{std::stoi(f[1]), std::stoi(f[2]), std::stoi(f[3])}] =
                {type, type == 1 ? Unhex(f[5]) : f[5]};
        } else {
            book.error = "unexpected line: " + line;
            return book;
        }
    }
    return book;
}
