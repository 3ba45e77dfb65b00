// Image transfers on a device context: block transfers between contexts and
// from bitmaps, stretched and transparent ones, recorded pages and DIBs. The
// mapping is applied here; the kind of context moves the pixels.
#include "platform/graphics/device_context.h"

#include <algorithm>
#include <utility>

#include "platform/base/exceptions.h"
#include "platform/base/numeric.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/bmp_codec.h"
#include "platform/graphics/call_log.h"

namespace orvane {

using namespace calllog;

// Turns logical coordinates into device pixels and hands the transfer to the context's own Dev
// call, which moves the pixels. BitBlt, StretchBlt, StretchBltFrom and StretchDIBits log the call,
// settle which store and source rectangle to read, and end in Blit. TransparentStretchBlt and
// DrawRecording do their own mapping and call their own Dev method. Colours, brush and stretch
// mode come from the shared state_ at the moment of the call, so they must be set beforehand. A
// destination wholly outside the visible area counts as success and draws nothing.
bool TDeviceContext::Blit(int32_t x, int32_t y, int32_t width, int32_t height, RasterTarget* src,
                          const TDeviceContext* srcDc, int32_t srcX, int32_t srcY, int32_t srcWidth,
                          int32_t srcHeight, uint32_t rop) {
    // Destination corners through the mapping; a negative extent mirrors.
    const TPoint a = LogicalToDevice(x, y);
    const TPoint b = LogicalToDevice(int64_t{x} + width, int64_t{y} + height);
    BlitArgs args;
    // Subtracting in 64 bits keeps two far-apart corners from overflowing before the clamp.
    args.DestWidth = ClampToInt32(int64_t{b.X} - a.X);
    args.DestHeight = ClampToInt32(int64_t{b.Y} - a.Y);
    // A negative extent runs leftwards from its origin pixel, and that pixel belongs to it. With
    // a.X = 100 and b.X = 60 the width is -40 and DestX is 99, which Span::Of turns into pixels 60
    // to 99, the same half-open range [60, 100) that the corners describe.
    args.DestX = args.DestWidth < 0 ? ClampToInt32(int64_t{a.X} - 1) : a.X;
    args.DestY = args.DestHeight < 0 ? ClampToInt32(int64_t{a.Y} - 1) : a.Y;
    if (srcDc) {
        const TPoint sa = srcDc->LogicalToDevice(srcX, srcY);
        const TPoint sb = srcDc->LogicalToDevice(int64_t{srcX} + srcWidth, int64_t{srcY} + srcHeight);
        // The source context has its own mapping, so its extent can come out negative
        // independently of the destination's; the pixel code mirrors when the two signs differ.
        args.SrcWidth = ClampToInt32(int64_t{sb.X} - sa.X);
        args.SrcHeight = ClampToInt32(int64_t{sb.Y} - sa.Y);
        args.SrcX = args.SrcWidth < 0 ? ClampToInt32(int64_t{sa.X} - 1) : sa.X;
        args.SrcY = args.SrcHeight < 0 ? ClampToInt32(int64_t{sa.Y} - 1) : sa.Y;
        args.Colors.SourceBkColor = PlainColor(srcDc->GetBkColor());
    } else {
        // Without a source context the source rectangle is already in pixels of the store, and
        // this context's background colour stands in for the source's.
        args.SrcX = srcX;
        args.SrcY = srcY;
        args.SrcWidth = srcWidth;
        args.SrcHeight = srcHeight;
        args.Colors.SourceBkColor = PlainColor(state_.BkColor);
    }
    // An empty destination succeeds here, before the missing-source check below, so even a source
    // operation without a source answers true for it.
    if (args.DestWidth == 0 || args.DestHeight == 0) return true;
    args.Rop = rop;
    args.StretchMode = state_.StretchMode;
    args.Colors.DestTextColor = DrawColor(state_.TextColor);
    args.Colors.DestBkColor = DrawColor(state_.BkColor);
    // Starts as black, which is what the operation gets if BrushColor leaves the variable
    // untouched; its answer is not looked at.
    COLORREF brush = 0;
    BrushColor(state_.Brush, brush);
    args.Colors.BrushColor = brush;
    if (RopUsesSource(rop) && !src) return false;
    const TRect destBox = NormalizedRect(a.X, a.Y, b.X, b.Y);
    if (!VisibleIntersects(destBox)) return true;
    return DevStretchBlt(args, src);
}

bool TDeviceContext::BitBlt(int32_t x, int32_t y, int32_t width, int32_t height, TDeviceContext* src,
                            int32_t srcX, int32_t srcY, uint32_t rop) {
    if (logging_) Log("BitBlt", QuadArg(x, y, width, height) + " rop=" + std::to_string(rop));
    // The source keeps its size in device pixels.
    int32_t sw = width, sh = height;
    if (src) {
        // The destination's device extent is laid off from the source origin and mapped back into
        // source units, because Blit maps it forward again. If 100 units give 100 pixels here and
        // the source has 2 pixels per unit, sw becomes 50 and Blit turns it back into 100 pixels,
        // so nothing is stretched.
        const TPoint a = LogicalToDevice(x, y), b = LogicalToDevice(int64_t{x} + width, int64_t{y} + height);
        const TPoint sa = src->LogicalToDevice(srcX, srcY);
        const TPoint sl =
            src->DeviceToLogical(int64_t{sa.X} + (int64_t{b.X} - a.X), int64_t{sa.Y} + (int64_t{b.Y} - a.Y));
        sw = ClampToInt32(int64_t{sl.X} - srcX);
        sh = ClampToInt32(int64_t{sl.Y} - srcY);
    }
    return Blit(x, y, width, height, src ? src->Target() : nullptr, src, srcX, srcY, sw, sh, rop);
}

bool TDeviceContext::StretchBlt(int32_t x, int32_t y, int32_t width, int32_t height, TDeviceContext* src,
                                int32_t srcX, int32_t srcY, int32_t srcWidth, int32_t srcHeight,
                                uint32_t rop) {
    if (logging_) Log("StretchBlt", BlitArg(x, y, width, height, srcX, srcY, srcWidth, srcHeight, rop));
    // Checked before Blit so that a source context without a store fails even when the destination
    // is empty. A null context passes on to Blit's own check.
    if (src && !src->Target() && RopUsesSource(rop)) return false;
    return Blit(x, y, width, height, src ? src->Target() : nullptr, src, srcX, srcY, srcWidth, srcHeight,
                rop);
}

bool TDeviceContext::StretchBltFrom(int32_t x, int32_t y, int32_t width, int32_t height, RasterTarget& src,
                                    int32_t srcX, int32_t srcY, int32_t srcWidth, int32_t srcHeight,
                                    uint32_t rop) {
    if (logging_) Log("StretchBltFrom", BlitArg(x, y, width, height, srcX, srcY, srcWidth, srcHeight, rop));
    // The null context makes Blit take the source rectangle as pixels of src, with no mapping.
    return Blit(x, y, width, height, &src, nullptr, srcX, srcY, srcWidth, srcHeight, rop);
}

bool TDeviceContext::TransparentStretchBlt(int32_t x, int32_t y, int32_t width, int32_t height,
                                           RasterTarget& src, int32_t srcX, int32_t srcY, int32_t srcWidth,
                                           int32_t srcHeight, RasterTarget& mask, int32_t maskX,
                                           int32_t maskY) {
    if (logging_) Log("TransparentStretchBlt", QuadArg(x, y, width, height));
    const TPoint a = LogicalToDevice(x, y);
    const TPoint b = LogicalToDevice(int64_t{x} + width, int64_t{y} + height);
    BlitArgs args;
    args.DestWidth = ClampToInt32(int64_t{b.X} - a.X);
    args.DestHeight = ClampToInt32(int64_t{b.Y} - a.Y);
    args.DestX = args.DestWidth < 0 ? ClampToInt32(int64_t{a.X} - 1) : a.X;
    args.DestY = args.DestHeight < 0 ? ClampToInt32(int64_t{a.Y} - 1) : a.Y;
    // Source and mask positions are pixels of their stores and are not mapped. Rop and StretchMode
    // keep their defaults, since TransparentStretchBltPixels reads neither.
    args.SrcX = srcX;
    args.SrcY = srcY;
    args.SrcWidth = srcWidth;
    args.SrcHeight = srcHeight;
    args.Colors.DestTextColor = DrawColor(state_.TextColor);
    args.Colors.DestBkColor = DrawColor(state_.BkColor);
    // Unlike Blit, an empty rectangle on either side is a failure here.
    if (args.DestWidth == 0 || args.DestHeight == 0 || srcWidth == 0 || srcHeight == 0) return false;
    if (!VisibleIntersects(NormalizedRect(a.X, a.Y, b.X, b.Y))) return true;
    return DevTransparentBlt(args, src, mask, maskX, maskY);
}

bool TDeviceContext::DrawRecording(cairo_surface_t* recording, double width, double height,
                                   const TRect& dest) {
    if (logging_) Log("DrawRecording", RectArg(dest));
    // Written as a negated comparison so that a NaN size is refused along with zero and negative
    // ones.
    if (!recording || !(width > 0) || !(height > 0)) return false;
    const TRect d = LogicalToDeviceRect(dest);
    if (d.IsEmpty()) return true;
    if (!VisibleIntersects(d)) return true;
    return DevDrawSurface(recording, width, height, d);
}

int TDeviceContext::StretchDIBits(int32_t x, int32_t y, int32_t width, int32_t height, int32_t srcX,
                                  int32_t srcY, int32_t srcWidth, int32_t srcHeight, const uint8_t* bits,
                                  size_t bitsSize, const uint8_t* info, size_t infoSize, unsigned usage,
                                  uint32_t rop) {
    if (logging_) Log("StretchDIBits", BlitArg(x, y, width, height, srcX, srcY, srcWidth, srcHeight, rop));
    // Twelve bytes is the smallest DIB header, and colour tables of palette indices are not
    // accepted. Zero is the failure answer throughout.
    if (!info || infoSize < 12 || usage != DIB_RGB_COLORS) return 0;
    {
        // Off the clip (pages painted only to find their end) the header is
        // checked and the pixels are never decoded.
        const TPoint a = LogicalToDevice(x, y);
        const TPoint b = LogicalToDevice(int64_t{x} + width, int64_t{y} + height);
        const TRect d = NormalizedRect(a.X, a.Y, b.X, b.Y);
        // An empty destination does not take this shortcut: it is decoded below, and Blit then
        // answers true for a zero extent.
        if (!d.IsEmpty() && !VisibleIntersects(d)) {
            try {
                // Null bits are passed as size 0 whatever bitsSize says, so the check never counts
                // on pixels that are not there.
                return CheckDib(info, infoSize, bits ? bitsSize : 0);
            } catch (const Exception&) {
                return 0;
            }
        }
    }
    std::unique_ptr<BitmapObject> image;
    try {
        image = DecodeDib(info, infoSize, bits, bitsSize);
    } catch (const Exception&) {
        // Decoding errors end here as the 0 a caller of this API expects, instead of travelling on
        // as exceptions.
        return 0;
    }
    if (!image || image->Width() == 0 || image->Height() == 0) return 0;
    // Bottom-up bitmaps count source rows from the bottom.
    bool bottomUp = true;
    if (infoSize >= 16) {
        // The header size is put together byte by byte, low byte first, so info needs no
        // alignment. Requiring 16 bytes also covers the height at offsets 8 to 11.
        const uint32_t headerSize = static_cast<uint32_t>(info[0]) | (static_cast<uint32_t>(info[1]) << 8) |
                                    (static_cast<uint32_t>(info[2]) << 16) |
                                    (static_cast<uint32_t>(info[3]) << 24);
        // The 12-byte header has a 16-bit height without a sign convention, so it stays bottom-up.
        // In the longer headers a negative height, such as 0xFFFFFF9C for -100, means the top row
        // comes first.
        if (headerSize >= 16) {
            const int32_t h = static_cast<int32_t>(
                static_cast<uint32_t>(info[8]) | (static_cast<uint32_t>(info[9]) << 8) |
                (static_cast<uint32_t>(info[10]) << 16) | (static_cast<uint32_t>(info[11]) << 24));
            bottomUp = h > 0;
        }
    }
    // The decoded image is addressed from its top row. For a bottom-up image 100 rows high, srcY =
    // 10 and srcHeight = 20 give top = 70, so rows 70 to 89 are read.
    const int32_t top = bottomUp ? ClampToInt32(int64_t{image->Height()} - srcY - srcHeight) : srcY;
    if (!Blit(x, y, width, height, image.get(), nullptr, srcX, top, srcWidth, srcHeight, rop)) return 0;
    // The answer is the height of the whole bitmap, not the number of rows asked for.
    return image->Height();
}

} // namespace orvane
