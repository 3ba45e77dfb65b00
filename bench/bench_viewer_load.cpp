// Loading and laying out a long manual the way the exported functions do:
// the viewer reads the file, the HTML reader builds the document and the
// viewer lays it out for its width. The document is the Bash reference
// manual when the bash-doc package has installed it, else one of the same
// shape made here (some 500 KB of headings, paragraphs with inline code and
// variables, example blocks, definition lists, menus and a long index of
// links). A re-layout for a new width is measured on its own.

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>

#include "manual_file.h"
#include "platform/ui/application.h"
#include "platform/ui/headless.h"
#include "viewer/doc_viewer.h"

namespace {

using namespace orvane;
using bench::Manual;

std::unique_ptr<TDocViewer> NewViewer(benchmark::State& state) {
    Headless();
    auto viewer = std::make_unique<TDocViewer>(nullptr);
    viewer->SetBounds(0, 0, 800, 600);
    if (!viewer->Reader()) {
        state.SkipWithError("the viewer has no HTML reader");
        return nullptr;
    }
    return viewer;
}

int64_t FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    return in ? static_cast<int64_t>(in.tellg()) : 0;
}

void BM_LoadAndLayOutManual(benchmark::State& state) {
    std::unique_ptr<TDocViewer> viewer = NewViewer(state);
    if (!viewer) return;
    const std::string& path = Manual().Path();
    for (auto _ : state) {
        viewer->OpenHTMLFile(path);
        benchmark::DoNotOptimize(viewer->DocHeight);
    }
    state.SetBytesProcessed(state.iterations() * FileBytes(path));
    state.counters["height"] = viewer->DocHeight;
}
BENCHMARK(BM_LoadAndLayOutManual)->Unit(benchmark::kMillisecond);

void BM_RelayoutManual(benchmark::State& state) {
    std::unique_ptr<TDocViewer> viewer = NewViewer(state);
    if (!viewer) return;
    viewer->OpenHTMLFile(Manual().Path());
    int32_t width = 800;
    for (auto _ : state) {
        // Each size change lays the whole document out again.
        width = width == 800 ? 640 : 800;
        viewer->SetWidth(width);
        benchmark::DoNotOptimize(viewer->DocHeight);
    }
}
BENCHMARK(BM_RelayoutManual)->Unit(benchmark::kMillisecond);

} // namespace
