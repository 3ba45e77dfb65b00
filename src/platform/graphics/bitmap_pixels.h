// Reading and writing single pixels of DIB rows, and the conversions between
// raw pixel values and 0x00RRGGBB colours. Internal to the bitmap code.
#pragma once

#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "platform/graphics/bitmap.h"

namespace orvane::pixels {

// Moves single pixels between packed rows and plain integers, and turns those integers into
// colours and back. ReadRaw and WriteRaw agree on the layout: pixels smaller than a byte fill it
// from the high bits down, 16- and 24-bit pixels are little-endian, and a depth without its own
// case takes four bytes. Neither checks x against the row. RawToRgb32 needs the colour table for
// indexed formats; the way back is Rgb32ToRaw for direct formats and NearestIndexFinder for a
// table index.
inline uint32_t ReadRaw(const uint8_t* row, int32_t x, int bits) {
    const auto ux = static_cast<size_t>(x);
    switch (bits) {
    case 1: return (row[ux >> 3] >> (7 - (ux & 7))) & 1u;
    case 4: return (row[ux >> 1] >> ((ux & 1) ? 0 : 4)) & 15u;
    case 8: return row[ux];
    case 16: return static_cast<uint32_t>(row[2 * ux]) | (static_cast<uint32_t>(row[2 * ux + 1]) << 8);
    case 24:
        return static_cast<uint32_t>(row[3 * ux]) | (static_cast<uint32_t>(row[3 * ux + 1]) << 8) |
               (static_cast<uint32_t>(row[3 * ux + 2]) << 16);
    default: {
        uint32_t v;
        std::memcpy(&v, row + 4 * ux, 4);
        return v;
    }
    }
}

inline void WriteRaw(uint8_t* row, int32_t x, int bits, uint32_t v) {
    const auto ux = static_cast<size_t>(x);
    switch (bits) {
    case 1: {
        // Eight pixels share the byte, so only this one's bit may change: x = 10 selects row[1]
        // and the mask 0x80 >> 2 = 0x20.
        const auto bit = static_cast<uint8_t>(0x80u >> (ux & 7));
        if (v & 1)
            row[ux >> 3] |= bit;
        else
            row[ux >> 3] &= static_cast<uint8_t>(~bit);
        break;
    }
    case 4: {
        uint8_t& b = row[ux >> 1];
        if (ux & 1)
            b = static_cast<uint8_t>((b & 0xF0) | (v & 15));
        else
            b = static_cast<uint8_t>((b & 0x0F) | ((v & 15) << 4));
        break;
    }
    case 8: row[ux] = static_cast<uint8_t>(v); break;
    case 16:
        row[2 * ux] = static_cast<uint8_t>(v);
        row[2 * ux + 1] = static_cast<uint8_t>(v >> 8);
        break;
    case 24:
        row[3 * ux] = static_cast<uint8_t>(v);
        row[3 * ux + 1] = static_cast<uint8_t>(v >> 8);
        row[3 * ux + 2] = static_cast<uint8_t>(v >> 16);
        break;
    default: std::memcpy(row + 4 * ux, &v, 4); break;
    }
}

// COLORREF keeps red in the low byte, so red and blue swap while green stays: 0x0000FF becomes
// 0xFF0000. The top byte is dropped.
constexpr uint32_t ColorRefToRgb32(COLORREF c) {
    return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}
constexpr COLORREF Rgb32ToColorRef(uint32_t v) {
    return ((v & 0xFFu) << 16) | (v & 0xFF00u) | ((v >> 16) & 0xFFu);
}
// The high bits are repeated at the bottom so that full scale stays full: 31 gives 248 | 7 = 255,
// where a plain shift would stop at 248.
constexpr uint32_t Expand5(uint32_t v) { return (v << 3) | (v >> 2); }
constexpr uint32_t Expand6(uint32_t v) { return (v << 2) | (v >> 4); }

inline uint32_t EntryToRgb32(const TPaletteEntry& e) {
    return (static_cast<uint32_t>(e.peRed) << 16) | (static_cast<uint32_t>(e.peGreen) << 8) | e.peBlue;
}

inline uint32_t RawToRgb32(TPixelFormat format, uint32_t raw, const std::vector<TPaletteEntry>& colors) {
    switch (format) {
    case pf1bit:
    case pf4bit:
    // An index past the table gives black instead of a read beyond the vector.
    case pf8bit: return raw < colors.size() ? EntryToRgb32(colors[raw]) : 0;
    case pf15bit:
        return (Expand5((raw >> 10) & 31) << 16) | (Expand5((raw >> 5) & 31) << 8) | Expand5(raw & 31);
    case pf16bit:
        return (Expand5((raw >> 11) & 31) << 16) | (Expand6((raw >> 5) & 63) << 8) | Expand5(raw & 31);
    default: return raw & 0xFFFFFF;
    }
}

// Direct formats only (indexed formats go through the colour table).
inline uint32_t Rgb32ToRaw(TPixelFormat format, uint32_t rgb) {
    const uint32_t r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    switch (format) {
    // Low bits are cut, not rounded. This exactly undoes Expand5 and Expand6, so a raw value
    // survives the trip to RGB and back.
    case pf15bit: return ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
    case pf16bit: return ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
    default: return rgb & 0xFFFFFF;
    }
}

// NearestColorIndex for the many pixels of one conversion: each distinct
// colour is searched for once. The table must outlive the finder.
class NearestIndexFinder {
public:
    explicit NearestIndexFinder(const std::vector<TPaletteEntry>& table) : table_(table) {}
    uint32_t operator()(COLORREF color) {
        auto it = found_.find(color);
        if (it == found_.end())
            it = found_.emplace(color, static_cast<uint32_t>(NearestColorIndex(table_, color))).first;
        return it->second;
    }

private:
    // Held by reference while found_ keeps earlier answers, so the table must not change during
    // use or remembered indexes go stale.
    const std::vector<TPaletteEntry>& table_;
    std::unordered_map<COLORREF, uint32_t> found_;
};

} // namespace orvane::pixels
