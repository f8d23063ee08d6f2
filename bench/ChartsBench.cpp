// Chart run over 20 years of daily yields: charts per second and peak memory.
// Needs a display (xvfb-run -a build/bin/ChartsBench).
#include <benchmark/benchmark.h>

#include "BenchToolkit.h"
#include <sys/resource.h>

#include <cstdio>
#include <wx/app.h>
#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/init.h>

#include "report/Charts.h"
#include "yield/Reporter.h"
#include "yield/Settings.h"

namespace {

// Reads ru_maxrss, the process's peak resident size so far, which is treated as KiB and divided by
// 1024 below to give MiB.
long PeakRssKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Counts only the plain files directly in dir, with no subfolders and no name filter.
size_t CountFiles(const wxString& dir)
{
    wxArrayString files;
    return wxDir::GetAllFiles(dir, &files, wxEmptyString, wxDIR_FILES);
}

void BM_MakeCharts20Years(benchmark::State& state)
{
    // A fixed "now", so every iteration charts the same twenty years, from 14 June 2006.
    const wxDateTime now(14, wxDateTime::Jun, 2026, 10, 0);
    Settings settings;
    settings.ImageWidth = 600;
    settings.ImageHeight = 400;
    settings.Grafikhintergrund = wxColour(255, 250, 205);
    settings.Nennleistung = 5;
    settings.Inbetriebnahme = wxDateTime(14, wxDateTime::Jun, 2006);
    for (int m = 0; m < 12; ++m)
        settings.Sollwert[m] = 4 + m % 6;
    // Deleting the unique temp file and making a folder under its name gives the run a fresh
    // private output folder.
    wxString dir = wxFileName::CreateTempFileName(wxS("chartsbench"));
    wxRemoveFile(dir);
    wxFileName::Mkdir(dir, 0700);
    settings.OutputDir = dir;

    YieldModel model;
    ResetDayYields(model, settings.Inbetriebnahme, now);
    // The yields cycle from 2 to 24; for example, i=1 gives 2+37%23 = 16.
    for (size_t i = 0; i < model.dayYields.size(); ++i)
        model.dayYields[i] = 2 + double((i * 37) % 23);

    NullReporter reporter;
    size_t charts = 0;
    bool saved = true;
    for (auto _ : state) {
        // MakeCharts is called before the && so it is never skipped, and a single failure marks
        // the whole run.
        saved = MakeCharts(settings, model, now, reporter) && saved;
        state.PauseTiming();
        // Each iteration adds every file then in the folder, and this count is left out of the
        // timing.
        charts += CountFiles(dir);
        state.ResumeTiming();
    }
    wxFileName::Rmdir(dir, wxPATH_RMDIR_RECURSIVE);
    if (!saved)
        state.SkipWithError("a chart was not saved");
    state.counters["days"] = double(model.dayYields.size());
    // kAvgIterations divides the total by the 3 iterations, and kIsRate divides it by the elapsed
    // time.
    state.counters["charts"] = benchmark::Counter(double(charts), benchmark::Counter::kAvgIterations);
    state.counters["charts_per_s"] = benchmark::Counter(double(charts), benchmark::Counter::kIsRate);
    state.counters["peak_rss_MiB"] = double(PeakRssKiB()) / 1024.0;
}
BENCHMARK(BM_MakeCharts20Years)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return bench_toolkit::RunWithToolkit(argc, argv, [] { benchmark::RunSpecifiedBenchmarks(); });
}
