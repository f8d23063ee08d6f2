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
const std::string& InputPath()
{
    static const std::string path = [] {
        char name[] = "/tmp/workbook_fuzz_XXXXXX";
        const int fd = mkstemp(name);
        if (fd < 0)
            abort();
        close(fd);
        return std::string(name);
    }();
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
    return 0;
}
