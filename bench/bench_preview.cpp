// The print preview of a long manual, headless on the built-in PDF printer:
// recording every page into the page recorder (what the "Preview Status"
// window waits for), and the preview window's repaint after a page turn
// and after a zoom step (what the user waits for; a frame is 16 ms).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "manual_file.h"
#include "platform/ui/application.h"
#include "platform/ui/headless.h"
#include "viewer/doc_viewer.h"
#include "viewer/meta_file_printer.h"
#include "viewer/preview_form.h"

namespace {

using namespace orvane;
using bench::Manual;

// The viewer with the manual loaded, once for every benchmark.
TDocViewer* LoadedViewer(benchmark::State& state) {
    static std::unique_ptr<TDocViewer> viewer;
    if (!viewer) {
        // The built-in PDF printer, whatever printers the machine has.
        setenv("ORVANE_NO_CUPS", "1", 1);
        Headless();
        viewer = std::make_unique<TDocViewer>(nullptr);
        viewer->SetBounds(0, 0, 800, 600);
        if (!viewer->Reader()) {
            viewer.reset();
            state.SkipWithError("the viewer has no HTML reader");
            return nullptr;
        }
        viewer->OpenHTMLFile(Manual().Path());
    }
    return viewer.get();
}

void BM_RenderPreviewPages(benchmark::State& state) {
    TDocViewer* viewer = LoadedViewer(state);
    if (!viewer) return;
    int32_t pages = 0;
    for (auto _ : state) {
        TMetaFilePrinter recorder(nullptr);
        pages = viewer->RenderPreviewPages(recorder, false);
        benchmark::DoNotOptimize(pages);
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_RenderPreviewPages)->Unit(benchmark::kMillisecond);

// The preview window shown over the manual's recorded pages.
class TOpenPreview {
public:
    explicit TOpenPreview(TDocViewer& viewer) {
        bool abort = false;
        form_.reset(TPreviewForm::CreateForViewer(nullptr, abort, viewer));
        if (abort || !form_) {
            form_.reset();
            return;
        }
        form_->Show();
        Application()->ProcessMessages();
    }
    ~TOpenPreview() {
        form_.reset();
        Application()->ProcessMessages();
    }
    TPreviewForm* Form() const { return form_.get(); }

private:
    std::unique_ptr<TPreviewForm> form_;
};

// Next page, or back to the first at the end; then the repaint.
void BM_PreviewPageTurn(benchmark::State& state) {
    TDocViewer* viewer = LoadedViewer(state);
    if (!viewer) return;
    TOpenPreview preview(*viewer);
    TPreviewForm* f = preview.Form();
    if (!f || f->PageCount() < 2) {
        state.SkipWithError("no preview pages");
        return;
    }
    f->PaintWindow();
    for (auto _ : state) {
        if (f->CurrentPage + 1 < f->PageCount())
            f->NextPageButClick(nullptr);
        else
            f->FirstPageSpeedClick(nullptr);
        f->PaintWindow();
    }
    state.counters["pages"] = f->PageCount();
}
BENCHMARK(BM_PreviewPageTurn)->Unit(benchmark::kMillisecond);

// One step through the zoom list (the fit entries included), then the
// repaint of what the view shows.
void BM_PreviewZoomStep(benchmark::State& state) {
    TDocViewer* viewer = LoadedViewer(state);
    if (!viewer) return;
    TOpenPreview preview(*viewer);
    TPreviewForm* f = preview.Form();
    if (!f || f->ZoomBox().Items().empty()) {
        state.SkipWithError("no preview");
        return;
    }
    const int steps = static_cast<int>(f->ZoomBox().Items().size());
    int index = 0;
    f->PaintWindow();
    for (auto _ : state) {
        index = (index + 1) % steps;
        f->ZoomBox().SetItemIndex(index);
        f->ZoomBoxChange(&f->ZoomBox());
        f->PaintWindow();
    }
}
BENCHMARK(BM_PreviewZoomStep)->Unit(benchmark::kMillisecond);

} // namespace
