// Logical palettes and the default 20-colour palette.
//
// Every store here keeps true colour or its own colour table, so selecting
// and realising a palette never changes how a colour is drawn: colours
// land on the nearest entry only where pixels are stored as indices
// (indexed bitmaps, their own table). What a forced display depth of 8 or 4
// bits changes is what the palette calls answer (RealizePalette) and what
// the image code decides from DisplayColorDepth().
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/graphics/color.h"
#include "platform/graphics/display.h"
#include "platform/graphics/gdi_object.h"
#include "platform/graphics/types.h"

namespace orvane {

// Entry flags.
enum : uint8_t { PC_RESERVED = 0x01, PC_EXPLICIT = 0x02, PC_NOCOLLAPSE = 0x04 };

constexpr int MaxPaletteEntries = 256 * 256;

class PaletteObject : public GdiObject {
public:
    explicit PaletteObject(std::vector<TPaletteEntry> entries) : Entries(std::move(entries)) {}
    GdiObjectKind Kind() const override { return GdiObjectKind::Palette; }
    // The entry nearest to color by squared RGB distance (the first of equals).
    int NearestIndex(COLORREF color) const;
    std::vector<TPaletteEntry> Entries;
};

// The 20 static colours, in the order of the stock palette: 0-9 are the
// low static colours, 10-19 the high ones (system palette indices 246-255).
const std::array<TPaletteEntry, 20>& DefaultPaletteEntries();

// A new palette of count entries (1..MaxPaletteEntries; otherwise nullptr).
HPALETTE CreatePalette(const TPaletteEntry* entries, int count);
HPALETTE CreatePalette(const std::vector<TPaletteEntry>& entries);
// Copies up to count entries from start; with out == nullptr answers the
// palette's entry count. Answers the number copied (0 for a bad handle or a
// start past the end).
unsigned GetPaletteEntries(HPALETTE palette, unsigned start, unsigned count, TPaletteEntry* out);
unsigned SetPaletteEntries(HPALETTE palette, unsigned start, unsigned count, const TPaletteEntry* entries);
// CLR_INVALID (0xFFFFFFFF) for a bad handle.
unsigned GetNearestPaletteIndex(HPALETTE palette, COLORREF color);
// GetObject of a palette: writes its entry count as 16 bits. Answers the
// bytes written (2), or 0 for a bad handle or a buffer smaller than 2.
int GetObject(HPALETTE palette, int size, void* buffer);

// The stock palette of the 20 static colours (GetStockObject(DEFAULT_PALETTE)).
HPALETTE DefaultPalette();

class TDeviceContext;

// Selects a logical palette into a context (nullptr selects the stock
// palette); answers the palette selected before, nullptr for a handle that
// is not a palette. forceBackground changes nothing: there is no other
// application to share the system palette with.
HPALETTE SelectPalette(TDeviceContext& dc, HPALETTE palette, bool forceBackground);
// Maps the selected palette into the display: on a true-colour display
// there is nothing to map and it answers 0; at 8 bits or fewer it answers
// the number of entries realised (at most 2^depth).
unsigned RealizePalette(TDeviceContext& dc);

} // namespace orvane
