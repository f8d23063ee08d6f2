// One whole report run (workbook import, charts, site) on ten years of daily
// yields and a month of 5-minute power readings of three inverters, with the
// time of each stage. The workbooks are written once by xlwt (the demo tool).
// The summary sets the run beside the same run done the former way: the
// import's cell dates by ParseFormat (the workbooks' date texts replayed both
// ways), the day selection that compared every reading's local date (the
// run's selections replayed both ways), the per-day loops that converted
// every day's date and checked files one by one (the run's loops replayed
// both ways) and the toolkit's encoding (the run's charts encoded again both
// ways). It gives the share of PNG encoding in the run, and ends with the
// ratio. Times are process CPU time, the best of the rounds; the former way
// is each round's run with its replayed parts swapped, so both figures are a
// whole round's.
// Needs a display: xvfb-run -a build/bin/ReportRunBench
#include <benchmark/benchmark.h>

#include "BenchToolkit.h"
#include "DateScanSelection.h"
#include "FormerCellDates.h"
#include "FormerDayLoops.h"
#include "ProgramTempDir.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sys/resource.h>
#include <string>
#include <vector>
#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/utils.h>

#include "excel/WorkbookTables.h"
#include "report/PngEncoder.h"
#include "report/Charts.h"
#include "report/SiteRun.h"
#include "yield/Encoding.h"
#include "yield/Reporter.h"
#include "yield/SdcImport.h"
#include "yield/Settings.h"
#include "yield/TextHelpers.h"
#include "yield/YieldModel.h"

namespace {

class NoWindow final : public SiteWindow {
public:
    void ShowPreview(const wxString&) override {}
    void QueueUpload() override {}
};

const wxDateTime kNow(11, wxDateTime::Dec, 2026, 12, 0);
struct BenchInput;
const BenchInput* gInput = nullptr;

// Process CPU seconds of one round: a run and the measurements beside it.
struct Round {
    double import = 0, charts = 0, site = 0;
    double Run() const { return import + charts + site; }
    double png = 0;          // encoding the run's charts
    double toolkitPng = 0;   // the same the toolkit's way
    double scan = 0;         // its day selections, comparing every reading's date
    double keyed = 0;        // the same selections by day key
    double dayLoops = 0;     // the per-day loops' date work, a conversion per day
    double calendar = 0;     // the same by calendar arithmetic
    double parsedDates = 0;  // the import's cell dates by ParseFormat, ResetTime, SetSecond
    double readDates = 0;    // the same by CellDateReader
    // This round's run with the former ways in place of the new ones: the
    // former algorithm's time, each replayed part measured beside the run.
    double Former() const
    {
        return Run() - readDates + parsedDates - keyed + scan - calendar + dayLoops - png + toolkitPng;
    }
};

// The best of the rounds, for the summary: a busy machine only adds time.
struct Figures {
    Round best;              // each part's best round
    double former = 0;       // the best round's Former(), as the run's best round
    double runSum = 0, formerSum = 0;
    int rounds = 0, charts = 0;
    bool pngSame = true;   // each chart's bytes: as written, as the toolkit's handler writes them
    long peakKb = 0;       // after the runs, before anything else
} gFigures;

// Input workbooks in a temporary folder, written once for all iterations.
struct BenchInput {
    wxString root;
    bool ok = false;

    BenchInput()
    {
        const std::string folder = NewTempFolder("runbench");
        root = wxString::FromUTF8(folder);
        // HELIOVANE_BENCH_POWER_DAYS widens the readings (say over a change to
        // winter time) for comparing output trees.
        const char* wider = std::getenv("HELIOVANE_BENCH_POWER_DAYS");
        const int powerDays = wider ? std::atoi(wider) : 30;
        const std::string command = std::string("/usr/bin/python3 '") + HELIOVANE_SOURCE_DIR +
                                    "/tools/make-demo-workbooks.py' --out '" + folder +
                                    "/input' --start 2016-12-11 --end 2026-12-10 --power-days " +
                                    std::to_string(powerDays) + " --inverters 3";
        ok = std::system(command.c_str()) == 0 && CollectCellDates();
    }

