// The PNG image data: inflating, reversing the filters, Adam7 passes, and the
// conversion of every colour type and bit depth to 1, 4, 8 or 24-bit pixels;
// and the encoder of the writer.
//
// The inflated data is read row by row into two alternating row buffers, so
// memory stays at two rows whatever the compressed data claims; the header's
// size has been checked against the bitmap pixel cap before anything is
// allocated.
#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "images/png_image.h"
#include "platform/base/streams.h"
#include "platform/graphics/palette.h"

namespace orvane {

namespace {

// One interlace pass. ColumnMask repeats ColumnStart and ColumnStep as bits over a group of eight
// columns, so the two must agree: start 2 and step 4 give columns 2 and 6, which is 0x20 | 0x02 =
// 0x22. Whole-byte samples use start and step, packed samples use the mask.
struct Adam7Pass {
    int32_t ColumnStart, ColumnStep, RowStart, RowStep;
    uint8_t ColumnMask;
};

// The passes follow each other in the compressed stream in this order, so the entries cannot be
// rearranged.
constexpr Adam7Pass kPasses[7] = {
    {0, 8, 0, 8, 0x80}, {4, 8, 0, 8, 0x08}, {0, 4, 4, 8, 0x88}, {2, 4, 0, 4, 0x22},
    {0, 2, 2, 4, 0xAA}, {1, 2, 0, 2, 0x55}, {0, 1, 1, 2, 0xFF},
};

// Colour type and bit depth pairs that PNG allows.
bool ValidFormat(int colorType, int depth) {
    // Header bytes arrive unchecked. Passing this test guarantees a depth of 1, 2, 4, 8 or 16, and
    // that depths below 8 occur only with one sample per pixel, which the packed-pixel code relies
    // on.
    switch (colorType) {
    case 0: return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case 3: return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case 2:
    case 4:
    case 6: return depth == 8 || depth == 16;
    default: return false;
    }
}

int SamplesPerPixel(int colorType) {
    switch (colorType) {
    case 2: return 3;
    case 4: return 2;
    case 6: return 4;
    default: return 1;
    }
}

// Bytes of a row of width pixels (width < 2^31, so no overflow in 64 bits).
size_t RowBytesFor(int colorType, int depth, int64_t width) {
    // Rounds up to whole bytes: 10 pixels of 1 bit are 10 bits, (10 + 7) / 8 = 2 bytes. The filter
    // byte in front of each row is not counted.
    const uint64_t bits = static_cast<uint64_t>(width) * static_cast<uint64_t>(depth) *
                          static_cast<uint64_t>(SamplesPerPixel(colorType));
    return static_cast<size_t>((bits + 7) / 8);
}

// Alpha samples get no place in the bitmap, and 2-bit images are stored as 4-bit. RowStorer and
// AfterLoad assume exactly this mapping, so a change here has to be made there too.
TPixelFormat BitmapFormatFor(int colorType, int depth) {
    if (colorType == 2 || colorType == 6) return pf24bit;
    if (colorType == 4) return pf8bit;
    switch (depth) {
    case 1: return pf1bit;
    case 2:
    case 4: return pf4bit;
    default: return pf8bit;
    }
}

// One zlib stream over the whole image data, read in pieces of a row.
class Inflater {
public:
    // Only borrows the data, which must outlive this object. Zeroing z_ selects zlib's default
    // allocators and leaves avail_in at 0, which makes the first Read fetch input.
    Inflater(const uint8_t* data, size_t size) : data_(data), left_(size) {
        std::memset(&z_, 0, sizeof z_);
        if (inflateInit(&z_) != Z_OK) throw EOutOfMemory("Out of memory");
    }
    // zlib's internal state hangs off z_ by pointer and is freed here; a copied Inflater would
    // free it twice, hence the deleted copies.
    ~Inflater() { inflateEnd(&z_); }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    // Fills out with up to count bytes; fewer only when the data ends.
    // Damaged data raises.
    size_t Read(uint8_t* out, size_t count) {
        size_t done = 0;
        while (done < count && !ended_) {
            // New input is handed over only when the last slice is used up, because replacing
            // next_in earlier would drop unread bytes. Leftover input stays in z_ between calls.
            if (z_.avail_in == 0 && left_ > 0) {
                // zlib counts in 32 bits: feed large data in slices.
                const size_t slice = std::min<size_t>(left_, 1u << 30);
                // The cast only satisfies zlib's non-const field type; inflate does not write to
                // its input.
                z_.next_in = const_cast<Bytef*>(data_);
                z_.avail_in = static_cast<uInt>(slice);
                data_ += slice;
                left_ -= slice;
            }
            const size_t want = std::min<size_t>(count - done, 1u << 30);
            z_.next_out = out + done;
            z_.avail_out = static_cast<uInt>(want);
            const int rc = inflate(&z_, Z_NO_FLUSH);
            // Counted before the return code is looked at, since inflate can deliver bytes in the
            // same call that reports the end of the stream.
            done += want - z_.avail_out;
            if (rc == Z_STREAM_END) {
                // The flag stays set, so later reads answer 0 and any bytes after the end of the
                // zlib stream are ignored.
                ended_ = true;
            } else if (rc == Z_BUF_ERROR) {
                // No progress possible: the data is used up.
                if (z_.avail_in == 0 && left_ == 0) ended_ = true;
            } else if (rc != Z_OK) {
                throw EPNGImageException(
                    0, std::string("Portable Network Graphics format handler error\r\n\r\n") +
                           "Invalid compressed image data: " +
                           (z_.msg ? z_.msg : "zlib error " + std::to_string(rc)));
            }
        }
        return done;
    }

private:
    z_stream z_;
    const uint8_t* data_;
    size_t left_;
    bool ended_ = false;
};

// Converts pixel k of a PNG row (8 or 16-bit samples) into column x of the
// scan line.
class RowStorer {
public:
    // gamma is borrowed and may be null. It is used for RGB pixels only; grey and palette images
    // have it applied in their colour table, so their stored values stay raw.
    RowStorer(int colorType, int depth, const TChunkGAMA* gamma)
        : colorType_(colorType), depth_(depth), gamma_(gamma) {}

