// Device-independent copies of bitmaps and the memory blocks behind them.
//
// A TDib holds one bitmap as a 40-byte information header (with a colour
// table of 2^bits entries for 8 bits or fewer) and bottom-up rows padded to
// 4 bytes: the form printer and metafile contexts take images in, and the
// form from which a bitmap is rebuilt for the screen.
//
// Not to be confused with TDIB of the colour-reduction unit, which is a row
// accessor over a bitmap.
//
// Memory blocks: a block of LargeBlockSize bytes or more is a "global" block
// (its own allocation, locked for its life, GlobalHandle set); a smaller one
// comes from the ordinary heap. Either way it is released according to the
// size it was made with. The distinction is kept because callers test the
// handle; on this platform both are zero-filled heap memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/gdi_object.h"

namespace orvane {

class TDeviceContext;

constexpr int32_t LargeBlockSize = 65280;
// No block is larger than this (the bits of the largest bitmap the
// platform allows at 32 bits fit comfortably below it).
constexpr int64_t MaxBlockSize = int64_t{INT32_MAX};

// ((bits per row + 31) div 32) x 4: the bytes of one padded row. Negative
// counts give 0.
int64_t DibRowBytes(int64_t bitsPerRow);

// One memory block. Memory is zero-filled.
struct AllocRec {
    uint8_t* Memory = nullptr;
    int32_t Size = 0;
    // Non-null for large blocks only.
    void* GlobalHandle = nullptr;

    AllocRec() = default;
    AllocRec(const AllocRec&) = delete;
    AllocRec& operator=(const AllocRec&) = delete;
    ~AllocRec();
};

// A block of size bytes (0 <= size <= MaxBlockSize, else EOutOfMemory
// "Block size out of range"). A large block that cannot be had raises
// EAbort (silent), a small one std::bad_alloc.
std::unique_ptr<AllocRec> AllocBlock(int64_t size);
// Frees the memory and the record (nullptr does nothing).
void FreeBlock(std::unique_ptr<AllocRec> block);

// Selects a palette into a context (and realises it) for the life of the
// object, then puts the earlier one back. A null palette does nothing, which
// is what every display above 8 bits gets from DisplayPalette().
class PaletteScope {
public:
    PaletteScope(TDeviceContext& dc, HPALETTE palette, bool forceBackground);
    ~PaletteScope();
    PaletteScope(const PaletteScope&) = delete;
    PaletteScope& operator=(const PaletteScope&) = delete;

private:
    TDeviceContext& dc_;
    HPALETTE old_ = nullptr;
    bool selected_ = false;
};

class TDib {
public:
    // Header from the bitmap, bits of the header's image size, then the
    // rows read through the bitmap's own palette. A bitmap without pixels,
    // or a read that gives no rows, raises EOutOfMemory; what was allocated
    // is freed first.
    TDib(TDeviceContext& dc, TBitmap& bitmap);
    ~TDib();
    TDib(const TDib&) = delete;
    TDib& operator=(const TDib&) = delete;

    // A device bitmap of the screen made from the header and bits, with the
    // display palette realised (on 8-bit displays). The caller owns it.
    std::unique_ptr<BitmapObject> CreateDibHandle() const;

    // Releases bits and header; both sizes become 0. May be called twice.
    void FreeBits();

    const uint8_t* Header() const { return header_.get(); }
    int32_t HeaderSize() const { return headerSize_; }
    const uint8_t* Bits() const { return bits_; }
    int32_t BitsSize() const { return bitsSize_; }
    void* GlobalHandle() const { return globalHandle_; }

    // The header fields, read back (for callers and tests).
    int32_t Width() const;
    int32_t Height() const;
    int BitCount() const;

private:
    void InitHeader(HBITMAP bitmap);
    void AllocBits(int64_t size);
    void ReadBits(TDeviceContext& dc, HBITMAP bitmap, HPALETTE palette);

    std::unique_ptr<uint8_t[]> header_;
    int32_t headerSize_ = 0;
    uint8_t* bits_ = nullptr;
    int32_t bitsSize_ = 0;
    void* globalHandle_ = nullptr;
    // The block the bits live in.
    std::unique_ptr<AllocRec> block_;
};

} // namespace orvane
