// The shared 8-bit display palette and the colour-depth buckets.
//
// There is no system palette here: the 20 static colours of the graphics
// layer (DefaultPaletteEntries) stand in for the system palette's entries
// 0-9 and 246-255.
#pragma once

#include <array>
#include <cstdint>

#include "platform/graphics/palette.h"

namespace orvane {

// Bits per pixel times planes of a screen, kept as a byte (as the screen
// reports it), bucketed: 4 when at most 4, 8 when 5 to 8, 24 above.
uint8_t BucketColorDepth(int bitsPixelTimesPlanes);

// Level values of the 6 x 6 x 6 cube at entries 10-224 (blue slowest, red
// fastest, without the white corner), the 20 greys at 225-244 and the
// near-white at 245.
constexpr uint8_t DisplayCubeLevels[6] = {55, 115, 165, 205, 235, 255};
constexpr uint8_t DisplayGreys[20] = {135, 140, 145, 150, 155, 160, 170, 175, 180, 185,
                                      190, 195, 200, 210, 215, 220, 225, 230, 240, 245};

// The 256 entries of the display palette.
std::array<TPaletteEntry, 256> DisplayPaletteEntries();
// A new logical palette of those entries; the caller owns it.
HPALETTE BuildDisplayPalette();

// A copy of palette (exactly the entries it holds, at most 256), owned by
// the caller; none above 8 bits of colour depth, or when the palette has no
// entries to read (as for no palette at all).
HPALETTE DuplicatePalette(HPALETTE palette, uint8_t colorDepthBits);

} // namespace orvane
