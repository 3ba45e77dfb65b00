// Image loading: kind detection, the BMP/PNG/JPEG routes, masks and the
// adaptation to the display.
#include "images/image_loader.h"

#include <algorithm>
#include <cstring>

#include "core/display_palette.h"
#include "core/engine_basics.h"
#include "images/color_reduction.h"
#include "images/jpeg_image.h"
#include "images/png_image.h"
#include "platform/base/paths.h"
#include "platform/graphics/palette.h"
#include "platform/graphics/raster_context.h"

namespace orvane {

namespace {

// PNG writes its numbers high byte first: 00 00 01 2C gives 300. The bytes are widened to unsigned
// before shifting, so a first byte of 0x80 or more cannot run into the sign bit of an int.
uint32_t BE32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// Restores a stream's position on every way out.
struct PositionKeeper {
    // Held by reference, so the stream must outlive the keeper.
    TMemoryStream& Stream;
    int64_t Position;
    ~PositionKeeper() { Stream.SetPosition(Position); }
};

// A short read counts as failure. The position may have moved by then, so callers give up instead
// of trying again.
bool ReadExactly(TMemoryStream& stream, void* buffer, int64_t count) {
    return stream.Read(buffer, count) == count;
}

// Landing exactly on the end is allowed, because the last chunk may finish there. On failure the
// position stays where it was.
bool Skip(TMemoryStream& stream, int64_t count) {
    const int64_t target = stream.Position() + count;
    if (count < 0 || target > stream.Size()) return false;
    stream.SetPosition(target);
    return true;
}

} // namespace

// Five bytes are needed because the GIF test reads data[4]; "GIF8" followed by anything but '9'
// counts as the older kind.
ImageKind DetectImageKind(const uint8_t* data, size_t size) {
    if (!data || size < 5) return ikNone;
    if (std::memcmp(data, "GIF8", 4) == 0) return data[4] == '9' ? ikGIF89 : ikGIF87;
    if (data[0] == 'B' && data[1] == 'M') return ikBMP;
    if (data[0] == 0x89 && data[1] == 'P' && data[2] == 'N' && data[3] == 'G') return ikPNG;
    if (data[0] == 0xFF && data[1] == 0xD8) return ikJPEG;
    return ikNone;
}

// Walks the PNG chunk by chunk: 4 bytes of length, 4 of type, the data, then a 4-byte checksum
// that is skipped unchecked. PLTE is remembered on the way so that tRNS can be turned into a
// colour. The keeper stands outside the try block, so the position is restored after an exception
// too.
bool FindPngTransparentColor(TMemoryStream& stream, COLORREF& color) {
    PositionKeeper keep{stream, stream.Position()};
    try {
        stream.SetPosition(0);
        uint8_t signature[8];
        if (!ReadExactly(stream, signature, 8) || DetectImageKind(signature, 8) != ikPNG) return false;
        // Zero-filled, so an alpha entry beyond the end of a short PLTE reads as black and not as
        // stray memory.
        uint8_t palette[768] = {};
        int colorType = -1;
        // Every chunk moves the position by at least 12 bytes: the walk ends.
        for (;;) {
            uint8_t head[8];
            if (!ReadExactly(stream, head, 8)) return false;
            const uint32_t length = BE32(head);
            // PNG limits a chunk length to 31 bits. Refusing more here also keeps the later sums
            // on len small and positive.
            if (length >= 0x80000000u) return false;
            const int64_t len = length;
            if (std::memcmp(head + 4, "IHDR", 4) == 0) {
                uint8_t data[13];
                // Byte 9 of the 13 header bytes is the colour type. What is left of the chunk and
                // its checksum are skipped together, hence len - 13 + 4.
                if (len < 13 || !ReadExactly(stream, data, 13) || !Skip(stream, len - 13 + 4)) return false;
                colorType = data[9];
                if (colorType != 2 && colorType != 3) return false;
            } else if (std::memcmp(head + 4, "PLTE", 4) == 0) {
                // At most 256 entries of 3 bytes are kept; a longer chunk is still skipped whole,
                // so the walk stays aligned on the next chunk.
                const int64_t take = std::min<int64_t>(len, 768);
                if (!ReadExactly(stream, palette, take) || !Skip(stream, len - take + 4)) return false;
            } else if (std::memcmp(head + 4, "tRNS", 4) == 0) {
                if (colorType != 3) return false;
                uint8_t alpha[256];
                const int64_t take = std::min<int64_t>(len, 256);
                if (!ReadExactly(stream, alpha, take)) return false;
                // The tRNS bytes run parallel to the palette: with alphas FF 00, i is 1 and the
                // colour comes from palette bytes 3 to 5. The largest i, 255, reads up to byte
                // 767, the last one.
                for (int64_t i = 0; i < take; ++i)
                    if (alpha[i] == 0) {
                        const auto k = static_cast<size_t>(i);
                        color = RGB(palette[3 * k], palette[3 * k + 1], palette[3 * k + 2]);
                        return true;
                    }
                return false;
            } else if (std::memcmp(head + 4, "IDAT", 4) == 0) {
                // PNG requires tRNS to come before the image data, so the search can stop here.
                return false;
            } else if (!Skip(stream, len + 4)) {
                return false;
            }
        }
    } catch (...) {
        return false;
    }
}

void BlackenThroughMask(TBitmap& bitmap, const TBitmap& mask) {
    if (bitmap.Empty() || mask.Width() != bitmap.Width() || mask.Height() != bitmap.Height()) return;
    int black = -1;
    if (bitmap.Image().Indexed()) {
        const auto& colors = bitmap.Colors();
        for (size_t i = 0; i < colors.size(); ++i)
            if (colors[i].peRed == 0 && colors[i].peGreen == 0 && colors[i].peBlue == 0) {
                black = static_cast<int>(i);
                break;
            }
        // Without a black entry no index could stand for black, so the pixels must hold colours.
        // This has to happen before the image reference is fetched below, so that the writes reach
        // the converted pixels.
        if (black < 0) bitmap.SetPixelFormat(pf24bit);
    }
    BitmapObject& image = bitmap.Image();
    const BitmapObject& m = mask.Image();
    for (int32_t y = 0; y < bitmap.Height(); ++y)
        for (int32_t x = 0; x < bitmap.Width(); ++x) {
            if (m.GetIndex(x, y) == 0) continue;
            if (black >= 0)
                image.SetIndex(x, y, static_cast<uint32_t>(black));
            else
                image.SetPixel(x, y, 0);
        }
}

// The colour is set before transparency is switched on, and the mask is taken while it is on.
// Switching it off again leaves an ordinary bitmap, whose transparency then lives in the separate
// mask.
std::unique_ptr<TBitmap> MakeMaskBitmap(TBitmap& bitmap, bool useColor, TColor color) {
    try {
        if (bitmap.Empty()) return nullptr;
        if (useColor) bitmap.SetTransparentColor(color);
        bitmap.SetTransparent(true);
        auto mask = std::make_unique<TBitmap>();
        mask->SetHandle(bitmap.ReleaseMaskHandle());
        bitmap.SetTransparent(false);
        if (mask->Empty()) return nullptr;
        BlackenThroughMask(bitmap, *mask);
        return mask;
    } catch (...) {
        return nullptr;
    }
}

std::unique_ptr<TBitmap> ConvertToDisplayDib(std::unique_ptr<TBitmap> bitmap) {
    if (!bitmap) return nullptr;
    auto result = std::make_unique<TBitmap>();
    result->Assign(*bitmap);
    result->SetPixelFormat(pfDevice);
    const uint8_t depth = ColorDepthBits();
    if (depth <= 8 && !result->Empty()) {
        // A screen of 8 bits or fewer shows only the colours of its palette.
        std::vector<TPaletteEntry> shown;
        // An 8-bit screen without a palette falls back to the same small table as the lower
        // depths.
        if (depth == 8 && DisplayPalette()) {
            const std::array<TPaletteEntry, 256> entries = DisplayPaletteEntries();
            shown.assign(entries.begin(), entries.end());
        } else {
            shown = DefaultColorTable(4);
        }
        for (int32_t y = 0; y < result->Height(); ++y)
            for (int32_t x = 0; x < result->Width(); ++x) {
                const TPaletteEntry& e =
                    shown[static_cast<size_t>(NearestColorIndex(shown, result->GetPixel(x, y)))];
                result->SetPixel(x, y, RGB(e.peRed, e.peGreen, e.peBlue));
            }
    }
    return result;
}

std::unique_ptr<TBitmap> AdaptBitmapToDisplay(std::unique_ptr<TBitmap> bitmap) {
    if (!bitmap) return nullptr;
    const TPixelFormat format = bitmap->PixelFormat();
    if (ColorDepthBits() > 8) {
        if (format == pfDevice || format == pf1bit || format == pf4bit || format == pf8bit)
            return ConvertToDisplayDib(std::move(bitmap));
        return bitmap;
    }
    if (format == pfDevice) return ConvertToDisplayDib(std::move(bitmap));
    // The dithered picture is a new bitmap, and the source is freed on return. An empty result
    // becomes nullptr, so callers need to test just the pointer.
    std::unique_ptr<TBitmap> reduced = DitherForScreen(bitmap.get());
    if (!reduced || reduced->Empty()) return nullptr;
    return reduced;
}

// The code goes both ways: the caller's wish comes in, and the image's kind may replace it. Masks
// are made from the decoded bitmap before it is adapted to the display, since dithering or
// conversion changes the very pixels and colours that decide what is transparent.
std::unique_ptr<TBitmap> DecodeImageStream(TMemoryStream* stream, TransparencyCode& code,
                                           std::unique_ptr<TBitmap>& mask) {
    mask.reset();
    if (!stream || !stream->Memory() || stream->Size() < 20) return nullptr;
    try {
        stream->SetPosition(0);
        const auto* data = static_cast<const uint8_t*>(stream->Memory());
        const auto size = static_cast<size_t>(stream->Size());
        std::unique_ptr<TBitmap> bitmap;
        std::vector<uint8_t> transparentValues;
        switch (DetectImageKind(data, size)) {
        case ikJPEG: {
            code = tcNone;
            JpegDecodeOptions options;
            if (ColorDepthBits() <= 8) {
                options.EightBit = true;
                // Below 8 bits the colour map stays empty, so the decoder picks up to 256 colours
                // itself and AdaptBitmapToDisplay reduces them further.
                if (ColorDepthBits() == 8) {
                    const std::array<TPaletteEntry, 256> entries = DisplayPaletteEntries();
                    options.ColorMap.assign(entries.begin(), entries.end());
                }
            }
            bitmap = DecodeJpeg(data, size, options);
            break;
        }
        case ikPNG: {
            // Just the yes or no counts here; the mask is built from pixel values, not from this
            // colour.
            COLORREF color = 0;
            if (FindPngTransparentColor(*stream, color)) code = tcPngPalette;
            PngDecodeResult png = DecodePng(data, size);
            bitmap = std::move(png.Bitmap);
            transparentValues = std::move(png.TransparentPixelValues);
            break;
        }
        case ikBMP:
            bitmap = std::make_unique<TBitmap>();
            bitmap->LoadFromBuffer(data, size);
            break;
        default: return nullptr;
        }
        if (code == tcLowerLeft) {
            mask = MakeMaskBitmap(*bitmap, false, clNone);
        } else if (code == tcPngPalette) {
            // By pixel value: opaque entries that share the transparent
            // entry's colour stay opaque, and gamma cannot blur the choice.
            mask = MakePixelValueMask(*bitmap, transparentValues);
            // Code 3 thus comes with a mask of the right size even when no pixel-value mask could
            // be made.
            if (!mask) mask = std::make_unique<TBitmap>(bitmap->Width(), bitmap->Height(), pf1bit);
            BlackenThroughMask(*bitmap, *mask);
        }
        std::unique_ptr<TBitmap> shown = AdaptBitmapToDisplay(std::move(bitmap));
        // Dithering to a palette display spreads the error of opaque
        // neighbours into the blackened pixels: make them black again.
        if (shown && mask) BlackenThroughMask(*shown, *mask);
        return shown;
    } catch (...) {
        // The exception may come after the mask was made; a mask must not go out without its
        // picture.
        mask.reset();
        return nullptr;
    }
}

std::unique_ptr<TBitmap> LoadImageStream(TMemoryStream* stream, TransparencyCode& code,
                                         std::unique_ptr<TBitmap>& mask) {
    return DecodeImageStream(stream, code, mask);
}

std::unique_ptr<TBitmap> LoadImageFile(const std::string& fileName, TransparencyCode& code,
                                       std::unique_ptr<TBitmap>& mask) {
    // Cleared first, so the early returns below cannot leave the mask of an earlier image with the
    // caller.
    mask.reset();
    if (!FileExists(fileName)) return nullptr;
    TMemoryStream stream;
    try {
        stream.LoadFromFile(fileName);
    } catch (const Exception&) {
        // An unreadable file is a damaged image, not the end of the print.
        return nullptr;
    }
    return LoadImageStream(&stream, code, mask);
}

// Draws in two passes, AND with the mask and then OR with the picture. Where the mask is white,
// destination D gives D AND FFFFFF = D, then D OR 0 = D. Where it is black, D AND 0 = 0, then 0 OR
// P = P, the picture's pixel.
void StretchDrawMasked(TDeviceContext& dc, const TBitmap& image, const TBitmap& mask, int32_t x, int32_t y,
                       int32_t width, int32_t height) {
    try {
        if (image.Empty() || mask.Width() != image.Width() || mask.Height() != image.Height()) return;
        // A monochrome target cannot show the picture.
        if (dc.GetDeviceCaps(BITSPIXEL) * dc.GetDeviceCaps(PLANES) == 1) return;
        // Work on copies: the image is shared with the cache and others.
        TBitmap copy;
        copy.Assign(image);
        TBitmap maskCopy;
        maskCopy.Assign(mask);
        const int32_t w = copy.Width(), h = copy.Height();
        TBitmap inverted(w, h, pf1bit);
        // The contexts go before the bitmaps they hold.
        RasterContext copyDC, invertedDC, maskDC;
        copyDC.SelectObject(copy.Handle());
        invertedDC.SelectObject(inverted.Handle());
        maskDC.SelectObject(maskCopy.Handle());
        // The inverse is white on opaque pixels, which is what the AND on the copy below needs to
        // keep them.
        invertedDC.BitBlt(0, 0, w, h, &maskDC, 0, 0, NOTSRCCOPY);

        // A monochrome source takes the target's text colour for 0 bits and its background colour
        // for 1 bits. Black and white are therefore set here; other colours would tint the result
        // of the AND.
        const COLORREF oldBk = dc.SetBkColor(RGB(255, 255, 255));
        const COLORREF oldText = dc.SetTextColor(RGB(0, 0, 0));
        // When shrinking, this mode merges dropped rows and columns by OR, so white mask pixels
        // win over black ones.
        const int oldMode = dc.SetStretchBltMode(WHITEONBLACK);
        // Opaque pixels become black, transparent ones keep the destination.
        dc.StretchBlt(x, y, width, height, &maskDC, 0, 0, w, h, SRCAND);
        // The copy's transparent pixels black, then OR it in.
        copyDC.SetBkColor(RGB(255, 255, 255));
        // The copy has its own context and needs the same two colours. This step also covers
        // pictures whose masked pixels were not blackened beforehand.
        copyDC.SetTextColor(RGB(0, 0, 0));
        copyDC.BitBlt(0, 0, w, h, &invertedDC, 0, 0, SRCAND);
        // For the picture, dropped rows and columns are simply left out; merging them by OR would
        // mix neighbouring colours.
        dc.SetStretchBltMode(COLORONCOLOR);
        dc.StretchBlt(x, y, width, height, &copyDC, 0, 0, w, h, SRCPAINT);
        // The context belongs to the caller, so its stretch mode and both colours are put back.
        dc.SetStretchBltMode(oldMode);
        dc.SetBkColor(oldBk);
        dc.SetTextColor(oldText);
    } catch (...) {
    }
}

} // namespace orvane
