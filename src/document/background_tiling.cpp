#include "document/background_tiling.h"

#include <algorithm>

#include "core/engine_basics.h"
#include "document/block_picture.h"
#include "document/image_obj.h"
#include "images/masked_print.h"
#include "platform/base/numeric.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/pixel_ops.h"

namespace orvane {

TBackgroundPicture::TBackgroundPicture() = default;
TBackgroundPicture::~TBackgroundPicture() = default;

namespace {

// D AND NOT S: black wherever the source is white.
constexpr uint32_t DSna = 0x00220326;

int64_t Clamp(int64_t v, int64_t low, int64_t high) { return std::max(low, std::min(high, v)); }

// One axis of the tile grid: where the first tile starts, where tiling ends,
// and the step between tiles.
struct Span {
    int64_t Start = 0;
    int64_t End = 0;
    bool Repeat = false;
};

Span SpanOf(const BackgroundPosition& placement, int32_t areaSize, int32_t imageSize) {
    Span span;
    span.Start = BackgroundOffset(placement, areaSize, imageSize);
    span.Repeat = placement.Repeat;
    if (span.Repeat) {
        // Back by whole pictures until the first tile starts at 0 or above it.
        if (span.Start > 0) span.Start -= (span.Start + imageSize - 1) / imageSize * imageSize;
        span.End = areaSize;
    } else {
        span.End = span.Start;
    }
    return span;
}

// The tile starts along one axis that meet [low, high): at least one tile;
// a repeating axis starts at the last tile start at or before low.
template <class F> void ForEachStart(const Span& span, int64_t step, int64_t low, int64_t high, F&& visit) {
    int64_t p = span.Start;
    if (!span.Repeat) {
        visit(p);
        return;
    }
    if (low > p) p += (low - p) / step * step;
    const int64_t end = std::min(span.End, high);
    do {
        visit(p);
        p += step;
    } while (p < end);
}

TDeviceContext& DcOf(TBitmap& bitmap) { return bitmap.Canvas().Handle(); }

} // namespace

int32_t BackgroundOffset(const BackgroundPosition& placement, int32_t areaSize, int32_t imageSize) {
    int64_t offset = 0;
    switch (placement.Kind) {
    case BackgroundPosition::kTop:
    case BackgroundPosition::kLeft: offset = 0; break;
    case BackgroundPosition::kCenter: offset = int64_t{areaSize} / 2 - imageSize / 2; break;
    case BackgroundPosition::kBottom:
    case BackgroundPosition::kRight: offset = int64_t{areaSize} - imageSize; break;
    case BackgroundPosition::kPercent:
        offset = (int64_t{areaSize} - imageSize) * placement.Value / 100;
        break;
    case BackgroundPosition::kPixels: offset = placement.Value; break;
    }
    return static_cast<int32_t>(Clamp(offset, -int64_t{imageSize}, areaSize));
}

bool TileBackgroundImage(TCanvas&, int32_t width, int32_t height, const TRect& part, TBitmap& graphic,
                         TBitmap* mask, const BackgroundPosition (&placement)[2],
                         std::unique_ptr<TBitmap>& tiled, std::unique_ptr<TBitmap>& tiledMask, bool& opaque) {
    const TRect cut{std::max(part.Left, 0), std::max(part.Top, 0), std::min(part.Right, width),
                    std::min(part.Bottom, height)};
    if (cut.IsEmpty()) return false;
    const int32_t pw = cut.Width(), ph = cut.Height();
    if (mask && (mask->Width() != graphic.Width() || mask->Height() != graphic.Height())) mask = nullptr;

    opaque = !mask && placement[0].Repeat && placement[1].Repeat;
    if (!tiled) tiled = std::make_unique<TBitmap>();
    tiled->SetPalette(DuplicateDisplayPalette());
    tiled->SetSize(pw, ph);
    DcOf(*tiled).PatBlt(0, 0, pw, ph, BLACKNESS);
    if (opaque) {
        tiledMask.reset();
    } else {
        if (!tiledMask) tiledMask = std::make_unique<TBitmap>();
        tiledMask->SetMonochrome(true);
        tiledMask->SetSize(pw, ph);
        // Transparent wherever no tile comes.
        DcOf(*tiledMask).PatBlt(0, 0, pw, ph, WHITENESS);
    }

    const int32_t imageWidth = graphic.Width(), imageHeight = graphic.Height();
    if (imageWidth <= 0 || imageHeight <= 0) return true;

    const Span xs = SpanOf(placement[0], width, imageWidth);
    const Span ys = SpanOf(placement[1], height, imageHeight);

    // A strip one pixel wide or tall is widened first, so that few large
    // tiles are drawn instead of one per pixel.
    TBitmap* tile = &graphic;
    TBitmap* tileMask = mask;
    std::unique_ptr<TBitmap> wideTile, wideMask;
    if (imageWidth == 1 || imageHeight == 1) {
        const int32_t askW = ClampToInt32(xs.End - xs.Start + 1), askH = ClampToInt32(ys.End - ys.Start + 1);
        wideTile = EnlargeThinImage(graphic, askW, askH);
        tile = wideTile.get();
        if (mask) {
            wideMask = EnlargeThinImage(*mask, askW, askH);
            wideMask->SetMonochrome(true);
            tileMask = wideMask.get();
        }
    }
    const int32_t tw = tile->Width(), th = tile->Height();
    if (tw <= 0 || th <= 0) return true;

    TDeviceContext& tiledDc = DcOf(*tiled);
    TDeviceContext* maskDc = tiledMask ? &DcOf(*tiledMask) : nullptr;
    // Every row of tiles is the same: once one lies wholly inside the part,
    // the rows below are copies of it, one copy per row instead of one draw
    // per tile.
    int32_t sourceRow = -1;
    ForEachStart(ys, th, cut.Top, cut.Bottom, [&](int64_t y) {
        if (y >= cut.Bottom || y + th <= cut.Top) return;
        const int32_t dy = static_cast<int32_t>(y - cut.Top);
        if (sourceRow >= 0) {
            tiledDc.StretchBltFrom(0, dy, pw, th, *tiled, 0, sourceRow, pw, th, SRCCOPY);
            if (maskDc) maskDc->StretchBltFrom(0, dy, pw, th, *tiledMask, 0, sourceRow, pw, th, SRCCOPY);
            return;
        }
        ForEachStart(xs, tw, cut.Left, cut.Right, [&](int64_t x) {
            if (x >= cut.Right || x + tw <= cut.Left) return;
            const int32_t dx = static_cast<int32_t>(x - cut.Left);
            tiledDc.StretchBltFrom(dx, dy, tw, th, *tile, 0, 0, tw, th, SRCCOPY);
            if (tileMask)
                maskDc->StretchBltFrom(dx, dy, tw, th, *tileMask, 0, 0, tw, th, SRCCOPY);
            else if (maskDc)
                maskDc->PatBlt(dx, dy, tw, th, BLACKNESS); // opaque there
        });
        if (dy >= 0 && dy + th <= ph) sourceRow = dy;
    });

    // Composition relies on the tiles being black wherever the mask is
    // white; a picture's own mask need not agree with its pixels (a mask made
    // for another transparency code), so make it so.
    if (tileMask) {
        tiledDc.SetTextColor(0x000000);
        tiledDc.SetBkColor(0xFFFFFF);
        tiledDc.StretchBltFrom(0, 0, pw, ph, *tiledMask, 0, 0, pw, ph, DSna);
    }
    return true;
}

bool TileBackgroundImage(TCanvas& canvas, int32_t width, int32_t height, const TRect& part,
                         TImageObj& picture, const BackgroundPosition (&placement)[2],
                         std::unique_ptr<TBitmap>& tiled, std::unique_ptr<TBitmap>& tiledMask, bool& opaque) {
    TPictureAccess* access = PictureAccess();
    if (!access) return false;
    TBitmap* mask = nullptr;
    TBitmap* graphic = access->TileGraphic(picture, mask);
    if (!graphic) return false;
    return TileBackgroundImage(canvas, width, height, part, *graphic, mask, placement, tiled, tiledMask,
                               opaque);
}

namespace {

// The rows kept beyond what is shown, on screen, so that scrolling by less
// than a view's height copies tiles instead of building them again; never
// more than this many pixels in all.
constexpr int64_t TileCachePixels = 4 * 1024 * 1024;

bool Contains(const TRect& outer, const TRect& inner) {
    return outer.Left <= inner.Left && outer.Top <= inner.Top && inner.Right <= outer.Right &&
           inner.Bottom <= outer.Bottom;
}

} // namespace

TBitmap& EnsureScratchBitmap(std::unique_ptr<TBitmap>& bitmap, bool printCopy, int32_t w, int32_t h) {
    if (!bitmap) {
        bitmap = std::make_unique<TBitmap>();
        if (printCopy) {
            bitmap->SetHandleType(bmDIB);
            if (ColorDepthBits() <= 8) bitmap->SetPalette(DuplicateDisplayPalette());
        }
    }
    bitmap->SetSize(std::max(w, 2), std::max(h, 2));
    return *bitmap;
}

TBackgroundTiles::TCover TBackgroundTiles::Cover(TCanvas& canvas, int32_t width, int32_t height,
                                                 const TRect& needed, bool printCopy, TImageObj& picture,
                                                 const BackgroundPosition (&placement)[2]) {
    const bool fits = Valid && Bitmap && AreaWidth == width && AreaHeight == height &&
                      (printCopy ? Part == needed : Contains(Part, needed));
    if (fits) return TCover::Shown;
    TRect part = needed;
    if (!printCopy) {
        const int64_t w = needed.Width(), h = needed.Height();
        int64_t extra = h;
        if (w > 0 && w * (h + 2 * extra) > TileCachePixels)
            extra = std::max<int64_t>(0, (TileCachePixels / w - h) / 2);
        part.Top = ClampToInt32(std::max<int64_t>(0, int64_t{part.Top} - extra));
        part.Bottom = ClampToInt32(std::min<int64_t>(height, int64_t{part.Bottom} + extra));
    }
    Valid = false;
    try {
        if (!TileBackgroundImage(canvas, width, height, part, picture, placement, Bitmap, Mask, Opaque))
            return TCover::Nothing;
        if (printCopy) Bitmap->SetHandleType(bmDIB);
    } catch (const std::exception&) {
        Bitmap.reset();
        Mask.reset();
        return TCover::Broken;
    }
    Part = part;
    AreaWidth = width;
    AreaHeight = height;
    Valid = true;
    return TCover::Shown;
}

void TBackgroundTiles::Show(TCanvas& canvas, int32_t x, int32_t y, const TRect& needed, bool printCopy,
                            const std::function<TBitmap&()>& work, bool workHoldsColour) const {
    const int32_t w = needed.Width(), h = needed.Height();
    const int32_t sx = needed.Left - Part.Left, sy = needed.Top - Part.Top;
    TBitmap& tiled = *Bitmap;
    TDeviceContext& dc = canvas.Handle();
    // A monochrome mask meets a colour destination as black (0) and white (1).
    auto blackOnWhite = [](TDeviceContext& target) {
        target.SetTextColor(0x000000);
        target.SetBkColor(0xFFFFFF);
    };

    if (!printCopy) {
        if (Opaque || !Mask) {
            dc.StretchBltFrom(x, y, w, h, tiled, sx, sy, w, h, SRCCOPY);
            return;
        }
        // The canvas where transparent, the picture where opaque: the tiles
        // are black wherever the mask is white.
        TDeviceContext& buffer = work().Canvas().Handle();
        blackOnWhite(buffer);
        buffer.BitBlt(0, 0, w, h, &dc, x, y, SRCCOPY);
        buffer.StretchBltFrom(0, 0, w, h, tiled, sx, sy, w, h, SRCINVERT);
        buffer.StretchBltFrom(0, 0, w, h, *Mask, sx, sy, w, h, SRCAND);
        buffer.StretchBltFrom(0, 0, w, h, tiled, sx, sy, w, h, SRCPAINT);
        dc.BitBlt(x, y, w, h, &buffer, 0, 0, SRCCOPY);
        return;
    }

    // On paper the tiles are the band itself.
    if (Opaque || !Mask) {
        StretchDibWithPalette(canvas, x, y, w, h, tiled.Handle());
    } else if (workHoldsColour) {
        TBitmap& colour = work();
        TDeviceContext& buffer = colour.Canvas().Handle();
        blackOnWhite(buffer);
        buffer.StretchBltFrom(0, 0, w, h, tiled, 0, 0, w, h, SRCINVERT);
        buffer.StretchBltFrom(0, 0, w, h, *Mask, 0, 0, w, h, SRCAND);
        buffer.StretchBltFrom(0, 0, w, h, tiled, 0, 0, w, h, SRCPAINT);
        StretchDibWithPalette(canvas, x, y, w, h, colour.Handle());
    } else {
        // The paper shows through the transparent parts.
        PrintMaskedBitmap(canvas, x, y, w, h, tiled, *Mask, 0, h);
    }
}

void TBackgroundPicture::Fetch(TSectionList* document, TCanvas& canvas) {
    if (!Image) return;
    TPictureAccess* access = PictureAccess();
    Image->ComputeSize(document, canvas, nullptr, 0, 100);
    if (!access || access->FetchState(*Image) == TPictureAccess::TFetchState::Failed) {
        Image.reset();
        Pending = false;
        return;
    }
    access->SettleSize(*Image);
    Pending = true;
}

void TBackgroundPicture::Settle() {
    TPictureAccess* access = PictureAccess();
    if (!Pending || !Image || !access) return;
    switch (access->FetchState(*Image)) {
    case TPictureAccess::TFetchState::Pending: break; // still coming: tiled at a later paint
    case TPictureAccess::TFetchState::Failed:
        Image.reset();
        Pending = false;
        break;
    case TPictureAccess::TFetchState::Ready:
        Tiles.Valid = false;
        Pending = false;
        break;
    }
}

bool TBackgroundPicture::Shows(bool showImages) const {
    TPictureAccess* access = PictureAccess();
    return !Pending && Image && access && showImages &&
           access->FetchState(*Image) == TPictureAccess::TFetchState::Ready && access->PlainBitmap(*Image);
}

} // namespace orvane
