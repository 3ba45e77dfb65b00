// Printing helpers: mask regions, thin-image enlargement, device-independent
// draws and masked printing.
#include "images/masked_print.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/engine_basics.h"
#include "images/dib.h"
#include "platform/base/exceptions.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/device_context.h"
#include "platform/graphics/dib.h"
#include "platform/graphics/graphic.h"

namespace orvane {

namespace {

// Rectangles handed to the region constructor at a time.
constexpr size_t RegionBatch = 2000;

using RegionPtr = std::unique_ptr<RegionObject>;

// Unites the batches as a binary tree (pairs of equal rank first), so that a
// mask of many rows costs n log n rather than n squared; the union is the
// same as uniting each batch into the region built so far.
class RegionBuilder {
public:
    explicit RegionBuilder(const TXForm* xform) : xform_(xform) {}

    // false when the transform is refused.
    bool Add(const std::vector<TRect>& rects) {
        RegionPtr region(ExtCreateRegion(xform_, rects.data(), static_cast<int>(rects.size())));
        if (!region) return false;
        int rank = 0;
        while (!stack_.empty() && stack_.back().Rank == rank) {
            stack_.back().Region->Unite(*region);
            region = std::move(stack_.back().Region);
            stack_.pop_back();
            ++rank;
        }
        stack_.push_back({std::move(region), rank});
        return true;
    }

