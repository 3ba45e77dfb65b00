// Throughput of GetTextExtentExPointW on a long paragraph: the call the line
// breaker makes for every run it fits, with and without character extra and
// justification, on a raster context and at the printing mapping.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/graphics/raster_context.h"
#include "platform/graphics/recording_context.h"
#include "text_fixtures.h"

namespace {

using namespace orvane;

const std::u16string& Paragraph() {
    static const std::u16string text =
        bench::RepeatedParagraph(u"A line breaker asks how much of a paragraph fits the width that is left, "
                                 u"and then how wide each unit of the fitted part is, many times per page. ");
    return text;
}

struct Setup {
    // The contexts only measure and draw nothing, so a bitmap of 8 by 8 pixels is enough.
    explicit Setup(bool printing) : pixels(8, 8), dc(&pixels) {
        font = CreateFontIndirect(bench::SerifAt(-16));
        dc.SelectObject(font);
        if (printing) {
            // The map mode comes first because, by GDI's rules, the extents have no effect in the
            // fixed mapping modes. Together they scale by 600 / 96 = 6.25, so 16 logical units
            // span 100 device units.
            dc.SetMapMode(MM_ANISOTROPIC);
            dc.SetWindowExtEx(96, 96);
            dc.SetViewportExtEx(600, 600);
        }
    }
    ~Setup() {
        // GDI requires that a font is not deleted while it is selected, so a stock font takes its
        // place first.
        dc.SelectObject(GetStockObject(SYSTEM_FONT));
        DeleteObject(font);
    }
    // Declared before dc, which is constructed with a pointer to it; members are destroyed in
    // reverse order, so the pixels also outlive the context.
    PixelBuffer pixels;
    RasterContext dc;
    HFONT font = nullptr;
};

void Measure(benchmark::State& state, Setup& s) {
    const std::u16string& text = Paragraph();
    // Room for every unit of the text, since the fitted count can reach the full length.
    std::vector<int> dx(text.size());
    const int max = static_cast<int>(state.range(0));
    for (auto _ : state) {
        int fit = 0;
        TSize size;
        s.dc.GetTextExtentExPointW(text.data(), static_cast<int>(text.size()), max, &fit, dx.data(), &size);
        benchmark::DoNotOptimize(fit);
        benchmark::DoNotOptimize(size);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

void BM_ExtentExPlain(benchmark::State& state) {
    Setup s(false);
    Measure(state, s);
}
BENCHMARK(BM_ExtentExPlain)->Arg(0)->Arg(600);

void BM_ExtentExExtraAndJustification(benchmark::State& state) {
    Setup s(false);
    s.dc.SetTextCharacterExtra(1);
    // 37 does not divide evenly over 12 breaks: each gets 3 and 1 is left over, so the remainder
    // has to be handled too.
    s.dc.SetTextJustification(37, 12);
    Measure(state, s);
}
BENCHMARK(BM_ExtentExExtraAndJustification)->Arg(600);

void BM_ExtentExPrintingMapping(benchmark::State& state) {
    Setup s(true);
    Measure(state, s);
}
BENCHMARK(BM_ExtentExPrintingMapping)->Arg(600);

// Short runs, the shape of most calls: a word or two at a time.
void BM_ExtentExShortRuns(benchmark::State& state) {
    Setup s(false);
    const std::u16string& text = Paragraph();
    // Must hold at least the 12 units passed in each call below.
    int dx[16];
    size_t at = 0;
    for (auto _ : state) {
        int fit = 0;
        TSize size;
        // Starts again once fewer than 12 units are left, so a call never reads past the end. With
        // 100 units, the run at 84 is the last, because 96 + 12 exceeds 100.
        if (at + 12 > text.size()) at = 0;
        s.dc.GetTextExtentExPointW(text.data() + at, 12, 80, &fit, dx, &size);
        at += 12;
        benchmark::DoNotOptimize(fit);
    }
    state.SetItemsProcessed(state.iterations() * 12);
}
BENCHMARK(BM_ExtentExShortRuns);

} // namespace
