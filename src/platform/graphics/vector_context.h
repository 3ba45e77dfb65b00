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

#include <cairo.h>

#include <string>
#include <vector>

#include "platform/graphics/device_context.h"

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
    // Whoever draws on the cairo context or surface directly comes after
    // the text waiting to be shown.
    cairo_t* Cairo() const {
        FlushText();
        return cr_;
    }
    cairo_surface_t* Surface() const {
        FlushText();
        return surface_;
    }
    double UnitsPerPixel() const { return unitsPerPixel_; }

    // Ends the page (PDF: the next drawing starts a new one).
    void ShowPage();
    // Flushes and finishes the surface; nothing can be drawn afterwards.
    void Finish();

    // Whether drawing on Cairo() reaches the page (a context that writes its
    // pages by other means answers false while it does).
    virtual bool DrawsWithCairo() const { return true; }

protected:
    // A blit's source as an image of its own: ARGB32, alpha 0 where the mask
    // (or a monochrome source's transparent part) leaves the destination
    // alone; where it goes in device pixels (low edges and sizes, and
    // whether each side is mirrored) and the cairo operator of its raster
    // operation. nullptr when the blit cannot be drawn as a picture.
    struct BlitPicture {
        cairo_surface_t* Image = nullptr; // owned by the caller
        int64_t X = 0, Y = 0, Width = 0, Height = 0;
        bool MirrorX = false, MirrorY = false;
        cairo_operator_t Op = CAIRO_OPERATOR_OVER;
    };
    static bool MakeBlitPicture(const BlitArgs& args, RasterTarget& src, RasterTarget* mask, int32_t maskX,
                                int32_t maskY, BlitPicture& out);
    // The fill a pattern blit of rop makes with brush: its colour, and
    // whether it is blended as a difference (an inversion). False for an
    // operation that needs the destination's pixels.
    static bool PatBltFill(uint32_t rop, COLORREF brush, COLORREF& color, bool& difference);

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
    void ClipChanged() override {
        FlushText();
        clipDirty_ = true;
    }

private:
    // Glyphs of consecutive text calls in one face, size, colour and clip
    // are shown by one cairo call: a PDF surface analyses every call (its
    // extents go into a region of the page) and opens a text object for it,
    // so a line's pieces and a paragraph's lines go together. Everything
    // else that draws, and every clip change, shows them first.
    struct PendingText {
        cairo_font_face_t* Face = nullptr;
        double ScaleX = 0;
        double ScaleY = 0;
        COLORREF Color = 0;
        bool Clipped = false;
        TRect Clip{};
        std::vector<cairo_glyph_t> Glyphs;
    };
    void QueueGlyphs(cairo_font_face_t* face, double scaleX, double scaleY, COLORREF color, const TRect* clip,
                     const cairo_glyph_t* glyphs, size_t count);
    void FlushText() const;
    void ApplyClip();
    // The device box lies inside the applied clip and inside clip (when
    // given).
    bool VisibleCell(double left, double top, double right, double bottom, const TRect* clip) const;
    void SetColor(COLORREF c);
    bool DrawImage(const BlitArgs& args, RasterTarget& src, RasterTarget* mask, int32_t maskX, int32_t maskY);

    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
    double unitsPerPixel_ = 1;
    bool clipDirty_ = true;
    bool finished_ = false;
    mutable PendingText pending_;
    // The glyphs of one face of a text call, kept between calls.
    std::vector<cairo_glyph_t> faceGlyphs_;
    // The clip's rectangles as last applied.
    std::vector<TRect> visible_;
};

} // namespace orvane
