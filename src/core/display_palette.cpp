/*
 * Builds the 256-colour palette for 8-bit screens, copies palettes and sorts screen depths into
 * three buckets. The static colours, cube, greys and near-white together fill all 256 entries: 20
 * + 215 + 20 + 1.
 */
#include "core/display_palette.h"

#include <cstddef>
#include <vector>

namespace orvane {

uint8_t BucketColorDepth(int bitsPixelTimesPlanes) {
    // Only the low byte counts: 32 stays 32 and gives 24, while 256 becomes 0 and gives 4.
    const auto bits = static_cast<uint8_t>(bitsPixelTimesPlanes & 0xFF);
    if (bits <= 4) return 4;
    if (bits <= 8) return 8;
    return 24;
}

std::array<TPaletteEntry, 256> DisplayPaletteEntries() {
    std::array<TPaletteEntry, 256> e{};
    const auto& statics = DefaultPaletteEntries();
    for (int i = 0; i < 10; ++i) {
        e[static_cast<std::size_t>(i)] = statics[static_cast<std::size_t>(i)];
        e[static_cast<std::size_t>(246 + i)] = statics[static_cast<std::size_t>(10 + i)];
    }
    for (int b = 0; b < 6; ++b)
        for (int g = 0; g < 6; ++g)
            for (int r = 0; r < 6; ++r) {
                // White would land on 10 + 180 + 30 + 5 = 225, the first grey's place; the last
                // cube colour is at 224.
                if (b == 5 && g == 5 && r == 5) continue; // white comes from the static colours
                e[static_cast<std::size_t>(10 + 36 * b + 6 * g + r)] =
                    TPaletteEntry{DisplayCubeLevels[r], DisplayCubeLevels[g], DisplayCubeLevels[b], 0};
            }
    for (int i = 0; i < 20; ++i) {
        const uint8_t v = DisplayGreys[i];
        e[static_cast<std::size_t>(225 + i)] = TPaletteEntry{v, v, v, 0};
    }
    e[245] = TPaletteEntry{255, 255, 254, 0};
    return e;
}

HPALETTE BuildDisplayPalette() {
    const auto entries = DisplayPaletteEntries();
    return CreatePalette(entries.data(), static_cast<int>(entries.size()));
}

HPALETTE DuplicatePalette(HPALETTE palette, uint8_t colorDepthBits) {
    if (colorDepthBits > 8 || !palette) return nullptr;
    std::vector<TPaletteEntry> entries(256);
    const unsigned got = GetPaletteEntries(palette, 0, 256, entries.data());
    if (got == 0) return nullptr;
    // Drops the unread tail, so a shorter palette is not padded with black entries.
    entries.resize(got);
    return CreatePalette(entries);
}

} // namespace orvane
