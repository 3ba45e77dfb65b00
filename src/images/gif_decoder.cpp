/*
 * Parses a GIF stream held in memory, decodes its images to colour indices and joins them into one
 * strip bitmap. ReadGif clears the object, then reads signature, screen descriptor and blocks in
 * file order. Extensions wait in pending_ until the next image takes them; global and local colour
 * tables share tables_, and images refer to them by index. BuildStrip and the frame queries work
 * on what ReadGif left behind, so they need a successful read first. Failures travel as exceptions
 * and can leave a partly filled object, which the next Clear empties.
 */
#include "images/gif_decoder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/base/exceptions.h"
#include "platform/base/streams.h"
#include "platform/graphics/bitmap.h"

namespace orvane {

namespace {

// Indexed by the gif... error constants, so order and count must follow that enum: entry 24 is the
// text for gifUnexpectedEof.
const char* const kGifMessages[] = {
    "no error",
    "Invalid GIF Signature Code",
    "No Local or Global Color Table for Image",
    "Unknown Graphics Extension Type",
    "Unknown Graphics Operation Code",
    "Invalid Extension Block Size",
    "[special message]",
    "Invalid Extension Block Terminator",
    "Invalid Integer Size",
    "No GIF Terminator Found",
    "Extension Block Out-Of-Order With Image Data",
    "Invalid Image Descriptor Index",
    "Invalid LZW Code Size",
    "Invalid LZW Data Format",
    "LZW Code Overflow",
    "Value Out Of Range",
    "NIL Pointer assigned",
    "Invalid Color Table Size",
    "No Image Description",
    "Invalid Bitmap Image",
    "Invalid Color Table Index",
    "Invalid Interlace Pass",
    "Invalid Bitmap",
    "Too Many Colors In Bitmap",
    "Unexpected end of file",
    "Animated GIF too large",
    "next message",
};

// 2 to the power 12. Codes have at most 12 bits, so the largest one, 4095, still indexes the
// tables.
constexpr int kTableSize = 4096;

} // namespace

const char* GifErrorText(int index) {
    if (index < 0 || index >= static_cast<int>(std::size(kGifMessages))) return "";
    return kGifMessages[index];
}

void RaiseGifError(int index) { throw EInvalidGraphicOperation(std::string("TGif: ") + GifErrorText(index)); }

void RaiseGifErrorText(const std::string& text) { throw EInvalidGraphicOperation("TGif: " + text); }

// The in-memory copy of the input. Header bytes past the end read as 0 (a
// stream without a trailer simply ends); data sub-blocks must be whole.
struct TGif::Reader {
    std::vector<uint8_t> Data;
    size_t Pos = 0;

