// TBitmap and the pixel store behind its handle.
//
// Pixels are kept in the bitmap's pixel format with the row layout of a
// device-independent bitmap: every row starts on a 4-byte boundary; 24-bit
// pixels are the bytes B, G, R; 32-bit pixels are uint32 0x00RRGGBB (bytes B,
// G, R, X); 16-bit pixels are 5-6-5 and 15-bit pixels 5-5-5 (uint16, blue in
// the low bits); 8, 4 and 1-bit pixels are colour-table indices, the high
// nibble / high bit first. Rows are top-down in memory: ScanLine(y) is row y.
//
// pfDevice is stored as 32-bit pixels (the display is a 24-bit true-colour
// device) and is the only device-dependent format (HandleType bmDDB).
//
// Size cap: a bitmap may hold at most MaxBitmapPixels() pixels (default 64
// megapixels) and its rows must fit in 32 bits of bytes; anything larger
// raises EOutOfResources "Bitmap of W x H pixels exceeds the size limit".
// Negative sizes are taken as 0 (an empty bitmap).
//
// Colour -> index conversion (SetPixel on indexed bitmaps, conversion to an
// indexed format, and so also to monochrome) picks the nearest colour-table
// entry by the sum of absolute channel differences, ties to the lower
// index. With the black/white table that is the monochrome rule: a colour
// becomes white exactly when R + G + B > 382.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/graphics/color.h"
#include "platform/graphics/gdi_object.h"
#include "platform/graphics/graphic.h"
#include "platform/graphics/palette.h"
#include "platform/graphics/raster_target.h"
#include "platform/graphics/types.h"

namespace orvane {

// The codes match the classic numbering (0 device, 1 one bit, ... 6 24 bits).
enum TPixelFormat : uint8_t {
    pfDevice,
    pf1bit,
    pf4bit,
    pf8bit,
    pf15bit,
    pf16bit,
    pf24bit,
    pf32bit,
    pfCustom
};
enum TBitmapHandleType : uint8_t { bmDIB, bmDDB };
enum TTransparentMode : uint8_t { tmAuto, tmFixed };

constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// The pixel cap (a process-wide setting; values below 1 are taken as 1,
// values above MaxBitmapPixelsLimit as that limit).
int64_t MaxBitmapPixels();
void SetMaxBitmapPixels(int64_t pixels);
constexpr int64_t DefaultMaxBitmapPixels = 64 * 1024 * 1024;
constexpr int64_t MaxBitmapPixelsLimit = int64_t{1} << 40;

// Storage bits of a format: 1, 4, 8, 16 (15 and 16-bit), 24 or 32 (32-bit,
// device and custom).
int StorageBits(TPixelFormat format);
// Bytes of one row of width pixels at bits per pixel, 4-byte aligned; 64-bit
// so that the caller can check it against limits before using it.
uint64_t DibRowBytes(int64_t width, int bitsPerPixel);
// Raises unless width x height pixels at bitsPerPixel fit the cap.
void CheckBitmapSize(int64_t width, int64_t height, int bitsPerPixel);

// Default colour tables: black/white; the 16 VGA colours; for 8 bits the 20
// static colours at 0-9 and 246-255 with a 6x6x6 colour cube (10-225) and a
// 20-step grey ramp (226-245) between them.
const std::vector<TPaletteEntry>& DefaultColorTable(int bitsPerPixel);
// Index of the entry nearest to color (see the rule above); 0 for an empty table.
int NearestColorIndex(const std::vector<TPaletteEntry>& table, COLORREF color);

// The pixel store: what an HBITMAP points to. A raster context can draw into
// it directly. DeleteObject frees it.
class BitmapObject : public GdiObject, public RasterTarget {
public:
    // Pixels start as zero bytes (black, or colour index 0).
    BitmapObject(int32_t width, int32_t height, TPixelFormat format);
    BitmapObject(const BitmapObject& other);
    BitmapObject& operator=(const BitmapObject&) = delete;

    GdiObjectKind Kind() const override { return GdiObjectKind::Bitmap; }

    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    TPixelFormat PixelFormat() const { return format_; }
    int BitCount() const { return StorageBits(format_); }
    size_t RowBytes() const { return rowBytes_; }
    bool Indexed() const { return BitCount() <= 8; }

    // Row y (0 <= y < Height), or nullptr out of range. The writable form
    // counts as a change (masks built from the pixels are rebuilt).
    uint8_t* ScanLine(int32_t y);
    const uint8_t* ScanLine(int32_t y) const;
    uint8_t* Bits() {
        ++version_;
        return Bits8();
    }
    const uint8_t* Bits() const { return Bits8(); }
    size_t BitsSize() const { return data_.size() * 4; }

