// One whole report run (workbook import, charts, site) on ten years of daily
// yields and a month of 5-minute power readings of three inverters, with the
// time of each stage. The workbooks are written once by xlwt (the demo tool).
// Needs a display: xvfb-run -a build/bin/ReportRunBench
#include <benchmark/benchmark.h>

#include "BenchToolkit.h"

#include <chrono>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <string>
#include <wx/app.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/utils.h>

#include "report/Charts.h"
#include "report/SiteRun.h"
#include "yield/Reporter.h"
#include "yield/SdcImport.h"
#include "yield/Settings.h"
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

// Input workbooks in a temporary folder, written once for all iterations.
struct BenchInput {
    wxString root;
    bool ok = false;

    BenchInput()
    {
        char pattern[] = "/tmp/heliovane-runbench-XXXXXX";
        if (!mkdtemp(pattern))
            return;
        root = wxString::FromUTF8(pattern);
        // HELIOVANE_BENCH_POWER_DAYS widens the readings (say over a change to
        // winter time) for comparing output trees.
        const char* wider = std::getenv("HELIOVANE_BENCH_POWER_DAYS");
        const int powerDays = wider ? std::atoi(wider) : 30;
        const std::string command = std::string("/usr/bin/python3 '") + HELIOVANE_SOURCE_DIR +
                                    "/tools/make-demo-workbooks.py' --out '" + pattern +
                                    "/input' --start 2016-12-11 --end 2026-12-10 --power-days " +
                                    std::to_string(powerDays) + " --inverters 3";
        ok = std::system(command.c_str()) == 0;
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

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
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
    double importS = 0, chartsS = 0, siteS = 0;
    bool ok = true;
    YieldModel model;
    for (auto _ : state) {
        model = YieldModel();
        auto t = std::chrono::steady_clock::now();
        ok = ImportSdcWorkbooks(settings, model, kNow, reporter) && ok;
        importS += Seconds(t);
        t = std::chrono::steady_clock::now();
        ok = MakeCharts(settings, model, kNow, reporter) && ok;
        chartsS += Seconds(t);
        t = std::chrono::steady_clock::now();
        ok = WriteSite(settings, model, kNow, reporter, window) && ok;
        siteS += Seconds(t);
    }
    if (!ok)
        state.SkipWithError("a stage failed");
    state.counters["days"] = double(model.dayYields.size());
    state.counters["readings"] = double(model.totalPoints.size());
    state.counters["import_s"] = benchmark::Counter(importS, benchmark::Counter::kAvgIterations);
    state.counters["charts_s"] = benchmark::Counter(chartsS, benchmark::Counter::kAvgIterations);
    state.counters["site_s"] = benchmark::Counter(siteS, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ReportRun10Years)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return bench_toolkit::RunWithToolkit(argc, argv, [] {
        const BenchInput input;
        gInput = &input;
        benchmark::RunSpecifiedBenchmarks();
        gInput = nullptr;
    });
}
