// The PNG reader (and writer): a bitmap that loads PNG streams.
//
// A PNG file is read as a list of chunks. Every chunk type with behaviour of
// its own has a class in the chunk-class registry; any other ancillary type
// is kept as a plain TChunk, and an unknown critical type refuses the file.
// Once the whole file is read every chunk finishes its work in file order:
// the image-data chunk decodes the pixels (png_image_data.cpp) and, for RGB
// images, the tRNS chunk gives the bitmap its transparent colour.
//
// Everything in a PNG comes from outside: chunk lengths are bounded by the
// bytes left in the stream, the header's size by the bitmap pixel cap, and
// palette and transparency lengths by their buffers. Any failure raises
// (EPNGImageException, or the stream's EReadError); nothing is half-loaded
// in a way a caller could draw from.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/exceptions.h"
#include "platform/base/object.h"
#include "platform/graphics/bitmap.h"

namespace orvane {

class TStream;
class TChunk;
class TChunkList;
class TChunkIHDR;
class TChunkGAMA;
class TPNGImage;

// Error texts, by the ids of the library's resource strings.
enum PngErrorId : int {
    PNGInvalidHeader = 65260,
    PNGInvalidCRC = 65263,
    PNGUnknownCriticalChunk = 65238,
    PNGIHDRNotFirst = 65232,
    PNGMissingIDAT = 65233,
    PNGInvalidPalette = 65234,
    PNGUnknownColorType = 65235,
    PNGUnknownFilterType = 65236,
    PNGUnknownInterlace = 65237,
    PNGMissingPalette = 65239,
    PNGCannotTransparent = 65240,
    PNGChunkNotInList = 65241,
    PNGChunkIndexOutOfRange = 65261,
    PNGClassIndexOutOfRange = 65262,
};

// The stored text of an error id ("" for an unknown id).
const char* PngErrorText(int id);

class EPNGImageException : public Exception {
public:
    EPNGImageException(int id, std::string message) : Exception(std::move(message)), id_(id) {}
    // The resource id of the text (0 when raised with a text of its own).
    int Id() const noexcept { return id_; }

private:
    int id_ = 0;
};

// Raises EPNGImageException "Portable Network Graphics format handler
// error\r\n\r\n<text of id>".
[[noreturn]] void RaisePNGError(int id);

// Reverses the byte order of a 32-bit value (PNG stores big-endian values).
uint32_t SwapBytes32(uint32_t value);
// The CRC-32 of the PNG standard over the four type bytes and the data.
uint32_t ChunkCrc(uint32_t typeCode, const uint8_t* data, size_t length);

// A chunk type: its four letters as a big-endian 32-bit value, so that
// 'IHDR' compares as 0x49484452.
using TChunkType = uint32_t;
constexpr TChunkType ChunkTypeCode(const char (&name)[5]) {
    return (static_cast<uint32_t>(static_cast<uint8_t>(name[0])) << 24) |
           (static_cast<uint32_t>(static_cast<uint8_t>(name[1])) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(name[2])) << 8) |
           static_cast<uint32_t>(static_cast<uint8_t>(name[3]));
}
std::string ChunkTypeName(TChunkType type);
// Bit 5 of the first letter clear: the decoder must understand the chunk.
constexpr bool IsCriticalChunk(TChunkType type) { return (type & 0x20000000u) == 0; }
// Bit 5 of the fourth letter set: an editor may copy the chunk unchanged
// into a file whose image it has modified.
constexpr bool IsSafeToCopyChunk(TChunkType type) { return (type & 0x20u) != 0; }

constexpr TChunkType ctIHDR = ChunkTypeCode("IHDR");
constexpr TChunkType ctIDAT = ChunkTypeCode("IDAT");
constexpr TChunkType ctIEND = ChunkTypeCode("IEND");
constexpr TChunkType ctPLTE = ChunkTypeCode("PLTE");
constexpr TChunkType ctgAMA = ChunkTypeCode("gAMA");
constexpr TChunkType cttRNS = ChunkTypeCode("tRNS");
constexpr TChunkType cttEXt = ChunkTypeCode("tEXt");

