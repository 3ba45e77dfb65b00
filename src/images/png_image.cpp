// The PNG chunk stream: signature, chunks with their CRCs, the chunk-class
// registry, and the writer's chunk order.
#include "images/png_image.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/base/numeric.h"
#include "platform/base/streams.h"

namespace orvane {

namespace {

// LoadFromStream compares these eight bytes before it reads any chunk, and SaveToStream writes
// them first. They sit outside the chunk structure, so no length or CRC covers them.
constexpr uint8_t kSignature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};

uint32_t ReadBE32(const uint8_t* p) {
    // Each byte is widened to unsigned before the shift: as a promoted int, a first byte of 0x80
    // or more shifted by 24 would run into the sign bit. The bytes 00 00 01 02 give 258.
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]);
}

void WriteBE32(uint8_t* p, uint32_t value) {
    p[0] = static_cast<uint8_t>(value >> 24);
    p[1] = static_cast<uint8_t>(value >> 16);
    p[2] = static_cast<uint8_t>(value >> 8);
    p[3] = static_cast<uint8_t>(value);
}

// One instance per chunk class is stored as the creator in its TChunkClassInfo, which lets the
// registry build a chunk from a type code alone. The chunk keeps a reference to the list it is
// given, so it must not outlive that list.
template <class T> std::unique_ptr<TChunk> MakeChunk(TChunkList& owner) { return std::make_unique<T>(owner); }

// Reads a block of memory in place: decoding from memory needs no copy of
// the file.
class TMemoryView : public TStream {
public:
    // The view only borrows the memory, so the caller's buffer has to stay alive and unchanged
    // until the decode is done.
    TMemoryView(const uint8_t* data, size_t size) : data_(data), size_(static_cast<int64_t>(size)) {}
    int64_t Read(void* buf, int64_t count) override {
        // A short read returns what is left rather than failing, and a negative count reads
        // nothing. With 10 bytes, position 8 and a count of 5, the clamp gives 2.
        const int64_t n = std::clamp<int64_t>(size_ - position_, 0, std::max<int64_t>(count, 0));
        if (n > 0) std::memcpy(buf, data_ + position_, static_cast<size_t>(n));
        position_ += n;
        return n;
    }
    // The view is read-only, so a write reports zero bytes taken and the position stays where it
    // was.
    int64_t Write(const void*, int64_t) override { return 0; }
    int64_t Seek(int64_t offset, TSeekOrigin origin) override {
        const int64_t base = origin == TSeekOrigin::soBeginning ? 0
                             : origin == TSeekOrigin::soCurrent ? position_
                                                                : size_;
        // Seeking outside the block stops at its nearest end, which keeps position_ within 0 to
        // size_ and so keeps the pointer arithmetic in Read inside the buffer.
        position_ = std::clamp<int64_t>(base + offset, 0, size_);
        return position_;
    }
    int64_t Size() override { return size_; }

private:
    const uint8_t* data_;
    int64_t size_;
    int64_t position_ = 0;
};

} // namespace

// Maps an error id to its fixed text. An id without a case gives an empty string, never null, so
// RaisePNGError can append the result without a check.
const char* PngErrorText(int id) {
    switch (id) {
    case PNGInvalidHeader: return "Invalid Portable Graphics Network image, it has an invalid file header.";
    case PNGInvalidCRC: return "Can't read the PNG image, it has corrupted data. ";
    case PNGUnknownCriticalChunk:
        return "The currently being loaded image contains critical(s) chunk(s) not reconized by the decoder.";
    case PNGIHDRNotFirst:
        return "This PNG image is invalid, the IHDR chunk is either not present or it isn't the first chunk.";
    case PNGMissingIDAT: return "The current image being loaded has no data and could not be loaded.";
    case PNGInvalidPalette: return "The current image being loaded has an invalid palette!";
    case PNGUnknownColorType: return "Could not read the image because it has an unknown color type.";
    case PNGUnknownFilterType:
        return "The image could not be loaded because it uses an unknown set of filter types.";
    case PNGUnknownInterlace: return "The image has an unknown interlace method.";
    case PNGMissingPalette: return "The current image requeries a palette but it is not avaliable.";
    case PNGCannotTransparent:
        return "Can not get transparency information because the current image color type is not RGB (value "
               "3)";
    case PNGChunkNotInList:
        return "The especified chunk is not inside the chunk list containing the method being used. The "
               "funcion "
               "could not be completed.";
    case PNGChunkIndexOutOfRange: return "The chunk index especified is out of the range.";
    case PNGClassIndexOutOfRange: return "The chunk class index especified is  out of range.";
    default: return "";
    }
}

// Does not return: it throws with both the id and the full message, so callers can tell errors
// apart by number. Code after a failed check relies on this and has no return of its own.
void RaisePNGError(int id) {
    throw EPNGImageException(id, std::string("Portable Network Graphics format handler error\r\n\r\n") +
                                     PngErrorText(id));
}

// Reverses the byte order by moving each byte separately: 0x11223344 becomes 0x44332211. Applying
// it twice gives the value back.
uint32_t SwapBytes32(uint32_t value) {
    return (value >> 24) | ((value >> 8) & 0xFF00u) | ((value << 8) & 0xFF0000u) | (value << 24);
}

