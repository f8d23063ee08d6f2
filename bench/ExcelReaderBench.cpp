// Reads one large workbook (60,000 rows of a date-time, three numbers and a
// text, written by xlwt when the benchmark starts) through
// WorkbookTables::Load and through FreeXL's C API, then times xlrd reading
// the same file, and reports cells per second for all three. The last line
// is our figure against the goal: at least five times xlrd's cells per second.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <freexl.h>

#include "ProgramTempDir.h"
#include "excel/WorkbookTables.h"

namespace {

const int kRows = 60000;
const int kColumns = 5;
const double kCells = static_cast<double>(kRows) * kColumns;
const double kGoal = 5.0;

const std::string& Workbook()
{
    static const std::string path = [] {
        // In a folder of this run's own: another run may be writing its copy.
        const std::string file = ProgramTempDir() + "/bench_60000x5.xls";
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
            "    sheet.write(r, 2, r * 3 % 4000)\n"
            "    sheet.write(r, 3, 'Wechselrichter %d' % (r % 3))\n"
            "    sheet.write(r, 4, r * 0.013 + 1000.5)\n"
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

// One untimed read first, as xlrd's reads are timed in a warm interpreter:
// a first read in a fresh process also pays for the memory it maps.
bool LoadTables(const std::string& path)
{
    WorkbookTables tables;
    return tables.Load(path) && tables.sheets[0].GetRowCount() == kRows;
}

void WorkbookTablesLoad(benchmark::State& state)
{
    const std::string& path = Workbook();
    LoadTables(path);
    for (auto _ : state) {
        WorkbookTables tables;
        if (!tables.Load(path) || tables.sheets[0].GetRowCount() != kRows) {
            state.SkipWithError("workbook not read");
            return;
        }
        benchmark::DoNotOptimize(tables.sheets[0].rows.back().cells.back().data());
    }
    state.counters["cells/s"] = benchmark::Counter(kCells, benchmark::Counter::kIsIterationInvariantRate);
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
        if (cells != static_cast<unsigned long>(kCells)) {
            state.SkipWithError("FreeXL read a different number of cells");
            return;
        }
    }
    state.counters["cells/s"] = benchmark::Counter(kCells, benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(WorkbookTablesLoad)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(FreeXLRead)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Keeps the mean time per read of each benchmark as it is reported.
class TimeKeeper : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (!run.error_occurred && run.iterations > 0)
                seconds[run.run_name.function_name] = run.real_accumulated_time / static_cast<double>(run.iterations);
        ConsoleReporter::ReportRuns(runs);
    }
    double SecondsOf(const std::string& name) const
    {
        const auto found = seconds.find(name);
        return found != seconds.end() ? found->second : 0;
    }

private:
    std::map<std::string, double> seconds;
};

// xlrd's read of the workbook, timed inside Python (interpreter start and
// imports left out): the median of five reads, in seconds; 0 on failure.
double XlrdSeconds()
{
    const std::string command =
        "/usr/bin/python3 - '" + Workbook() + "' <<'PY'\n"
        "import statistics, sys, time, xlrd\n"
        "times = []\n"
        "for _ in range(5):\n"
        "    start = time.perf_counter()\n"
        "    book = xlrd.open_workbook(sys.argv[1])\n"
        "    times.append(time.perf_counter() - start)\n"
        "sheet = book.sheet_by_index(0)\n"
        "cells = sum(1 for r in range(sheet.nrows) for c in sheet.row(r) if c.ctype != xlrd.XL_CELL_EMPTY)\n"
        "print(statistics.median(times), cells)\n"
        "PY";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return 0;
    double seconds = 0;
    long cells = 0;
    const bool read = fscanf(pipe, "%lf %ld", &seconds, &cells) == 2;
    if (pclose(pipe) != 0 || !read || cells != static_cast<long>(kCells))
        return 0;
    return seconds;
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    TimeKeeper keeper;
    benchmark::RunSpecifiedBenchmarks(&keeper);
    benchmark::Shutdown();

    const double ours = keeper.SecondsOf("WorkbookTablesLoad");
    const double freexl = keeper.SecondsOf("FreeXLRead");
    const double xlrd = XlrdSeconds();
    if (ours <= 0 || xlrd <= 0) {
        printf("reader against xlrd: not measured (%s)\n", ours <= 0 ? "our read failed" : "xlrd failed");
        return 1;
    }
    printf("cells per second: ours %.2f M, xlrd %.2f M", kCells / ours / 1e6, kCells / xlrd / 1e6);
    if (freexl > 0)
        printf(", FreeXL %.2f M", kCells / freexl / 1e6);
    printf("\nreader against xlrd: %.1fx xlrd's cells per second (goal: at least %.0fx)\n", xlrd / ours, kGoal);
    return 0;
}