// A chunk class: what the registry maps a type to. Create is the class's
// virtual constructor.
struct TChunkClassInfo {
    const char* Name;
    std::unique_ptr<TChunk> (*Create)(TChunkList& owner);
};
using TChunkClass = const TChunkClassInfo*;

// The chunk-class registry: entries (type, class) in registration order.
class TChunkClasses {
public:
    struct Entry {
        TChunkType Type;
        TChunkClass Class;
    };
    int Add(TChunkType type, TChunkClass cls);
    int Count() const { return static_cast<int>(entries_.size()); }
    // Raises error 65262 for an index out of range.
    const Entry& GetEntry(int index) const;
    int IndexOfType(TChunkType type) const;
    int IndexOfClass(TChunkClass cls) const;

private:
    std::vector<Entry> entries_;
};

// The one registry, filled with the library's chunk classes on first use.
TChunkClasses& ChunkClassRegistry();
int RegisterChunkClass(TChunkType type, TChunkClass cls);
// A new chunk of cls (its type from the registry when registered there).
std::unique_ptr<TChunk> CreateChunk(TChunkClass cls, TChunkList& owner);

class TChunk : public TObject {
public:
    static const TChunkClassInfo Class;

    explicit TChunk(TChunkList& owner);
    ~TChunk() override;
    TChunk(const TChunk&) = delete;
    TChunk& operator=(const TChunk&) = delete;

    virtual TChunkClass ClassType() const { return &Class; }
    // Called once the chunk's data is read and its CRC checked; a chunk
    // whose data it cannot use raises here.
    virtual void DataLoaded() {}
    // Called for every chunk, in list order, once the whole file is read.
    virtual void AfterLoad() {}
    // Takes a copy of the source's data and type.
    virtual void CopyChunk(const TChunk& source);
    // Writes length, type, data and CRC.
    virtual void WriteChunk(TStream& stream) const;

    TChunkList& Owner() const { return owner_; }
    TPNGImage& Image() const;
    // The first chunk of the list (the IHDR once the file has been checked).
    TChunkIHDR& Header() const;
    // The gAMA chunk that applies to the image data, or nullptr.
    TChunkGAMA* GammaChunk() const;
    int Index() const;

    std::vector<uint8_t>& Data() { return data_; }
    const std::vector<uint8_t>& Data() const { return data_; }
    TChunkType TypeCode() const { return typeCode_; }
    void SetTypeCode(TChunkType type) { typeCode_ = type; }

protected:
    // Writes one chunk of the given type and data.
    static void WriteRawChunk(TStream& stream, TChunkType type, const uint8_t* data, size_t length);

private:
    TChunkList& owner_;
    std::vector<uint8_t> data_;
    TChunkType typeCode_ = 0;
};

class TChunkIEND : public TChunk {
public:
    static const TChunkClassInfo Class;
    using TChunk::TChunk;
    TChunkClass ClassType() const override { return &Class; }
};

class TChunkIHDR : public TChunk {
public:
    static const TChunkClassInfo Class;
    explicit TChunkIHDR(TChunkList& owner);
    TChunkClass ClassType() const override { return &Class; }
    // A header shorter than 13 bytes raises error 65232.
    void DataLoaded() override;
    void WriteChunk(TStream& stream) const override;

    uint32_t HeaderWidth() const;
    uint32_t HeaderHeight() const;
    // Store the value and resize the bitmap when it differs.
    void SetHeaderWidth(uint32_t value);
    void SetHeaderHeight(uint32_t value);
    // k: 0 bit depth, 1 colour type, 2 compression, 3 filter, 4 interlace;
    // any other k reads 0 and writes nothing.
    uint8_t HeaderByte(int k) const;
    void SetHeaderByte(int k, uint8_t value);
    uint8_t BitDepth() const { return HeaderByte(0); }
    uint8_t ColorType() const { return HeaderByte(1); }
    uint8_t InterlaceMethod() const { return HeaderByte(4); }

private:
    void SizeImageToHeader();
};

class TChunkGAMA : public TChunk {
public:
    static const TChunkClassInfo Class;
    explicit TChunkGAMA(TChunkList& owner);
    TChunkClass ClassType() const override { return &Class; }
    // Builds the tables as soon as the chunk is read, so that they exist
    // whatever the chunk order. Fewer than 4 data bytes raise error 65263.
    void DataLoaded() override;
    void CopyChunk(const TChunk& source) override;
    void WriteChunk(TStream& stream) const override;

