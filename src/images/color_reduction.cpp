/*
 * Reduces bitmaps to 8-bit palette images by choosing or building a palette and then mapping every
 * pixel to one of its entries. In ReduceBitmapColors a reader hands out 24-bit source rows, a
 * dither engine asks a colour lookup for each index, and a writer gathers the indices in its own
 * buffer until Close loads them into the result. An optimised palette needs an earlier pass over
 * the source, in which an octree merges similar colours until few enough remain. The result's
 * colours must be set before the writer's first row is requested, because the writer copies them
 * when it builds its buffer.
 */
#include "images/color_reduction.h"

#include <algorithm>
#include <cstring>

#include "core/display_palette.h"
#include "core/engine_basics.h"
#include "images/dib.h"
#include "platform/base/streams.h"
#include "platform/graphics/graphic.h"
#include "platform/graphics/palette.h"

namespace orvane {

namespace {

constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kFileHeaderSize = 14;

// Writes the lowest byte first: 0x4D42 in 2 bytes becomes 0x42, 0x4D. There is no bounds check, so
// b must already reach at + bytes.
void PutLE(std::vector<uint8_t>& b, size_t at, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) b[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

int BitCountOf(TPixelFormat format) {
    switch (format) {
    case pf1bit: return 1;
    case pf4bit: return 4;
    case pf8bit: return 8;
    case pf24bit: return 24;
    default: RaiseDitherError("Invalid pixel format");
    }
}

// Frees a palette handle on every path unless ownership moved on.
struct PaletteGuard {
    HPALETTE Palette = nullptr;
    ~PaletteGuard() {
        if (Palette) DeleteObject(Palette);
    }
};

// A null handle gives an empty list; otherwise the list shrinks to the number of entries actually
// read, 256 at most.
std::vector<TPaletteEntry> EntriesOf(HPALETTE palette) {
    std::vector<TPaletteEntry> entries(256);
    unsigned n = palette ? GetPaletteEntries(palette, 0, 256, entries.data()) : 0;
    entries.resize(n);
    return entries;
}

} // namespace

// Always throws, which is why BitCountOf can end its default case without a return value.
void RaiseDitherError(const std::string& message) { throw GIFException(message); }

// The alignment is in bits and must be a power of two for the mask to work. A row of 5 pixels at
// 24 bits has 120 bits, which rounds up to 128 for an alignment of 32 and gives 16 bytes. The
// product is formed in 32 bits and must fit there.
uint32_t AlignedRowBytes(uint32_t width, uint32_t bitsPerPixel, uint32_t alignment) {
    return ((width * bitsPerPixel + alignment - 1) & ~(alignment - 1)) / 8;
}

void ForceBitmapPixelFormat(TBitmap& bitmap, TPixelFormat format) {
    if (format != pf8bit) {
        bitmap.SetPixelFormat(format);
        return;
    }
    // For pf8bit the pixels are thrown away instead of converted: assigning an empty 8-bit bitmap
    // sets the format, and the size is put back afterwards. It has to be saved first because
    // Assign replaces it.
    int32_t width = bitmap.Width(), height = bitmap.Height();
    TBitmap empty(0, 0, pf8bit);
    bitmap.Assign(empty);
    bitmap.SetSize(width, height);
}

// ---- row access ----

TDIBReader::TDIBReader(TBitmap& bitmap, TPixelFormat format) : TDIB(bitmap, format) {
    // The caller's own bitmap is converted, not a copy, so creating a reader can change its pixel
    // format.
    bitmap.SetPixelFormat(format);
}

uint8_t* TDIBReader::RowPointer(int32_t row) { return bitmap_.ScanLine(row); }

TDIBWriter::~TDIBWriter() {
    // Close() stores on the normal path; here only the memory goes.
    ReleaseDib();
}

// The buffer is built on the first row request, so the bitmap's size and colours must be final by
// then.
void TDIBWriter::EnsureDib() {
    if (bits_.empty()) BuildDib();
}

void TDIBWriter::ReleaseDib() {
    header_.clear();
    bits_.clear();
    header_.shrink_to_fit();
    bits_.shrink_to_fit();
}

// Builds an info header, a colour table and bottom-up pixel rows from the bitmap's present
// content, so rows the caller does not overwrite keep their old pixels.
void TDIBWriter::BuildDib() {
    if (bitmap_.Empty() || !bitmap_.Handle()) RaiseDitherError("Bitmap image is not valid");
    ReleaseDib();
    const uint32_t bitCount = static_cast<uint32_t>(BitCountOf(format_));
    const uint32_t width = static_cast<uint32_t>(bitmap_.Width());
    const uint32_t height = static_cast<uint32_t>(bitmap_.Height());
    // In 64 bits: a raised pixel cap lets width x depth and rows x height
    // pass 32 bits, and the header holds the image size in 4 bytes.
    const int64_t rowBytes64 = DibRowBytes(int64_t{bitCount} * width);
    if (rowBytes64 * height > MaxBlockSize) throw EOutOfMemory("Failed to allocate memory for GIF DIB");
    const uint32_t rowBytes = static_cast<uint32_t>(rowBytes64);
    // Formats up to 8 bits carry 4 bytes per colour after the header: 8 bits give 40 + 1024 = 1064
    // bytes.
    headerSize_ = kInfoHeaderSize + (bitCount <= 8 ? 4u << bitCount : 0);
    imageSize_ = rowBytes * height;
    try {
        header_.assign(headerSize_, 0);
        bits_.assign(imageSize_, 0);
    } catch (const std::bad_alloc&) {
        ReleaseDib();
        throw EOutOfMemory("Failed to allocate memory for GIF DIB");
    }
    // EnsureDib takes a non-empty buffer for a finished one, so an exception while filling must
    // empty both vectors before it goes on.
    try {
        PutLE(header_, 0, kInfoHeaderSize, 4);
        PutLE(header_, 4, width, 4);
        PutLE(header_, 8, height, 4); // positive: bottom-up rows
        PutLE(header_, 12, 1, 2);
        PutLE(header_, 14, bitCount, 2);
        PutLE(header_, 20, imageSize_, 4);

        // The bitmap's pixels in the writer's format.
        std::unique_ptr<TBitmap> converted;
        // Any conversion is done on a copy, which leaves bitmap_ in its own format.
        const TBitmap* pixels = &bitmap_;
        if (bitmap_.PixelFormat() != format_) {
            converted = std::make_unique<TBitmap>();
            converted->Assign(bitmap_);
            converted->SetPixelFormat(format_);
            pixels = converted.get();
        }
        // The two row lengths may differ; copying the smaller one stays inside both buffers.
        const size_t copy = std::min<size_t>(rowBytes, pixels->RowBytes());
        for (uint32_t y = 0; y < height; ++y)
            std::memcpy(&bits_[size_t(height - 1 - y) * rowBytes], pixels->ScanLine(int32_t(y)), copy);

        // The colour table from the bitmap's colours, in colour-table order;
        // entries past them stay zero.
        if (bitCount <= 8) {
            const auto& colors = bitmap_.Colors();
            const size_t total = size_t(1) << bitCount;
            const size_t n = std::min(colors.size(), total);
            for (size_t i = 0; i < n; ++i) {
                uint8_t* quad = &header_[kInfoHeaderSize + 4 * i];
                quad[0] = colors[i].peBlue;
                quad[1] = colors[i].peGreen;
                quad[2] = colors[i].peRed;
                quad[3] = 0;
            }
        }
    } catch (...) {
        ReleaseDib();
        throw;
    }
}

// Callers count rows from the top while the buffer runs from the bottom: with 10 rows, row 0 lies
// at index 9. The pointer is valid only until the buffer is released, which Close does.
uint8_t* TDIBWriter::RowPointer(int32_t row) {
    EnsureDib();
    if (bits_.empty()) RaiseDitherError("Image has no DIB");
    if (row < 0 || row >= bitmap_.Height()) throw EInvalidGraphicOperation("Scan line index out of range");
    const uint32_t width = static_cast<uint32_t>(bitmap_.Width());
    const size_t rowBytes = static_cast<size_t>(DibRowBytes(int64_t{BitCountOf(format_)} * width));
    const uint32_t index = static_cast<uint32_t>(bitmap_.Height() - 1 - row);
    return &bits_[size_t(index) * rowBytes];
}

// Puts the 14-byte file header in front of the info header, the colour table and the pixels.
// Offset 10 holds where the pixels start, 14 + 1064 = 1078 for 8 bits; fields not written stay
// zero.
std::vector<uint8_t> TDIBWriter::BmpImage() const {
    std::vector<uint8_t> file(kFileHeaderSize + header_.size() + bits_.size(), 0);
    PutLE(file, 0, 0x4D42, 2);
    PutLE(file, 2, static_cast<uint32_t>(file.size()), 4);
    PutLE(file, 10, kFileHeaderSize + static_cast<uint32_t>(header_.size()), 4);
    std::copy(header_.begin(), header_.end(), file.begin() + kFileHeaderSize);
    std::copy(bits_.begin(), bits_.end(), file.begin() + kFileHeaderSize + header_.size());
    return file;
}

// The buffer reaches the bitmap as a BMP file in memory. The stream is rewound because writing
// leaves its position at the end. If no row was ever requested, there is no buffer and the bitmap
// stays as it is.
void TDIBWriter::StoreDib() {
    if (header_.empty() || bits_.empty()) return;
    std::vector<uint8_t> file = BmpImage();
    TMemoryStream stream;
    stream.Write(file.data(), int64_t(file.size()));
    stream.SetPosition(0);
    bitmap_.LoadFromStream(stream);
}

// Storing must come before the release. A second call finds empty buffers and does nothing.
void TDIBWriter::Close() {
    StoreDib();
    ReleaseDib();
}

// ---- colour lookups ----

TFastColorLookup::TFastColorLookup(HPALETTE palette) : cache_(32768, -1) {
    std::vector<TPaletteEntry> entries = EntriesOf(palette);
    count_ = static_cast<int32_t>(entries.size());
    std::copy(entries.begin(), entries.end(), entries_.begin());
    // Pre-seed each entry's own cell; the lowest index of a cell wins.
    for (int32_t i = 0; i < count_; ++i) {
        int16_t& cell = cache_[Key(entries_[i].peRed, entries_[i].peGreen, entries_[i].peBlue)];
        if (cell == -1) cell = static_cast<int16_t>(i);
    }
}

// The first colour asked for in an unseeded cell searches the palette, and its result then serves
// every colour of that cell. The distance is the sum of the channel differences, 765 at most, so
// the starting value loses to any entry. The strict comparison gives ties to the lowest index.
uint8_t TFastColorLookup::NearestColor(uint8_t red, uint8_t green, uint8_t blue, uint8_t& outRed,
                                       uint8_t& outGreen, uint8_t& outBlue) {
    int16_t& cell = cache_[Key(red, green, blue)];
    if (cell == -1) {
        int32_t best = 0x30000, index = 0;
        for (int32_t i = 0; i < count_; ++i) {
            const TPaletteEntry& e = entries_[i];
            int32_t d = std::abs(red - e.peRed) + std::abs(green - e.peGreen) + std::abs(blue - e.peBlue);
            if (d < best) {
                best = d;
                index = i;
            }
        }
        cell = static_cast<int16_t>(index);
    }
    const TPaletteEntry& chosen = entries_[cell];
    outRed = chosen.peRed;
    outGreen = chosen.peGreen;
    outBlue = chosen.peBlue;
    return static_cast<uint8_t>(cell);
}

// The handle is ignored: indexes are computed, so the palette in use must have the order that
// CreateWebSafePalette gives it.
TNetscapeColorLookup::TNetscapeColorLookup(HPALETTE) { count_ = 216; }

uint8_t TNetscapeColorLookup::NearestColor(uint8_t red, uint8_t green, uint8_t blue, uint8_t& outRed,
                                           uint8_t& outGreen, uint8_t& outBlue) {
    // Each channel goes to one of six steps of 51, moving up only when it is within 3 of the next
    // step: 47 gives 0, 48 gives 51 and 255 gives step 5. Steps 5, 2 and 0 make index 5 * 36 + 2 *
    // 6 = 192.
    int r = (red + 3) / 51, g = (green + 3) / 51, b = (blue + 3) / 51;
    outRed = static_cast<uint8_t>(r * 51);
    outGreen = static_cast<uint8_t>(g * 51);
    outBlue = static_cast<uint8_t>(b * 51);
    return static_cast<uint8_t>(r * 36 + g * 6 + b);
}

// ---- dither engines ----

uint8_t TDitherEngine::DitherPixel(uint8_t red, uint8_t green, uint8_t blue, uint8_t& outRed,
                                   uint8_t& outGreen, uint8_t& outBlue) {
    uint8_t index = lookup_.NearestColor(red, green, blue, outRed, outGreen, outBlue);
    // After a row's last pixel the column is width_ or -1, which ends the caller's loop.
    column_ += direction_;
    return index;
}

// Rows alternate in direction: with a width of 4, a row that ran from 0 to 3 is followed by one
// from 3 to 0.
void TDitherEngine::NextRow() {
    direction_ = -direction_;
    column_ = direction_ > 0 ? 0 : width_ - 1;
}

TFloydSteinbergEngine::TFloydSteinbergEngine(int32_t width, TColorLookup& lookup)
    : TDitherEngine(width, lookup) {
    // Pixel x keeps its error in cell x + 1. The spare cell at each end lets the cursor stand one
    // cell behind the pixel in either direction without leaving the row.
    for (auto& row : errors_) row.assign(size_t(std::max(width, 0)) + 2, 0);
}

// Errors are kept in sixteenths. The adjustment adds what the previous row left for this pixel to
// 7 parts carried from the pixel before. If 120 is drawn as 102, the error of 18 carries 126, and
// the next pixel gains (126 + 8) / 16 = 8 when nothing comes from above.
uint8_t TFloydSteinbergEngine::DitherPixel(uint8_t red, uint8_t green, uint8_t blue, uint8_t& outRed,
                                           uint8_t& outGreen, uint8_t& outBlue) {
    const uint8_t input[3] = {red, green, blue};
    for (int c = 0; c < 3; ++c) {
        // Truncating division: a sum of -769 adjusts by -48.
        int32_t adjust = (errors_[c][cursor_[c] + direction_] + carry_[c] + 8) / 16;
        // From here until the error is spread, carry_ holds the corrected channel value; the clamp
        // makes it fit a byte.
        carry_[c] = std::clamp(input[c] + adjust, 0, 255);
    }
    uint8_t chosen[3];
    uint8_t index = TDitherEngine::DitherPixel(uint8_t(carry_[0]), uint8_t(carry_[1]), uint8_t(carry_[2]),
                                               chosen[0], chosen[1], chosen[2]);
    for (int c = 0; c < 3; ++c) {
        int32_t error = carry_[c] - chosen[c];
        // Spreads 3 parts below behind, 5 below and 1 below ahead, with 7 going to the next pixel.
        // The cell behind is complete now and can be overwritten because its old value was used
        // one pixel ago. Each pending sum must be read before it is replaced, so the order of
        // these lines matters.
        errors_[c][cursor_[c]] = below_[c] + 3 * error;
        below_[c] = belowAhead_[c] + 5 * error;
        belowAhead_[c] = error;
        carry_[c] = 7 * error;
        cursor_[c] += direction_;
    }
    outRed = chosen[0];
    outGreen = chosen[1];
    outBlue = chosen[2];
    return index;
}

void TFloydSteinbergEngine::NextRow() {
    for (int c = 0; c < 3; ++c) {
        // The last pixel's share for the row below is still pending and is stored here; the part
        // that would fall beyond the edge is dropped.
        errors_[c][cursor_[c]] = below_[c];
        carry_[c] = belowAhead_[c] = below_[c] = 0;
    }
    TDitherEngine::NextRow();
    // The base class has just flipped direction_, so the cursors start at the end where the new
    // row begins.
    for (int c = 0; c < 3; ++c) cursor_[c] = direction_ > 0 ? 0 : width_ + 1;
}

// ---- octree quantiser ----

TOctreeNode::TOctreeNode(int level, int colorBits, int32_t& leafCount,
                         std::array<TOctreeNode*, 8>& reducible) {
    // Nodes at full depth are leaves and are counted; the others join the list of their level so
    // that MergeDeepestNode can find them.
    Leaf = level == colorBits;
    if (Leaf) {
        ++leafCount;
    } else {
        Next = reducible[level];
        reducible[level] = this;
    }
}

TOctreeNode::~TOctreeNode() {
    for (TOctreeNode*& child : Children) {
        delete child;
        child = nullptr;
    }
}

TColorQuantizer::TColorQuantizer(int32_t maxColors, int32_t colorBits)
    : maxColors_(maxColors), colorBits_(std::clamp(colorBits, 1, 8)) {}

TColorQuantizer::~TColorQuantizer() { FreeSubtree(root_); }

// Takes the pointer by reference and nulls it, so the node's destructor finds no children to
// delete again. Neither leafCount_ nor reducible_ is adjusted, so inner nodes still in a list must
// not be freed while merging goes on.
void TColorQuantizer::FreeSubtree(TOctreeNode*& node) {
    if (!node) return;
    for (int i = 7; i >= 0; --i) FreeSubtree(node->Children[i]);
    node->Children = {};
    delete node;
    node = nullptr;
}

bool TColorQuantizer::ScanImage(TDIBReader& reader, int32_t width, int32_t height) {
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* p = reader.RowPointer(y);
        for (int32_t x = 0; x < width; ++x, p += 3) {
            // The reader must deliver 24-bit rows, stored blue, green, red. Merging straight after
            // each pixel keeps the tree small during the scan.
            InsertColor(root_, p[2], p[1], p[0], 0);
            while (leafCount_ > maxColors_) MergeDeepestNode();
        }
    }
    return true;
}

// Walks down one bit per channel and level. Red 0x80, green 0x40 and blue 0xFF choose child 4 + 1
// = 5 at level 0 and 2 + 1 = 3 at level 1. A merged node is a leaf, so colours below it stop there
// and add to its sums.
void TColorQuantizer::InsertColor(TOctreeNode*& node, uint8_t red, uint8_t green, uint8_t blue, int level) {
    static constexpr uint8_t kMask[8] = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};
    // The depth is bounded by the colour bits (at most 8).
    for (TOctreeNode** at = &node;; ++level) {
        if (!*at) *at = new TOctreeNode(level, colorBits_, leafCount_, reducible_);
        TOctreeNode* n = *at;
        if (n->Leaf) {
            ++n->PixelCount;
            n->RedSum += red;
            n->GreenSum += green;
            n->BlueSum += blue;
            return;
        }
        const uint8_t m = kMask[level];
        int child = ((red & m) ? 4 : 0) | ((green & m) ? 2 : 0) | ((blue & m) ? 1 : 0);
        at = &n->Children[child];
    }
}

