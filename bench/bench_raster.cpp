// Painting cost on a raster context over an A4 page at 300 dpi: many small
// filled rectangles, and a paragraph drawn line by line. Each is measured
// drawing onto the page and drawing entirely outside a small clip region;
// pages are painted off-clip to find where they end, so the second must be
// far cheaper than the first.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/color.h"
#include "platform/graphics/pen_brush.h"
#include "platform/graphics/raster_context.h"
#include "text_fixtures.h"

namespace {

using namespace orvane;

constexpr int32_t kPageWidth = 2480;
constexpr int32_t kPageHeight = 3508;
// Everything drawn stays inside this area, clear of the off-clip region.
constexpr int32_t kDrawRight = 2300;
constexpr int32_t kDrawBottom = 3300;
constexpr TRect kOffClip{2400, 3400, 2470, 3500};
constexpr int32_t kMargin = 150;
constexpr int32_t kLineWidth = kDrawRight - 2 * kMargin;

// One page store for all benchmarks: it is 35 MB, and making it is not what
// is measured.
PixelBuffer& Page() {
    static PixelBuffer page(kPageWidth, kPageHeight);
    return page;
}

const std::u16string& Paragraph() {
    static const std::u16string text = bench::RepeatedParagraph(
        u"Printing a page paints it once to see where it ends and once more for real, "
        u"so every line of text and every box is drawn twice over. ");
    return text;
}

struct Setup {
    explicit Setup(bool offClip) : dc(&Page()) {
        font = CreateFontIndirect(bench::SerifAt(-50)); // 12 pt at 300 dpi
        dc.SelectObject(font);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(RGB(0x20, 0x20, 0x40));
        brush = CreateSolidBrush(RGB(0x30, 0x90, 0xC0));
        if (offClip) dc.IntersectClipRect(kOffClip.Left, kOffClip.Top, kOffClip.Right, kOffClip.Bottom);
    }
    ~Setup() {
        dc.SelectObject(GetStockObject(SYSTEM_FONT));
        DeleteObject(font);
        DeleteObject(brush);
    }
    RasterContext dc;
    HFONT font = nullptr;
    HBRUSH brush = nullptr;
};

// A grid of side x side squares with a gap of side / 2, clipped to the
// drawing area and capped at 20000 squares so small sides stay comparable.
std::vector<TRect> Squares(int32_t side) {
    std::vector<TRect> rects;
    const int32_t pitch = side + side / 2 + 1;
    for (int32_t y = 0; y + side <= kDrawBottom && rects.size() < 20000; y += pitch)
        for (int32_t x = 0; x + side <= kDrawRight && rects.size() < 20000; x += pitch)
            rects.push_back(TRect{x, y, x + side, y + side});
    return rects;
}

void FillRects(benchmark::State& state, bool offClip) {
    Setup s(offClip);
    const std::vector<TRect> rects = Squares(static_cast<int32_t>(state.range(0)));
    for (auto _ : state) {
        for (const TRect& r : rects) benchmark::DoNotOptimize(s.dc.FillRect(r, s.brush));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(rects.size()));
    state.counters["rects"] = static_cast<double>(rects.size());
}

void BM_FillRectOnPage(benchmark::State& state) { FillRects(state, false); }
BENCHMARK(BM_FillRectOnPage)->Arg(4)->Arg(12)->Arg(40);

void BM_FillRectOffClip(benchmark::State& state) { FillRects(state, true); }
BENCHMARK(BM_FillRectOffClip)->Arg(4)->Arg(12)->Arg(40);

struct Line {
    std::u16string_view Text;
    int32_t Y;
};

// The paragraph broken into lines that fit the text width, the way the
// layout hands them to the context.
std::vector<Line> BreakLines(Setup& s) {
    const std::u16string& text = Paragraph();
    TTextMetric tm;
    s.dc.GetTextMetrics(&tm);
    const int32_t lineHeight = tm.tmHeight + tm.tmExternalLeading;
    std::vector<Line> lines;
    std::size_t at = 0;
    int32_t y = kMargin;
    while (at < text.size() && y + lineHeight <= kDrawBottom) {
        int fit = 0;
        TSize size;
        const int left = static_cast<int>(text.size() - at);
        s.dc.GetTextExtentExPointW(text.data() + at, left, kLineWidth, &fit, nullptr, &size);
        std::size_t take = fit > 0 ? static_cast<std::size_t>(fit) : 1;
        if (take < static_cast<std::size_t>(left)) {
            const std::size_t space = text.rfind(u' ', at + take - 1);
            if (space != std::u16string::npos && space > at) take = space + 1 - at;
        }
        lines.push_back(Line{std::u16string_view(text).substr(at, take), y});
        at += take;
        y += lineHeight;
    }
    return lines;
}

void DrawParagraph(benchmark::State& state, bool offClip) {
    Setup s(offClip);
    const std::vector<Line> lines = BreakLines(s);
    int64_t units = 0;
    for (const Line& l : lines) units += static_cast<int64_t>(l.Text.size());
    for (auto _ : state) {
        for (const Line& l : lines)
            benchmark::DoNotOptimize(
                s.dc.ExtTextOutW(kMargin, l.Y, 0, nullptr, l.Text.data(), static_cast<int>(l.Text.size())));
    }
    state.SetItemsProcessed(state.iterations() * units);
    state.counters["lines"] = static_cast<double>(lines.size());
}

void BM_ExtTextOutOnPage(benchmark::State& state) { DrawParagraph(state, false); }
BENCHMARK(BM_ExtTextOutOnPage);

void BM_ExtTextOutOffClip(benchmark::State& state) { DrawParagraph(state, true); }
BENCHMARK(BM_ExtTextOutOffClip);

} // namespace