    // The gamma times 100,000.
    uint32_t GammaValue() const;
    void SetGammaValue(uint32_t value);
    // False for the value 0, which describes no gamma (the tables stay the
    // identity and the decoder ignores the chunk).
    bool Usable() const { return GammaValue() != 0; }
    // File sample -> display sample, and back (the writer's table).
    const std::array<uint8_t, 256>& Forward() const { return forward_; }
    const std::array<uint8_t, 256>& Inverse() const { return inverse_; }

private:
    void BuildTables();

    std::array<uint8_t, 256> forward_{};
    std::array<uint8_t, 256> inverse_{};
};

class TChunkIDAT : public TChunk {
public:
    static const TChunkClassInfo Class;
    using TChunk::TChunk;
    TChunkClass ClassType() const override { return &Class; }
    // Decodes the image data into the owner image's bitmap. Image data that
    // ends early leaves the rest of the image zero; damaged compressed data
    // raises.
    void AfterLoad() override;
    // Encodes the bitmap (always non-interlaced) and writes the chunk.
    void WriteChunk(TStream& stream) const override;

    // Pixel format and colour table of the owner image from the header.
    void PrepareBitmapFormat();
    // Bytes of a full row; error 65235 for a colour type / bit depth pair
    // that PNG does not allow.
    size_t RowByteCount() const;
    // Bytes of one whole pixel, at least 1.
    size_t FilterOffset() const;
    // The compressed data of the bitmap as it would be written.
    std::vector<uint8_t> EncodeImage() const;

    // Reverses one filtered row of count bytes in place; offset is the byte
    // distance to the same byte of the pixel on the left, prior the row
    // above (already reversed). A filter type above 4 raises 65236.
    static void UnfilterRow(uint8_t filterType, uint8_t* row, size_t count, size_t offset,
                            const uint8_t* prior);
};

// The Paeth predictor of the PNG standard.
uint8_t PredictPaeth(uint8_t left, uint8_t above, uint8_t upperLeft);

// Spreads samples of sourceBits (1, 2 or 4; most significant first) over
// the columns 0..pixelCount-1 of a scan line of targetBits (1 or 4) per
// pixel: a column takes the next sample when its bit is set in columnMask
// (0x80 for column 0 of each group of eight), scaled to the target width;
// other columns keep their value.
void ExpandPackedPixels(const uint8_t* source, uint8_t* scanLine, int targetBits, int sourceBits,
                        uint8_t columnMask, int32_t pixelCount);

class TChunkPLTE : public TChunk {
public:
    static const TChunkClassInfo Class;
    using TChunk::TChunk;
    TChunkClass ClassType() const override { return &Class; }
    void WriteChunk(TStream& stream) const override;

    // The colour table for the bitmap: the PLTE colours (through gamma when
    // there is a gAMA chunk), widened for 2-bit images, padded with black to
    // the bitmap's table size so that every index has a colour. A length
    // that is not a multiple of 3, or more than 256 entries, raises 65234.
    std::vector<TPaletteEntry> BuildPalette(int tableSize) const;
};

class TChunkTEXT : public TChunk {
public:
    static const TChunkClassInfo Class;
    explicit TChunkTEXT(TChunkList& owner);
    TChunkClass ClassType() const override { return &Class; }
};

class TChunkTRNS : public TChunk {
public:
    static const TChunkClassInfo Class;
    using TChunk::TChunk;
    TChunkClass ClassType() const override { return &Class; }
    void WriteChunk(TStream& stream) const override;
};

// The transparent colour of an RGB image from its tRNS chunk (red in the low
// byte). Error 65240 when the image is not RGB; a tRNS shorter than its six
// bytes answers clNone.
TColor ReadTransparentColor(const TChunk& chunk);

// The chunks of one image, owned, in file order.
class TChunkList {
public:
    explicit TChunkList(TPNGImage& owner) : owner_(owner) {}
    ~TChunkList();
    TChunkList(const TChunkList&) = delete;
    TChunkList& operator=(const TChunkList&) = delete;

