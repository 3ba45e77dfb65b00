// Device-independent copies of bitmaps and memory blocks.
#include "images/dib.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "core/engine_basics.h"
#include "platform/base/exceptions.h"
#include "platform/graphics/device_context.h"
#include "platform/graphics/dib.h"
#include "platform/graphics/palette.h"
#include "platform/graphics/raster_context.h"

namespace orvane {

// Copies a bitmap into a header plus padded rows held in plain memory, and builds a screen bitmap
// back from that copy. Construction runs in a fixed order: the header is filled first, its image
// size then decides the allocation, and the rows are read last into that block. Palette selection
// around reading and rebuilding is tied to a scope object, so an exception also puts the earlier
// palette back.
PaletteScope::PaletteScope(TDeviceContext& dc, HPALETTE palette, bool forceBackground) : dc_(dc) {
    if (!palette) return;
    old_ = SelectPalette(dc, palette, forceBackground);
    selected_ = true;
    RealizePalette(dc);
}

PaletteScope::~PaletteScope() {
    // The flag decides here rather than old_, so a null old_ is still handed back once a selection
    // was made.
    if (selected_) SelectPalette(dc_, old_, false);
}

int64_t DibRowBytes(int64_t bitsPerRow) {
    if (bitsPerRow <= 0) return 0;
    // (bits + 31) / 32 without overflowing near the top of the range.
    return (bitsPerRow / 32 + (bitsPerRow % 32 != 0 ? 1 : 0)) * 4;
}

AllocRec::~AllocRec() {
    // The release must match the allocation in AllocBlock: calloc memory goes to free, array new
    // to delete[]. GlobalHandle is set only on the calloc path, so it tells the two apart.
    if (GlobalHandle)
        std::free(Memory);
    else
        delete[] Memory;
}

std::unique_ptr<AllocRec> AllocBlock(int64_t size) {
    if (size < 0 || size > MaxBlockSize) throw EOutOfMemory("Block size out of range");
    auto block = std::make_unique<AllocRec>();
    block->Size = static_cast<int32_t>(size);
    if (size >= LargeBlockSize) {
        void* memory = std::calloc(static_cast<size_t>(size), 1);
        if (!memory) throw EAbort();
        block->Memory = static_cast<uint8_t*>(memory);
        block->GlobalHandle = memory;
    } else {
        block->Memory = new uint8_t[static_cast<size_t>(size)]();
    }
    return block;
}

void FreeBlock(std::unique_ptr<AllocRec> block) { block.reset(); }

TDib::TDib(TDeviceContext& dc, TBitmap& bitmap) {
    try {
        InitHeader(bitmap.Handle());
        int64_t imageSize = 0;
        {
            BITMAPINFOHEADER h;
            std::memcpy(&h, header_.get(), sizeof h);
            imageSize = h.biSizeImage;
        }
        AllocBits(imageSize);
        ReadBits(dc, bitmap.Handle(), bitmap.Palette());
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the cleanup
        // happens here before the exception goes on.
        FreeBits();
        throw;
    }
}

TDib::~TDib() { FreeBits(); }

void TDib::InitHeader(HBITMAP bitmap) {
    BITMAP description;
    if (!bitmap || GetObject(bitmap, sizeof description, &description) == 0 || description.bmWidth <= 0 ||
        description.bmHeight <= 0)
        throw EOutOfMemory("Bitmap has no pixels to copy");
    const int n = description.bmPlanes * description.bmBitsPixel;
    int bitCount = n;
    // 16 and 32-bit bitmaps are copied as 24-bit rows; other depths keep their own.
    if (bitCount == 16 || bitCount == 32) bitCount = 24;
    // The colour table has 4 bytes for each of 2^n entries: 104 bytes in all at 4 bits, 1064 at 8.
    const int64_t size = n <= 8 ? 40 + 4 * (int64_t{1} << n) : 40;
    // The 64-bit product lets an oversized image reach the limit check below instead of wrapping.
    const int64_t imageSize = DibRowBytes(int64_t{bitCount} * description.bmWidth) * description.bmHeight;
    if (imageSize > MaxBlockSize) throw EOutOfMemory("Bitmap too large for a device-independent copy");

    header_ = std::make_unique<uint8_t[]>(static_cast<size_t>(size));
    headerSize_ = static_cast<int32_t>(size);
    BITMAPINFOHEADER h;
    h.biSize = 40;
    h.biWidth = description.bmWidth;
    h.biHeight = description.bmHeight; // positive: rows bottom-up
    h.biPlanes = 1;
    h.biBitCount = static_cast<uint16_t>(bitCount);
    h.biCompression = 0;
    h.biSizeImage = static_cast<uint32_t>(imageSize);
    std::memcpy(header_.get(), &h, sizeof h);
}

void TDib::AllocBits(int64_t size) {
    block_ = AllocBlock(size);
    // bits_ only borrows the block's memory; block_ owns it, so both must be dropped together, as
    // FreeBits does.
    bits_ = block_->Memory;
    bitsSize_ = block_->Size;
    globalHandle_ = block_->GlobalHandle;
}

void TDib::ReadBits(TDeviceContext& dc, HBITMAP bitmap, HPALETTE palette) {
    PaletteScope selection(dc, palette, false);
    const int rows =
        GetDIBits(*bitmap, 0, static_cast<uint32_t>(bitmap->Height()), bits_, static_cast<size_t>(bitsSize_),
                  header_.get(), static_cast<size_t>(headerSize_), palette);
    if (rows <= 0) throw EOutOfMemory("Out of memory reading the bitmap's rows");
}

void TDib::FreeBits() {
    block_.reset();
    bits_ = nullptr;
    bitsSize_ = 0;
    globalHandle_ = nullptr;
    // Without a header the size getters answer 0 and CreateDibHandle raises.
    header_.reset();
    headerSize_ = 0;
}

int32_t TDib::Width() const {
    if (!header_) return 0;
    BITMAPINFOHEADER h;
    // The header is a raw byte array, so its fields are copied out rather than read through a cast
    // pointer.
    std::memcpy(&h, header_.get(), sizeof h);
    return h.biWidth;
}

int32_t TDib::Height() const {
    if (!header_) return 0;
    BITMAPINFOHEADER h;
    std::memcpy(&h, header_.get(), sizeof h);
    return h.biHeight;
}

int TDib::BitCount() const {
    if (!header_) return 0;
    BITMAPINFOHEADER h;
    std::memcpy(&h, header_.get(), sizeof h);
    return h.biBitCount;
}

std::unique_ptr<BitmapObject> TDib::CreateDibHandle() const {
    if (!header_ || !bits_) throw EInvalidGraphicOperation("Device-independent copy has no bits");
    // The screen's context, released on every way out with the palette put
    // back first.
    std::unique_ptr<RasterContext> screen = CreateDisplayContext(1, 1);
    PaletteScope selection(*screen, DisplayPalette(), false);
    return CreateDIBitmap(header_.get(), static_cast<size_t>(headerSize_), bits_,
                          static_cast<size_t>(bitsSize_));
}

} // namespace orvane