void TColorQuantizer::MergeDeepestNode() {
    // In the deepest level that still has inner nodes, the children are all leaves, so their sums
    // are complete and none of them is in a reducible list.
    int i = colorBits_ - 1;
    while (i > 0 && !reducible_[i]) --i;
    TOctreeNode* node = reducible_[i];
    if (!node) {
        leafCount_ = std::min(leafCount_, maxColors_); // nothing left to merge
        return;
    }
    // Unlinked before it becomes a leaf, so that it cannot be picked for merging again.
    reducible_[i] = node->Next;
    node->Next = nullptr;
    int64_t red = 0, green = 0, blue = 0;
    int32_t children = 0;
    for (TOctreeNode*& child : node->Children) {
        if (!child) continue;
        red += child->RedSum;
        green += child->GreenSum;
        blue += child->BlueSum;
        node->PixelCount += child->PixelCount;
        ++children;
        FreeSubtree(child);
    }
    node->RedSum = red;
    node->GreenSum = green;
    node->BlueSum = blue;
    node->Leaf = true;
    // The children go and one leaf appears: three children lower the count by 2. A single child
    // lowers it by 0, which is why ScanImage merges in a loop.
    leafCount_ -= children - 1;
}

// Writes one averaged colour per leaf as blue, green, red, zero and returns how many were written.
// The table grows if needed, and entries past the count keep their values.
int32_t TColorQuantizer::FillColorTable(std::vector<std::array<uint8_t, 4>>& table) const {
    int32_t index = 0;
    // Depth-first with an explicit stack, children in index order.
    std::vector<const TOctreeNode*> stack;
    if (root_) stack.push_back(root_);
    while (!stack.empty()) {
        const TOctreeNode* node = stack.back();
        stack.pop_back();
        if (node->Leaf) {
            const int64_t n = node->PixelCount;
            std::array<uint8_t, 4> quad{};
            if (n > 0) {
                quad[0] = static_cast<uint8_t>(node->BlueSum / n);
                quad[1] = static_cast<uint8_t>(node->GreenSum / n);
                quad[2] = static_cast<uint8_t>(node->RedSum / n);
            }
            if (size_t(index) >= table.size()) table.resize(size_t(index) + 1);
            table[size_t(index++)] = quad;
            continue;
        }
        // Pushed in reverse so that child 0 is popped first.
        for (int c = 7; c >= 0; --c)
            if (node->Children[c]) stack.push_back(node->Children[c]);
    }
    return index;
}