// Computes the CRC-32 that PNG stores after each chunk. It covers the four type bytes in file
// order and then the data, but not the length field. With a length of 0 the data pointer is not
// touched, so it may be null. An IEND chunk without data gives 0xAE426082.
uint32_t ChunkCrc(uint32_t typeCode, const uint8_t* data, size_t length) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            // Shifts out one bit at a time, lowest first, and applies the reversed CRC-32
            // polynomial whenever the bit that leaves is 1. The table is built once, on the first
            // call, and turns eight such steps into one lookup per byte.
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    uint32_t crc = 0xFFFFFFFFu;
    uint8_t type[4];
    WriteBE32(type, typeCode);
    for (uint8_t b : type) crc = table[(crc ^ b) & 0xFF] ^ (crc >> 8);
    for (size_t i = 0; i < length; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

std::string ChunkTypeName(TChunkType type) {
    std::string name(4, ' ');
    // The first letter sits in the highest byte, so the shifts run 24, 16, 8, 0: 0x49484452 gives
    // "IHDR".
    for (int i = 0; i < 4; ++i) name[i] = static_cast<char>((type >> (24 - 8 * i)) & 0xFF);
    return name;
}

// --- registry ---------------------------------------------------------------

const TChunkClassInfo TChunk::Class = {"TChunk", &MakeChunk<TChunk>};
const TChunkClassInfo TChunkIEND::Class = {"TChunkIEND", &MakeChunk<TChunkIEND>};
const TChunkClassInfo TChunkIHDR::Class = {"TChunkIHDR", &MakeChunk<TChunkIHDR>};
const TChunkClassInfo TChunkGAMA::Class = {"TChunkGAMA", &MakeChunk<TChunkGAMA>};
const TChunkClassInfo TChunkIDAT::Class = {"TChunkIDAT", &MakeChunk<TChunkIDAT>};
const TChunkClassInfo TChunkPLTE::Class = {"TChunkPLTE", &MakeChunk<TChunkPLTE>};
const TChunkClassInfo TChunkTEXT::Class = {"TChunkTEXT", &MakeChunk<TChunkTEXT>};
const TChunkClassInfo TChunkTRNS::Class = {"TChunkTRNS", &MakeChunk<TChunkTRNS>};

// Appends without looking for duplicates. Both lookups return the first match, so a second class
// added for a type that is already present is not found by IndexOfType.
int TChunkClasses::Add(TChunkType type, TChunkClass cls) {
    entries_.push_back(Entry{type, cls});
    return Count() - 1;
}

const TChunkClasses::Entry& TChunkClasses::GetEntry(int index) const {
    if (index < 0 || index >= Count()) RaisePNGError(PNGClassIndexOutOfRange);
    return entries_[static_cast<size_t>(index)];
}

int TChunkClasses::IndexOfType(TChunkType type) const {
    for (int i = 0; i < Count(); ++i)
        if (entries_[static_cast<size_t>(i)].Type == type) return i;
    return -1;
}

int TChunkClasses::IndexOfClass(TChunkClass cls) const {
    for (int i = 0; i < Count(); ++i)
        if (entries_[static_cast<size_t>(i)].Class == cls) return i;
    return -1;
}

// The registry is built on first use, with the built-in classes already in it. Registrations made
// during static initialisation elsewhere therefore find it ready, and they land after the built-in
// entries.
TChunkClasses& ChunkClassRegistry() {
    static TChunkClasses registry = [] {
        TChunkClasses r;
        r.Add(ctIEND, &TChunkIEND::Class);
        r.Add(ctIHDR, &TChunkIHDR::Class);
        r.Add(ctgAMA, &TChunkGAMA::Class);
        r.Add(ctIDAT, &TChunkIDAT::Class);
        r.Add(ctPLTE, &TChunkPLTE::Class);
        r.Add(cttEXt, &TChunkTEXT::Class);
        r.Add(cttRNS, &TChunkTRNS::Class);
        return r;
    }();
    return registry;
}

int RegisterChunkClass(TChunkType type, TChunkClass cls) { return ChunkClassRegistry().Add(type, cls); }

// Builds a chunk of a known class and gives it the type code the class is registered under. A
// class that is not in the registry keeps whatever code its constructor set. The chunk is not put
// into the owner's list; AddNew does that, while SaveToStream uses such chunks only for writing.
std::unique_ptr<TChunk> CreateChunk(TChunkClass cls, TChunkList& owner) {
    std::unique_ptr<TChunk> chunk = cls->Create(owner);
    const TChunkClasses& registry = ChunkClassRegistry();
    int entry = registry.IndexOfClass(cls);
    if (entry >= 0) chunk->SetTypeCode(registry.GetEntry(entry).Type);
    return chunk;
}

// --- TChunk -----------------------------------------------------------------

TChunk::TChunk(TChunkList& owner) : owner_(owner) {}

TChunk::~TChunk() = default;

// Copies bytes and type code but not the owner: the copy stays tied to the list it was created
// for, so its Image and Header calls reach its own image and not the source's.
void TChunk::CopyChunk(const TChunk& source) {
    data_ = source.data_;
    typeCode_ = source.typeCode_;
}

// Writes length, type, data and CRC, which makes length + 12 bytes in all. The length field counts
// the data only. The overrides of WriteChunk that make their own bytes send them through here, so
// framing and CRC are done in one place.
void TChunk::WriteRawChunk(TStream& stream, TChunkType type, const uint8_t* data, size_t length) {
    uint8_t head[8];
    WriteBE32(head, static_cast<uint32_t>(length));
    WriteBE32(head + 4, type);
    stream.WriteBuffer(head, 8);
    if (length > 0) stream.WriteBuffer(data, static_cast<int64_t>(length));
    uint8_t crc[4];
    WriteBE32(crc, ChunkCrc(type, data, length));
    stream.WriteBuffer(crc, 4);
}

void TChunk::WriteChunk(TStream& stream) const {
    WriteRawChunk(stream, typeCode_, data_.data(), data_.size());
}

TPNGImage& TChunk::Image() const { return owner_.Owner(); }

// The header is looked up as item 0 of the owning list, so chunks can use it only while an IHDR
// stands first. An empty list raises the index error from Item, and any other first chunk raises
// PNGIHDRNotFirst.
TChunkIHDR& TChunk::Header() const {
    auto* header = dynamic_cast<TChunkIHDR*>(&owner_.Item(0));
    if (!header) RaisePNGError(PNGIHDRNotFirst);
    return *header;
}

TChunkGAMA* TChunk::GammaChunk() const {
    // Only a gAMA ahead of the image data describes it; PNG places it there,
    // and one found later would be a stray.
    for (int i = 0; i < owner_.Count(); ++i) {
        TChunk& chunk = owner_.Item(i);
        if (chunk.ClassType() == &TChunkIDAT::Class) return nullptr;
        if (chunk.ClassType() == &TChunkGAMA::Class) {
            auto& gamma = static_cast<TChunkGAMA&>(chunk);
            // The first gAMA settles the matter: if it is not usable, the result is nullptr and no
            // later gAMA is tried.
            return gamma.Usable() ? &gamma : nullptr;
        }
    }
    return nullptr;
}

int TChunk::Index() const { return owner_.IndexOf(*this); }

// --- TChunkIHDR -------------------------------------------------------------

TChunkIHDR::TChunkIHDR(TChunkList& owner) : TChunk(owner) { Data().assign(13, 0); }

// Later reads take the 13 header bytes at fixed offsets, so a shorter IHDR is refused as soon as
// it has been read. Extra bytes are accepted and ignored.
void TChunkIHDR::DataLoaded() {
    if (Data().size() < 13) RaisePNGError(PNGIHDRNotFirst);
}

uint32_t TChunkIHDR::HeaderWidth() const { return Data().size() >= 4 ? ReadBE32(Data().data()) : 0; }
uint32_t TChunkIHDR::HeaderHeight() const { return Data().size() >= 8 ? ReadBE32(Data().data() + 4) : 0; }

// The bitmap follows the header's width and height together: an empty
// bitmap forgets a width set alone, so sizing one side at a time would
// never leave it at the header's size.
void TChunkIHDR::SizeImageToHeader() {
    // The header holds unsigned 32-bit sizes while the bitmap takes signed ones. Clamping keeps a
    // value such as 0xFFFFFFFF from turning negative; it becomes 2147483647 instead.
    const int32_t width = ClampToInt32(static_cast<int64_t>(HeaderWidth()));
    const int32_t height = ClampToInt32(static_cast<int64_t>(HeaderHeight()));
    TPNGImage& image = Image();
    if (width != image.Width() || height != image.Height()) image.SetSize(width, height);
}

// Stores the width and resizes the bitmap at once, so this is not a plain field write. Data
// shorter than 13 bytes is first filled up with zeros, which keeps the bytes it already had.
void TChunkIHDR::SetHeaderWidth(uint32_t value) {
    if (Data().size() < 13) Data().resize(13, 0);
    WriteBE32(Data().data(), value);
    SizeImageToHeader();
}

void TChunkIHDR::SetHeaderHeight(uint32_t value) {
    if (Data().size() < 13) Data().resize(13, 0);
    WriteBE32(Data().data() + 4, value);
    SizeImageToHeader();
}

// Reads the single-byte fields behind width and height: k from 0 to 4 stands for offsets 8 to 12,
// so 0 is the bit depth and 1 the colour type. An index outside that range or a short header gives
// 0 rather than an error.
uint8_t TChunkIHDR::HeaderByte(int k) const {
    if (k < 0 || k > 4 || Data().size() < 13) return 0;
    return Data()[static_cast<size_t>(8 + k)];
}

void TChunkIHDR::SetHeaderByte(int k, uint8_t value) {
    if (k < 0 || k > 4) return;
    if (Data().size() < 13) Data().resize(13, 0);
    Data()[static_cast<size_t>(8 + k)] = value;
}

namespace {

// What the writer makes of a bitmap: palette images of 1, 4 or 8 bits, or
// 8-bit RGB for every other format.
struct WriterFormat {
    uint8_t BitDepth;
    uint8_t ColorType;
};

// The chunk writers and SaveToStream all ask here, so the header, the palette and the tRNS agree
// on what kind of file is written. Colour type 3 means palette indices and 2 means RGB.
WriterFormat WriterFormatOf(const TBitmap& bitmap) {
    switch (bitmap.PixelFormat()) {
    case pf1bit: return {1, 3};
    case pf4bit: return {4, 3};
    case pf8bit: return {8, 3};
    default: return {8, 2};
    }
}

} // namespace

// Builds the header from the bitmap as it is now and ignores the stored bytes. An image loaded
// with 16-bit samples, for instance, is held in another pixel format and is written as 8-bit RGB.
void TChunkIHDR::WriteChunk(TStream& stream) const {
    const TPNGImage& image = Image();
    WriterFormat format = WriterFormatOf(image);
    uint8_t data[13];
    WriteBE32(data, static_cast<uint32_t>(std::max(image.Width(), 0)));
    WriteBE32(data + 4, static_cast<uint32_t>(std::max(image.Height(), 0)));
    data[8] = format.BitDepth;
    data[9] = format.ColorType;
    data[10] = 0;
    data[11] = 0;
    // The encoder writes rows in order only, so the header never claims
    // Adam7 whatever the interlacing flag says.
    data[12] = 0;
    WriteRawChunk(stream, TypeCode(), data, sizeof data);
}

// --- TChunkGAMA -------------------------------------------------------------

TChunkGAMA::TChunkGAMA(TChunkList& owner) : TChunk(owner) {
    Data().assign(4, 0);
    SetGammaValue(1);
}

void TChunkGAMA::DataLoaded() {
    if (Data().size() < 4) RaisePNGError(PNGInvalidCRC);
    BuildTables();
}

uint32_t TChunkGAMA::GammaValue() const { return Data().size() >= 4 ? ReadBE32(Data().data()) : 0; }

void TChunkGAMA::SetGammaValue(uint32_t value) {
    if (Data().size() < 4) Data().resize(4, 0);
    WriteBE32(Data().data(), value);
    BuildTables();
}

// Rebuilds both lookup tables from the stored value, which counts in units of 1/100000. It must
// run after each change of the data bytes, or the tables would describe the old gamma. A value of
// 0 leaves the forward table as the identity, which also avoids a division by zero.
void TChunkGAMA::BuildTables() {
    for (int i = 0; i < 256; ++i) forward_[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
    inverse_.fill(0);
    uint32_t value = GammaValue();
    if (value != 0) {
        // The file's gamma against a display gamma of 2.2.
        double exponent = 1.0 / (static_cast<double>(value) / 100000.0 * 2.2);
        for (int i = 0; i < 256; ++i) {
            // Samples are scaled to 0..1, raised to the exponent and scaled back. For a stored
            // value of 100000 the exponent is 1 / 2.2, and sample 64 becomes 136.
            double v = std::pow(i / 255.0, exponent) * 255.0;
            forward_[static_cast<size_t>(i)] = static_cast<uint8_t>(std::clamp(Round(v), 0, 255));
        }
    }
    // Several samples can share one forward result. As i rises, the last write wins, so the
    // inverse gives the largest of them.
    for (int i = 0; i < 256; ++i) inverse_[forward_[static_cast<size_t>(i)]] = static_cast<uint8_t>(i);
}

void TChunkGAMA::CopyChunk(const TChunk& source) {
    TChunk::CopyChunk(source);
    // The tables belong to the stored bytes, so they are copied with them from another gamma
    // chunk. A source of a different class has no tables, and they are computed from the bytes
    // just copied.
    if (auto* gamma = dynamic_cast<const TChunkGAMA*>(&source)) {
        forward_ = gamma->forward_;
        inverse_ = gamma->inverse_;
    } else {
        BuildTables();
    }
}

void TChunkGAMA::WriteChunk(TStream& stream) const {
    uint8_t data[4];
    WriteBE32(data, GammaValue());
    WriteRawChunk(stream, TypeCode(), data, sizeof data);
}

// --- TChunkPLTE -------------------------------------------------------------

std::vector<TPaletteEntry> TChunkPLTE::BuildPalette(int tableSize) const {
    const std::vector<uint8_t>& data = Data();
    // Each entry takes three bytes and an index has at most eight bits, so the length must be a
    // multiple of 3 and no more than 768, which is 256 entries.
    if (data.size() % 3 != 0 || data.size() > 768) RaisePNGError(PNGInvalidPalette);
    const size_t count = data.size() / 3;
    const TChunkGAMA* gamma = GammaChunk();
    std::vector<TPaletteEntry> colors(count);
    for (size_t i = 0; i < count; ++i) {
        uint8_t r = data[3 * i], g = data[3 * i + 1], b = data[3 * i + 2];
        if (gamma) {
            r = gamma->Forward()[r];
            g = gamma->Forward()[g];
            b = gamma->Forward()[b];
        }
        colors[i] = TPaletteEntry{r, g, b, 0};
    }
    // The table starts zeroed, so entries that no PLTE colour reaches stay black. Its length
    // follows tableSize and not the number of colours in the file.
    std::vector<TPaletteEntry> table(static_cast<size_t>(std::max(tableSize, 0)));
    if (Header().BitDepth() == 2) {
        // 2-bit samples are stored as 0, 5, 10, 15 in a 4-bit bitmap: entries
        // 0-3 repeat through the 16, black where the PLTE has fewer.
        for (size_t k = 0; k < table.size(); ++k)
            if (k % 4 < count) table[k] = colors[k % 4];
    } else {
        // Indices beyond the PLTE show black.
        for (size_t k = 0; k < table.size() && k < count; ++k) table[k] = colors[k];
    }
    return table;
}

void TChunkPLTE::WriteChunk(TStream& stream) const {
    const TPNGImage& image = Image();
    if (image.Empty() || !image.Image().Indexed()) return;
    // A palette file needs an entry for every index its pixels use, and at
    // most 2^bits of them: indices past the bitmap's own table show black,
    // so black entries stand in for them, and a table longer than the
    // depth can address is cut.
    std::vector<TPaletteEntry> colors = image.Colors();
    // The pixels are scanned for the highest index in use, since the colour table alone does not
    // tell which indices occur.
    const BitmapObject& pixels = image.Image();
    uint32_t highest = 0;
    for (int32_t y = 0; y < pixels.Height(); ++y)
        for (int32_t x = 0; x < pixels.Width(); ++x) highest = std::max(highest, pixels.GetIndex(x, y));
    const size_t limit = size_t{1} << std::min(pixels.BitCount(), 8);
    // A 4-bit bitmap with 3 colours whose highest index is 9 gets max(3, 10) = 10 entries, the
    // last 7 of them black; the limit there is 16.
    colors.resize(std::min(std::max(colors.size(), size_t{highest} + 1), limit), TPaletteEntry{0, 0, 0, 0});
    const TChunkGAMA* gamma = GammaChunk();
    std::vector<uint8_t> data;
    data.reserve(colors.size() * 3);
    for (const TPaletteEntry& e : colors) {
        uint8_t rgb[3] = {e.peRed, e.peGreen, e.peBlue};
        // Loading takes palette colours through the forward table, so they go back through the
        // inverse when the same gAMA is written to the file.
        for (uint8_t v : rgb) data.push_back(gamma ? gamma->Inverse()[v] : v);
    }
    WriteRawChunk(stream, TypeCode(), data.data(), data.size());
}

// --- tEXt, tRNS -------------------------------------------------------------

TChunkTEXT::TChunkTEXT(TChunkList& owner) : TChunk(owner) {
    SetTypeCode(cttEXt);
    Data().assign(2, 0);
}

// Gives the one colour an RGB file declares transparent. The tRNS data holds three 16-bit samples,
// high byte first; fewer than 6 bytes yield clNone, which the loader treats as no transparency.
// Another colour type raises, so LoadFromStream checks the type before it calls this.
TColor ReadTransparentColor(const TChunk& chunk) {
    const TChunkIHDR& header = chunk.Header();
    if (header.ColorType() != 2) RaisePNGError(PNGCannotTransparent);
    const std::vector<uint8_t>& data = chunk.Data();
    if (data.size() < 6) return clNone;
    // The colour must match the pixels as the decoder stores them: the high
    // byte of 16-bit samples, taken through gamma like every RGB sample.
    const bool high = header.BitDepth() == 16;
    const TChunkGAMA* gamma = chunk.GammaChunk();
    uint8_t rgb[3];
    for (int i = 0; i < 3; ++i) {
        // For 8-bit images the value sits in the low byte, at offset 2i + 1; for 16-bit ones the
        // high byte at 2i is taken. The bytes 12 34 therefore give 0x34 or 0x12.
        rgb[i] = data[static_cast<size_t>(2 * i + (high ? 0 : 1))];
        if (gamma) rgb[i] = gamma->Forward()[rgb[i]];
    }
    return static_cast<TColor>(RGB(rgb[0], rgb[1], rgb[2]));
}

void TChunkTRNS::WriteChunk(TStream& stream) const {
    const TPNGImage& image = Image();
    // The six bytes built below are the RGB form of tRNS. In a palette file the chunk would be
    // read as one alpha per entry, so nothing is written there.
    if (WriterFormatOf(image).ColorType != 2) return;
    // The writer's own bitmaps hold plain RGB colours; drop any flag bits.
    const COLORREF color = static_cast<COLORREF>(image.TransparentColor()) & 0xFFFFFFu;
    uint8_t data[6] = {0, GetRValue(color), 0, GetGValue(color), 0, GetBValue(color)};
    WriteRawChunk(stream, TypeCode(), data, sizeof data);
}

// --- TChunkList -------------------------------------------------------------

TChunkList::~TChunkList() { Clear(); }

// Destroys the chunks from last to first. References obtained earlier from Item, Append or
// ReadChunk are dead afterwards.
void TChunkList::Clear() {
    while (!items_.empty()) items_.pop_back();
}

TChunk& TChunkList::Item(int index) const {
    if (index < 0 || index >= Count()) RaisePNGError(PNGChunkIndexOutOfRange);
    return *items_[static_cast<size_t>(index)];
}

int TChunkList::IndexOfClass(TChunkClass cls) const {
    for (int i = 0; i < Count(); ++i)
        if (items_[static_cast<size_t>(i)]->ClassType() == cls) return i;
    return -1;
}

int TChunkList::IndexOfType(TChunkType type) const {
    for (int i = 0; i < Count(); ++i)
        if (items_[static_cast<size_t>(i)]->TypeCode() == type) return i;
    return -1;
}

int TChunkList::IndexOf(const TChunk& chunk) const {
    for (int i = 0; i < Count(); ++i)
        if (items_[static_cast<size_t>(i)].get() == &chunk) return i;
    return -1;
}

// The list owns each chunk through a pointer, so the returned reference stays valid when the
// vector grows; it ends only when that chunk is removed or the list is cleared.
TChunk& TChunkList::Append(std::unique_ptr<TChunk> chunk) {
    items_.push_back(std::move(chunk));
    return *items_.back();
}

TChunk& TChunkList::Insert(int index, std::unique_ptr<TChunk> chunk) {
    // An index out of range is pulled to the nearest end instead of raising, unlike in Item: -1
    // inserts at the front and a large value appends.
    index = std::clamp(index, 0, Count());
    auto it = items_.insert(items_.begin() + index, std::move(chunk));
    return **it;
}

TChunk& TChunkList::AddNew(TChunkClass cls) { return Append(CreateChunk(cls, *this)); }

// The target index counts positions after the chunk has been taken out. Moving 0 to 2 in A B C D
// gives B C A D. A bad source index raises, while the target is clamped by Insert.
void TChunkList::MoveChunk(int from, int to) {
    if (from < 0 || from >= Count()) RaisePNGError(PNGChunkIndexOutOfRange);
    std::unique_ptr<TChunk> chunk = std::move(items_[static_cast<size_t>(from)]);
    items_.erase(items_.begin() + from);
    Insert(to, std::move(chunk));
}

void TChunkList::RemoveChunk(TChunk& chunk) {
    int index = IndexOf(chunk);
    if (index < 0) RaisePNGError(PNGChunkNotInList);
    // Erasing destroys the chunk, so the reference the caller passed in must not be used again.
    items_.erase(items_.begin() + index);
}

// Reads one whole chunk, checks it and adds it to the list. The chunk stays in a local pointer
// until every check has passed, so a failure leaves the list as it was. For a second or later IDAT
// the result is the first IDAT, which has taken over the new data.
TChunk& TChunkList::ReadChunk(TStream& stream) {
    uint8_t head[8];
    stream.ReadBuffer(head, 8);
    const uint32_t length = ReadBE32(head);
    const TChunkType type = ReadBE32(head + 4);

    const TChunkClasses& registry = ChunkClassRegistry();
    const int entry = registry.IndexOfType(type);
    // An unknown critical chunk stops the load, because the image cannot be shown correctly
    // without understanding it. An unknown ancillary chunk is kept as a plain TChunk with its
    // bytes.
    if (entry < 0 && IsCriticalChunk(type)) RaisePNGError(PNGUnknownCriticalChunk);
    std::unique_ptr<TChunk> chunk =
        entry < 0 ? std::make_unique<TChunk>(*this) : registry.GetEntry(entry).Class->Create(*this);
    chunk->SetTypeCode(type);

    // PNG lengths stop below 2^31; and no length may promise more bytes than
    // the stream still holds, before it sizes anything.
    if (length >= 0x80000000u) RaisePNGError(PNGInvalidCRC);
    const int64_t left = stream.Size() - stream.Position();
    if (static_cast<int64_t>(length) > left) throw EReadError("Stream read error");
    chunk->Data().resize(length);
    if (length > 0) stream.ReadBuffer(chunk->Data().data(), length);

    uint8_t crc[4];
    stream.ReadBuffer(crc, 4);
    // The CRC is compared before DataLoaded runs, so the chunk classes only interpret bytes that
    // arrived as written.
    if (ReadBE32(crc) != ChunkCrc(type, chunk->Data().data(), length)) RaisePNGError(PNGInvalidCRC);
    chunk->DataLoaded();

    if (chunk->ClassType() == &TChunkIDAT::Class) {
        int first = IndexOfClass(&TChunkIDAT::Class);
        if (first >= 0) {
            // One inflate pass over the whole image data.
            TChunk& idat = Item(first);
            // PNG may split its compressed data between IDAT chunks at any byte, so the pieces are
            // joined in file order.
            idat.Data().insert(idat.Data().end(), chunk->Data().begin(), chunk->Data().end());
            return idat;
        }
    }
    return Append(std::move(chunk));
}

// --- TPNGImage --------------------------------------------------------------

TPNGImage::TPNGImage() { ResetChunks(); }

TPNGImage::~TPNGImage() { chunks_.Clear(); }

// Brings the image to the empty state: size 0 by 0, no colours, and the chunks IHDR, IDAT and
// IEND. The IHDR has to be added first, because Header looks for it at item 0.
void TPNGImage::ResetChunks() {
    chunks_.Clear();
    auto& header = static_cast<TChunkIHDR&>(chunks_.AddNew(&TChunkIHDR::Class));
    header.SetHeaderWidth(0);
    header.SetHeaderHeight(0);
    SetSize(0, 0);
    header.SetHeaderByte(0, 2);
    header.SetHeaderByte(1, 3);
    SetColors({});
    chunks_.AddNew(&TChunkIDAT::Class);
    chunks_.AddNew(&TChunkIEND::Class);
}

void TPNGImage::LoadFromStream(TStream& stream) {
    try {
        ResetChunks();
        // The default chunks go too, so that the list holds only what the file brings. Otherwise
        // the checks for IHDR and IDAT below would pass on the defaults.
        chunks_.Clear();
        // Nothing of an earlier file stays: only this file's tRNS may make
        // the image transparent.
        SetTransparent(false);
        SetTransparentMode(tmAuto);
        uint8_t signature[8];
        stream.ReadBuffer(signature, 8);
        if (std::memcmp(signature, kSignature, 8) != 0) RaisePNGError(PNGInvalidHeader);
        // Every chunk takes at least 12 bytes, so the loop ends.
        while (stream.Position() < stream.Size()) {
            TChunk& chunk = chunks_.ReadChunk(stream);
            // Bytes after IEND are left unread in the stream. A file that ends after a complete
            // chunk without IEND also leaves the loop and is accepted if the checks below pass.
            if (chunk.ClassType() == &TChunkIEND::Class) break;
        }
        if (chunks_.Count() == 0 || chunks_.Item(0).ClassType() != &TChunkIHDR::Class)
            RaisePNGError(PNGIHDRNotFirst);
        if (chunks_.IndexOfClass(&TChunkIDAT::Class) < 0) RaisePNGError(PNGMissingIDAT);
        // This step waits until the list is complete, so each chunk can count on an IHDR at item 0
        // and on an IDAT with all its data joined, wherever the other chunks stood in the file.
        for (int i = 0; i < chunks_.Count(); ++i) chunks_.Item(i).AfterLoad();
        int trns = chunks_.IndexOfClass(&TChunkTRNS::Class);
        if (trns >= 0 && chunks_.Item(0).Header().ColorType() == 2) {
            TColor color = ReadTransparentColor(chunks_.Item(trns));
            if (color != clNone) {
                SetTransparentColor(color);
                SetTransparent(true);
            }
        }
    } catch (...) {
        // A failed load leaves an empty, usable image rather than a half-read one, and the error
        // goes on to the caller. What the image held before is already lost by then.
        ResetChunks();
        SetTransparent(false);
        SetTransparentMode(tmAuto);
        throw;
    }
}

// A null pointer counts as an empty buffer whatever size says. The data is read in place and is
// not needed once the call returns.
void TPNGImage::LoadFromBuffer(const uint8_t* data, size_t size) {
    TMemoryView stream(data, data ? size : 0);
    LoadFromStream(stream);
}

void TPNGImage::SaveToStream(TStream& stream) const {
    stream.WriteBuffer(kSignature, 8);
    // The chunks are written in the order PNG requires, without touching
    // the image's own list: chunks the writer makes itself stand in for
    // missing ones. Of the other chunks only those marked safe to copy are
    // kept; the rest may describe pixels that have changed since loading.
    auto& list = const_cast<TChunkList&>(chunks_);
    std::vector<std::unique_ptr<TChunk>> made;
    auto find = [&](TChunkClass cls) -> const TChunk* {
        int i = list.IndexOfClass(cls);
        if (i >= 0) return &list.Item(i);
        made.push_back(CreateChunk(cls, list));
        return made.back().get();
    };

    const TChunk* header = (list.Count() > 0 && list.Item(0).ClassType() == &TChunkIHDR::Class)
                               ? &list.Item(0)
                               : find(&TChunkIHDR::Class);
    header->WriteChunk(stream);
    // The chunk the palette and pixels are taken through on the way out.
    if (const TChunkGAMA* gamma = list.Count() > 0 ? list.Item(0).GammaChunk() : nullptr)
        gamma->WriteChunk(stream);
    if (WriterFormatOf(*this).ColorType == 3) find(&TChunkPLTE::Class)->WriteChunk(stream);
    // One tRNS at most, after the palette and before the data.
    if (Transparent()) find(&TChunkTRNS::Class)->WriteChunk(stream);
    for (int i = 0; i < list.Count(); ++i) {
        const TChunk& chunk = list.Item(i);
        TChunkClass cls = chunk.ClassType();
        if (cls == &TChunkIHDR::Class || cls == &TChunkGAMA::Class || cls == &TChunkPLTE::Class ||
            cls == &TChunkTRNS::Class || cls == &TChunkIDAT::Class || cls == &TChunkIEND::Class)
            continue;
        if (IsCriticalChunk(chunk.TypeCode()) || !IsSafeToCopyChunk(chunk.TypeCode())) continue;
        chunk.WriteChunk(stream);
    }
    find(&TChunkIDAT::Class)->WriteChunk(stream);
    find(&TChunkIEND::Class)->WriteChunk(stream);
}

void TPNGImage::Assign(const TGraphic& source) {
    // Without this test, assigning an image to itself would clear the very chunks about to be
    // copied.
    if (&source == this) return;
    if (auto* png = dynamic_cast<const TPNGImage*>(&source)) {
        chunks_.Clear();
        const TChunkClasses& registry = ChunkClassRegistry();
        for (int i = 0; i < png->chunks_.Count(); ++i) {
            const TChunk& from = png->chunks_.Item(i);
            // Classes are chosen by type code, as in ReadChunk, so a type without a class is
            // copied as a plain TChunk. CopyChunk then sets the code, which Create alone does not
            // do for every class.
            int entry = registry.IndexOfType(from.TypeCode());
            std::unique_ptr<TChunk> chunk = entry < 0 ? std::make_unique<TChunk>(chunks_)
                                                      : registry.GetEntry(entry).Class->Create(chunks_);
            chunk->CopyChunk(from);
            chunks_.Append(std::move(chunk));
        }
        filterSet_ = png->filterSet_;
        interlacing_ = png->interlacing_;
    }
    // The pixels come last and for every kind of source. With a source that is not a PNG, the
    // chunk list stays as it was, and saving takes size and format from the new bitmap.
    TBitmap::Assign(source);
}

PngDecodeResult DecodePng(TStream& stream) {
    TPNGImage image;
    image.LoadFromStream(stream);
    PngDecodeResult result;
    const TChunkList& chunks = image.Chunks();
    const TChunkIHDR& header = chunks.Item(0).Header();
    const int trns = chunks.IndexOfClass(&TChunkTRNS::Class);
    const int plte = chunks.IndexOfClass(&TChunkPLTE::Class);
    if (header.ColorType() == 3 && trns >= 0 && plte >= 0) {
        // One alpha per palette entry; entries past the palette or past what
        // the bit depth can address describe no pixel.
        const std::vector<uint8_t>& alpha = chunks.Item(trns).Data();
        // The smallest of three limits applies: with 2-bit samples, 3 alpha bytes and 4 palette
        // entries it is min(3, 4, 4) = 3. For the alphas 255, 0, 0 the listed values are 5 and 10,
        // as 2-bit samples are stored times 5. Partly transparent entries are not listed.
        const size_t entries =
            std::min({alpha.size(), chunks.Item(plte).Data().size() / 3, size_t{1} << header.BitDepth()});
        for (size_t i = 0; i < entries; ++i)
            if (alpha[i] == 0)
                result.TransparentPixelValues.push_back(
                    static_cast<uint8_t>(header.BitDepth() == 2 ? i * 5 : i));
    }
    // Hand the pixels over rather than copy them.
    auto bitmap = std::make_unique<TBitmap>();
    // These properties are read before ReleaseHandle takes the pixels away from the image, since
    // they describe the bitmap as it was loaded.
    const TColor transparentColor = image.TransparentColor();
    const TTransparentMode mode = image.TransparentMode();
    const bool transparent = image.Transparent();
    const TPixelFormat format = image.PixelFormat();
    bitmap->SetHandle(image.ReleaseHandle());
    if (bitmap->Empty()) bitmap->SetPixelFormat(format);
    if (mode == tmFixed) bitmap->SetTransparentColor(transparentColor);
    bitmap->SetTransparent(transparent);
    result.Bitmap = std::move(bitmap);
    return result;
}

PngDecodeResult DecodePng(const uint8_t* data, size_t size) {
    TMemoryView stream(data, data ? size : 0);
    return DecodePng(stream);
}

std::unique_ptr<TBitmap> DecodePngStream(TStream& stream) { return DecodePng(stream).Bitmap; }

std::unique_ptr<TBitmap> DecodePngBuffer(const uint8_t* data, size_t size) {
    return DecodePng(data, size).Bitmap;
}

// Builds a 1-bit mask with index 1 wherever the pixel's stored value is in the list. The values
// are those found in the bitmap, as DecodePng reports them, and not palette entry numbers. Bitmaps
// that are empty or not indexed give nullptr; an empty list gives a mask in which no pixel is set
// here.
std::unique_ptr<TBitmap> MakePixelValueMask(const TBitmap& bitmap, const std::vector<uint8_t>& values) {
    if (bitmap.Empty() || !bitmap.Image().Indexed()) return nullptr;
    // One flag per possible byte value makes the test for each pixel a single lookup, however long
    // the list is, and repeated values do no harm.
    std::array<bool, 256> transparent{};
    for (uint8_t v : values) transparent[v] = true;
    const BitmapObject& image = bitmap.Image();
    auto mask = std::make_unique<TBitmap>(bitmap.Width(), bitmap.Height(), pf1bit);
    BitmapObject& m = mask->Image();
    for (int32_t y = 0; y < bitmap.Height(); ++y)
        for (int32_t x = 0; x < bitmap.Width(); ++x)
            if (transparent[image.GetIndex(x, y) & 0xFF]) m.SetIndex(x, y, 1);
    return mask;
}

} // namespace orvane
