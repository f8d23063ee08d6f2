// Feeds arbitrary bytes to the importer's door into the workbook reader: it
// must return, without a crash, a leak, undefined behaviour or unbounded
// memory, whatever the file holds.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "excel/WorkbookTables.h"

namespace {
// The file each input is written to, in the working folder (the fuzzer's
// build folder, where its findings land too), and removed after it is read:
// the fuzzer may end without running exit handlers.
const std::string& InputPath()
{
    static const std::string path = "workbook_fuzz_input_" + std::to_string(getpid()) + ".xls";
    return path;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FILE* file = fopen(InputPath().c_str(), "wb");
    if (!file)
        abort();
    fwrite(data, 1, size, file);
    fclose(file);
    WorkbookTables tables;
    tables.Load(InputPath());
    unlink(InputPath().c_str());
    return 0;
}
