// A small white pixel store with a raster context on it, and a picture of
// its pixels as text for exact comparisons.
#pragma once

#include <memory>
#include <string>

#include "platform/graphics/raster_context.h"

namespace orvane::dctest {

struct SmallCanvas {
    explicit SmallCanvas(int w = 12, int h = 8) : Pixels(w, h), Dc(&Pixels) {}

    // '#' for pixels of colour ink, '.' for white, '?' for anything else.
    std::string Picture(uint32_t ink = 0x000000) const {
        std::string s;
        for (int y = 0; y < Pixels.TargetHeight(); ++y) {
            for (int x = 0; x < Pixels.TargetWidth(); ++x) {
                const uint32_t p = Pixels.At(x, y);
                s += p == ink ? '#' : p == 0xFFFFFF ? '.' : '?';
            }
            s += '\n';
        }
        return s;
    }
    int Count(uint32_t rgb) const {
        int n = 0;
        for (int y = 0; y < Pixels.TargetHeight(); ++y)
            for (int x = 0; x < Pixels.TargetWidth(); ++x) n += Pixels.At(x, y) == rgb;
        return n;
    }

    PixelBuffer Pixels;
    RasterContext Dc;
};

struct ObjDeleter {
    void operator()(GdiObject* o) const { DeleteObject(o); }
};
template <class T> using Owned = std::unique_ptr<T, ObjDeleter>;

} // namespace orvane::dctest