// The index formula must stay the same as in TNetscapeColorLookup: index 192 is red 255, green
// 102, blue 0.
HPALETTE CreateWebSafePalette() {
    std::vector<TPaletteEntry> entries(216);
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                entries[size_t(r * 36 + g * 6 + b)] =
                    TPaletteEntry{uint8_t(51 * r), uint8_t(51 * g), uint8_t(51 * b), 0};
    return CreatePalette(entries);
}

HPALETTE BuildOptimizedPalette(TDIBReader& reader, int32_t width, int32_t height, int32_t colors,
                               int32_t colorBits, bool reserveSystemColors) {
    // 236 leaves 20 of 256 places for system colours, and colors is then ignored.
    const int32_t quantised = reserveSystemColors ? 236 : std::clamp(colors, 1, 256);
    TColorQuantizer quantizer(quantised, colorBits);
    quantizer.ScanImage(reader, width, height);
    // Zero-filled at full size, so an image with fewer colours pads the palette with black.
    std::vector<std::array<uint8_t, 4>> table(static_cast<size_t>(quantised));
    quantizer.FillColorTable(table);
    std::vector<TPaletteEntry> entries;
    auto add = [&](const std::array<uint8_t, 4>& quad) { entries.push_back({quad[2], quad[1], quad[0], 0}); };
    if (reserveSystemColors) {
        const auto& system = DefaultPaletteEntries();
        // The first ten system colours stand in front and the rest at the end, so quantised colour
        // i gets index 10 + i.
        entries.assign(system.begin(), system.begin() + 10);
        for (int32_t i = 0; i < quantised; ++i) add(table[size_t(i)]);
        entries.insert(entries.end(), system.begin() + 10, system.end());
    } else {
        for (int32_t i = 0; i < quantised; ++i) add(table[size_t(i)]);
    }
    return CreatePalette(entries);
}

