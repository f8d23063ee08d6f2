// Reads one large workbook (60,000 rows of a date, a number and a text,
// written by xlwt when the benchmark starts) through WorkbookTables::Load and
// through FreeXL's C API, and reports cells per second for both.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <benchmark/benchmark.h>
#include <freexl.h>

#include "excel/WorkbookTables.h"

namespace {

const int kRows = 60000;
const int kColumns = 3;

const std::string& Workbook()
{
    static const std::string path = [] {
        const std::string file = "/tmp/heliovane_bench_60000.xls";
        const std::string command =
            "/usr/bin/python3 - '" + file + "' <<'PY'\n"
            "import datetime, sys, xlwt\n"
            "book = xlwt.Workbook()\n"
            "sheet = book.add_sheet('Daten')\n"
            "stamp = xlwt.easyxf(num_format_str='MM/DD/YYYY HH:MM')\n"
            "start = datetime.datetime(2009, 3, 1)\n"
            "for r in range(" + std::to_string(kRows) + "):\n"
            "    sheet.write(r, 0, start + datetime.timedelta(minutes=5 * r), stamp)\n"
            "    sheet.write(r, 1, (r * 37 % 2500) / 7.0)\n"
            "    sheet.write(r, 2, 'Messung %d Wechselrichter %d' % (r, r % 3))\n"
            "book.save(sys.argv[1])\n"
            "PY";
        if (system(command.c_str()) != 0) {
            fprintf(stderr, "cannot write %s with xlwt\n", file.c_str());
            exit(1);
        }
        return file;
    }();
    return path;
}

void WorkbookTablesLoad(benchmark::State& state)
{
    const std::string& path = Workbook();
    for (auto _ : state) {
        WorkbookTables tables;
        if (!tables.Load(path) || tables.sheets[0].GetRowCount() != kRows) {
            state.SkipWithError("workbook not read");
            return;
        }
        benchmark::DoNotOptimize(tables.sheets[0].rows.back().cells.back().data());
    }
    state.counters["cells/s"] = benchmark::Counter(static_cast<double>(kRows) * kColumns,
                                                   benchmark::Counter::kIsIterationInvariantRate);
}

void FreeXLRead(benchmark::State& state)
{
    const std::string& path = Workbook();
    for (auto _ : state) {
        const void* handle = nullptr;
        if (freexl_open(path.c_str(), &handle) != FREEXL_OK) {
            state.SkipWithError("freexl_open failed");
            return;
        }
        unsigned int sheets = 0;
        freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &sheets);
        unsigned long cells = 0;
        for (unsigned int s = 0; s < sheets; ++s) {
            unsigned int rows = 0;
            unsigned short columns = 0;
            freexl_select_active_worksheet(handle, static_cast<unsigned short>(s));
            freexl_worksheet_dimensions(handle, &rows, &columns);
            for (unsigned int r = 0; r < rows; ++r)
                for (unsigned short c = 0; c < columns; ++c) {
                    FreeXL_CellValue value;
                    if (freexl_get_cell_value(handle, r, c, &value) == FREEXL_OK &&
                        value.type != FREEXL_CELL_NULL)
                        ++cells;
                }
        }
        freexl_close(handle);
        if (cells != static_cast<unsigned long>(kRows) * kColumns) {
            state.SkipWithError("FreeXL read a different number of cells");
            return;
        }
    }
    state.counters["cells/s"] = benchmark::Counter(static_cast<double>(kRows) * kColumns,
                                                   benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(WorkbookTablesLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(FreeXLRead)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
