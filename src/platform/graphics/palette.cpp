// Logical palettes and the stock palette.
#include "platform/graphics/palette.h"

#include <algorithm>
#include <cstring>

namespace orvane {

namespace {

// Builds palettes as lists of colours, copies ranges in and out of them, and finds the entry
// closest to a colour. The handle functions check the handle first through IsPalette and answer a
// failure value instead of throwing. This table of 20 colours feeds both DefaultPaletteEntries and
// the shared stock palette, whose Stock flag makes SetPaletteEntries refuse to change it.
constexpr std::array<TPaletteEntry, 20> kStatic = {{
    {0x00, 0x00, 0x00, 0}, {0x80, 0x00, 0x00, 0}, {0x00, 0x80, 0x00, 0}, {0x80, 0x80, 0x00, 0},
    {0x00, 0x00, 0x80, 0}, {0x80, 0x00, 0x80, 0}, {0x00, 0x80, 0x80, 0}, {0xC0, 0xC0, 0xC0, 0},
    {0xC0, 0xDC, 0xC0, 0}, {0xA6, 0xCA, 0xF0, 0}, {0xFF, 0xFB, 0xF0, 0}, {0xA0, 0xA0, 0xA4, 0},
    {0x80, 0x80, 0x80, 0}, {0xFF, 0x00, 0x00, 0}, {0x00, 0xFF, 0x00, 0}, {0xFF, 0xFF, 0x00, 0},
    {0x00, 0x00, 0xFF, 0}, {0xFF, 0x00, 0xFF, 0}, {0x00, 0xFF, 0xFF, 0}, {0xFF, 0xFF, 0xFF, 0},
}};

// A handle may have been cast from another kind of drawing object, so the kind is asked at run
// time before Entries is touched.
bool IsPalette(HPALETTE palette) { return palette && palette->Kind() == GdiObjectKind::Palette; }

} // namespace

// An empty palette also answers 0, so callers must rule that out first. The largest distance, 3 *
// 255 * 255 = 195075, fits easily in an int. In the stock palette, red 0x90 alone is 256 away from
// entry 1 (0x80) and 12321 from entry 13 (0xFF), so 1 wins.
int PaletteObject::NearestIndex(COLORREF color) const {
    const int r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
    int best = 0;
    int bestDistance = INT32_MAX;
    for (size_t i = 0; i < Entries.size(); ++i) {
        const auto& e = Entries[i];
        const int d = (r - e.peRed) * (r - e.peRed) + (g - e.peGreen) * (g - e.peGreen) +
                      (b - e.peBlue) * (b - e.peBlue);
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
            // Nothing beats an exact match, and stopping at the first one keeps the lowest index.
            if (d == 0) break;
        }
    }
    return best;
}

const std::array<TPaletteEntry, 20>& DefaultPaletteEntries() { return kStatic; }

HPALETTE CreatePalette(const TPaletteEntry* entries, int count) {
    if (!entries || count < 1 || count > MaxPaletteEntries) return nullptr;
    // The caller owns the new object.
    return new PaletteObject(std::vector<TPaletteEntry>(entries, entries + count));
}

HPALETTE CreatePalette(const std::vector<TPaletteEntry>& entries) {
    // Capping at one past the maximum keeps the cast to int in range while an oversized vector
    // still fails the count check rather than being cut short.
    return CreatePalette(entries.data(),
                         static_cast<int>(std::min<size_t>(entries.size(), MaxPaletteEntries + 1)));
}

unsigned GetPaletteEntries(HPALETTE palette, unsigned start, unsigned count, TPaletteEntry* out) {
    if (!IsPalette(palette)) return 0;
    const size_t size = palette->Entries.size();
    // Tested before start, so a count query works whatever start is.
    if (!out) return static_cast<unsigned>(size);
    if (start >= size) return 0;
    // start is below size here, so the subtraction cannot wrap. With 20 entries, start 15 and
    // count 10 copy 5.
    const size_t n = std::min<size_t>(count, size - start);
    std::copy_n(palette->Entries.begin() + static_cast<std::ptrdiff_t>(start), n, out);
    return static_cast<unsigned>(n);
}

unsigned SetPaletteEntries(HPALETTE palette, unsigned start, unsigned count, const TPaletteEntry* entries) {
    // The stock palette is shared by its users, so a change to it would show up in all of them.
    if (!IsPalette(palette) || !entries || palette->Stock) return 0;
    const size_t size = palette->Entries.size();
    if (start >= size) return 0;
    const size_t n = std::min<size_t>(count, size - start);
    std::copy_n(entries, n, palette->Entries.begin() + static_cast<std::ptrdiff_t>(start));
    return static_cast<unsigned>(n);
}

unsigned GetNearestPaletteIndex(HPALETTE palette, COLORREF color) {
    // The empty case needs its own answer because NearestIndex would report entry 0, which does
    // not exist.
    if (!IsPalette(palette) || palette->Entries.empty()) return 0xFFFFFFFFu;
    return static_cast<unsigned>(palette->NearestIndex(color));
}

int GetObject(HPALETTE palette, int size, void* buffer) {
    if (!IsPalette(palette) || !buffer || size < 2) return 0;
    // A full palette of 65536 entries would wrap to 0 in 16 bits, so it reports 65535.
    const auto count = static_cast<uint16_t>(std::min<size_t>(palette->Entries.size(), 0xFFFF));
    std::memcpy(buffer, &count, 2);
    return 2;
}

HPALETTE DefaultPalette() {
    // Never freed: a stock object outlives every context that selects it.
    static PaletteObject* stock = [] {
        auto* p = new PaletteObject(std::vector<TPaletteEntry>(kStatic.begin(), kStatic.end()));
        // Set inside the initialiser, so no caller can obtain the palette before it is marked as
        // stock.
        p->Stock = true;
        return p;
    }();
    return stock;
}

} // namespace orvane
