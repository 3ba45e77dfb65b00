// Pixel loops behind the blits of raster contexts: ternary raster operations,
// the monochrome <-> colour rules, stretching in the four stretch modes,
// mirroring, and the transparent stretch. Pure functions over RasterTargets;
// the device context maps coordinates, resolves colours and hands its clip
// region in as device rectangles.
//
// Working domain: every pixel is taken as a 24-bit colour 0x00RRGGBB (the
// Row32 layout). A monochrome target (BitsPerPixel() == 1) holds only black
// (bit 0) and white (bit 1); its pixels enter the loops as 0x000000 or
// 0xFFFFFF so the same bitwise operations give the bitwise results.
//
// Monochrome rules:
// - colour source -> monochrome destination: a source pixel equal to
//   BlitColors::SourceBkColor becomes 1 (white), every other pixel 0;
// - monochrome source -> colour destination: 0 becomes DestTextColor, 1
//   becomes DestBkColor;
// - the brush on a monochrome destination becomes white when R + G + B > 382,
//   else black.
// When stretching merges several source pixels, a monochrome source is
// merged by its bits before they take the text and background colours, and
// a colour source on a monochrome destination is turned into bits first;
// an average lands on black or white by the same threshold.
#pragma once

#include <cstdint>
#include <span>

#include "platform/graphics/color.h"
#include "platform/graphics/raster_target.h"
#include "platform/graphics/types.h"

namespace orvane {

// Raster operation codes (ternary: the high word's low byte is the truth
// table over pattern 0xF0, source 0xCC and destination 0xAA).
constexpr uint32_t SRCCOPY = 0x00CC0020;
constexpr uint32_t SRCPAINT = 0x00EE0086;
constexpr uint32_t SRCAND = 0x008800C6;
constexpr uint32_t SRCINVERT = 0x00660046;
constexpr uint32_t SRCERASE = 0x00440328;
constexpr uint32_t NOTSRCCOPY = 0x00330008;
constexpr uint32_t NOTSRCERASE = 0x001100A6;
constexpr uint32_t MERGECOPY = 0x00C000CA;
constexpr uint32_t MERGEPAINT = 0x00BB0226;
constexpr uint32_t PATCOPY = 0x00F00021;
constexpr uint32_t PATPAINT = 0x00FB0A09;
constexpr uint32_t PATINVERT = 0x005A0049;
constexpr uint32_t DSTINVERT = 0x00550009;
constexpr uint32_t BLACKNESS = 0x00000042;
constexpr uint32_t WHITENESS = 0x00FF0062;

// Stretch modes.
constexpr int BLACKONWHITE = 1;
constexpr int WHITEONBLACK = 2;
constexpr int COLORONCOLOR = 3;
constexpr int HALFTONE = 4;
constexpr int STRETCH_ANDSCANS = BLACKONWHITE;
constexpr int STRETCH_ORSCANS = WHITEONBLACK;
constexpr int STRETCH_DELETESCANS = COLORONCOLOR;
constexpr int STRETCH_HALFTONE = HALFTONE;

constexpr uint8_t Rop3Index(uint32_t rop) { return static_cast<uint8_t>((rop >> 16) & 0xFF); }
// Whether the operation reads the source / the pattern / the destination.
constexpr bool RopUsesSource(uint32_t rop) {
    const uint8_t t = Rop3Index(rop);
    return ((t >> 2) & 0x33) != (t & 0x33);
}
constexpr bool RopUsesPattern(uint32_t rop) {
    const uint8_t t = Rop3Index(rop);
    return ((t >> 4) & 0x0F) != (t & 0x0F);
}
constexpr bool RopUsesDest(uint32_t rop) {
    const uint8_t t = Rop3Index(rop);
    return ((t >> 1) & 0x55) != (t & 0x55);
}

// The ternary operation on every bit of p, s and d.
uint32_t ApplyRop3(uint8_t rop3, uint32_t p, uint32_t s, uint32_t d);
// dst[i] = rop(pattern, src[i], dst[i]) over count 32-bit pixels; src may be
// nullptr for operations without a source. The result keeps the low 24 bits.
void Rop3Row(uint8_t rop3, uint32_t* dst, const uint32_t* src, uint32_t pattern, int32_t count);

// Where drawing may land, in device pixels of the destination. Not active:
// the whole target. Active: the union of Rects (no rectangle: nothing).
struct PixelClip {
    bool Active = false;
    std::span<const TRect> Rects;

    static PixelClip None() { return {}; }
    static PixelClip Of(std::span<const TRect> rects) { return PixelClip{true, rects}; }
};

struct BlitColors {
    // The source context's background colour (colour -> mono).
    COLORREF SourceBkColor = 0xFFFFFF;
    // The destination context's text and background colours (mono -> colour).
    COLORREF DestTextColor = 0x000000;
    COLORREF DestBkColor = 0xFFFFFF;
    // The selected brush's colour, the pattern of PATCOPY and friends (solid).
    COLORREF BrushColor = 0x000000;
};

// One blit in device pixels, with the GDI sign convention: a negative width
// (height) mirrors and the rectangle then runs from X + Width + 1 to X
// (inclusive), so (w - 1, 0, -w, h) mirrors a w-pixel wide area onto itself.
// Source and destination widths of opposite sign mirror; same sign does not.
struct BlitArgs {
    int32_t DestX = 0, DestY = 0, DestWidth = 0, DestHeight = 0;
    int32_t SrcX = 0, SrcY = 0, SrcWidth = 0, SrcHeight = 0;
    uint32_t Rop = SRCCOPY;
    int StretchMode = BLACKONWHITE;
    BlitColors Colors;
    PixelClip Clip;
};

// StretchBlt / BitBlt / PatBlt on raster targets. src may be nullptr when the
// operation does not read a source (it is then ignored anyway); it may be the
// destination itself (overlap is handled). Source pixels outside the source
// target read as black (white on monochrome). Equal sizes copy 1:1;
// otherwise shrinking merges the source pixels that fall on one destination
// pixel by the stretch mode (BLACKONWHITE: AND, WHITEONBLACK: OR,
// COLORONCOLOR: the pixel nearest the centre, HALFTONE: their average) and
// enlarging repeats the nearest source pixel. Answers false (and draws
// nothing) when a source operation has no source or a size is 0.
bool StretchBltPixels(RasterTarget& dest, RasterTarget* src, const BlitArgs& args);

// BitBlt shape: source size = destination size.
bool BitBltPixels(RasterTarget& dest, int32_t x, int32_t y, int32_t width, int32_t height, RasterTarget* src,
                  int32_t srcX, int32_t srcY, uint32_t rop, const BlitColors& colors, const PixelClip& clip);

// PatBlt: pattern-and-destination operations over a rectangle.
void PatBltPixels(RasterTarget& dest, const TRect& rect, uint32_t rop, COLORREF brush, const PixelClip& clip);

// TransparentStretchBlt: stretches src over the destination (nearest pixel,
// mirroring as above) but keeps the destination wherever the monochrome
// mask, sampled at the same source position offset by (maskX - SrcX, maskY -
// SrcY), is white (1). args.Rop and args.StretchMode are not used; a colour
// mask counts a pixel as white when R + G + B > 382. Answers false when a
// size is 0.
bool TransparentStretchBltPixels(RasterTarget& dest, RasterTarget& src, RasterTarget& mask, int32_t maskX,
                                 int32_t maskY, const BlitArgs& args);

} // namespace orvane
