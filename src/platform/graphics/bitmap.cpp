// TBitmap and its pixel store: formats, conversions, colour tables, masks.
#include "platform/graphics/bitmap.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>

#include "platform/base/exceptions.h"
#include "platform/base/streams.h"
#include "platform/graphics/bitmap_pixels.h"
#include "platform/graphics/bmp_codec.h"

namespace orvane {

namespace {

std::atomic<int64_t> g_maxPixels{DefaultMaxBitmapPixels};
// Starts at 1 because TBitmap uses mask serial 0 for "no valid mask"; no store may carry that
// number.
std::atomic<uint64_t> g_nextSerial{1};
BitmapCanvasHooks g_canvasHooks;

std::vector<TPaletteEntry> MakeTable(int bits) {
    std::vector<TPaletteEntry> t;
    auto add = [&t](uint8_t r, uint8_t g, uint8_t b) { t.push_back(TPaletteEntry{r, g, b, 0}); };
    if (bits == 1) {
        add(0, 0, 0);
        add(255, 255, 255);
    } else if (bits == 4) {
        // The VGA order: dark colours, light grey, dark grey, bright colours.
        const uint8_t v[16][3] = {{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                                  {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
                                  {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                                  {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
        for (auto& c : v) add(c[0], c[1], c[2]);
    } else if (bits == 8) {
        const uint8_t low[10][3] = {{0x00, 0x00, 0x00}, {0x80, 0x00, 0x00}, {0x00, 0x80, 0x00},
                                    {0x80, 0x80, 0x00}, {0x00, 0x00, 0x80}, {0x80, 0x00, 0x80},
                                    {0x00, 0x80, 0x80}, {0xC0, 0xC0, 0xC0}, {0xC0, 0xDC, 0xC0},
                                    {0xA6, 0xCA, 0xF0}};
        const uint8_t high[10][3] = {{0xFF, 0xFB, 0xF0}, {0xA0, 0xA0, 0xA4}, {0x80, 0x80, 0x80},
                                     {0xFF, 0x00, 0x00}, {0x00, 0xFF, 0x00}, {0xFF, 0xFF, 0x00},
                                     {0x00, 0x00, 0xFF}, {0xFF, 0x00, 0xFF}, {0x00, 0xFF, 0xFF},
                                     {0xFF, 0xFF, 0xFF}};
        for (auto& c : low) add(c[0], c[1], c[2]);
        // Blue runs fastest, so steps (r, g, b) land at index 10 + 36r + 6g + b: pure red (5, 0,
        // 0) is entry 190, and the cube ends at 225.
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 6; ++g)
                for (int b = 0; b < 6; ++b)
                    add(static_cast<uint8_t>(51 * r), static_cast<uint8_t>(51 * g),
                        static_cast<uint8_t>(51 * b));
        for (int i = 1; i <= 20; ++i) {
            // The ramp leaves out both ends, which the static colours already hold: i = 1 gives 12
            // and i = 20 gives 242.
            const auto v = static_cast<uint8_t>(i * 255 / 21);
            add(v, v, v);
        }
        for (auto& c : high) add(c[0], c[1], c[2]);
    }
    return t;
}

// A store of an indexed format with the given table, every pixel of source
// taking the entry nearest its colour.
std::unique_ptr<BitmapObject> MapToTable(const BitmapObject& source, TPixelFormat format,
                                         std::vector<TPaletteEntry> table) {
    auto out = std::make_unique<BitmapObject>(source.Width(), source.Height(), format);
    const size_t limit = size_t{1} << out->BitCount();
    // The cut comes before the finder is built, so the finder cannot answer an index too large for
    // the format, such as 16 or more in a 4-bit pixel.
    if (table.size() > limit) table.resize(limit);
    for (auto& e : table) e.peFlags = 0;
    // Replaces the default table the constructor put in; the indices written below refer to this
    // one.
    out->SetColors(table);
    pixels::NearestIndexFinder nearest(table);
    for (int32_t y = 0; y < source.Height(); ++y)
        for (int32_t x = 0; x < source.Width(); ++x) out->SetIndex(x, y, nearest(source.GetPixel(x, y)));
    return out;
}

} // namespace

void SetBitmapCanvasHooks(const BitmapCanvasHooks& hooks) { g_canvasHooks = hooks; }
const BitmapCanvasHooks& GetBitmapCanvasHooks() { return g_canvasHooks; }

int64_t MaxBitmapPixels() { return g_maxPixels.load(); }
void SetMaxBitmapPixels(int64_t pixels) {
    g_maxPixels.store(std::clamp<int64_t>(pixels, 1, MaxBitmapPixelsLimit));
}

int StorageBits(TPixelFormat format) {
    switch (format) {
    case pf1bit: return 1;
    case pf4bit: return 4;
    case pf8bit: return 8;
    case pf15bit:
    case pf16bit: return 16;
    case pf24bit: return 24;
    default: return 32;
    }
}

uint64_t DibRowBytes(int64_t width, int bitsPerPixel) {
    if (width <= 0 || bitsPerPixel <= 0) return 0;
    // width is at most 2^31 and bits at most 32: no overflow in 64 bits.
    const uint64_t bits = static_cast<uint64_t>(width) * static_cast<uint64_t>(bitsPerPixel);
    // Rounds up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4
    // words, so 16 bytes for 15 bytes of pixels.
    return ((bits + 31) / 32) * 4;
}

void CheckBitmapSize(int64_t width, int64_t height, int bitsPerPixel) {
    // Empty bitmaps pass whatever their other dimension is; this also keeps zero out of the
    // division below.
    if (width <= 0 || height <= 0) return;
    const int64_t cap = MaxBitmapPixels();
    const bool tooWide =
        width > INT32_MAX || height > INT32_MAX || DibRowBytes(width, bitsPerPixel) > INT32_MAX;
    // Dividing instead of multiplying keeps huge sizes from overflowing, with the same result for
    // whole numbers: at the default cap of 67108864 and height 8192 the quotient is 8192, so width
    // 8192 passes and 8193 raises.
    if (tooWide || width > cap / height)
        throw EOutOfResources("Bitmap of " + std::to_string(width) + " x " + std::to_string(height) +
                              " pixels exceeds the size limit");
}

const std::vector<TPaletteEntry>& DefaultColorTable(int bitsPerPixel) {
    // Function-local statics are built once, on first use, and live until the process ends, so the
    // returned references may be kept.
    static const std::vector<TPaletteEntry> mono = MakeTable(1);
    static const std::vector<TPaletteEntry> vga = MakeTable(4);
    static const std::vector<TPaletteEntry> halftone = MakeTable(8);
    static const std::vector<TPaletteEntry> none;
    switch (bitsPerPixel) {
    case 1: return mono;
    case 4: return vga;
    case 8: return halftone;
    default: return none;
    }
}

int NearestColorIndex(const std::vector<TPaletteEntry>& table, COLORREF color) {
    const int r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
    int best = 0;
    int bestDistance = INT32_MAX;
    for (size_t i = 0; i < table.size(); ++i) {
        const auto& e = table[i];
        const int d = std::abs(r - e.peRed) + std::abs(g - e.peGreen) + std::abs(b - e.peBlue);
        // The strict comparison gives ties to the lower index. Against black/white, a channel sum
        // of 382 is 382 from black and 383 from white, so black; 383 is 383 from black and 382
        // from white, so white.
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
            // An exact match cannot be beaten, and a later duplicate would lose the tie anyway.
            if (d == 0) break;
        }
    }
    return best;
}

// ---------------------------------------------------------------------------
// BitmapObject

BitmapObject::BitmapObject(int32_t width, int32_t height, TPixelFormat format)
    : format_(format), serial_(g_nextSerial.fetch_add(1)) {
    // Negative sizes become 0 before the check and before the cast to size_t, where they would
    // turn into huge values.
    width = std::max(width, 0);
    height = std::max(height, 0);
    CheckBitmapSize(width, height, StorageBits(format));
    width_ = width;
    height_ = height;
    rowBytes_ = static_cast<size_t>(DibRowBytes(width, StorageBits(format)));
    // Rows are multiples of 4 bytes, so the division is exact. The zero fill matters to callers:
    // BuildMask writes just the white pixels, and Resized leaves new areas untouched.
    data_.assign(rowBytes_ * static_cast<size_t>(height) / 4, 0u);
    if (Indexed()) colors_ = DefaultColorTable(BitCount());
}

// The copy gets a serial of its own and its version restarts at 0, so a cache keyed on serial and
// version cannot take it for the source even though the pixels are equal.
BitmapObject::BitmapObject(const BitmapObject& other)
    : GdiObject(), RasterTarget(), width_(other.width_), height_(other.height_), format_(other.format_),
      rowBytes_(other.rowBytes_), data_(other.data_), colors_(other.colors_),
      serial_(g_nextSerial.fetch_add(1)) {}

uint8_t* BitmapObject::ScanLine(int32_t y) {
    if (y < 0 || y >= height_) return nullptr;
    // The change is counted when the pointer is handed out, not when bytes are written. Code that
    // keeps the pointer and writes after a mask was built must call PixelsChanged, or the old mask
    // stays in use.
    ++version_;
    return Bits8() + static_cast<size_t>(y) * rowBytes_;
}

const uint8_t* BitmapObject::ScanLine(int32_t y) const {
    if (y < 0 || y >= height_) return nullptr;
    return Bits8() + static_cast<size_t>(y) * rowBytes_;
}

void BitmapObject::SetColors(std::vector<TPaletteEntry> colors) {
    if (!Indexed()) return;
    const size_t limit = size_t{1} << BitCount();
    if (colors.size() > limit) colors.resize(limit);
    colors_ = std::move(colors);
    // Pixels keep their indices but may now show other colours, so the palette made from the old
    // table has to be seen as stale.
    ++version_;
}

uint32_t BitmapObject::GetIndex(int32_t x, int32_t y) const {
    if (!Indexed() || x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    // This method is const and so picks the const ScanLine, which leaves the version alone;
    // reading through the writable form would make masks rebuild for nothing.
    return pixels::ReadRaw(ScanLine(y), x, BitCount());
}

void BitmapObject::SetIndex(int32_t x, int32_t y, uint32_t index) {
    if (!Indexed() || x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels::WriteRaw(ScanLine(y), x, BitCount(), index);
}

uint32_t* BitmapObject::Row32(int32_t y) {
    // Formats stored in 32 bits (pf32bit, pfDevice and pfCustom) have such a view; for the others
    // the caller gets nullptr and must go through GetPixel and SetPixel.
    if (BitCount() != 32 || y < 0 || y >= height_) return nullptr;
    ++version_;
    return data_.data() + static_cast<size_t>(y) * (rowBytes_ / 4);
}

const uint32_t* BitmapObject::ReadRow32(int32_t y) const {
    if (BitCount() != 32 || y < 0 || y >= height_) return nullptr;
    return data_.data() + static_cast<size_t>(y) * (rowBytes_ / 4);
}

COLORREF BitmapObject::GetPixel(int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return CLR_INVALID;
    const uint32_t raw = pixels::ReadRaw(ScanLine(y), x, BitCount());
    return pixels::Rgb32ToColorRef(pixels::RawToRgb32(format_, raw, colors_));
}

void BitmapObject::SetPixel(int32_t x, int32_t y, COLORREF color) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    const uint32_t rgb = pixels::ColorRefToRgb32(color);
    // Searches the whole table for each pixel set, up to 256 entries at 8 bits; the bulk
    // conversions use a NearestIndexFinder instead.
    const uint32_t raw = Indexed() ? static_cast<uint32_t>(NearestColorIndex(colors_, color & 0xFFFFFF))
                                   : pixels::Rgb32ToRaw(format_, rgb);
    pixels::WriteRaw(ScanLine(y), x, BitCount(), raw);
}

int BitmapObject::BitsPerPixel() const {
    // A device bitmap answers the display's depth.
    return format_ == pfDevice ? 24 : BitCount();
}

std::unique_ptr<BitmapObject> BitmapObject::Converted(TPixelFormat format) const {
    auto out = std::make_unique<BitmapObject>(width_, height_, format);
    const int srcBits = BitCount();
    const int dstBits = out->BitCount();
    if (out->Indexed()) {
        // Going from 4 to 8 bits can keep the indices; from 8 to 4 it takes a table of at most 16
        // entries, and a 200-colour table falls through to the nearest-colour path. A 1-bit target
        // is excluded so that it keeps the black/white table.
        if (Indexed() && dstBits != 1 && colors_.size() <= (size_t{1} << dstBits)) {
            // Same colours, same indices.
            out->colors_ = colors_;
            for (int32_t y = 0; y < height_; ++y) {
                const uint8_t* s = ScanLine(y);
                // Bits8 avoids counting a change per row; the new store has a fresh serial, so no
                // cache can know it yet.
                uint8_t* d = out->Bits8() + static_cast<size_t>(y) * out->rowBytes_;
                for (int32_t x = 0; x < width_; ++x)
                    pixels::WriteRaw(d, x, dstBits, pixels::ReadRaw(s, x, srcBits));
            }
            return out;
        }
        // Here out still has the default table from its constructor, and the indices are chosen
        // from that one.
        pixels::NearestIndexFinder nearest(out->colors_);
        for (int32_t y = 0; y < height_; ++y) {
            const uint8_t* s = ScanLine(y);
            uint8_t* d = out->Bits8() + static_cast<size_t>(y) * out->rowBytes_;
            for (int32_t x = 0; x < width_; ++x) {
                const uint32_t rgb = pixels::RawToRgb32(format_, pixels::ReadRaw(s, x, srcBits), colors_);
                pixels::WriteRaw(d, x, dstBits, nearest(pixels::Rgb32ToColorRef(rgb)));
            }
        }
        return out;
    }
    // Direct targets go pixel by pixel through 0x00RRGGBB as the common form, with colors_
    // supplying the colour when the source is indexed.
    for (int32_t y = 0; y < height_; ++y) {
        const uint8_t* s = ScanLine(y);
        uint8_t* d = out->Bits8() + static_cast<size_t>(y) * out->rowBytes_;
        for (int32_t x = 0; x < width_; ++x) {
            const uint32_t rgb = pixels::RawToRgb32(format_, pixels::ReadRaw(s, x, srcBits), colors_);
            pixels::WriteRaw(d, x, dstBits, pixels::Rgb32ToRaw(format, rgb));
        }
    }
    return out;
}

// Builds a separate store and leaves this one untouched, so when the size check raises, the caller
// still has its old pixels.
std::unique_ptr<BitmapObject> BitmapObject::Resized(int32_t width, int32_t height) const {
    auto out = std::make_unique<BitmapObject>(width, height, format_);
    if (Indexed()) out->colors_ = colors_;
    // Taken from out, not from the arguments, because its constructor has already turned negative
    // sizes into 0.
    const int32_t rows = std::min(height_, out->height_);
    const int32_t cols = std::min(width_, out->width_);
    const int bits = BitCount();
    for (int32_t y = 0; y < rows; ++y) {
        const uint8_t* s = ScanLine(y);
        uint8_t* d = out->Bits8() + static_cast<size_t>(y) * out->rowBytes_;
        // Pixels of whole bytes can be copied as a block. Below 8 bits the last kept column may
        // end inside a byte: with 3 columns of 1-bit pixels a byte copy would carry 5 old pixels
        // into the area that must stay zero.
        if (bits >= 8) {
            std::memcpy(d, s, static_cast<size_t>(cols) * static_cast<size_t>(bits / 8));
        } else {
            for (int32_t x = 0; x < cols; ++x) pixels::WriteRaw(d, x, bits, pixels::ReadRaw(s, x, bits));
        }
    }
    return out;
}

// ---------------------------------------------------------------------------
// TBitmap

TBitmap::TBitmap() : image_(std::make_unique<BitmapObject>(0, 0, pfDevice)) {}

TBitmap::TBitmap(int32_t width, int32_t height, TPixelFormat format)
    : image_(std::make_unique<BitmapObject>(width, height, format)) {}

TBitmap::~TBitmap() = default;

// Every change of store goes through here or takes the old store out first. The old store is
// freed, so handles, row pointers and Image references taken from it end here. The canvas
// survives, since it was created for the TBitmap and not for the store.
void TBitmap::ReplaceImage(std::unique_ptr<BitmapObject> image) {
    image_ = std::move(image);
    maskSerial_ = 0;
}

void TBitmap::SetWidth(int32_t value) { SetSize(value, Height()); }
void TBitmap::SetHeight(int32_t value) { SetSize(Width(), value); }

void TBitmap::SetSize(int32_t width, int32_t height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    // An unchanged size keeps the store itself, so pointers into it stay valid.
    if (width == Width() && height == Height()) return;
    ReplaceImage(image_->Resized(width, height));
}

void TBitmap::SetPixelFormat(TPixelFormat format) {
    if (format == PixelFormat()) return;
    // A palette given to a direct bitmap has had no effect on its pixels so far; this is where it
    // comes into use.
    const bool keptPalette = palette_ && !image_->Indexed() && !palette_->Entries.empty();
    // Leaves pf4bit and pf8bit. Going to pf1bit ignores the kept palette, because a monochrome
    // bitmap needs the black/white table.
    if (keptPalette && format >= pf1bit && format <= pf8bit && format != pf1bit) {
        // A direct bitmap given a palette goes indexed onto that palette.
        ReplaceImage(MapToTable(*image_, format, palette_->Entries));
        return;
    }
    ReplaceImage(image_->Converted(format));
}

void TBitmap::SetHandleType(TBitmapHandleType type) {
    if (type == HandleType()) return;
    SetPixelFormat(type == bmDDB ? pfDevice : pf24bit);
}

uint8_t* TBitmap::ScanLine(int32_t y) {
    uint8_t* row = image_->ScanLine(y);
    if (!row) throw EInvalidGraphicOperation("Scan line index out of range");
    return row;
}

const uint8_t* TBitmap::ScanLine(int32_t y) const {
    const uint8_t* row = image_->ScanLine(y);
    if (!row) throw EInvalidGraphicOperation("Scan line index out of range");
    return row;
}

// Changes how the picture looks, since the indices stay; SetPalette instead moves the pixels to
// keep the look.
void TBitmap::SetColors(std::vector<TPaletteEntry> colors) { image_->SetColors(std::move(colors)); }

HPALETTE TBitmap::Palette() {
    if (!image_->Indexed()) return palette_.get();
    // Pixel writes raise the version too, so they also lead to a new PaletteObject. An HPALETTE
    // returned earlier is freed then and should be fetched again after the bitmap was changed.
    if (!palette_ || paletteSerial_ != image_->Serial() || paletteVersion_ != image_->Version() ||
        palette_->Entries != image_->Colors()) {
        if (image_->Colors().empty()) return nullptr;
        palette_ = std::make_unique<PaletteObject>(image_->Colors());
        paletteSerial_ = image_->Serial();
        paletteVersion_ = image_->Version();
    }
    return palette_.get();
}

void TBitmap::SetPalette(HPALETTE palette) {
    // Ownership is taken first, so the palette is freed even when the mapping below raises.
    std::unique_ptr<PaletteObject> owned(palette);
    if (owned && image_->Indexed() && !owned->Entries.empty()) {
        ReplaceImage(MapToTable(*image_, PixelFormat(), owned->Entries));
        // Records the new store so that Palette can answer this very object. If its entries differ
        // from the table, for example because 256 were cut to 16, Palette makes a fresh one.
        paletteSerial_ = image_->Serial();
        paletteVersion_ = image_->Version();
    }
    // Reached for null as well, which drops the kept palette; an indexed bitmap makes another from
    // its table at the next Palette call.
    palette_ = std::move(owned);
}

HPALETTE TBitmap::ReleasePalette() {
    HPALETTE p = Palette();
    // Palette can answer nullptr while palette_ still holds an older object, namely when the
    // colour table is empty. That object stays with the bitmap.
    if (p) palette_.release();
    return p;
}

// Depth alone is not enough: a 1-bit bitmap with a red/yellow table is not monochrome.
bool TBitmap::Monochrome() const { return PixelFormat() == pf1bit && Colors() == DefaultColorTable(1); }

void TBitmap::SetMonochrome(bool value) {
    if (value == Monochrome()) return;
    if (value) {
        // SetPixelFormat would return at once for an equal format, so the conversion is made
        // directly. A red/yellow table turns into black for red (sum 255) and white for yellow
        // (sum 510).
        if (PixelFormat() == pf1bit) {
            // A two-colour table that is not black/white: map its colours.
            ReplaceImage(image_->Converted(pf24bit)->Converted(pf1bit));
        } else {
            SetPixelFormat(pf1bit);
        }
    } else if (PixelFormat() == pf1bit) {
        SetPixelFormat(pfDevice);
    }
}

TColor TBitmap::TransparentColor() const {
    if (transparentMode_ == tmFixed) return transparentColor_;
    // Without a pixel to ask, GetPixel would answer CLR_INVALID, which is no colour.
    if (Empty()) return clBlack;
    return static_cast<TColor>(image_->GetPixel(0, Height() - 1));
}

void TBitmap::SetTransparentColor(TColor color) {
    if (color == clDefault) {
        SetTransparentMode(tmAuto);
        return;
    }
    transparentColor_ = color;
    transparentMode_ = tmFixed;
}

void TBitmap::SetTransparentMode(TTransparentMode mode) {
    transparentMode_ = mode;
    if (mode == tmAuto) transparentColor_ = clDefault;
}

void TBitmap::BuildMask() {
    // Resolves the TColor to plain RGB and drops the high byte, so that just the three channels
    // are compared.
    const COLORREF color = ColorToRGB(TransparentColor()) & 0xFFFFFF;
    const BitmapObject& img = *image_;
    const int bits = img.BitCount();
    // Indexed images compare indices: the bottom-left pixel's own index in
    // tmAuto (duplicate table entries stay distinct), else the index the
    // colour resolves to. Direct images compare the stored pixel value.
    uint32_t key;
    if (img.Indexed()) {
        key = (transparentMode_ == tmAuto && !Empty())
                  ? img.GetIndex(0, Height() - 1)
                  : static_cast<uint32_t>(NearestColorIndex(img.Colors(), color));
    } else {
        key = pixels::Rgb32ToRaw(img.PixelFormat(), pixels::ColorRefToRgb32(color));
    }
    // Only the bits that carry colour take part (not the X byte of 32-bit
    // pixels nor the spare top bit of 5-5-5 pixels).
    const uint32_t rawMask = img.PixelFormat() == pf15bit ? 0x7FFFu : (bits >= 24 ? 0xFFFFFFu : 0xFFFFFFFFu);
    // The key is cut the same way as the pixels, or they could not match: the 32-bit pixel
    // 0xFF112233 equals key 0x112233. For indices the mask has all bits set and changes nothing.
    key &= rawMask;
    // The mask depends on nothing but the pixels and the key.
    if (mask_ && maskSerial_ == img.Serial() && maskVersion_ == img.Version() && maskColor_ == key &&
        mask_->Width() == Width() && mask_->Height() == Height())
        return;
    // Filled on the side and moved into mask_ when complete, so an allocation that fails leaves
    // the earlier mask and its stamps consistent.
    auto mask = std::make_unique<TBitmap>(Width(), Height(), pf1bit);
    BitmapObject& m = mask->Image();
    for (int32_t y = 0; y < Height(); ++y) {
        const uint8_t* s = img.ScanLine(y);
        uint8_t* d = m.ScanLine(y);
        for (int32_t x = 0; x < Width(); ++x) {
            // Index 1 is white in the default 1-bit table; pixels that differ stay at the 0 they
            // started with.
            if ((pixels::ReadRaw(s, x, bits) & rawMask) == key) pixels::WriteRaw(d, x, 1, 1);
        }
    }
    mask_ = std::move(mask);
    // These stamps are what the next call compares. They come from the image and not from the
    // mask, whose own serial and version play no part.
    maskSerial_ = img.Serial();
    maskVersion_ = img.Version();
    maskColor_ = key;
}

const TBitmap& TBitmap::Mask() {
    BuildMask();
    // The reference lasts until the mask is next rebuilt, because the rebuild frees the old
    // TBitmap.
    return *mask_;
}

HBITMAP TBitmap::MaskHandle() {
    BuildMask();
    return mask_->Handle();
}

HBITMAP TBitmap::ReleaseMaskHandle() {
    BuildMask();
    HBITMAP h = mask_->ReleaseHandle();
    // mask_ is now an empty bitmap; serial 0 makes the next request build a new one.
    maskSerial_ = 0;
    return h;
}

HBITMAP TBitmap::Handle() { return Empty() ? nullptr : image_.get(); }

void TBitmap::SetHandle(HBITMAP handle) {
    // Setting the bitmap's own handle must do nothing: a second unique_ptr to the same store would
    // free it twice.
    if (handle == image_.get()) return;
    if (!handle) {
        ReplaceImage(std::make_unique<BitmapObject>(0, 0, PixelFormat()));
        return;
    }
    ReplaceImage(std::unique_ptr<BitmapObject>(handle));
}

HBITMAP TBitmap::ReleaseHandle() {
    if (Empty()) return nullptr;
    // Read before the release, since PixelFormat looks into image_, which is null after it.
    const TPixelFormat format = PixelFormat();
    BitmapObject* h = image_.release();
    // image_ must be set again at once, because Width, Height and most other methods use it
    // unchecked.
    ReplaceImage(std::make_unique<BitmapObject>(0, 0, format));
    return h;
}

void TBitmap::Assign(const TGraphic& source) {
    if (&source == this) return;
    const auto* other = dynamic_cast<const TBitmap*>(&source);
    if (!other) {
        TGraphic::Assign(source);
        return;
    }
    // Copies the pixels before any other field changes, so a failed allocation leaves this bitmap
    // as it was. The copy's new serial and the reset mask stamp make the next Mask call build
    // afresh.
    ReplaceImage(std::make_unique<BitmapObject>(other->Image()));
    transparentColor_ = other->transparentColor_;
    transparentMode_ = other->transparentMode_;
    transparent_ = other->transparent_;
    palette_.reset();
    // An indexed source needs no palette copy, as Palette makes one from the copied colour table.
    if (other->palette_ && !other->image_->Indexed())
        palette_ = std::make_unique<PaletteObject>(other->palette_->Entries);
}

TCanvas& TBitmap::Canvas() {
    if (!canvas_) {
        const BitmapCanvasHooks& hooks = g_canvasHooks;
        if (!hooks.Create || !hooks.Destroy)
            throw EInvalidGraphicOperation("Bitmap canvases are not available");
        // The Destroy hook is stored with the canvas, so hooks installed later do not change how
        // this one is freed.
        canvas_ = std::unique_ptr<TCanvas, void (*)(TCanvas*)>(hooks.Create(*this), hooks.Destroy);
        if (!canvas_) throw EInvalidGraphicOperation("Cannot create a canvas for the bitmap");
    }
    return *canvas_;
}

void TBitmap::Draw(TCanvas& canvas, const TRect& rect) {
    // Comes before the hook check, so drawing an empty bitmap does nothing even without hooks.
    if (Empty()) return;
    if (!g_canvasHooks.Draw) throw EInvalidGraphicOperation("Drawing bitmaps on canvases is not available");
    g_canvasHooks.Draw(canvas, rect, *this);
}

void TBitmap::LoadFromBuffer(const uint8_t* data, size_t size) {
    // Decoding into a local result first means that bad data raises before the current image is
    // touched.
    BmpDecodeResult result = DecodeBmp(data, size);
    ReplaceImage(std::move(result.Image));
}

void TBitmap::LoadFromStream(TStream& stream) {
    const int64_t start = stream.Position();
    const int64_t available = stream.Size() - start;
    if (available <= 0) throw EInvalidGraphic("Invalid BMP image: no data");
    // Look at the signature before reading the rest, and never read more
    // than a bitmap within the pixel cap can use: headers and tables, at most
    // 4 bytes a pixel plus row padding or 2 bytes a pixel plus line codes.
    uint8_t signature[2] = {0, 0};
    if (available < 2 || stream.Read(signature, 2) != 2 || signature[0] != 'B' || signature[1] != 'M') {
        stream.SetPosition(start);
        throw EInvalidGraphic("Invalid BMP image: no BM signature");
    }
    // With the default cap this is 4096 + 8 * 67108864 = 536875008 bytes; at the largest cap, 2^40
    // pixels, it still fits in 64 bits and INT32_MAX becomes the bound below.
    const int64_t limit = 4096 + 8 * MaxBitmapPixels();
    const int64_t count = std::min<int64_t>({available, limit, INT32_MAX});
    std::vector<uint8_t> data(static_cast<size_t>(count));
    // The signature has already been taken from the stream, so it is put back by hand and the rest
    // is read behind it. count is at least 2 here, as shorter streams were turned away above.
    data[0] = 'B';
    data[1] = 'M';
    stream.ReadBuffer(data.data() + 2, count - 2);
    BmpDecodeResult result;
    try {
        result = DecodeBmp(data.data(), data.size());
    } catch (...) {
        // A failed read leaves the stream where it was, like the bitmap.
        stream.SetPosition(start);
        throw;
    }
    // The stream is left just past the bitmap, like a reader that took only
    // what it needed.
    stream.SetPosition(start + static_cast<int64_t>(result.BytesUsed));
    ReplaceImage(std::move(result.Image));
}

void TBitmap::SaveToStream(TStream& stream) const {
    // The whole file is encoded in memory before the first write, so an encoder that raises leaves
    // the stream unwritten.
    const std::vector<uint8_t> bytes = EncodeBmp(*image_);
    if (!bytes.empty()) stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
}

} // namespace orvane
