// The pixel store a raster context draws into: a window's backing store, an
// off-screen surface or a bitmap of any pixel format.
#pragma once

#include <cstdint>

#include "platform/graphics/color.h"

namespace orvane {

class RasterTarget {
public:
    virtual ~RasterTarget() = default;
    virtual int32_t TargetWidth() const = 0;
    virtual int32_t TargetHeight() const = 0;
    // Row y as 32-bit pixels 0x00RRGGBB (blue in the lowest byte, the byte
    // order of a 32-bit device-independent bitmap), or nullptr when the store
    // is not 32-bit; drawing then goes through GetPixel/SetPixel.
    virtual uint32_t* Row32(int32_t y) = 0;
    // Row y for reading only (same layout as Row32), or nullptr when the
    // store cannot give one; blits then read through GetPixel. Unlike Row32
    // it does not count as a change.
    virtual const uint32_t* ReadRow32(int32_t y) const {
        (void)y;
        return nullptr;
    }
    // Plain COLORREF (0x00BBGGRR) of a pixel; SetPixel stores the nearest
    // colour the store can hold.
    virtual COLORREF GetPixel(int32_t x, int32_t y) const = 0;
    virtual void SetPixel(int32_t x, int32_t y, COLORREF color) = 0;
    // 1 for monochrome stores, which raster operations treat by the
    // monochrome rules; otherwise the store's depth.
    virtual int BitsPerPixel() const = 0;
    // Called after a drawing operation changed pixels (so that handles,
    // masks or caches built from them can refresh).
    virtual void PixelsChanged() {}
};

} // namespace orvane