    TPNGImage& Owner() const { return owner_; }
    // Frees every chunk, last first.
    void Clear();
    int Count() const { return static_cast<int>(items_.size()); }
    // Error 65261 for an index out of range.
    TChunk& Item(int index) const;
    // The first chunk whose class is exactly cls; -1 when there is none.
    int IndexOfClass(TChunkClass cls) const;
    int IndexOfType(TChunkType type) const;
    int IndexOf(const TChunk& chunk) const;
    TChunk& Append(std::unique_ptr<TChunk> chunk);
    TChunk& Insert(int index, std::unique_ptr<TChunk> chunk);
    TChunk& AddNew(TChunkClass cls);
    // Error 65261 when from is out of range; to is clamped to the list.
    void MoveChunk(int from, int to);
    // Error 65241 for a chunk of another list.
    void RemoveChunk(TChunk& chunk);
    // Reads one chunk at the stream's position: the chunk read, or the first
    // IDAT when an IDAT was joined to it.
    TChunk& ReadChunk(TStream& stream);

private:
    TPNGImage& owner_;
    std::vector<std::unique_ptr<TChunk>> items_;
};

// Writer filter set bits.
enum : uint8_t { pfsNone = 1, pfsSub = 2, pfsUp = 4, pfsAverage = 8, pfsPaeth = 16 };

class TPNGImage : public TBitmap {
public:
    TPNGImage();
    ~TPNGImage() override;

    // Reads a PNG from the stream's position. On failure the image is left
    // empty and the error is raised.
    void LoadFromStream(TStream& stream) override;
    void LoadFromBuffer(const uint8_t* data, size_t size);
    // Writes the bitmap as a non-interlaced palette or RGB PNG, with the
    // chunks kept from loading that are still valid for it.
    void SaveToStream(TStream& stream) const override;
    // From another TPNGImage the chunks, filter set and interlacing flag are
    // copied too; then the bitmap itself for any graphic.
    void Assign(const TGraphic& source) override;

    // Empties the chunk list down to an IHDR of 0 x 0, an IDAT and an IEND.
    void ResetChunks();
    TChunkList& Chunks() { return chunks_; }
    const TChunkList& Chunks() const { return chunks_; }

    uint8_t FilterSet() const { return filterSet_; }
    // None is always in the set.
    void SetFilterSet(uint8_t bits) { filterSet_ = static_cast<uint8_t>((bits & 0x1F) | pfsNone); }
    bool Interlacing() const { return interlacing_; }
    void SetInterlacing(bool value) { interlacing_ = value; }

private:
    TChunkList chunks_{*this};
    uint8_t filterSet_ = pfsNone | pfsSub | pfsAverage | pfsPaeth;
    bool interlacing_ = false;
};

// What the image loader gets from a PNG.
struct PngDecodeResult {
    // 1, 4 or 8 bits with a colour table, or 24 bits. RGB images with a
    // tRNS chunk carry a fixed transparent colour and have transparency on.
    std::unique_ptr<TBitmap> Bitmap;
    // Palette images: the pixel values whose palette entry has alpha 0 in
    // the tRNS chunk (as stored: 2-bit images store index x 5), ascending.
    // Masks of palette images are made from these values, never by colour,
    // since several entries may share the transparent entry's colour.
    std::vector<uint8_t> TransparentPixelValues;
};

// The plain decode entry for the image loader: the PNG at the stream's
// position. Raises on a damaged image (EPNGImageException, EReadError, or
// EOutOfResources for a size over the bitmap pixel cap).
PngDecodeResult DecodePng(TStream& stream);
PngDecodeResult DecodePng(const uint8_t* data, size_t size);
std::unique_ptr<TBitmap> DecodePngStream(TStream& stream);
std::unique_ptr<TBitmap> DecodePngBuffer(const uint8_t* data, size_t size);

// A monochrome mask of an indexed bitmap: white (1) where the pixel value is
// one of values, black elsewhere. nullptr for an empty or non-indexed bitmap.
std::unique_ptr<TBitmap> MakePixelValueMask(const TBitmap& bitmap, const std::vector<uint8_t>& values);

} // namespace orvane
