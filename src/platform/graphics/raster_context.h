// A device context over a pixel store (a window's backing store, an
// off-screen bitmap, a memory context with a bitmap selected). Every pixel
// rule is our own: pixel-centre shapes, Bresenham lines without the end
// pixel, pen raster operations (SetROP2), focus rectangles by inversion,
// glyph coverage blended in the text colour, and the blits of pixel_ops.
#pragma once

#include <memory>

#include "platform/graphics/device_context.h"

namespace orvane {

class RasterContext : public TDeviceContext {
public:
    // target may be nullptr: the context then draws nowhere until a bitmap
    // is selected into it (a memory context). The target is not owned.
    explicit RasterContext(RasterTarget* target = nullptr);
    ~RasterContext() override;

    Kind ContextKind() const override { return Kind::Raster; }
    RasterTarget* Target() override { return target_; }
    // Retargets (the clip and the rest of the state stay). Device caps follow
    // the new target's size and depth.
    void SetTarget(RasterTarget* target);

protected:
    TRect DeviceBounds() const override;
    void DevFillRegion(const RegionObject& region, COLORREF color) override;
    void DevFillFigures(const std::vector<DeviceFigure>& figures, int fillMode, COLORREF color) override;
    void DevStrokeFigures(const std::vector<DeviceFigure>& figures, const DevicePen& pen) override;
    void DevPatBlt(const TRect& rect, uint32_t rop, COLORREF brush) override;
    void DevFocusRect(const TRect& rect) override;
    void DevText(const DeviceTextRun& run, const TRect* clip) override;
    bool DevStretchBlt(const BlitArgs& args, RasterTarget* src) override;
    bool DevTransparentBlt(const BlitArgs& args, RasterTarget& src, RasterTarget& mask, int32_t maskX,
                           int32_t maskY) override;
    bool DevDrawSurface(cairo_surface_t* surface, double width, double height, const TRect& dest) override;
    COLORREF DevGetPixel(int32_t x, int32_t y) const override;
    void DevSetPixel(int32_t x, int32_t y, COLORREF color) override;
    bool SelectBitmap(BitmapObject* bitmap) override;
    void RefreshCaps() const override;

private:
    friend std::unique_ptr<RasterContext> CreateDisplayContext(int32_t, int32_t, int);
    void UpdateCaps();
    // Applies the pen raster operation to one pixel value (0x00RRGGBB).
    uint32_t Mix(uint32_t dest, uint32_t pen) const;
    void PlotCosmetic(const std::vector<DeviceFigure>& figures, const DevicePen& pen,
                      const RegionObject& visible);
    void StrokeWide(const std::vector<DeviceFigure>& figures, const DevicePen& pen,
                    const RegionObject& visible);

    RasterTarget* target_ = nullptr;
    RasterTarget* base_ = nullptr; // the target given, when no bitmap is selected
    bool display_ = false;         // caps describe the display, not a target
};

// A memory context for drawing into bitmaps selected into it, with the
// resolution of dc (the display's when dc is nullptr).
std::unique_ptr<RasterContext> CreateCompatibleDC(const TDeviceContext* dc);
// A bitmap of width x height for drawing that is to end up on dc: monochrome
// (pf1bit) when dc has one bit per pixel on one plane (a fresh memory context
// included), else in the device format. A zero extent gives a 1 x 1
// monochrome bitmap; a negative extent, a missing dc or a size over the
// bitmap cap gives nullptr (callers report that they could not make it).
// The bitmap is the caller's (DeleteObject).
HBITMAP CreateCompatibleBitmap(const TDeviceContext* dc, int32_t width, int32_t height);
// A context standing for the display: the display's colour depth
// (DisplayColorDepth), its size and resolution, no pixels of its own (it
// measures text and answers device caps; drawing lands nowhere).
std::unique_ptr<RasterContext> CreateDisplayContext(int32_t width, int32_t height, int pixelsPerInch = 96);

// A 32-bit pixel store of its own (tests, off-screen scratch surfaces).
// Pixels start white.
class PixelBuffer : public RasterTarget {
public:
    PixelBuffer(int32_t width, int32_t height, uint32_t fill = 0xFFFFFF);
    int32_t TargetWidth() const override { return width_; }
    int32_t TargetHeight() const override { return height_; }
    uint32_t* Row32(int32_t y) override;
    COLORREF GetPixel(int32_t x, int32_t y) const override;
    void SetPixel(int32_t x, int32_t y, COLORREF color) override;
    int BitsPerPixel() const override { return 32; }
    // 0x00RRGGBB of a pixel (0 outside).
    uint32_t At(int32_t x, int32_t y) const;

private:
    int32_t width_, height_;
    std::vector<uint32_t> pixels_;
};

} // namespace orvane
