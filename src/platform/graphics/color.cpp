// System colours of the classic scheme and their resolution.
#include "platform/graphics/color.h"

#include <array>
#include <cstddef>

namespace orvane {

namespace {

// The classic (pre-theme) desktop scheme, written as 0xRRGGBB for
// readability and turned into COLORREF on lookup. Index 25 has no colour of
// its own and answers black, like any index past the table.
constexpr std::array<uint32_t, 31> kClassicScheme = {
    0xC0C0C0, // 0 scroll bar
    0x008080, // 1 desktop background
    0x000080, // 2 active caption
    0x808080, // 3 inactive caption
    0xC0C0C0, // 4 menu
    0xFFFFFF, // 5 window
    0x000000, // 6 window frame
    0x000000, // 7 menu text
    0x000000, // 8 window text
    0xFFFFFF, // 9 caption text
    0xC0C0C0, // 10 active border
    0xC0C0C0, // 11 inactive border
    0x808080, // 12 application workspace
    0x000080, // 13 highlight
    0xFFFFFF, // 14 highlight text
    0xC0C0C0, // 15 button face
    0x808080, // 16 button shadow
    0x808080, // 17 grey text
    0x000000, // 18 button text
    0xC0C0C0, // 19 inactive caption text
    0xFFFFFF, // 20 button highlight
    0x000000, // 21 3-D dark shadow
    0xC0C0C0, // 22 3-D light
    0x000000, // 23 tooltip text
    0xFFFFE1, // 24 tooltip background
    0x000000, // 25 (unused)
    0x0000FF, // 26 hot-tracked item
    0x1084D0, // 27 active caption gradient
    0xB5B5B5, // 28 inactive caption gradient
    0x000080, // 29 menu highlight
    0xC0C0C0, // 30 menu bar
};

} // namespace

COLORREF GetSysColor(int index) {
    if (index < 0 || index >= static_cast<int>(kClassicScheme.size())) return 0;
    const uint32_t rgb = kClassicScheme[static_cast<size_t>(index)];
    return RGB(static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb));
}

COLORREF ColorToRGB(TColor color) {
    if (color < 0) return GetSysColor(static_cast<int>(static_cast<uint32_t>(color) & 0xFFu));
    return static_cast<COLORREF>(color);
}

} // namespace orvane