    // Pixels of the row go to columns start, start + step, ...; samples
    // narrower than a byte go to the columns columnMask selects.
    void Store(const uint8_t* row, uint8_t* scan, int32_t width, int32_t count, int32_t start, int32_t step,
               uint8_t columnMask) const {
        if (colorType_ == 0 || colorType_ == 3) {
            if (depth_ < 8) {
                // Must match the bitmap format: 1-bit samples stay 1-bit, while 2 and 4-bit
                // samples both land in 4-bit pixels.
                const int target = depth_ == 1 ? 1 : 4;
                // Receives the full width rather than count, because the mask picks the columns of
                // the pass out of the whole scan line.
                ExpandPackedPixels(row, scan, target, depth_, columnMask, width);
                return;
            }
            // 16-bit samples are big-endian, so stepping by 2 from the first byte keeps the high
            // byte and drops the low one.
            const size_t stride = depth_ == 16 ? 2 : 1;
            for (int32_t k = 0; k < count; ++k)
                scan[static_cast<size_t>(start) + static_cast<size_t>(k) * static_cast<size_t>(step)] =
                    row[static_cast<size_t>(k) * stride];
            return;
        }
        if (colorType_ == 4) {
            // Steps over the alpha sample as well: at 16 bits a pixel is grey high, grey low,
            // alpha high, alpha low, and only the first byte is kept.
            const size_t stride = depth_ == 16 ? 4 : 2;
            for (int32_t k = 0; k < count; ++k)
                scan[static_cast<size_t>(start) + static_cast<size_t>(k) * static_cast<size_t>(step)] =
                    row[static_cast<size_t>(k) * stride];
            return;
        }
        // RGB and RGB with alpha: blue, green, red, each through gamma.
        const size_t sample = depth_ == 16 ? 2 : 1;
        // For 16-bit RGB with alpha the stride is 2 * 4 = 8, with the high bytes of red, green and
        // blue at 0, 2 and 4. Alpha is skipped.
        const size_t stride = sample * (colorType_ == 6 ? 4 : 3);
        const uint8_t* table = gamma_ ? gamma_->Forward().data() : nullptr;
        for (int32_t k = 0; k < count; ++k) {
            const uint8_t* p = row + static_cast<size_t>(k) * stride;
            uint8_t* d =
                scan + 3 * (static_cast<size_t>(start) + static_cast<size_t>(k) * static_cast<size_t>(step));
            uint8_t r = p[0], g = p[sample], b = p[2 * sample];
            if (table) {
                r = table[r];
                g = table[g];
                b = table[b];
            }
            d[0] = b;
            d[1] = g;
            d[2] = r;
        }
    }

private:
    int colorType_;
    int depth_;
    const TChunkGAMA* gamma_;
};

// Clears the bits of the last byte of a packed row past width pixels, so
// that rows copied whole leave no stray bits in the padding.
void ClearTailBits(uint8_t* scan, int32_t width, int bits) {
    const uint64_t used = static_cast<uint64_t>(width) * static_cast<uint64_t>(bits);
    // With a full last byte there is nothing to clear, and used / 8 would index the byte after the
    // pixels.
    if (used % 8 == 0) return;
    // For 10 one-bit pixels, used % 8 is 2 and 0xFF00 >> 2 is 0x3FC0; its low byte 0xC0 keeps the
    // two leftmost bits of byte 1.
    scan[used / 8] &= static_cast<uint8_t>(0xFF00u >> (used % 8));
}

} // namespace

uint8_t PredictPaeth(uint8_t left, uint8_t above, uint8_t upperLeft) {
    // Worked in int because the estimate can run from -255 to 510. With left 100, above 50 and
    // upper left 60 it is 90; the distances are 10, 40 and 30, so left is chosen.
    const int p = int{left} + int{above} - int{upperLeft};
    const int pa = std::abs(p - left), pb = std::abs(p - above), pc = std::abs(p - upperLeft);
    // Ties go to left, then above, then upper left. Reader and writer both depend on this order,
    // and changing it would garble rows filtered by any other PNG program.
    if (pa <= pb && pa <= pc) return left;
    if (pb <= pc) return above;
    return upperLeft;
}

void TChunkIDAT::UnfilterRow(uint8_t filterType, uint8_t* row, size_t count, size_t offset,
                             const uint8_t* prior) {
    switch (filterType) {
    case 0: break;
    case 1:
        // The first pixel has no left neighbour and stays as it is. Going upwards matters: row[i -
        // offset] must already be reversed when it is added. Sums wrap modulo 256.
        for (size_t i = offset; i < count; ++i) row[i] = static_cast<uint8_t>(row[i] + row[i - offset]);
        break;
    case 2:
        for (size_t i = 0; i < count; ++i) row[i] = static_cast<uint8_t>(row[i] + prior[i]);
        break;
    case 3:
        for (size_t i = 0; i < count; ++i) {
            const unsigned a = i >= offset ? row[i - offset] : 0;
            // The sum is formed in unsigned arithmetic, so it can reach 510 before halving;
            // wrapping it to a byte first would give a wrong average.
            row[i] = static_cast<uint8_t>(row[i] + ((a + prior[i]) >> 1));
        }
        break;
    case 4:
        for (size_t i = 0; i < count; ++i) {
            const uint8_t a = i >= offset ? row[i - offset] : 0;
            // Left of the first pixel both neighbours count as 0, which also keeps the index from
            // going below the row.
            const uint8_t c = i >= offset ? prior[i - offset] : 0;
            row[i] = static_cast<uint8_t>(row[i] + PredictPaeth(a, prior[i], c));
        }
        break;
    default: RaisePNGError(PNGUnknownFilterType);
    }
}

void ExpandPackedPixels(const uint8_t* source, uint8_t* scanLine, int targetBits, int sourceBits,
                        uint8_t columnMask, int32_t pixelCount) {
    const unsigned sourceMax = (1u << sourceBits) - 1;
    const unsigned targetMax = (1u << targetBits) - 1;
    // Counts only the samples used, not the columns passed over, since a pass stores its samples
    // back to back.
    size_t sampleIndex = 0;
    for (int32_t x = 0; x < pixelCount; ++x) {
        if (!(columnMask & (0x80u >> (x & 7)))) continue;
        const size_t bit = sampleIndex * static_cast<size_t>(sourceBits);
        // Samples fill a byte from the top: for 2-bit sample 5, bit is 10, so it lies in byte 1
        // with a shift of 8 - 2 - 2 = 4.
        const unsigned shift = 8u - static_cast<unsigned>(sourceBits) - static_cast<unsigned>(bit % 8);
        const unsigned sample = (source[bit / 8] >> shift) & sourceMax;
        ++sampleIndex;
        // Scales with rounding. Going from 2 to 4 bits, sample 2 gives (2 * 15 * 2 + 3) / 6 = 10,
        // that is, sample x 5; with equal widths the value is unchanged.
        const unsigned value = (sample * targetMax * 2 + sourceMax) / (2 * sourceMax);
        const size_t targetBit = static_cast<size_t>(x) * static_cast<size_t>(targetBits);
        const unsigned targetShift =
            8u - static_cast<unsigned>(targetBits) - static_cast<unsigned>(targetBit % 8);
        uint8_t& byte = scanLine[targetBit / 8];
        // Only this pixel's bits are replaced, because its neighbours in the byte may have been
        // written by an earlier pass.
        byte = static_cast<uint8_t>((byte & ~(targetMax << targetShift)) | (value << targetShift));
    }
}

size_t TChunkIDAT::RowByteCount() const {
    const TChunkIHDR& header = Header();
    // Also the format check for AfterLoad, which calls this before anything else that depends on
    // colour type and depth.
    if (!ValidFormat(header.ColorType(), header.BitDepth())) RaisePNGError(PNGUnknownColorType);
    return RowBytesFor(header.ColorType(), header.BitDepth(), header.HeaderWidth());
}

size_t TChunkIDAT::FilterOffset() const {
    const TChunkIHDR& header = Header();
    const size_t bits =
        static_cast<size_t>(header.BitDepth()) * static_cast<size_t>(SamplesPerPixel(header.ColorType()));
    // 16-bit RGB gives 48 / 8 = 6. Packed pixels give 0, raised to 1, so their filters work on the
    // neighbouring byte rather than the neighbouring pixel.
    return std::max<size_t>(bits / 8, 1);
}

void TChunkIDAT::PrepareBitmapFormat() {
    const TChunkIHDR& header = Header();
    const int colorType = header.ColorType();
    const int depth = header.BitDepth();
    if (!ValidFormat(colorType, depth)) RaisePNGError(PNGUnknownColorType);
    TPNGImage& image = Image();
    const TPixelFormat format = BitmapFormatFor(colorType, depth);
    // Emptied before the format changes, so no old pixels have to be carried over. The real size
    // comes with the bitmap object that AfterLoad sets at its end.
    image.SetSize(0, 0);
    image.SetPixelFormat(format);
    // A table size of 0 stands for 24-bit images, which need no colours.
    const int tableSize = format == pf1bit ? 2 : format == pf4bit ? 16 : format == pf8bit ? 256 : 0;
    if (tableSize == 0) {
        image.SetColors({});
        return;
    }
    if (colorType == 3) {
        const int plte = Owner().IndexOfClass(&TChunkPLTE::Class);
        if (plte < 0) RaisePNGError(PNGMissingPalette);
        image.SetColors(static_cast<const TChunkPLTE&>(Owner().Item(plte)).BuildPalette(tableSize));
        return;
    }
    // Grey ramps: 2^depth levels (256 for 16 bits and for grey with alpha),
    // gamma applied through the table.
    const int levels = (colorType == 0 && depth < 8) ? (1 << depth) : 256;
    const TChunkGAMA* gamma = GammaChunk();
    std::vector<TPaletteEntry> table(static_cast<size_t>(tableSize));
    for (int k = 0; k < tableSize; ++k) {
        // The ramp repeats to fill the table. For 2-bit grey, the stored values 0, 5, 10 and 15
        // modulo 4 give levels 0, 1, 2 and 3, so the widened pixels find their proper grey.
        const int level = k % levels;
        // Rounded scaling to 0..255: level 1 of 4 gives (510 + 3) / 6 = 85. There are at least 2
        // levels, so the divisor is never 0.
        uint8_t v = static_cast<uint8_t>((level * 255 * 2 + (levels - 1)) / (2 * (levels - 1)));
        if (gamma) v = gamma->Forward()[v];
        table[static_cast<size_t>(k)] = TPaletteEntry{v, v, v, PC_NOCOLLAPSE};
    }
    image.SetColors(std::move(table));
}

// Decodes into a separate bitmap object and gives it to the image only at the end, so an error
// raised midway leaves the image empty instead of partly drawn.
void TChunkIDAT::AfterLoad() {
    const TChunkIHDR& header = Header();
    const int colorType = header.ColorType();
    const int depth = header.BitDepth();
    const uint32_t width = header.HeaderWidth();
    const uint32_t height = header.HeaderHeight();
    // PNG sizes are 1 to 2^31 - 1.
    if (width == 0 || height == 0 || width > 0x7FFFFFFFu || height > 0x7FFFFFFFu)
        RaisePNGError(PNGIHDRNotFirst);
    const size_t rowBytes = RowByteCount();
    const size_t offset = FilterOffset();
    const int interlace = header.InterlaceMethod();
    if (interlace > 1) RaisePNGError(PNGUnknownInterlace);
    const TChunkGAMA* gamma = GammaChunk();

    // Has to run before the object is created, since the pixel format and colours are taken from
    // the image.
    PrepareBitmapFormat();
    TPNGImage& image = Image();
    const auto W = static_cast<int32_t>(width);
    const auto H = static_cast<int32_t>(height);
    // Raises for a size over the pixel cap before any row is allocated.
    auto store = std::make_unique<BitmapObject>(W, H, image.PixelFormat());
    store->SetColors(image.Colors());

    // One extra byte holds the filter type. Both buffers start at zero because the first row is
    // filtered against an all-zero row above it.
    std::vector<uint8_t> bufferA(rowBytes + 1, 0), bufferB(rowBytes + 1, 0);
    uint8_t* current = bufferA.data();
    uint8_t* prior = bufferB.data();
    Inflater inflater(Data().data(), Data().size());
    const RowStorer storer(colorType, depth, gamma);
    const int storageBits = store->BitCount();

    // Reads one filtered row of count bytes into current and reverses it;
    // answers false when the data ran out (what arrived is kept, the rest of
    // the row is zero).
    auto readRow = [&](size_t count) {
        const size_t got = inflater.Read(current, count + 1);
        if (got == 0) {
            // The buffer still holds a row from before the prior one.
            std::memset(current, 0, count + 1);
            return false;
        }
        const size_t have = got - 1;
        // Only the bytes that arrived are reversed. If 12 of 31 bytes come, one is the filter
        // type, 11 are reversed and the remaining 19 are zeroed below.
        UnfilterRow(current[0], current + 1, have, offset, prior + 1);
        if (got < count + 1) {
            std::memset(current + 1 + have, 0, count - have);
            return false;
        }
        return true;
    };

    if (interlace == 0) {
        for (int32_t y = 0; y < H; ++y) {
            const bool whole = readRow(rowBytes);
            uint8_t* scan = store->ScanLine(y);
            // After the format check these depths occur only for grey and palette images, whose
            // packed layout equals the bitmap's, so the row is copied as it is. Depth 2 needs
            // widening and takes the last branch.
            if (depth == 1 || depth == 4) {
                std::memcpy(scan, current + 1, rowBytes);
                ClearTailBits(scan, W, storageBits);
            } else if (depth == 8 && (colorType == 0 || colorType == 3)) {
                std::memcpy(scan, current + 1, rowBytes);
            } else {
                storer.Store(current + 1, scan, W, W, 0, 1, 0xFF);
            }
            // Tested after storing, so the part of a cut-off row that did arrive is still shown.
            if (!whole) break;
            // The reversed row becomes the row above for the next one; the old prior buffer is
            // overwritten.
            std::swap(current, prior);
        }
    } else {
        bool ended = false;
        for (const Adam7Pass& pass : kPasses) {
            if (ended) break;
            // Columns of this pass, rounded up: for start 4 and step 8, a width of 5 gives 8 / 8 =
            // 1 and a width of 4 gives 7 / 8 = 0.
            const int64_t passWidth = (int64_t{W} + pass.ColumnStep - pass.ColumnStart - 1) / pass.ColumnStep;
            // A pass without pixels has no bytes in the stream, not even filter bytes, so reading
            // for it would shift every later pass.
            if (passWidth <= 0 || pass.RowStart >= H) continue;
            const size_t passBytes = RowBytesFor(colorType, depth, passWidth);
            // Each pass is filtered like an image of its own, so its first row must not see the
            // last row of the pass before.
            std::memset(prior, 0, rowBytes + 1);
            // The 64-bit counter cannot overflow when the step goes past a height close to 2^31.
            for (int64_t y = pass.RowStart; y < H; y += pass.RowStep) {
                const bool whole = readRow(passBytes);
                storer.Store(current + 1, store->ScanLine(static_cast<int32_t>(y)), W,
                             static_cast<int32_t>(passWidth), pass.ColumnStart, pass.ColumnStep,
                             pass.ColumnMask);
                if (!whole) {
                    ended = true;
                    break;
                }
                std::swap(current, prior);
            }
        }
    }
    // Ownership passes to the image here.
    image.SetHandle(store.release());
}

// --- writer -----------------------------------------------------------------

namespace {

// How many bytes equal the four bytes before them: rows that repeat compress
// better.
int64_t RepeatScore(const std::vector<uint8_t>& row) {
    int64_t score = 0;
    // Each byte from the fifth on scores up to 4: a row of five equal bytes scores 4, while a row
    // of four bytes or fewer always scores 0.
    for (size_t i = 4; i < row.size(); ++i)
        for (size_t j = 1; j <= 4; ++j)
            if (row[i] == row[i - j]) ++score;
    return score;
}

std::vector<uint8_t> FilterRow(int type, const std::vector<uint8_t>& row, const std::vector<uint8_t>& prior,
                               size_t offset) {
    std::vector<uint8_t> out(row.size());
    for (size_t i = 0; i < row.size(); ++i) {
        // Predicts from the unfiltered bytes, which are what UnfilterRow has at the same point.
        // Filtering in place would break that, so the result goes to a separate row.
        const uint8_t a = i >= offset ? row[i - offset] : 0;
        const uint8_t b = prior[i];
        const uint8_t c = i >= offset ? prior[i - offset] : 0;
        uint8_t predictor = 0;
        switch (type) {
        case 1: predictor = a; break;
        case 2: predictor = b; break;
        case 3: predictor = static_cast<uint8_t>((unsigned{a} + b) >> 1); break;
        case 4: predictor = PredictPaeth(a, b, c); break;
        default: break;
        }
        // Wraps modulo 256, the inverse of the reader's addition: 4 - 250 is stored as 10, and 250
        // + 10 wraps back to 4.
        out[i] = static_cast<uint8_t>(row[i] - predictor);
    }
    return out;
}

// The filter of the set whose row scores highest (None on ties and for
// rows of 4 bytes or fewer).
int ChooseFilter(uint8_t filterSet, const std::vector<uint8_t>& row, const std::vector<uint8_t>& prior,
                 size_t offset, std::vector<uint8_t>& chosen) {
    // Starts as the plain row, so that the bytes in chosen match the returned type 0 when no
    // filter wins.
    chosen = row;
    if (row.size() <= 4 || filterSet == pfsNone) return 0;
    int best = 0;
    int64_t bestScore = RepeatScore(row);
    for (int type = 1; type <= 4; ++type) {
        // The set's bits are 1 shifted by the filter type, so type 4 is tested with 16, which is
        // pfsPaeth.
        if (!(filterSet & (1u << type))) continue;
        std::vector<uint8_t> candidate = FilterRow(type, row, prior, offset);
        const int64_t score = RepeatScore(candidate);
        // Strictly greater, so among equal scores the lowest filter type is kept.
        if (score > bestScore) {
            bestScore = score;
            best = type;
            chosen = std::move(candidate);
        }
    }
    return best;
}

class Deflater {
public:
    Deflater() {
        std::memset(&z_, 0, sizeof z_);
        if (deflateInit(&z_, Z_DEFAULT_COMPRESSION) != Z_OK) throw EOutOfMemory("Out of memory");
    }
    ~Deflater() { deflateEnd(&z_); }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    void Write(const uint8_t* data, size_t size, bool finish) {
        z_.next_in = const_cast<Bytef*>(data);
        z_.avail_in = static_cast<uInt>(size);
        uint8_t chunk[16384];
        for (;;) {
            z_.next_out = chunk;
            z_.avail_out = sizeof chunk;
            const int rc = deflate(&z_, finish ? Z_FINISH : Z_NO_FLUSH);
            // Appended before the return code is tested, as the call that ends the stream usually
            // also delivers its last bytes.
            out_.insert(out_.end(), chunk, chunk + (sizeof chunk - z_.avail_out));
            if (rc == Z_STREAM_END) return;
            // Z_BUF_ERROR only means that this call could make no progress, for example when the
            // previous one had used all input while exactly filling the chunk.
            if (rc != Z_OK && rc != Z_BUF_ERROR) throw EOutOfMemory("Out of memory");
            // A full chunk may mean that more output is waiting, so the loop goes on until a call
            // leaves room. When finishing, only Z_STREAM_END ends it.
            if (!finish && z_.avail_in == 0 && z_.avail_out != 0) return;
        }
    }
    std::vector<uint8_t>& Output() { return out_; }

private:
    z_stream z_;
    std::vector<uint8_t> out_;
};

} // namespace

std::vector<uint8_t> TChunkIDAT::EncodeImage() const {
    const TPNGImage& image = Image();
    Deflater deflater;
    const int32_t width = std::max(image.Width(), 0);
    const int32_t height = std::max(image.Height(), 0);
    if (width == 0 || height == 0) {
        // Finishing without input still yields a complete zlib stream, one that inflates to
        // nothing.
        deflater.Write(nullptr, 0, true);
        return std::move(deflater.Output());
    }
    const TPixelFormat format = image.PixelFormat();
    const bool indexed = format == pf1bit || format == pf4bit || format == pf8bit;
    // Every other format is written as 8-bit RGB.
    std::unique_ptr<BitmapObject> converted;
    // Points either at the image's own bitmap or at the converted copy; converted is declared
    // outside the branch so that the copy lives through the row loop.
    const BitmapObject* source = &image.Image();
    if (!indexed && format != pf24bit) {
        converted = source->Converted(pf24bit);
        source = converted.get();
    }
    const int bits = indexed ? StorageBits(format) : 24;
    const size_t rowBytes =
        static_cast<size_t>((static_cast<uint64_t>(width) * static_cast<uint64_t>(bits) + 7) / 8);
    // Agrees with what FilterOffset gives when the file is read back: 1 for indexed rows, 3 for
    // 8-bit RGB.
    const size_t offset = indexed ? 1 : 3;
    const TChunkGAMA* gamma = GammaChunk();
    std::vector<uint8_t> row(rowBytes), prior(rowBytes, 0), chosen;
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* scan = source->ScanLine(y);
        if (indexed) {
            std::memcpy(row.data(), scan, rowBytes);
        } else {
            for (size_t x = 0; x < static_cast<size_t>(width); ++x) {
                // Bitmap rows hold blue first and PNG wants red first. The inverse gamma table
                // counters the forward table that RowStorer applies on loading.
                uint8_t rgb[3] = {scan[3 * x + 2], scan[3 * x + 1], scan[3 * x]};
                for (int i = 0; i < 3; ++i)
                    row[3 * x + static_cast<size_t>(i)] = gamma ? gamma->Inverse()[rgb[i]] : rgb[i];
            }
        }
        // The filter type goes out as one byte ahead of its row, the layout that readRow expects.
        const auto filter = static_cast<uint8_t>(ChooseFilter(image.FilterSet(), row, prior, offset, chosen));
        deflater.Write(&filter, 1, false);
        deflater.Write(chosen.data(), chosen.size(), false);
        // Keeps the unfiltered row as the next row's prior. Using chosen here would predict from
        // filtered bytes that the reader never has.
        std::swap(row, prior);
    }
    deflater.Write(nullptr, 0, true);
    return std::move(deflater.Output());
}

void TChunkIDAT::WriteChunk(TStream& stream) const {
    // Encoded completely before writing, because a chunk's length precedes its data. The bytes
    // come from the current bitmap, not from the data kept from loading.
    const std::vector<uint8_t> data = EncodeImage();
    WriteRawChunk(stream, TypeCode(), data.data(), data.size());
}

} // namespace orvane
