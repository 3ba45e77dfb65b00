// A device context drawn with cairo onto a vector surface: a PDF page of a
// print job or a recording surface (a metafile page replayed later).
//
// Device units are the device's pixels (the printer's dots); the surface's
// own units are reached by one scale set up at creation (72 / dpi for PDF).
// Shapes, text and images become vector operations; the clip region is
// applied as a cairo clip. Raster operations that need the destination's
// pixels are approximated by blend operators: SRCAND by multiply, SRCPAINT
// by lighten and SRCINVERT by difference, which give the exact result for
// the mask-and-image pairs of transparent drawing; other source operations
// answer false.
#pragma once

#include <string>

#include "platform/graphics/device_context.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace orvane {

class VectorContext : public TDeviceContext {
public:
    // surface is referenced (the caller keeps its own reference).
    // unitsPerPixel: surface units per device pixel. caps.HorzRes/VertRes
    // give the page size in device pixels.
    VectorContext(cairo_surface_t* surface, double unitsPerPixel, const TDeviceCaps& caps);
    ~VectorContext() override;

    // A PDF file of pages width x height device pixels at dpi.
    static std::unique_ptr<VectorContext> CreatePdf(const std::string& fileName, int32_t width,
                                                    int32_t height, int dpi);
    // A recording surface of width x height device pixels at dpi (its units
    // are device pixels).
    static std::unique_ptr<VectorContext> CreateRecording(int32_t width, int32_t height, int dpi);

    Kind ContextKind() const override { return Kind::Vector; }
    cairo_t* Cairo() const { return cr_; }
    cairo_surface_t* Surface() const { return surface_; }
    double UnitsPerPixel() const { return unitsPerPixel_; }

    // Ends the page (PDF: the next drawing starts a new one).
    void ShowPage();
    // Flushes and finishes the surface; nothing can be drawn afterwards.
    void Finish();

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
    void ClipChanged() override { clipDirty_ = true; }

private:
    void ApplyClip();
    void SetColor(COLORREF c);
    bool DrawImage(const BlitArgs& args, RasterTarget& src, RasterTarget* mask, int32_t maskX, int32_t maskY);

    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
    double unitsPerPixel_ = 1;
    bool clipDirty_ = true;
    bool finished_ = false;
};

} // namespace orvane