    // The first-column texts that the import reads as dates, one list per
    // sheet: the day workbooks' dates, the power workbooks' times of readings
    // (every sheet is read: the total and the three inverters).
    struct DateCells {
        bool withTime = false;
        std::vector<wxString> texts;
    };
    std::vector<DateCells> dateCells;

    bool CollectCellDates()
    {
        wxArrayString files;
        wxDir::GetAllFiles(root + wxS("/input"), &files, wxS("*.xls"), wxDIR_FILES);
        for (const wxString& file : files) {
            WorkbookTables book;
            if (!book.Load(std::string(file.fn_str())))
                return false;
            const bool power = wxFileName(file).GetName().StartsWith(wxS("SDM_"));
            for (const SheetTable& sheet : book.sheets) {
                DateCells cells;
                cells.withTime = power;
                for (size_t row = 2; row < sheet.rows.size(); ++row) {
                    const std::vector<std::string>& c = sheet.rows[row].cells;
                    if (!c.empty() && !c[0].empty() && (!power || (c.size() > 2 && !c[2].empty())))
                        cells.texts.push_back(FromCp1252(c[0]));
                }
                dateCells.push_back(std::move(cells));
            }
        }
        return !dateCells.empty();
    }
    ~BenchInput() { wxFileName::Rmdir(root, wxPATH_RMDIR_RECURSIVE); }
};

Settings BenchSettings(const BenchInput& input)
{
    Settings s;
    NullReporter quiet;
    LoadSettings(s, input.root + wxS("/none.ini"), wxString::FromUTF8(HELIOVANE_SOURCE_DIR "/resources"), quiet);
    s.Name = wxS("Benchmark");
    s.InputDir = input.root + wxS("/input");
    // HELIOVANE_BENCH_OUTPUT keeps the run's output for comparing trees.
    wxString keep;
    s.OutputDir = wxGetEnv(wxS("HELIOVANE_BENCH_OUTPUT"), &keep) ? keep : input.root + wxS("/output");
    s.Inbetriebnahme = wxDateTime(10, wxDateTime::Dec, 2016);
    s.Nennleistung = 4.8;
    s.Quelle = 0;
    s.Daily = true;
    s.Top = true;
    s.Expert = true;
    s.Sheet = wxS("Summe");
    for (const char* serial : {"2100000001", "2100000002", "2100000003"})
        s.SerienWR.Add(wxString::FromUTF8(serial));
    for (int m = 0; m < 12; ++m)
        s.Sollwert[m] = 2 + 18 * (1 - std::abs(m - 5.5) / 5.5);
    return s;
}

double CpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The day selections of one run's day charts: every day of the range, with
// its month's best day beside it, and each inverter's readings of the day.
// Select is called as select(list index, day, out); list 0 is the total.
template <typename Select>
void SelectLikeTheRun(const Settings& s, const YieldModel& model, Select select)
{
    PointArray out;
    for (wxDateTime day = s.Inbetriebnahme; !day.IsLaterThan(kNow); day += wxDateSpan::Day()) {
        const wxDateTime& best = model.topDay[day.GetMonth()];
        if (select(0, day, out) > 2 && best.IsLaterThan(s.Inbetriebnahme) && best.IsEarlierThan(kNow))
            select(0, best, out);
        for (size_t i = 0; i < model.inverterPoints.size(); ++i)
            select(i + 1, day, out);
    }
}

double ScanSelectionSeconds(const Settings& s, const YieldModel& model)
{
    const double t = CpuSeconds();
    SelectLikeTheRun(s, model, [&](size_t list, const wxDateTime& day, PointArray& out) {
        return SelectByComparingDates(list == 0 ? model.totalPoints : model.inverterPoints[list - 1], day, out);
    });
    return CpuSeconds() - t;
}

// The import's cell dates replayed both ways: ParseFormat and putting the
// date on the day or minute (FormerCellDates.h), and a reader per sheet.
void CellDateSeconds(const BenchInput& input, Round& r)
{
    double sum = 0;
    double t = CpuSeconds();
    for (const BenchInput::DateCells& sheet : input.dateCells)
        for (const wxString& text : sheet.texts) {
            wxDateTime when;
            sum += ReadCellDateByParseFormat(text, sheet.withTime, when);
        }
    r.parsedDates = CpuSeconds() - t;
    t = CpuSeconds();
    for (const BenchInput::DateCells& sheet : input.dateCells) {
        CellDateReader reader;
        for (const wxString& text : sheet.texts) {
            wxDateTime when;
            long long key = 0;
            sum -= reader.Read(text, sheet.withTime, when, key);
        }
    }
    r.readDates = CpuSeconds() - t;
    volatile double sink = sum;
    (void)sink;
}

// The run's per-day loops replayed both ways (see FormerDayLoops.h).
void DayLoopSeconds(const Settings& s, const YieldModel& model, Round& r)
{
    std::vector<wxDateTime> rows;
    for (wxDateTime day = s.Inbetriebnahme; !day.IsLaterThan(kNow); day += wxDateSpan::Day())
        rows.push_back(day);
    double t = CpuSeconds();
    volatile double sink = DayLoopsTheFormerWay(s, model, kNow, rows);
    r.dayLoops = CpuSeconds() - t;
    t = CpuSeconds();
    sink = DayLoopsByCalendarDays(s, model, kNow, rows);
    r.calendar = CpuSeconds() - t;
    (void)sink;
}

double KeyedSelectionSeconds(const Settings& s, const YieldModel& model)
{
    const double t = CpuSeconds();
    std::vector<PointsByDay> lists{PointsByDay(model.totalPoints)};
    for (const PointArray& inverter : model.inverterPoints)
        lists.emplace_back(inverter);
    SelectLikeTheRun(s, model, [&](size_t list, const wxDateTime& day, PointArray& out) {
        return lists[list].Select(day, out);
    });
    return CpuSeconds() - t;
}

// Encodes every chart of the output folder again, each read back and drawn
// into a memory DC first (not timed): png is the time of the run's encoder,
// toolkitPng that of the toolkit's way that it replaced (the bitmap taken
// out of the DC, converted to an image, the PNG handler, the bitmap put
// back). Also checks that the bytes come out as the run wrote them and as
// the toolkit writes them.
void EncodeCharts(const wxString& dir, Round& r, int& charts, bool& same)
{
    wxArrayString files;
    wxDir::GetAllFiles(dir, &files, wxS("*.png"), wxDIR_FILES);
    charts = 0;
    for (const wxString& file : files) {
        std::string written, bytes, toolkit;
        wxFFile in(file, wxS("rb"));
        written.resize(size_t(in.Length()));
        same = in.Read(&written[0], written.size()) == written.size() && same;
        const wxImage image(file, wxBITMAP_TYPE_PNG);
        wxBitmap bitmap(image.GetWidth(), image.GetHeight());
        wxMemoryDC dc(bitmap);
        dc.DrawBitmap(wxBitmap(image), 0, 0);
        double t = CpuSeconds();
        same = EncodePng(dc, bytes) && same;
        r.png += CpuSeconds() - t;
        t = CpuSeconds();
        dc.SelectObject(wxNullBitmap);
        same = EncodePng(bitmap.ConvertToImage(), toolkit) && same;
        dc.SelectObject(bitmap);
        r.toolkitPng += CpuSeconds() - t;
        same = bytes == written && bytes == toolkit && same;
        ++charts;
    }
}

long PeakKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void PrintSummary(const Figures& f)
{
    if (f.rounds == 0)
        return;
    const Round& b = f.best;
    // Today's algorithm: the best round of this run with its cell dates, day
    // selections, day loops and encoding done the former ways.
    const double before = f.former;
    std::printf("best of %d rounds, process CPU time: run %.2f s (import %.2f, charts %.2f, site %.2f), "
                "peak memory %.1f MB\n",
                f.rounds, b.Run(), b.import, b.charts, b.site, f.peakKb / 1024.0);
    std::printf("import's cell dates: by ParseFormat %.2f s, by CellDateReader %.3f s\n", b.parsedDates,
                b.readDates);
    std::printf("day selections: by date scan %.2f s, by day key %.3f s; per-day loops: converting each "
                "day %.2f s, by calendar arithmetic %.3f s; PNG: the toolkit's way %.2f s, from the drawing "
                "%.2f s\n",
                b.scan, b.keyed, b.dayLoops, b.calendar, b.toolkitPng, b.png);
    std::printf("PNG encoding %.2f s for %d charts%s: %.0f %% of the run (goal >= 60 %%)\n", b.png, f.charts,
                f.pngSame ? "" : " (NOT the bytes of the run or of the toolkit's handler)",
                100 * b.png / b.Run());
    std::printf("mean of the rounds (as a benchmark's CPU time column): run %.2f s, the former way %.2f s\n",
                f.runSum / f.rounds, f.formerSum / f.rounds);
    std::printf("report run %.2f s, with the former cell dates, day selection, day loops and encoding %.2f s: %.1fx faster "
                "(goal >= 4x)\n",
                b.Run(), before, before / b.Run());
}

void BM_ReportRun10Years(benchmark::State& state)
{
    const BenchInput& input = *gInput;
    if (!input.ok) {
        state.SkipWithError("the workbooks could not be written (python3-xlwt?)");
        return;
    }
    Settings settings = BenchSettings(input);
    wxFileName::Mkdir(settings.OutputDir, 0700, wxPATH_MKDIR_FULL);
    NullReporter reporter;
    NoWindow window;
    bool ok = true;
    YieldModel model;
    Figures& f = gFigures;
    auto keepBest = [](double& best, double now, bool first) { best = first ? now : std::min(best, now); };
    for (auto _ : state) {
        Round r;
        model = YieldModel();
        double t = CpuSeconds();
        PausingLoadRetry retry;
        ok = ImportSdcWorkbooks(settings, model, kNow, reporter, retry) == ImportResult::Complete && ok;
        r.import = CpuSeconds() - t;
        t = CpuSeconds();
        ok = MakeCharts(settings, model, kNow, reporter) && ok;
        r.charts = CpuSeconds() - t;
        t = CpuSeconds();
        ok = WriteSite(settings, model, kNow, reporter, window) && ok;
        r.site = CpuSeconds() - t;

        state.PauseTiming();
        if (f.rounds == 0)
            f.peakKb = PeakKb();
        EncodeCharts(settings.OutputDir, r, f.charts, f.pngSame);
        r.scan = ScanSelectionSeconds(settings, model);
        r.keyed = KeyedSelectionSeconds(settings, model);
        DayLoopSeconds(settings, model, r);
        CellDateSeconds(input, r);
        const bool first = f.rounds++ == 0;
        if (first || r.Run() < f.best.Run()) {
            f.best.import = r.import;
            f.best.charts = r.charts;
            f.best.site = r.site;
        }
        keepBest(f.former, r.Former(), first);
        f.runSum += r.Run();
        f.formerSum += r.Former();
        keepBest(f.best.png, r.png, first);
        keepBest(f.best.toolkitPng, r.toolkitPng, first);
        keepBest(f.best.scan, r.scan, first);
        keepBest(f.best.keyed, r.keyed, first);
        keepBest(f.best.dayLoops, r.dayLoops, first);
        keepBest(f.best.calendar, r.calendar, first);
        keepBest(f.best.parsedDates, r.parsedDates, first);
        keepBest(f.best.readDates, r.readDates, first);
        state.ResumeTiming();
    }
    if (!ok) {
        state.SkipWithError("a stage failed");
        f.rounds = 0;
        return;
    }
    state.counters["days"] = double(model.dayYields.size());
    state.counters["readings"] = double(model.totalPoints.size());
}
BENCHMARK(BM_ReportRun10Years)->Unit(benchmark::kSecond)->Iterations(5)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return bench_toolkit::RunWithToolkit(argc, argv, [] {
        const BenchInput input;
        gInput = &input;
        benchmark::RunSpecifiedBenchmarks();
        gInput = nullptr;
        PrintSummary(gFigures);
    });
}
