// The data logger's import on files near the fetcher's 16 MB cap: a days.csv
// and a day's minute file. The import runs while the window waits, so it
// must read the logger's files fast and in little memory. Prints, last, the
// slower file's megabytes per second and the larger peak as a multiple of
// the file.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>
#include <map>
#include <string>

#include "FormerSolarLogImport.h"
#include "PeakMemory.h"
#include "yield/HttpFetcher.h"
#include "yield/Reporter.h"
#include "yield/Settings.h"
#include "yield/SolarLogImport.h"
#include "yield/YieldModel.h"

namespace {

constexpr size_t kFileBytes = 15700000;   // the size that froze the window for 19 s
constexpr double kGoalMbPerSecond = 20;
constexpr double kGoalPeakTimes = 3;
constexpr int kInverters = 2;

const wxDateTime kNow(10, wxDateTime::Jun, 2026, 12, 0);

// The logger's files from memory, each handed over as the HTTP client hands
// over a body (a copy of its own).
class ServedFiles final : public HttpFetcher {
public:
    std::map<wxString, const std::string*> files;

    HttpResult Get(const wxString& address) override
    {
        HttpResult result;
        const auto found = files.find(address.AfterLast('/'));
        if (found == files.end()) {
            result.status = 404;
            result.error = wxS("Status 404");
            return result;
        }
        result.status = 200;
        result.body = *found->second;
        return result;
    }
};

// Ten inverters' day energies, the newest day first, back over 33 years and
// again from the top until the file is full (the days add up).
std::string DaysFile()
{
    std::string text = "#SolarLog Tageswerte\r\nDatum;Uhrzeit;Etag";
    for (int k = 1; k <= 10; ++k)
        text += ";Etag" + std::to_string(k);
    text += "\r\n";
    char line[256];
    for (int i = 0; text.size() < kFileBytes; i = (i + 1) % 12000) {
        const wxDateTime day = kNow.GetDateOnly() - wxDateSpan::Days(i);
        int n = std::snprintf(line, sizeof line, "%02d.%02d.%02d;00:00;%d", day.GetDay(),
                              day.GetMonth() + 1, day.GetYear() % 100, 10000 + i % 40000);
        for (int k = 1; k <= 10; ++k)
            n += std::snprintf(line + n, sizeof line - static_cast<size_t>(n), ";%d", 1000 + (i * k) % 4000);
        text.append(line, static_cast<size_t>(n)).append("\r\n");
    }
    return text;
}

// Today's readings of two inverters (status, Pac, Pdc, Udc each) as the
// logger writes them, every minute of the day and the day again until the
// file is full: the short lines of a small installation, the most readings
// per megabyte.
std::string MinuteFile()
{
    std::string text = "#SolarLog Minutenwerte\r\nDatum;Uhrzeit";
    for (int k = 1; k <= kInverters; ++k)
        text += ";Status" + std::to_string(k) + ";Pac" + std::to_string(k) + ";Pdc" + std::to_string(k) +
                ";Udc" + std::to_string(k);
    text += "\r\n";
    char line[512];
    for (int i = 0; text.size() < kFileBytes; ++i) {
        const int minute = i % 1440;
        int n = std::snprintf(line, sizeof line, "10.06.26;%02d:%02d", minute / 60, minute % 60);
        for (int k = 1; k <= kInverters; ++k)
            n += std::snprintf(line + n, sizeof line - static_cast<size_t>(n), ";0;%d;%d;%d",
                               (minute * k * 7) % 5000, (minute * k * 7) % 5200 + 20, 300 + k);
        text.append(line, static_cast<size_t>(n)).append("\r\n");
    }
    return text;
}

struct Input {
    std::string days = DaysFile();
    std::string minutes = MinuteFile();
};
const Input* gInput = nullptr;

// A days.csv alone; with daily, also today's minute file (the economy
// window of no day back: only today). The former import: every line a text
// of its own, every date through ParseFormat.
bool Import(const std::string& days, const std::string* minutes, YieldModel& model,
            bool former = false)
{
    ServedFiles logger;
    logger.files[wxS("days.csv")] = &days;
    if (minutes)
        logger.files[wxS("min260610.csv")] = minutes;
    Settings settings;
    settings.InputDir = wxS("http://logger");
    settings.Daily = minutes != nullptr;
    settings.Spar = true;
    settings.Spartage = 0;
    NullReporter quiet;
    return former ? former::ImportSolarLog(settings, model, kNow, quiet, logger)
                  : ImportSolarLog(settings, model, kNow, quiet, logger);
}

// Two days, so that the minute file is what takes the time.
const std::string kSmallDays = "#\r\nDatum\r\n10.06.26;00:00;1000\r\n01.06.26;00:00;1000\r\n";

void BM_DaysFile(benchmark::State& state)
{
    for (auto _ : state) {
        YieldModel model;
        if (!Import(gInput->days, nullptr, model)) {
            state.SkipWithError("import failed");
            return;
        }
        benchmark::DoNotOptimize(model.dayYields.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * gInput->days.size()));
}
BENCHMARK(BM_DaysFile)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

void BM_MinuteFile(benchmark::State& state)
{
    for (auto _ : state) {
        YieldModel model;
        if (!Import(kSmallDays, &gInput->minutes, model) || model.totalPoints.empty()) {
            state.SkipWithError("import failed");
            return;
        }
        benchmark::DoNotOptimize(model.totalPoints.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * gInput->minutes.size()));
}
BENCHMARK(BM_MinuteFile)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

// Keeps each benchmark's bytes per second as it is reported.
class RateKeeper : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            const auto bytes = run.counters.find("bytes_per_second");
            if (!run.error_occurred && bytes != run.counters.end())
                rates[run.run_name.function_name] = bytes->second.value / 1e6;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> rates;   // MB/s by benchmark
};

