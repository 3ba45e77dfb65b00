// Selecting and realising palettes in device contexts. Kept apart from the
// palette objects so that code using only palettes does not pull in the
// device contexts.
#include "platform/graphics/device_context.h"
#include "platform/graphics/palette.h"

#include <algorithm>

namespace orvane {

HPALETTE SelectPalette(TDeviceContext& dc, HPALETTE palette, bool forceBackground) {
    (void)forceBackground;
    if (!palette) palette = DefaultPalette();
    if (palette->Kind() != GdiObjectKind::Palette) return nullptr;
    return static_cast<HPALETTE>(dc.SelectObject(palette));
}

unsigned RealizePalette(TDeviceContext& dc) {
    const int depth = DisplayColorDepth();
    if (depth > 8) return 0;
    auto* palette = static_cast<HPALETTE>(dc.GetCurrentObject(OBJ_PAL));
    if (!palette || palette->Kind() != GdiObjectKind::Palette) return 0;
    return static_cast<unsigned>(std::min<size_t>(palette->Entries.size(), size_t{1} << depth));
}

} // namespace orvane
