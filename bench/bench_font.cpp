// Throughput of the font side of text measuring: per-character advances
// from the width tables, whole-text advances with surrogate handling, and
// the realisation cache that every font selection goes through.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/graphics/font_engine.h"
#include "text_fixtures.h"

namespace {

using namespace orvane;

using bench::SerifAt;

// The text is built once, on the first call, and returned by reference, so both text benchmarks
// measure the same string. They fetch it before their loops, which keeps the building out of the
// timing.
const std::u16string& Paragraph() {
    static const std::u16string text = bench::RepeatedParagraph(
        u"The printed page, the preview and the screen break this line at the same place, "
        u"because every character is measured once from its unhinted advance. ");
    return text;
}

void BM_AdvancePerUnit(benchmark::State& state) {
    auto font = RealizeFont(SerifAt(-16));
    const std::u16string& text = Paragraph();
    for (auto _ : state) {
        int64_t width = 0;
        for (char16_t c : text) width += font->Advance(c);
        benchmark::DoNotOptimize(width);
    }
    // An item is one UTF-16 unit, not one pass over the paragraph, so the rate can be compared
    // with that of BM_AdvancesOfText.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_AdvancePerUnit);

void BM_AdvancesOfText(benchmark::State& state) {
    auto font = RealizeFont(SerifAt(-16));
    const std::u16string& text = Paragraph();
    // One slot for each UTF-16 unit, allocated ahead of the loop so that no iteration pays for
    // memory.
    std::vector<int32_t> widths(text.size());
    for (auto _ : state) {
        font->Advances(text, widths.data());
        benchmark::DoNotOptimize(widths.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_AdvancesOfText);

void BM_RealizeCached(benchmark::State& state) {
    const TLogFont lf = SerifAt(-13);
    // Realises the font once ahead of the loop, so the cost of the first call stays out of the
    // timing.
    RealizeFont(lf);
    for (auto _ : state) benchmark::DoNotOptimize(RealizeFont(lf).get());
}
BENCHMARK(BM_RealizeCached);

} // namespace
