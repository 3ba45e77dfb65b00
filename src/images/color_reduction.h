// Colour reduction for palette displays.
//
// On displays of 8 bits or fewer, decoded true-colour images are mapped onto
// a fixed palette with serpentine Floyd-Steinberg error diffusion and come
// back as new 8-bit bitmaps (DitherForScreen). Behind it: row access to
// bitmaps (TDIBReader over a bitmap's own rows, TDIBWriter over a private
// bottom-up DIB copy stored back as one BMP image), nearest-colour lookups
// with a 15-bit inverse cache, the dither engines, and, for completeness, a
// web-safe palette with its arithmetic lookup and an octree quantiser.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/exceptions.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/gdi_object.h"
#include "platform/graphics/types.h"

namespace orvane {

class TGraphic;

// The failures of this unit's bitmap access.
class GIFException : public EInvalidGraphic {
public:
    using EInvalidGraphic::EInvalidGraphic;
};
[[noreturn]] void RaiseDitherError(const std::string& message);

enum TPaletteKind : uint8_t {
    pkNone = 0,      // a 24-bit copy, no reduction
    pkSystem = 1,    // the stock 20-colour palette
    pkWebSafe = 3,   // the 216-colour cube
    pkDisplay = 4,   // a copy of the display palette
    pkOptimized = 5, // an octree palette of the image with the 20 system colours
};
enum TDitherKind : uint8_t { dkNearest = 0, dkFloydSteinberg = 1 };

// ((width * bits + alignment - 1) rounded down to alignment) / 8, unsigned.
uint32_t AlignedRowBytes(uint32_t width, uint32_t bitsPerPixel, uint32_t alignment);
// 8 bits: the bitmap becomes an empty 8-bit bitmap of its old size (black,
// default colour table); other formats are set directly.
void ForceBitmapPixelFormat(TBitmap& bitmap, TPixelFormat format);

class TDIB {
public:
    TDIB(TBitmap& bitmap, TPixelFormat format) : bitmap_(bitmap), format_(format) {}
    virtual ~TDIB() = default;
    virtual uint8_t* RowPointer(int32_t row) = 0;

protected:
    TBitmap& bitmap_;
    TPixelFormat format_;
};

// The bitmap's own rows; creating it converts the bitmap to the format.
class TDIBReader : public TDIB {
public:
    TDIBReader(TBitmap& bitmap, TPixelFormat format);
    uint8_t* RowPointer(int32_t row) override;
};

// A private device-independent copy (bottom-up rows, 40-byte header and a
// full colour table), built at the first row access and loaded back into
// the bitmap by Close() as one BMP image. The destructor only frees the
// copy: a writer dropped by a failure leaves its bitmap as it was.
class TDIBWriter : public TDIB {
public:
    TDIBWriter(TBitmap& bitmap, TPixelFormat format) : TDIB(bitmap, format) {}
    ~TDIBWriter() override;
    uint8_t* RowPointer(int32_t row) override;
    void EnsureDib();
    void BuildDib();
    // Stores the DIB into the bitmap and releases it.
    void Close();
    void ReleaseDib();
    bool HasDib() const { return !bits_.empty() || !header_.empty(); }
    // The header with its colour table, and the BMP file StoreDib loads.
    const std::vector<uint8_t>& Header() const { return header_; }
    std::vector<uint8_t> BmpImage() const;

private:
    void StoreDib();
    std::vector<uint8_t> header_;
    std::vector<uint8_t> bits_;
    uint32_t headerSize_ = 0;
    uint32_t imageSize_ = 0;
};

class TColorLookup {
public:
    virtual ~TColorLookup() = default;
    // The palette index nearest to the colour and that entry's colour.
    virtual uint8_t NearestColor(uint8_t red, uint8_t green, uint8_t blue, uint8_t& outRed, uint8_t& outGreen,
                                 uint8_t& outBlue) = 0;
    int32_t ColorCount() const { return count_; }

protected:
    int32_t count_ = 0;
};

class TFastColorLookup : public TColorLookup {
public:
    explicit TFastColorLookup(HPALETTE palette);
    uint8_t NearestColor(uint8_t red, uint8_t green, uint8_t blue, uint8_t& outRed, uint8_t& outGreen,
                         uint8_t& outBlue) override;
    static int32_t Key(uint8_t red, uint8_t green, uint8_t blue) {
        return (red >> 3) | ((green >> 3) << 5) | ((blue >> 3) << 10);
    }

private:
    std::array<TPaletteEntry, 256> entries_{};
    std::vector<int16_t> cache_;
};

class TNetscapeColorLookup : public TColorLookup {
public:
    explicit TNetscapeColorLookup(HPALETTE palette = nullptr);
    uint8_t NearestColor(uint8_t red, uint8_t green, uint8_t blue, uint8_t& outRed, uint8_t& outGreen,
                         uint8_t& outBlue) override;
};

// Nearest colour without diffusion; rows are walked in alternating
// directions.
class TDitherEngine {
public:
    TDitherEngine(int32_t width, TColorLookup& lookup) : width_(width), lookup_(lookup) {}
    virtual ~TDitherEngine() = default;
    virtual uint8_t DitherPixel(uint8_t red, uint8_t green, uint8_t blue, uint8_t& outRed, uint8_t& outGreen,
                                uint8_t& outBlue);
    virtual void NextRow();
    int32_t Direction() const { return direction_; }
    int32_t Column() const { return column_; }
    int32_t Width() const { return width_; }

protected:
    int32_t direction_ = 1;
    int32_t column_ = 0;
    int32_t width_;
    TColorLookup& lookup_;
};

// Serpentine Floyd-Steinberg: 7/16 of a pixel's error to the next pixel of
// its row, 3/16, 5/16 and 1/16 to the next row behind, below and ahead.
// Errors are kept in sixteenths.
class TFloydSteinbergEngine : public TDitherEngine {
public:
    TFloydSteinbergEngine(int32_t width, TColorLookup& lookup);
    uint8_t DitherPixel(uint8_t red, uint8_t green, uint8_t blue, uint8_t& outRed, uint8_t& outGreen,
                        uint8_t& outBlue) override;
    void NextRow() override;
    // Cell c + 1 holds column c's error (channel 0 red, 1 green, 2 blue).
    int32_t ErrorCell(int channel, int32_t cell) const { return errors_[channel][cell]; }

private:
    std::array<std::vector<int32_t>, 3> errors_;
    std::array<int32_t, 3> cursor_{};
    std::array<int32_t, 3> carry_{};
    std::array<int32_t, 3> belowAhead_{};
    std::array<int32_t, 3> below_{};
};

class TOctreeNode {
public:
    TOctreeNode(int level, int colorBits, int32_t& leafCount, std::array<TOctreeNode*, 8>& reducible);
    ~TOctreeNode();
    bool Leaf = false;
    // 64-bit: one colour over a large image passes 2^31 in its sums.
    int64_t PixelCount = 0;
    int64_t RedSum = 0, GreenSum = 0, BlueSum = 0;
    TOctreeNode* Next = nullptr;
    std::array<TOctreeNode*, 8> Children{};
};

class TColorQuantizer {
public:
    TColorQuantizer(int32_t maxColors, int32_t colorBits);
    ~TColorQuantizer();
    TColorQuantizer(const TColorQuantizer&) = delete;
    TColorQuantizer& operator=(const TColorQuantizer&) = delete;
    bool ScanImage(TDIBReader& reader, int32_t width, int32_t height);
    void InsertColor(TOctreeNode*& node, uint8_t red, uint8_t green, uint8_t blue, int level);
    void MergeDeepestNode();
    // Colour-table entries (blue, green, red, 0) in leaf order; answers how
    // many were written.
    int32_t FillColorTable(std::vector<std::array<uint8_t, 4>>& table) const;
    int32_t LeafCount() const { return leafCount_; }

private:
    static void FreeSubtree(TOctreeNode*& node);
    TOctreeNode* root_ = nullptr;
    int32_t leafCount_ = 0;
    std::array<TOctreeNode*, 8> reducible_{};
    int32_t maxColors_;
    int32_t colorBits_;
};

HPALETTE CreateWebSafePalette();
HPALETTE BuildOptimizedPalette(TDIBReader& reader, int32_t width, int32_t height, int32_t colors,
                               int32_t colorBits, bool reserveSystemColors);
HPALETTE OptimizedPaletteOf(TBitmap& bitmap, int32_t colors, int32_t colorBits, bool reserveSystemColors);

// A new bitmap owned by the caller. The source is converted to 24 bits in
// place. Failures raise; so do a palette kind outside the table, a palette
// without entries and an unknown dither kind (an unconverted picture is no
// answer).
std::unique_ptr<TBitmap> ReduceBitmapColors(TBitmap& source, uint8_t paletteKind, uint8_t ditherKind);
// The image adapted to a display of ColorDepthBits(): nullptr for a graphic
// that is not a bitmap or is empty; a plain copy of a device bitmap; else
// the reduction onto the system palette (below 8 bits) or the display
// palette (8 bits) with Floyd-Steinberg.
std::unique_ptr<TBitmap> DitherForScreen(TGraphic* graphic);

} // namespace orvane
