/*
 * Gives tests an outside reader of single records. MakeWorkbookStream wraps the caller's records
 * into a minimal globals substream and one worksheet. XlrdFacts writes such a stream to a scratch
 * file, runs xlrd_dump.py on it and returns its output lines, and FactsStartingWith picks lines
 * from them. The sheet's BOUNDSHEET position is patched in only once the globals are complete.
 */
#include "XlrdOracle.h"

#include "excel/ByteCodec.h"
#include "excel/CByteBuffer.h"
#include "excel/CExcelRecordStream.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "ProgramTempDir.h"

namespace {

// Fills a 16-byte BOF with 0x0600 in its first field, the substream type next and the other fields
// fixed, so both substreams share every byte but the type.
void WriteBof(CExcelRecordStream& stream, uint16_t type)
{
    unsigned char bof[16] = {};
    PutU16(bof, 0, 0x0600);
    PutU16(bof, 2, type);
    PutU16(bof, 4, 0x0DBB);
    PutU16(bof, 6, 0x07CC);
    PutU32(bof, 12, 6);
    stream.WriteRecord(0x0809, sizeof bof, bof);
}

} // namespace

CByteBuffer MakeWorkbookStream(const RecordWriter& globals, const RecordWriter& sheet)
{
    CExcelRecordStream stream(64);
    WriteBof(stream, 0x0005);
    globals(stream);
    // The BOUNDSHEET entry starts with a zero position; its header begins at boundSheet, so the
    // position field lies 4 bytes later.
    size_t boundSheet = stream.Length();
    const unsigned char entry[] = {0, 0, 0, 0, 0, 0, 1, 0, 'S'};
    stream.WriteRecord(0x0085, sizeof entry, entry);
    stream.WriteRecord(0x000A, 0, nullptr);
    // After the globals EOF, the stream length is where the worksheet BOF will start, so it is
    // patched into the entry before that BOF is written.
    PutU32(stream.Bytes().Data(), boundSheet + 4, static_cast<uint32_t>(stream.Length()));
    WriteBof(stream, 0x0010);
    sheet(stream);
    stream.WriteRecord(0x000A, 0, nullptr);
    return CByteBuffer(stream.Bytes().Data(), stream.Length());
}

std::vector<std::string> XlrdFacts(const CByteBuffer& stream)
{
    // mkstemp replaces the trailing XXXXXX in place, so it needs the writable buffer of scratch.
    std::string scratch = ProgramTempDir() + "/xlrd-XXXXXX";
    char* path = scratch.data();
    int fd = mkstemp(path);
    if (fd < 0)
        return {"error: no scratch file"};
    // A short write counts as failure, and the file is unlinked on every path once it exists.
    bool written = write(fd, stream.Data(), stream.Length()) == static_cast<ssize_t>(stream.Length());
    close(fd);
    std::vector<std::string> facts;
    if (!written) {
        unlink(path);
        return {"error: scratch file not written"};
    }
    std::string command = std::string("/usr/bin/python3 ") + HELIOVANE_SOURCE_DIR
        + "/tests/excel/xlrd_dump.py " + path + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        unlink(path);
        return {"error: python not started"};
    }
    std::string line;
    int c;
    // Lines are cut at '\n'; any text after the last newline is not kept.
    while ((c = fgetc(pipe)) != EOF) {
        if (c == '\n') {
            facts.push_back(line);
            line.clear();
        } else {
            line += static_cast<char>(c);
        }
    }
    int status = pclose(pipe);
    unlink(path);
    // The error line goes first, and any lines printed before the failure stay after it.
    if (status != 0)
        facts.insert(facts.begin(), "error: xlrd failed with status " + std::to_string(status));
    return facts;
}

std::vector<std::string> FactsStartingWith(const std::vector<std::string>& facts, const std::string& prefix)
{
    std::vector<std::string> result;
    // An empty prefix matches every fact.
    for (const std::string& fact : facts)
        if (fact.compare(0, prefix.size(), prefix) == 0)
            result.push_back(fact);
    return result;
}
