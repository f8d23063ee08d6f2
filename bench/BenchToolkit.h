#pragma once
// Starts GTK for a drawing benchmark, runs the benchmarks, shuts down.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>

namespace bench_toolkit {

class BenchApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

// run() is called between toolkit start and shutdown; it runs the benchmarks.
template <typename Run>
int RunWithToolkit(int argc, char** argv, Run run)
{
    wxApp::SetInstance(new BenchApp);
    int wxArgc = 1;
    char* wxArgv[] = {argv[0], nullptr};
    if (!wxEntryStart(wxArgc, wxArgv)) {
        std::fprintf(stderr, "cannot start the toolkit (no display? run under xvfb-run -a)\n");
        return 2;
    }
    wxTheApp->CallOnInit();
    wxInitAllImageHandlers();
    benchmark::Initialize(&argc, argv);
    run();
    benchmark::Shutdown();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}

} // namespace bench_toolkit