    // The colour table of indexed formats (empty for the others).
    const std::vector<TPaletteEntry>& Colors() const { return colors_; }
    // Replaces the table, keeping the indices; cut to 2^bits entries.
    void SetColors(std::vector<TPaletteEntry> colors);

    // Index of an indexed pixel (0 out of range / for direct formats).
    uint32_t GetIndex(int32_t x, int32_t y) const;
    void SetIndex(int32_t x, int32_t y, uint32_t index);

    // RasterTarget. GetPixel answers CLR_INVALID out of range; SetPixel
    // ignores points out of range.
    int32_t TargetWidth() const override { return width_; }
    int32_t TargetHeight() const override { return height_; }
    uint32_t* Row32(int32_t y) override;
    const uint32_t* ReadRow32(int32_t y) const override;
    COLORREF GetPixel(int32_t x, int32_t y) const override;
    void SetPixel(int32_t x, int32_t y, COLORREF color) override;
    int BitsPerPixel() const override;
    void PixelsChanged() override { ++version_; }

    // Rises on every change of pixels or colour table.
    uint64_t Version() const { return version_; }
    // Unique per store for the life of the process (a cache key that an
    // address reused after a free cannot fake).
    uint64_t Serial() const { return serial_; }

    // A new store of the given format with the same pixels (indexed targets
    // keep the indices when the colour table fits, else take the default
    // table and the nearest colours). A 1-bit target always gets black/white.
    std::unique_ptr<BitmapObject> Converted(TPixelFormat format) const;
    // A new store of the given size with the top-left content kept (new
    // pixels zero), same format and colour table.
    std::unique_ptr<BitmapObject> Resized(int32_t width, int32_t height) const;

private:
    uint8_t* Bits8() { return reinterpret_cast<uint8_t*>(data_.data()); }
    const uint8_t* Bits8() const { return reinterpret_cast<const uint8_t*>(data_.data()); }

    int32_t width_ = 0;
    int32_t height_ = 0;
    TPixelFormat format_ = pfDevice;
    size_t rowBytes_ = 0;
    // Whole 32-bit words so that Row32 is an aligned, legal view.
    std::vector<uint32_t> data_;
    std::vector<TPaletteEntry> colors_;
    uint64_t version_ = 0;
    uint64_t serial_ = 0;
};

class TBitmap;

// Canvases live in the device-context layer above the bitmaps; it installs
// these hooks so that TBitmap::Canvas and TBitmap::Draw can reach it.
struct BitmapCanvasHooks {
    // A new canvas drawing into bitmap (through its RasterTarget side), and
    // how to free it.
    TCanvas* (*Create)(TBitmap& bitmap) = nullptr;
    void (*Destroy)(TCanvas* canvas) = nullptr;
    // Draws bitmap stretched over rect of canvas, through its mask when
    // bitmap.Transparent() is set.
    void (*Draw)(TCanvas& canvas, const TRect& rect, TBitmap& bitmap) = nullptr;
};
void SetBitmapCanvasHooks(const BitmapCanvasHooks& hooks);
const BitmapCanvasHooks& GetBitmapCanvasHooks();

class TBitmap : public TGraphic, public RasterTarget {
public:
    TBitmap();
    TBitmap(int32_t width, int32_t height, TPixelFormat format = pfDevice);
    ~TBitmap() override;

    int32_t Width() const override { return image_->Width(); }
    int32_t Height() const override { return image_->Height(); }
    void SetWidth(int32_t value) override;
    void SetHeight(int32_t value) override;
    void SetSize(int32_t width, int32_t height);
    bool Empty() const override { return Width() == 0 || Height() == 0; }

    TPixelFormat PixelFormat() const { return image_->PixelFormat(); }
    // Converts the pixels in place.
    void SetPixelFormat(TPixelFormat format);
    // bmDDB exactly for pfDevice. Setting bmDDB converts to pfDevice,
    // setting bmDIB converts a device bitmap to pf24bit (the display's depth).
    TBitmapHandleType HandleType() const { return PixelFormat() == pfDevice ? bmDDB : bmDIB; }
    void SetHandleType(TBitmapHandleType type);

    // Row y in the layout described above. A row out of range raises
    // EInvalidGraphicOperation "Scan line index out of range".
    uint8_t* ScanLine(int32_t y);
    const uint8_t* ScanLine(int32_t y) const;
    size_t RowBytes() const { return image_->RowBytes(); }

    // The colour table (indexed formats).
    const std::vector<TPaletteEntry>& Colors() const { return image_->Colors(); }
    void SetColors(std::vector<TPaletteEntry> colors);