HPALETTE OptimizedPaletteOf(TBitmap& bitmap, int32_t colors, int32_t colorBits, bool reserveSystemColors) {
    TDIBReader reader(bitmap, pf24bit);
    return BuildOptimizedPalette(reader, bitmap.Width(), bitmap.Height(), colors, colorBits,
                                 reserveSystemColors);
}

// ---- the conversion ----

std::unique_ptr<TBitmap> ReduceBitmapColors(TBitmap& source, uint8_t paletteKind, uint8_t ditherKind) {
    auto result = std::make_unique<TBitmap>();
    // Without a palette the result is a 24-bit copy, and ditherKind is not looked at.
    if (paletteKind == pkNone) {
        result->Assign(source);
        result->SetPixelFormat(pf24bit);
        return result;
    }
    result->SetSize(source.Width(), source.Height());
    ForceBitmapPixelFormat(*result, pf8bit);

    // This turns the source itself into 24 bits, and it stays so after the call.
    TDIBReader reader(source, pf24bit);
    PaletteGuard palette;
    switch (paletteKind) {
    case pkSystem: palette.Palette = DefaultPalette(); break; // stock: never freed
    case pkWebSafe: palette.Palette = CreateWebSafePalette(); break;
    case pkDisplay: palette.Palette = DuplicatePalette(DisplayPalette(), ColorDepthBits()); break;
    case pkOptimized: palette.Palette = OptimizedPaletteOf(source, 256, 8, true); break;
    default: RaiseDitherError("Invalid palette kind");
    }
    // The result's colour table is the palette; the handle itself is done
    // with once its entries are read.
    std::vector<TPaletteEntry> entries = EntriesOf(palette.Palette);
    if (entries.empty()) RaiseDitherError("Palette has no entries");
    // Must come before the writer's first row: the writer copies these colours into its table, and
    // loading that image replaces the result's content.
    result->SetColors(entries);

    std::unique_ptr<TColorLookup> lookup;
    if (paletteKind == pkWebSafe)
        lookup = std::make_unique<TNetscapeColorLookup>(palette.Palette);
    else
        lookup = std::make_unique<TFastColorLookup>(palette.Palette);
    if (lookup->ColorCount() == 0) RaiseDitherError("Palette has no entries");

    const int32_t width = source.Width(), height = source.Height();
    std::unique_ptr<TDitherEngine> engine;
    if (ditherKind == dkNearest)
        engine = std::make_unique<TDitherEngine>(width, *lookup);
    else if (ditherKind == dkFloydSteinberg)
        engine = std::make_unique<TFloydSteinbergEngine>(width, *lookup);
    else
        RaiseDitherError("Invalid dither kind");

    TDIBWriter writer(*result, pf8bit);
    for (int32_t row = 0; row < height; ++row) {
        const uint8_t* s = reader.RowPointer(row);
        uint8_t* d = writer.RowPointer(row);
        // The engine's column starts at 0 or width - 1 as the row's direction
        // asks and steps with every pixel.
        for (int32_t x = engine->Column(); x >= 0 && x < width; x = engine->Column()) {
            const uint8_t* p = s + 3 * size_t(x);
            // Swapped into red, green, blue in a local array, which DitherPixel overwrites with
            // the chosen colour, so the source row stays unchanged.
            uint8_t rgb[3] = {p[2], p[1], p[0]};
            d[x] = engine->DitherPixel(rgb[0], rgb[1], rgb[2], rgb[0], rgb[1], rgb[2]);
        }
        engine->NextRow();
    }
    // Without this call the writer's destructor would drop the finished rows and the result would
    // keep its earlier pixels.
    writer.Close();
    // Detaches the stock palette so that the guard does not delete it on this return.
    if (palette.Palette == DefaultPalette()) palette.Palette = nullptr;
    return result;
}

std::unique_ptr<TBitmap> DitherForScreen(TGraphic* graphic) {
    auto* bitmap = dynamic_cast<TBitmap*>(graphic);
    // Null tells the caller that there is no bitmap to dither: the graphic is of another kind,
    // null or empty.
    if (!bitmap || bitmap->Empty()) return nullptr;
    if (bitmap->PixelFormat() == pfDevice) {
        auto copy = std::make_unique<TBitmap>();
        copy->Assign(*bitmap);
        return copy;
    }
    // Below 8 bits of screen depth the system palette is used, from 8 bits on the display's own.
    // The given bitmap is left in 24 bits by the reduction.
    return ReduceBitmapColors(*bitmap, ColorDepthBits() < 8 ? pkSystem : pkDisplay, dkFloydSteinberg);
}

} // namespace orvane