    uint8_t Byte() { return Pos < Data.size() ? Data[Pos++] : 0; }
    int32_t Number(int size) {
        if (size == 1) return Byte();
        if (size == 2) {
            // Low byte first: 0x2C 0x01 gives 44 + 256 = 300. It is read in its own statement
            // because the operands of | have no fixed order of evaluation.
            int32_t lo = Byte();
            return lo | (Byte() << 8);
        }
        RaiseGifError(gifInvalidIntegerSize);
    }
    void Bytes(uint8_t* out, size_t count) {
        for (size_t i = 0; i < count; ++i) out[i] = Byte();
    }
    void SubBlock(size_t length, std::vector<uint8_t>& out) {
        // Pos never passes Data.size(), so this unsigned difference cannot wrap.
        if (Data.size() - Pos < length) RaiseGifError(gifUnexpectedEof);
        out.insert(out.end(), Data.begin() + Pos, Data.begin() + Pos + length);
        Pos += length;
    }
    // Keeps each sub-block as its own entry up to the zero length byte. Input that ends where a
    // length is due yields 0 and closes the list too.
    void SubBlocks(std::vector<std::vector<uint8_t>>& list) {
        for (uint8_t length = Byte(); length != 0; length = Byte()) {
            list.emplace_back();
            SubBlock(length, list.back());
        }
    }
};

// One fixed block per decoded image: no allocation per code.
struct TGif::Lzw {
    // A table entry is a string of pixels: Prefix is the code of all but its last pixel, Suffix is
    // that last pixel.
    uint16_t Prefix[kTableSize];
    uint8_t Suffix[kTableSize];
    // Holds one decoded string back to front until flushPixels pops it.
    uint8_t Stack[kTableSize];
    int32_t StackLength;
    // Codes 0 to HighestRoot stand for themselves as single pixels and have no table entry.
    int32_t Clear, End, HighestRoot;
    int32_t CodeSize;
    // Unread bits, the next one lowest; BitCount tells how many are valid.
    uint32_t BitBuffer;
    int32_t BitCount;
    // After a clear code, NextFree is the code the next entry will get and Limit the table size at
    // which codes become one bit longer.
    int32_t NextFree, Limit;
    // Where the next pixel lands in the full image rectangle, clipped part included. Pass is 0 for
    // a plain image and 1 to 4 for an interlaced one.
    int32_t X, Y, Pass;
};

TGif::TGif() = default;
TGif::~TGif() { Clear(); }

// Restores the state of a new object; LoopCount -1 means that no loop extension was seen.
void TGif::Clear() {
    images_.clear();
    tables_.clear();
    pending_.clear();
    signature_ = {};
    screen_ = TGifScreen();
    LoopCount = -1;
    visiblePixels_ = 0;
}

const TGifImage& TGif::Image(int32_t i) const {
    if (i < 0 || i >= ImageCount()) RaiseGifError(gifValueOutOfRange);
    return *images_[i];
}

const TGifColorTable& TGif::ColorTable(int32_t i) const {
    if (i < 0 || i >= ColorTableCount()) RaiseGifError(gifValueOutOfRange);
    return *tables_[i];
}

void TGif::ReadGif(TStream& stream) {
    Clear();
    Reader r;
    stream.SetPosition(0);
    int64_t size = stream.Size();
    if (size > 0) {
        r.Data.resize(static_cast<size_t>(size));
        // Cuts the buffer to what was really read; a negative result counts as nothing. An empty
        // buffer then fails at the signature, since its bytes read as 0.
        r.Data.resize(static_cast<size_t>(std::max<int64_t>(0, stream.Read(r.Data.data(), size))));
    }
    ReadSignature(r);
    ReadScreenDescriptor(r);
    for (;;) {
        uint8_t block = r.Byte();
        // Byte gives 0 past the end, so a file without the ';' trailer stops here and keeps the
        // images read so far.
        if (block == 0 || block == ';') break;
        if (block == ',')
            ReadImage(r);
        else if (block == '!')
            ReadExtension(r);
        else
            RaiseGifError(gifUnknownOpCode);
    }
    if (images_.empty()) RaiseGifError(gifNoImage);
    // Extensions after the last image have no image to belong to.
    pending_.clear();
}

void TGif::ReadSignature(Reader& r) {
    r.Bytes(reinterpret_cast<uint8_t*>(signature_.data()), signature_.size());
    // One char more than the signature, so strcmp finds a terminating zero. The comparison ignores
    // case, while signature_ keeps the bytes as read.
    char upper[7] = {};
    for (int i = 0; i < 6; ++i) {
        char c = signature_[i];
        upper[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
    }
    if (std::strcmp(upper, "GIF87A") != 0 && std::strcmp(upper, "GIF89A") != 0)
        RaiseGifError(gifInvalidSignature);
}

void TGif::ReadScreenDescriptor(Reader& r) {
    screen_.Width = r.Number(2);
    screen_.Height = r.Number(2);
    // Example: 0xF7 means a global table, colour resolution 8, not sorted, and 1 << 8 = 256
    // entries.
    uint8_t packed = r.Byte();
    screen_.BackgroundIndex = r.Byte();
    screen_.AspectRatio = r.Byte();
    screen_.GlobalTable = (packed & 0x80) != 0;
    screen_.ColorResolution = ((packed >> 4) & 7) + 1;
    screen_.Sorted = (packed & 0x08) != 0;
    screen_.GlobalTableSize = 1 << ((packed & 7) + 1);
    // Without a global table the index stays -1, which ReadImage relies on to detect an image that
    // has no colours.
    if (screen_.GlobalTable) screen_.GlobalTableIndex = ReadColorTable(r, screen_.GlobalTableSize);
}

// Appends a table and returns its index in tables_. Both callers derive count from three bits, so
// it is 2 to 256 and fits Colors.
int32_t TGif::ReadColorTable(Reader& r, int32_t count) {
    auto table = std::make_unique<TGifColorTable>();
    table->Count = count;
    for (int32_t i = 0; i < count; ++i) {
        uint32_t red = r.Byte(), green = r.Byte(), blue = r.Byte();
        // Bytes 0x10 0x20 0x30 become 0x00302010.
        table->Colors[i] = red | (green << 8) | (blue << 16);
    }
    tables_.push_back(std::move(table));
    return static_cast<int32_t>(tables_.size()) - 1;
}

void TGif::ReadImage(Reader& r) {
    images_.push_back(std::make_unique<TGifImage>());
    TGifImage& image = *images_.back();
    image.Extensions = std::move(pending_);
    // A moved-from vector is only in some valid state; clearing makes sure that the next image
    // starts with no extensions.
    pending_.clear();

    image.Left = r.Number(2);
    image.Top = r.Number(2);
    image.Width = r.Number(2);
    image.Height = r.Number(2);
    uint8_t packed = r.Byte();
    image.LocalTable = (packed & 0x80) != 0;
    image.Interlaced = (packed & 0x40) != 0;
    image.Sorted = (packed & 0x20) != 0;
    image.LocalTableSize = 1 << ((packed & 7) + 1);
    // A local table wins over the global one. With neither, the index is -1 and the image is
    // refused.
    image.ColorTableIndex =
        image.LocalTable ? ReadColorTable(r, image.LocalTableSize) : screen_.GlobalTableIndex;
    if (image.ColorTableIndex < 0) RaiseGifError(gifNoColorTable);

    image.LzwMinCodeSize = r.Byte();
    // The sub-blocks are joined because a code may begin in one and end in the next.
    std::vector<uint8_t> data;
    for (uint8_t length = r.Byte(); length != 0; length = r.Byte()) r.SubBlock(length, data);

    int64_t pixels = int64_t(image.Width) * image.Height;
    // The product needs 64 bits: 65535 x 65535 does not fit an int32_t. Refusing empty images also
    // matters to DecodeLzw, whose search for the next interlaced row would not end at height 0.
    if (pixels == 0 || pixels > MaxBitmapPixels()) throw EOutOfMemory("Out of memory");
    // Only the part on the logical screen can ever be shown.
    image.VisibleWidth = std::clamp(screen_.Width - image.Left, 0, image.Width);
    // With a screen height of 100, an image of height 20 at Top 90 keeps 10 rows; at Top 120 the
    // difference is negative and it keeps none.
    image.VisibleHeight = std::clamp(screen_.Height - image.Top, 0, image.Height);
    // Summed over all images since Clear, so the limit below holds for the file as a whole.
    visiblePixels_ += int64_t(image.VisibleWidth) * image.VisibleHeight;
    // Every visible pixel takes three bytes of the strip, so a file past this
    // could never be shown; refuse it before its pixels take memory.
    if (visiblePixels_ * 3 > GifMaxStripBytes) RaiseGifError(gifTooLarge);
    // Pixels that the code data never reaches keep index 0.
    image.Pixels.assign(size_t(image.VisibleWidth) * image.VisibleHeight, 0);
    DecodeLzw(image, data);
}

// Reads one extension after its '!' and adds it to pending_. Several may gather there, in file
// order, before an image takes them.
void TGif::ReadExtension(Reader& r) {
    pending_.push_back(std::make_unique<TGifExtension>());
    TGifExtension& ext = *pending_.back();
    ext.Label = r.Byte();
    switch (ext.Label) {
    case 0xF9: {
        ext.BlockSize = r.Byte();
        if (ext.BlockSize != 4) RaiseGifError(gifInvalidBlockSize);
        // Example: 0x09 gives disposal 2, no user input, and a transparent index in use.
        uint8_t packed = r.Byte();
        ext.Disposal = (packed >> 2) & 7;
        ext.UserInput = (packed & 0x02) != 0;
        ext.Transparent = (packed & 0x01) != 0;
        ext.Delay = static_cast<uint16_t>(r.Number(2));
        ext.TransparentIndex = r.Byte();
        if (r.Byte() != 0) RaiseGifError(gifInvalidTerminator);
        break;
    }
    case 0xFE: r.SubBlocks(ext.SubBlocks); break;
    case 0x01:
        ext.BlockSize = r.Byte();
        if (ext.BlockSize != 12) RaiseGifError(gifInvalidBlockSize);
        ext.GridLeft = static_cast<uint16_t>(r.Number(2));
        ext.GridTop = static_cast<uint16_t>(r.Number(2));
        ext.GridWidth = static_cast<uint16_t>(r.Number(2));
        ext.GridHeight = static_cast<uint16_t>(r.Number(2));
        ext.CellWidth = r.Byte();
        ext.CellHeight = r.Byte();
        ext.Foreground = r.Byte();
        ext.Background = r.Byte();
        r.SubBlocks(ext.SubBlocks);
        break;
    case 0xFF:
        ext.BlockSize = r.Byte();
        if (ext.BlockSize != 11) RaiseGifError(gifInvalidBlockSize);
        r.Bytes(reinterpret_cast<uint8_t*>(ext.Identifier.data()), ext.Identifier.size());
        r.Bytes(ext.Authentication.data(), ext.Authentication.size());
        r.SubBlocks(ext.SubBlocks);
        // Only the eight identifier bytes are compared, not the three authentication bytes. The
        // count is in bytes 1 and 2 of the first sub-block, low byte first, so 5 and 0 give 5. A
        // later extension of this kind replaces the value.
        if (std::memcmp(ext.Identifier.data(), "NETSCAPE", 8) == 0 && !ext.SubBlocks.empty() &&
            ext.SubBlocks[0].size() == 3)
            LoopCount = ext.SubBlocks[0][1] + 256 * ext.SubBlocks[0][2];
        break;
    default: {
        // A one-byte label prints as four digits, such as 0021 for 0x21, which fits with its
        // terminating zero.
        char digits[8];
        std::snprintf(digits, sizeof digits, "%04X", ext.Label);
        RaiseGifErrorText(std::string("unknown extension: ") + digits);
    }
    }
}

// Expands the joined code data into image.Pixels. Each code yields a string that is pushed in
// reverse on the stack, then popped onto the image by flushPixels before the next code is read.
// Width and Height must be above 0, and Pixels already sized to the visible part.
void TGif::DecodeLzw(TGifImage& image, const std::vector<uint8_t>& data) {
    const int32_t m = image.LzwMinCodeSize;
    // A code of more than 12 bits can never be read.
    if (m + 1 > 12) RaiseGifError(gifInvalidCodeSize);
    auto state = std::make_unique<Lzw>();
    Lzw& s = *state;
    std::memset(&s, 0, sizeof s);
    // For a minimum size of 8, codes start at 9 bits, Clear is 256, End is 257 and the first table
    // entry becomes 258.
    s.CodeSize = m + 1;
    s.Clear = 1 << m;
    s.End = s.Clear + 1;
    s.HighestRoot = s.Clear - 1;

    size_t pos = 0;
    // Takes codes from the low end of each byte: with 3-bit codes, 0x8C gives 4, then 1. At most
    // 11 + 8 = 19 bits are buffered, so 32 are enough. Past the end of the data it is fed zero
    // bits.
    auto readCode = [&]() -> int32_t {
        while (s.BitCount < s.CodeSize) {
            uint32_t next = pos < data.size() ? data[pos++] : 0;
            s.BitBuffer |= next << s.BitCount;
            s.BitCount += 8;
        }
        int32_t code = static_cast<int32_t>(s.BitBuffer & ((1u << s.CodeSize) - 1));
        s.BitBuffer >>= s.CodeSize;
        s.BitCount -= s.CodeSize;
        return code;
    };
    auto growCodeSize = [&]() {
        // With 9-bit codes Limit is 512: once entry 511 exists, the next code is read with 10
        // bits. At 12 bits the size stays put until a clear code.
        if (s.NextFree >= s.Limit && s.CodeSize < 12) {
            s.Limit *= 2;
            ++s.CodeSize;
        }
    };
    auto push = [&](uint8_t value) {
        // A string longer than the stack is treated as bad data instead of being written past its
        // end.
        if (s.StackLength >= kTableSize) RaiseGifError(gifInvalidLzwData);
        s.Stack[s.StackLength++] = value;
    };
    // Pushes the string of code, last pixel first; answers its first pixel.
    auto pushString = [&](int32_t code) -> int32_t {
        while (code > s.HighestRoot) {
            push(s.Suffix[code]);
            code = s.Prefix[code];
        }
        push(static_cast<uint8_t>(code));
        return code;
    };
    // Finds the first pixel of a string without pushing anything. The guard bounds the walk along
    // the prefixes.
    auto rootOf = [&](int32_t code) -> int32_t {
        for (int guard = 0; code > s.HighestRoot; ++guard) {
            if (guard >= kTableSize) RaiseGifError(gifInvalidLzwData);
            code = s.Prefix[code];
        }
        return code;
    };
    auto addEntry = [&](int32_t prefix, int32_t suffix) {
        // A full table is left as it is; its codes remain usable until a clear code starts it
        // again.
        if (s.NextFree < kTableSize) {
            s.Prefix[s.NextFree] = static_cast<uint16_t>(prefix);
            s.Suffix[s.NextFree] = static_cast<uint8_t>(suffix);
            ++s.NextFree;
        }
    };

    // Entry 0 is for a plain image, 1 to 4 for the interlace passes. At height 10 the rows come as
    // 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9.
    static constexpr int32_t kPassStart[5] = {0, 0, 4, 2, 1};
    static constexpr int32_t kPassStep[5] = {1, 8, 8, 4, 2};
    const int32_t width = image.Width, height = image.Height;
    const int32_t visibleWidth = image.VisibleWidth, visibleHeight = image.VisibleHeight;
    s.Pass = image.Interlaced ? 1 : 0;
    // Once no later pixel can land in the buffer, codes are only checked and
    // counted: the table contents no longer matter.
    auto placementDone = [&]() {
        if (visibleWidth == 0 || visibleHeight == 0) return true;
        // Interlaced rows jump back towards the top, so a row below the visible part does not mean
        // that the later ones are hidden too.
        return !image.Interlaced && s.Y >= visibleHeight;
    };
    // Pixels placed so far, to tell when every position has had one.
    const int64_t total = int64_t(width) * height;
    int64_t placed = 0;
    auto flushPixels = [&]() {
        while (s.StackLength > 0) {
            // Popping undoes the reversed push order, so the first pixel of the string is placed
            // first.
            uint8_t pixel = s.Stack[--s.StackLength];
            ++placed;
            if (s.X < visibleWidth && s.Y < visibleHeight)
                image.Pixels[size_t(s.Y) * visibleWidth + s.X] = pixel;
            // Clipped pixels advance the position as well; otherwise the visible ones after them
            // would shift.
            if (++s.X < width) continue;
            s.X = 0;
            if (!image.Interlaced) {
                ++s.Y;
                continue;
            }
            s.Y += kPassStep[s.Pass];
            // Loops because a low image can lack whole passes: at height 1, passes 2, 3 and 4
            // start at rows 4, 2 and 1, so it runs on to pass 1, row 0.
            while (s.Y >= height) {
                s.Pass = s.Pass == 4 ? 1 : s.Pass + 1;
                s.Y = kPassStart[s.Pass];
            }
        }
    };

    int32_t code = readCode();
    // The previous code, whose string is the prefix of the next table entry.
    int32_t old = code;
    while (code != s.End) {
        // Once true this stays true, because Y only grows in a plain image. Entries left unwritten
        // while skipping are therefore never looked up.
        bool skip = placementDone();
        if (code == s.Clear) {
            s.CodeSize = m + 1;
            s.NextFree = s.End + 1;
            s.Limit = 1 << s.CodeSize;
            // Swallows repeated clear codes. It also ends on exhausted data: zero bits give code
            // 0, and Clear is at least 1.
            do {
                code = readCode();
            } while (code == s.Clear);
            if (code == s.End) RaiseGifError(gifInvalidLzwData);
            // The first code after a clear has no entries to refer to. Anything beyond the roots
            // becomes 0, so a single pixel can be pushed.
            if (code >= s.NextFree) code = 0;
            old = code;
            if (!skip) push(static_cast<uint8_t>(code));
        } else if (code < s.NextFree) {
            if (skip) {
                // Entries are still counted, because the growth of the code size depends on
                // NextFree and later codes would otherwise be read at the wrong width.
                if (s.NextFree < kTableSize) ++s.NextFree;
            } else {
                // The new entry is the previous string plus the first pixel of this one. With
                // roots 0 to 3, codes 1 and 2 after a clear make entry 6 = "1 2"; a following 6
                // outputs 1 2 and makes entry 7 = "2 1".
                int32_t first = pushString(code);
                addEntry(old, first);
            }
            old = code;
            growCodeSize();
        } else if (code == s.NextFree) {
            if (skip) {
                if (s.NextFree < kTableSize) ++s.NextFree;
                growCodeSize();
            } else {
                // The code names the entry that is only now being made: the previous string plus
                // its own first pixel. Code 1 followed by 6 makes entry 6 = "1 1". The entry must
                // be added before pushString reads it.
                int32_t first = rootOf(old);
                addEntry(old, first);
                growCodeSize();
                pushString(code);
            }
            old = code;
        } else {
            RaiseGifError(gifInvalidLzwData);
        }
        flushPixels();
        // Go on while a whole code is left, also when only the bit buffer
        // holds it: the last pixels of small images live there. Once the
        // bytes are gone, what the buffer holds of a complete image is only
        // padding, which must not wrap round onto an interlaced image's
        // first rows.
        if (pos < data.size() || (s.BitCount >= s.CodeSize && placed < total))
            code = readCode();
        else
            break;
    }
}

const TGifExtension* TGif::GraphicControl(int32_t i) const {
    for (const auto& ext : Image(i).Extensions)
        if (ext->Label == 0xF9) return ext.get();
    return nullptr;
}

// In hundredths of a second. A missing or zero delay counts as 1.
int32_t TGif::FrameDelay(int32_t i) const {
    const TGifExtension* gc = GraphicControl(i);
    if (!gc || gc->Delay == 0) return 1;
    return gc->Delay;
}

int32_t TGif::FrameDisposal(int32_t i) const {
    const TGifExtension* gc = GraphicControl(i);
    // Only the low two bits count, so a stored 5 is taken as 1 and 6 as 2.
    return gc ? (gc->Disposal & 3) : 0;
}

int32_t TGif::TransparentIndex(int32_t i) const {
    const TGifExtension* gc = GraphicControl(i);
    // -1 equals no pixel index, so callers can compare without a separate test.
    return gc && gc->Transparent ? gc->TransparentIndex : -1;
}

bool TGif::AnyTransparent() const {
    for (int32_t i = 0; i < ImageCount(); ++i)
        if (TransparentIndex(i) >= 0) return true;
    return false;
}

uint8_t TGif::PixelIndex(int32_t i, int32_t x, int32_t y) const {
    const TGifImage& image = Image(i);
    if (x < 0 || y < 0 || x >= image.VisibleWidth || y >= image.VisibleHeight) return 0;
    return image.Pixels[size_t(y) * image.VisibleWidth + x];
}

// Draws frame i into its block, copies the block to the right as the ground for frame i + 1, then
// applies the disposal to that copy. The frames must therefore be handled in order.
std::unique_ptr<TBitmap> TGif::BuildStrip(std::unique_ptr<TBitmap>& mask) const {
    mask.reset();
    const int64_t w = screen_.Width, h = screen_.Height, n = ImageCount();
    const bool masked = AnyTransparent();
    // Rows are padded to a multiple of four bytes: 5 pixels take 15 bytes and occupy 16. The 54
    // added below are the headers of a BMP file.
    const int64_t rowBytes = (3 * w * n + 3) / 4 * 4;
    const int64_t stripBytes = rowBytes * h + 54;
    if (stripBytes > GifMaxStripBytes) RaiseGifError(gifTooLarge);
    if (masked && stripBytes > GifMaxMaskedStripBytes) RaiseGifError(gifTooLarge);
    // A screen without height makes the size small whatever the width; the
    // width must still be one a bitmap can have.
    if (w * n > INT32_MAX) RaiseGifError(gifTooLarge);

    const int32_t stripWidth = static_cast<int32_t>(w * n);
    auto strip = std::make_unique<TBitmap>(stripWidth, static_cast<int32_t>(h), pf24bit);
    // 1 = white (transparent), one byte per pixel until it is packed.
    std::vector<uint8_t> bits;
    // Everything starts transparent; each pixel drawn clears its byte.
    if (masked) bits.assign(size_t(stripWidth) * h, 1);

    for (int32_t i = 0; i < n; ++i) {
        const TGifImage& image = *images_[i];
        const TGifColorTable& table = *tables_[image.ColorTableIndex];
        const int32_t t = TransparentIndex(i);
        const int64_t block = i * w;
        // An image hidden sideways may still have visible rows; counting none keeps the loops
        // below off the strip.
        const int32_t visibleRows = image.VisibleWidth > 0 ? image.VisibleHeight : 0;
        for (int32_t y = 0; y < visibleRows; ++y) {
            // The clipping in ReadImage keeps row below h and image.Left + x below w, so no pixel
            // leaves its frame's block.
            const int32_t row = image.Top + y;
            uint8_t* line = strip->ScanLine(row);
            const uint8_t* src = image.Pixels.data() + size_t(y) * image.VisibleWidth;
            for (int32_t x = 0; x < image.VisibleWidth; ++x) {
                if (src[x] == t) continue; // frame 0: already black and clear
                const int64_t column = block + image.Left + x;
                uint32_t color = table.Colors[src[x]];
                uint8_t* p = line + 3 * column;
                // The bitmap stores blue, green, red, while the table has red in its low byte,
                // hence the reversed order.
                p[0] = static_cast<uint8_t>(color >> 16);
                p[1] = static_cast<uint8_t>(color >> 8);
                p[2] = static_cast<uint8_t>(color);
                if (masked) bits[size_t(row) * stripWidth + column] = 0;
            }
        }
        if (i + 1 == n || w == 0) break;
        for (int32_t y = 0; y < h; ++y) {
            uint8_t* line = strip->ScanLine(y);
            std::memcpy(line + 3 * (block + w), line + 3 * block, size_t(3 * w));
            if (masked) {
                uint8_t* mrow = bits.data() + size_t(y) * stripWidth;
                std::memcpy(mrow + block + w, mrow + block, size_t(w));
            }
        }
        // Disposals 2 and 3 are handled alike: the frame's rectangle in the next block becomes
        // transparent again, while its colours stay as copied. Without a mask, disposal has no
        // effect on the strip.
        int32_t disposal = FrameDisposal(i);
        if (masked && (disposal == 2 || disposal == 3)) {
            for (int32_t y = 0; y < visibleRows; ++y) {
                uint8_t* mrow = bits.data() + size_t(image.Top + y) * stripWidth + block + w + image.Left;
                std::memset(mrow, 1, size_t(image.VisibleWidth));
            }
        }
    }

    if (masked && stripWidth > 0) {
        auto maskBitmap = std::make_unique<TBitmap>(stripWidth, static_cast<int32_t>(h), pf1bit);
        maskBitmap->SetMonochrome(true);
        for (int32_t y = 0; y < h; ++y) {
            uint8_t* line = maskBitmap->ScanLine(y);
            const uint8_t* mrow = bits.data() + size_t(y) * stripWidth;
            // The bits are only ORed in below, so the row has to start at zero.
            std::memset(line, 0, size_t((stripWidth + 7) / 8));
            // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1.
            for (int32_t x = 0; x < stripWidth; ++x)
                if (mrow[x]) line[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
        }
        maskBitmap->PixelsChanged();
        mask = std::move(maskBitmap);
    }
    strip->PixelsChanged();
    return strip;
}

} // namespace orvane