// The former import's megabytes per second on the first tenth of a file
// (it takes seconds per megabyte); 0 when it failed.
double FormerRate(const std::string& days, const std::string* minutes, size_t fileBytes)
{
    const auto begin = std::chrono::steady_clock::now();
    YieldModel model;
    if (!Import(days, minutes, model, true))
        return 0;
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    return static_cast<double>(fileBytes) / 1e6 / seconds;
}

// The first tenth of a file, cut after a whole line.
std::string Tenth(const std::string& text)
{
    return text.substr(0, text.find('\n', text.size() / 10) + 1);
}

// The peak's growth over one import, as a multiple of the file's size. Each
// import runs in a child process of its own that starts from the heap as it
// is once the files are made, so that what another import freed does not
// hide or add to the figure; -1 when the import failed.
double PeakTimes(const std::string& days, const std::string* minutes, size_t fileBytes)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return -1;
    const pid_t child = fork();
    if (child == 0) {
        malloc_trim(0);   // freed pages go back first, so that what the import takes shows
        const PeakMemory peak;
        YieldModel model;
        const double times = Import(days, minutes, model)
                                 ? peak.GrowthMb() * 1024.0 * 1024.0 / static_cast<double>(fileBytes)
                                 : -1;
        const ssize_t written = write(pipeEnds[1], &times, sizeof times);
        _exit(written == sizeof times ? 0 : 1);
    }
    close(pipeEnds[1]);
    double times = -1;
    if (child < 0 || read(pipeEnds[0], &times, sizeof times) != sizeof times)
        times = -1;
    close(pipeEnds[0]);
    if (child > 0)
        waitpid(child, nullptr, 0);
    return times;
}

} // namespace

int main(int argc, char** argv)
{
    const Input input;
    gInput = &input;
    const double daysPeak = PeakTimes(input.days, nullptr, input.days.size());
    const double minutesPeak = PeakTimes(kSmallDays, &input.minutes, input.minutes.size());
    const std::string daysTenth = Tenth(input.days), minutesTenth = Tenth(input.minutes);
    const double formerDays = FormerRate(daysTenth, nullptr, daysTenth.size());
    const double formerMinutes = FormerRate(kSmallDays, &minutesTenth, minutesTenth.size());

    benchmark::Initialize(&argc, argv);
    RateKeeper keeper;
    benchmark::RunSpecifiedBenchmarks(&keeper);
    benchmark::Shutdown();
    gInput = nullptr;

    const auto rate = [&](const char* name) {
        const auto found = keeper.rates.find(name);
        return found == keeper.rates.end() ? 0.0 : found->second;
    };
    const double days = rate("BM_DaysFile"), minutes = rate("BM_MinuteFile");
    if (days <= 0 || minutes <= 0 || daysPeak < 0 || minutesPeak < 0) {
        std::printf("logger parse: not measured (an import failed)\n");
        return 1;
    }
    std::printf("days.csv of %.1f MB: %.1f MB/s, peak %.2fx the file; minute file of %.1f MB: "
                "%.1f MB/s, peak %.2fx the file\n",
                input.days.size() / 1e6, days, daysPeak, input.minutes.size() / 1e6, minutes,
                minutesPeak);
    std::printf("former import, on a tenth of each: days.csv %.2f MB/s, minute file %.2f MB/s\n",
                formerDays, formerMinutes);
    std::printf("logger parse: %.1f MB/s (goal >= %.0f), peak %.2fx the file (goal < %.0fx)\n",
                std::min(days, minutes), kGoalMbPerSecond, std::max(daysPeak, minutesPeak),
                kGoalPeakTimes);
    return 0;
}