    // The logical palette. Indexed bitmaps answer one made from their colour
    // table (owned by the bitmap, rebuilt when the table changed); direct
    // bitmaps answer the palette last given to them, or nullptr.
    HPALETTE Palette();
    // Takes ownership of palette. An indexed bitmap takes its entries (at
    // most 2^bits) as its colour table, every pixel moving to the entry
    // nearest its old colour so that the picture keeps its look; a direct
    // bitmap only keeps the palette for drawing on palette displays.
    // nullptr drops a kept palette.
    void SetPalette(HPALETTE palette);
    // Hands the palette over to the caller (nullptr when there is none).
    HPALETTE ReleasePalette();

    // Monochrome: 1-bit with the black/white table. Setting true converts to
    // that; setting false converts a monochrome bitmap to pfDevice.
    bool Monochrome() const;
    void SetMonochrome(bool value);

    // Transparency. In tmAuto the transparent colour is the colour of the
    // bottom-left pixel (column 0 of the last row; black for an empty
    // bitmap); setting a colour switches to tmFixed, setting tmAuto drops it.
    TColor TransparentColor() const;
    void SetTransparentColor(TColor color);
    TTransparentMode TransparentMode() const { return transparentMode_; }
    void SetTransparentMode(TTransparentMode mode);

    // The mask: a monochrome bitmap of the same size, white (1) where the
    // pixel equals the transparent colour, black (0) elsewhere; for indexed
    // bitmaps compared by colour index (the index the transparent colour
    // resolves to). Rebuilt whenever pixels or the transparent colour have
    // changed. nullptr handle for an empty bitmap.
    const TBitmap& Mask();
    HBITMAP MaskHandle();
    // Hands the mask store over to the caller (who frees it with DeleteObject).
    HBITMAP ReleaseMaskHandle();

    // The pixel store; nullptr for an empty bitmap. The bitmap keeps owning it.
    HBITMAP Handle();
    // Takes ownership of handle (nullptr empties the bitmap).
    void SetHandle(HBITMAP handle);
    // Hands the store over to the caller; the bitmap is left empty with the
    // same pixel format.
    HBITMAP ReleaseHandle();
    BitmapObject& Image() { return *image_; }
    const BitmapObject& Image() const { return *image_; }

    void Assign(const TGraphic& source) override;
    // Kept for callers that free handle resources; the store is ours anyway.
    void Dormant() {}
    void FreeImage() {}

    // The canvas drawing into this bitmap, made on first use and kept for the
    // bitmap's life (it follows size and format changes). Without the canvas
    // hooks installed this raises EInvalidGraphicOperation.
    TCanvas& Canvas();
    bool HasCanvas() const { return canvas_ != nullptr; }

    // Through the Draw hook; without it raises EInvalidGraphicOperation.
    void Draw(TCanvas& canvas, const TRect& rect) override;
    // BMP files (see bmp_codec.h). A bad file raises EInvalidGraphic and
    // leaves the bitmap and the stream position unchanged; a good one leaves
    // the stream just past the bitmap's bytes.
    void LoadFromStream(TStream& stream) override;
    void SaveToStream(TStream& stream) const override;
    void LoadFromBuffer(const uint8_t* data, size_t size);

    // RasterTarget (forwarded to the store).
    int32_t TargetWidth() const override { return Width(); }
    int32_t TargetHeight() const override { return Height(); }
    uint32_t* Row32(int32_t y) override { return image_->Row32(y); }
    const uint32_t* ReadRow32(int32_t y) const override { return image_->ReadRow32(y); }
    COLORREF GetPixel(int32_t x, int32_t y) const override { return image_->GetPixel(x, y); }
    void SetPixel(int32_t x, int32_t y, COLORREF color) override { image_->SetPixel(x, y, color); }
    int BitsPerPixel() const override { return image_->BitsPerPixel(); }
    void PixelsChanged() override { image_->PixelsChanged(); }

private:
    void ReplaceImage(std::unique_ptr<BitmapObject> image);
    void BuildMask();

    std::unique_ptr<BitmapObject> image_;
    TColor transparentColor_ = clDefault;
    TTransparentMode transparentMode_ = tmAuto;
    std::unique_ptr<TBitmap> mask_;
    std::unique_ptr<PaletteObject> palette_;
    // For indexed bitmaps: the store version the palette was made from.
    uint64_t paletteSerial_ = 0;
    uint64_t paletteVersion_ = 0;
    // What the mask was built from (store serial 0: nothing).
    uint64_t maskSerial_ = 0;
    uint64_t maskVersion_ = 0;
    uint32_t maskColor_ = CLR_INVALID; // the pixel value or index compared
    // Declared last so that it goes first: it may still reach the pixels.
    std::unique_ptr<TCanvas, void (*)(TCanvas*)> canvas_{nullptr, nullptr};
};

} // namespace orvane
