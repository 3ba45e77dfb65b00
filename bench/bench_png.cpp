// PNG decoding and encoding speed on photographs' worth of pixels: a 24-bit
// image and an 8-bit palette image read, and a 24-bit image written.
#include <benchmark/benchmark.h>

#include <vector>

#include "images/png_image.h"
#include "platform/base/streams.h"

namespace {

using namespace orvane;

// A smooth gradient with some noise, like photographs compress.
void Paint(TPNGImage& image, TPixelFormat format, int w, int h) {
    // The noise comes from a generator with a fixed seed, so every run paints the same picture and
    // timings stay comparable.
    image.SetPixelFormat(format);
    image.SetSize(w, h);
    uint32_t seed = 1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Unsigned arithmetic wraps modulo 2^32, as the generator needs. From seed 1 the first
            // value is 1103527590; shifted right by 16 it is 16838, whose low three bits give a
            // noise of 6.
            seed = seed * 1103515245u + 12345u;
            const auto noise = static_cast<uint8_t>((seed >> 16) & 7);
            if (image.Image().Indexed())
                image.Image().SetIndex(x, y, static_cast<uint32_t>((x / 4 + y / 4 + noise) & 0xFF));
            else
                image.SetPixel(x, y, RGB(uint8_t(x + noise), uint8_t(y + noise), uint8_t((x + y) / 2)));
        }
}

std::vector<uint8_t> Encoded(TPixelFormat format, int w, int h) {
    TPNGImage image;
    Paint(image, format, w, h);
    TMemoryStream stream;
    image.SaveToStream(stream);
    // The stream is local, so its bytes are copied into a vector that outlives it.
    const auto* p = static_cast<const uint8_t*>(stream.Memory());
    return std::vector<uint8_t>(p, p + stream.Size());
}

void BM_DecodeRgb(benchmark::State& state) {
    // The file is painted and encoded once, before the loop, so only decoding is timed. Items are
    // pixels: 1024 * 768 = 786432 for each iteration.
    const std::vector<uint8_t> file = Encoded(pf24bit, 1024, 768);
    for (auto _ : state) benchmark::DoNotOptimize(DecodePng(file.data(), file.size()));
    state.SetItemsProcessed(state.iterations() * 1024 * 768);
}
BENCHMARK(BM_DecodeRgb)->Unit(benchmark::kMillisecond);

void BM_DecodePalette(benchmark::State& state) {
    const std::vector<uint8_t> file = Encoded(pf8bit, 1024, 768);
    for (auto _ : state) benchmark::DoNotOptimize(DecodePng(file.data(), file.size()));
    state.SetItemsProcessed(state.iterations() * 1024 * 768);
}
BENCHMARK(BM_DecodePalette)->Unit(benchmark::kMillisecond);

void BM_EncodeRgb(benchmark::State& state) {
    TPNGImage image;
    Paint(image, pf24bit, 512, 384);
    for (auto _ : state) {
        // A fresh stream for each iteration starts empty, so the growth of its memory is part of
        // the measured cost, while painting the image is not.
        TMemoryStream stream;
        image.SaveToStream(stream);
        benchmark::DoNotOptimize(stream.Size());
    }
    state.SetItemsProcessed(state.iterations() * 512 * 384);
}
BENCHMARK(BM_EncodeRgb)->Unit(benchmark::kMillisecond);

} // namespace