    RegionPtr Finish() {
        RegionPtr result;
        while (!stack_.empty()) {
            if (result) stack_.back().Region->Unite(*result);
            result = std::move(stack_.back().Region);
            stack_.pop_back();
        }
        if (result && result->IsEmpty()) result.reset();
        return result;
    }

private:
    struct Entry {
        RegionPtr Region;
        int Rank;
    };
    const TXForm* xform_;
    std::vector<Entry> stack_;
};

// COLORREF (0x00BBGGRR) to a 32-bit pixel (0x00RRGGBB).
uint32_t ToPixel(COLORREF c) {
    return (uint32_t{GetRValue(c)} << 16) | (uint32_t{GetGValue(c)} << 8) | uint32_t{GetBValue(c)};
}

// A 32-bit pixel row of any store: the store's own row when it has one,
// else the pixels read one by one into row (0x00RRGGBB).
const uint32_t* Row32Of(const RasterTarget& store, int32_t y, std::vector<uint32_t>& row) {
    if (const uint32_t* own = store.ReadRow32(y)) return own;
    const int32_t width = store.TargetWidth();
    row.resize(static_cast<size_t>(width));
    for (int32_t x = 0; x < width; ++x) {
        row[static_cast<size_t>(x)] = ToPixel(store.GetPixel(x, y));
    }
    return row.data();
}

// The whole bitmap as device-independent bits over (x, y, width, height).
// Raises on failure; the palette is put back on every way out.
void DrawDib(TDeviceContext& dc, int32_t x, int32_t y, int32_t width, int32_t height,
             const BitmapObject& bitmap, bool forceBackground) {
    size_t infoSize = 0, bitsSize = 0;
    GetDIBSizes(bitmap, 0, infoSize, bitsSize);
    if (bitsSize > static_cast<size_t>(MaxBlockSize)) throw EOutOfMemory("Bitmap too large to print");
    std::vector<uint8_t> info(infoSize);
    std::unique_ptr<AllocRec> bits = AllocBlock(static_cast<int64_t>(bitsSize));
    const HPALETTE palette = DisplayPalette();
    PaletteScope scope(dc, palette, forceBackground);
    if (!GetDIB(bitmap, palette, 0, info.data(), info.size(), bits->Memory, bitsSize))
        throw EInvalidGraphicOperation("Cannot read the bitmap's bits");
    BITMAPINFOHEADER h;
    std::memcpy(&h, info.data(), sizeof h);
    dc.StretchDIBits(x, y, width, height, 0, 0, h.biWidth, h.biHeight, bits->Memory, bitsSize, info.data(),
                     info.size(), DIB_RGB_COLORS, SRCCOPY);
}

// Puts a context's clip back as it was found.
class ClipKeeper {
public:
    explicit ClipKeeper(TDeviceContext& dc) : dc_(dc) { had_ = dc.GetClipRgn(&saved_) == 1; }
    ~ClipKeeper() { dc_.SelectClipRgn(had_ ? &saved_ : nullptr); }
    ClipKeeper(const ClipKeeper&) = delete;
    ClipKeeper& operator=(const ClipKeeper&) = delete;
    bool Had() const { return had_; }
    const RegionObject& Saved() const { return saved_; }

private:
    TDeviceContext& dc_;
    RegionObject saved_;
    bool had_ = false;
};

bool IsWhite(COLORREF c) { return PlainColor(c) == 0xFFFFFF; }

} // namespace

std::unique_ptr<RegionObject> RegionFromMask(const TBitmap& bitmap, const TXForm* xform, COLORREF keyColor) {
    if (bitmap.Empty()) return nullptr;
    const uint32_t key = ToPixel(PlainColor(keyColor));
    const BitmapObject& store = bitmap.Image();
    const int32_t width = store.Width();
    const int32_t height = store.Height();

    RegionBuilder builder(xform);
    std::vector<TRect> rects;
    rects.reserve(100);
    std::vector<uint32_t> scratch;
    for (int32_t y = 0; y < height; ++y) {
        const uint32_t* row = Row32Of(store, y, scratch);
        int32_t x = 0;
        while (x < width) {
            const int32_t start = x;
            while (x < width && (row[x] & 0xFFFFFF) != key) ++x;
            if (x > start) {
                rects.push_back(TRect{start, y, x, y + 1});
                if (rects.size() == RegionBatch) {
                    if (!builder.Add(rects)) return nullptr;
                    rects.clear();
                }
            }
            // The key pixel that ended the run is not part of any run.
            ++x;
        }
    }
    if (!rects.empty() && !builder.Add(rects)) return nullptr;
    return builder.Finish();
}

std::unique_ptr<TBitmap> EnlargeThinImage(TGraphic& graphic, int32_t width, int32_t height) {
    auto result = std::make_unique<TBitmap>();
    result->Assign(graphic);
    const int32_t w = graphic.Width() == 1 ? std::clamp(width, 1, 100) : graphic.Width();
    const int32_t h = graphic.Height() == 1 ? std::clamp(height, 1, 100) : graphic.Height();
    if (graphic.Empty()) return result;
    result->SetSize(w, h);
    // Opaque, so that the copy is the picture itself, transparent pixels
    // included.
    const bool transparent = graphic.Transparent();
    graphic.SetTransparent(false);
    try {
        result->Canvas().StretchDraw(Rect(0, 0, w, h), graphic);
    } catch (...) {
        graphic.SetTransparent(transparent);
        throw;
    }
    graphic.SetTransparent(transparent);
    return result;
}

void StretchDibWithPalette(TCanvas& canvas, int32_t x, int32_t y, int32_t width, int32_t height,
                           HBITMAP bitmap) {
    if (!bitmap) return;
    try {
        DrawDib(canvas.Handle(), x, y, width, height, *bitmap, false);
    } catch (...) {
        // The page lacks this image; printing goes on.
    }
}

void PrintMaskedBitmap(TCanvas& canvas, int32_t x, int32_t y, int32_t width, int32_t height,
                       const TBitmap& image, const TBitmap& mask, int32_t sourceTop, int32_t rowCount) {
    const int32_t imageWidth = image.Width();
    const int32_t imageHeight = image.Height();
    if (image.Empty() || rowCount <= 0 || imageWidth <= 0) return;
    if (mask.Width() != imageWidth || mask.Height() != imageHeight) return;
    if (sourceTop < 0 || sourceTop >= imageHeight) return;
    try {
        TDeviceContext& dc = canvas.Handle();
        const int32_t rows = std::min<int32_t>(rowCount, imageHeight - sourceTop);
        // The part of the page the rows that exist cover.
        const int32_t drawnHeight =
            rows == rowCount ? height : static_cast<int32_t>(int64_t{height} * rows / rowCount);

        // Working copies of the band, never the caller's bitmaps: those are
        // shared with the cache, the document background and the error
        // picture. Transparent pixels turn white like the paper.
        TBitmap band(imageWidth, rows, pf32bit);
        TBitmap bandMask(imageWidth, rows, pf32bit);
        std::vector<uint32_t> scratch;
        bool anyOpaque = false;
        for (int32_t r = 0; r < rows; ++r) {
            const uint32_t* src = Row32Of(image.Image(), sourceTop + r, scratch);
            uint32_t* out = band.Row32(r);
            uint32_t* outMask = bandMask.Row32(r);
            for (int32_t c = 0; c < imageWidth; ++c) {
                const bool clear = IsWhite(mask.Image().GetPixel(c, sourceTop + r));
                out[c] = clear ? 0xFFFFFF : (src[c] & 0xFFFFFF);
                outMask[c] = clear ? 0xFFFFFF : 0;
                anyOpaque = anyOpaque || !clear;
            }
        }
        band.PixelsChanged();
        bandMask.PixelsChanged();
        if (!anyOpaque) return;

        // Mask pixels to device units through the whole mapping: logical
        // x = X + px * W / width, device = (logical - window origin) * scale
        // + viewport origin.
        TSize viewportExt, windowExt;
        TPoint viewportOrg, windowOrg;
        dc.GetViewportExtEx(&viewportExt);
        dc.GetWindowExtEx(&windowExt);
        dc.GetViewportOrgEx(&viewportOrg);
        dc.GetWindowOrgEx(&windowOrg);
        if (windowExt.cx == 0 || windowExt.cy == 0) return;
        const double sx = static_cast<double>(viewportExt.cx) / windowExt.cx;
        const double sy = static_cast<double>(viewportExt.cy) / windowExt.cy;
        TXForm xform;
        xform.eM11 = static_cast<float>(static_cast<double>(width) / imageWidth * sx);
        xform.eM22 = static_cast<float>(static_cast<double>(height) / rowCount * sy);
        xform.eDx = static_cast<float>((static_cast<double>(x) - windowOrg.X) * sx + viewportOrg.X);
        xform.eDy = static_cast<float>((static_cast<double>(y) - windowOrg.Y) * sy + viewportOrg.Y);

        RegionPtr clip = RegionFromMask(bandMask, &xform, 0xFFFFFF);
        if (!clip) return;
        ClipKeeper keeper(dc);
        if (keeper.Had()) clip->Intersect(keeper.Saved());
        if (clip->IsEmpty()) return;
        dc.SelectClipRgn(clip.get());
        DrawDib(dc, x, y, width, drawnHeight, band.Image(), true);
    } catch (...) {
        // The page lacks this image; printing goes on.
    }
}

} // namespace orvane
