// Raster operations and stretching over RasterTargets (see pixel_ops.h).
#include "platform/graphics/pixel_ops.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace orvane {

namespace {

// Combines pattern, source and destination pixels under a raster operation, with stretching,
// mirroring, clipping and conversion to and from monochrome. BitBltPixels and PatBltPixels only
// fill in a BlitArgs for StretchBltPixels, which turns each axis into a Span, cuts it to the
// target, works out a Sample per column and row, then reads, converts, combines and writes pixel
// by pixel. TransparentStretchBltPixels uses the same helpers in a loop of its own, with a mask in
// place of the raster operation. Inside, colours are 0x00RRGGBB; the COLORREF order appears only
// at the edges.
constexpr uint32_t kWhite = 0xFFFFFFu;

// Swaps red and blue and drops the top byte, so a palette-relative flag vanishes: 0x020000FF
// becomes 0x00FF0000.
constexpr uint32_t ToRgb32(COLORREF c) { return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu); }
constexpr COLORREF ToColorRef(uint32_t v) {
    return ((v & 0xFFu) << 16) | (v & 0xFF00u) | ((v >> 16) & 0xFFu);
}

// The monochrome threshold: white exactly when R + G + B > 382.
constexpr bool IsLight(uint32_t rgb) {
    // Grey 0x7F7F7F adds up to 381 and is black; 0x808080 adds up to 384 and is white.
    return ((rgb >> 16) & 0xFF) + ((rgb >> 8) & 0xFF) + (rgb & 0xFF) > 382;
}
constexpr uint32_t ToMono(uint32_t rgb) { return IsLight(rgb) ? kWhite : 0u; }

// One axis of a blit after the sign convention is applied.
struct Span {
    int64_t Start = 0; // first pixel
    int64_t Length = 0;
    bool Negative = false;

    // The origin is the first pixel walked, so a negative extent ends at it: origin 99 with extent
    // -40 gives Start 60 and Length 40, pixels 60 to 99. Widening first lets INT32_MIN be negated.
    static Span Of(int32_t origin, int32_t extent) {
        Span s;
        s.Negative = extent < 0;
        s.Length = s.Negative ? -static_cast<int64_t>(extent) : extent;
        s.Start = s.Negative ? static_cast<int64_t>(origin) + extent + 1 : origin;
        return s;
    }
};

// For every destination pixel of one axis: the source pixels that fall on
// it, [First, Last), and the one nearest its centre.
struct Sample {
    int64_t First = 0;
    int64_t Last = 0;
    int64_t Nearest = 0;
};

// Needs a non-zero dst.Length. Shrinking 5 pixels to 2 gives [0, 2) with nearest 1, then [2, 5)
// with nearest 3, so neighbouring ranges meet without gap or overlap. mirror counts k from the far
// end, which reverses the order of the samples but not their contents.
Sample SampleAt(int64_t i, const Span& dst, const Span& src, bool mirror) {
    const int64_t k = mirror ? dst.Length - 1 - i : i;
    Sample s;
    s.First = src.Start + k * src.Length / dst.Length;
    s.Last = src.Start + (k + 1) * src.Length / dst.Length;
    // When enlarging, the range can be empty: for 2 pixels to 4, i = 0 gives [0, 0). It is widened
    // to one pixel so that merging has something to read.
    if (s.Last <= s.First) s.Last = s.First + 1;
    s.Nearest = src.Start + (2 * k + 1) * src.Length / (2 * dst.Length);
    return s;
}

// Reads source pixels as working-domain colours. A monochrome source is
// read as black or white and merged by its bits before Convert gives them
// the destination's colours; a colour source on a monochrome destination
// is turned into bits pixel by pixel first (a pixel equal to the background
// colour is white) and those bits are merged.
class SourceReader {
public:
    // With a snapshot, the area is read in full here, before the caller writes anything. The mode
    // flags and colours must be set before the body runs, because Early and Direct depend on them.
    SourceReader(RasterTarget& src, bool destMono, const BlitColors& colors, const TRect* snapshot)
        : src_(src), width_(src.TargetWidth()), height_(src.TargetHeight()),
          srcMono_(src.BitsPerPixel() == 1), destMono_(destMono), colors_(colors) {
        // Outside pixels read as black, white on a monochrome source.
        outside_ = srcMono_ ? kWhite : Early(0u);
        if (snapshot) {
            snap_ = *snapshot;
            pixels_.resize(static_cast<size_t>(snap_.Width()) * static_cast<size_t>(snap_.Height()));
            size_t i = 0;
            // Row by row from the top left, the layout At uses to find a pixel again.
            for (int32_t y = snap_.Top; y < snap_.Bottom; ++y)
                for (int32_t x = snap_.Left; x < snap_.Right; ++x) pixels_[i++] = Direct(x, y);
            snapped_ = true;
        }
    }

    // Takes any 64-bit position: sampling may reach far beyond the source, and the bounds test
    // comes before the narrowing casts.
    uint32_t At(int64_t x, int64_t y) const {
        if (x < 0 || y < 0 || x >= width_ || y >= height_) return outside_;
        if (snapped_) {
            // An empty snapshot, made when the area needed misses the source altogether, ends up
            // here for each read.
            if (x < snap_.Left || y < snap_.Top || x >= snap_.Right || y >= snap_.Bottom) return outside_;
            return pixels_[static_cast<size_t>(y - snap_.Top) * static_cast<size_t>(snap_.Width()) +
                           static_cast<size_t>(x - snap_.Left)];
        }
        return Direct(static_cast<int32_t>(x), static_cast<int32_t>(y));
    }

    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    uint32_t Outside() const { return outside_; }

    // A sampled or merged value in the destination's terms.
    uint32_t Convert(uint32_t v) const {
        // Going from monochrome to colour, white bits take the destination's background colour and
        // black bits its text colour.
        if (srcMono_ && !destMono_)
            return ToRgb32(IsLight(v) ? colors_.DestBkColor : colors_.DestTextColor) & kWhite;
        // Forces the result back to pure black or white, which an averaged value may not be.
        if (srcMono_ || destMono_) return ToMono(v);
        return v;
    }

private:
    uint32_t Early(uint32_t v) const {
        // Must happen before merging: once pixels are averaged, an exact match with the background
        // colour no longer means anything. The mask removes flag bits that would spoil the
        // comparison.
        if (!srcMono_ && destMono_) return v == (ToRgb32(colors_.SourceBkColor) & kWhite) ? kWhite : 0u;
        return v;
    }
    uint32_t Direct(int32_t x, int32_t y) const {
        const uint32_t v = ToRgb32(src_.GetPixel(x, y)) & kWhite;
        return srcMono_ ? ToMono(v) : Early(v);
    }

    RasterTarget& src_;
    int32_t width_;
    int32_t height_;
    bool srcMono_;
    bool destMono_;
    BlitColors colors_;
    uint32_t outside_ = 0;
    bool snapped_ = false;
    TRect snap_;
    std::vector<uint32_t> pixels_;
};

// Merged, sorted column intervals of row y that may be drawn, within
// [left, right).
void RowIntervals(const PixelClip& clip, int32_t y, int32_t left, int32_t right,
                  std::vector<std::pair<int32_t, int32_t>>& out) {
    out.clear();
    // An inactive clip lets the whole range through, while an active clip without rectangles lets
    // nothing through.
    if (!clip.Active) {
        if (left < right) out.emplace_back(left, right);
        return;
    }
    for (const TRect& r : clip.Rects) {
        if (y < r.Top || y >= r.Bottom) continue;
        const int32_t l = std::max(r.Left, left);
        const int32_t rr = std::min(r.Right, right);
        if (l < rr) out.emplace_back(l, rr);
    }
    if (out.size() < 2) return;
    std::sort(out.begin(), out.end());
    size_t n = 0;
    for (size_t i = 1; i < out.size(); ++i) {
        // Touching intervals are joined as well: [0, 4), [4, 6), [5, 9), [12, 14) become [0, 9)
        // and [12, 14). Overlaps have to go, because a pixel visited twice under an operation such
        // as XOR would change back.
        if (out[i].first <= out[n].second)
            out[n].second = std::max(out[n].second, out[i].second);
        else
            out[++n] = out[i];
    }
    out.resize(n + 1);
}

// The destination side shared by every loop: bounds, monochrome reading and
// writing.
class DestWriter {
public:
    explicit DestWriter(RasterTarget& dest) : dest_(dest), mono_(dest.BitsPerPixel() == 1) {}
    bool Mono() const { return mono_; }
    // Must be called for a row before Get or Put touches it: with a row pointer they ignore y and
    // use the row set here. A null pointer sends them through GetPixel and SetPixel.
    void BeginRow(int32_t y) { row_ = dest_.Row32(y); }
    uint32_t Get(int32_t x, int32_t y) const {
        uint32_t v = row_ ? (row_[x] & kWhite) : (ToRgb32(dest_.GetPixel(x, y)) & kWhite);
        // The destination is thresholded as well, so the operation combines pure black and white
        // values on a monochrome store.
        return mono_ ? ToMono(v) : v;
    }
    void Put(int32_t x, int32_t y, uint32_t v) {
        if (row_)
            row_[x] = v & kWhite;
        else
            dest_.SetPixel(x, y, ToColorRef(v & kWhite));
    }

private:
    RasterTarget& dest_;
    bool mono_;
    uint32_t* row_ = nullptr;
};

// Visible destination rectangle of a span pair, cut to the target.
bool VisibleRect(RasterTarget& dest, const Span& dx, const Span& dy, TRect& out) {
    // Start plus Length can pass the 32-bit range, so the cutting is done in 64 bits; afterwards
    // the edges lie within the target and the casts are exact. out is left alone when nothing is
    // visible.
    const int64_t l = std::max<int64_t>(dx.Start, 0), t = std::max<int64_t>(dy.Start, 0);
    const int64_t r = std::min<int64_t>(dx.Start + dx.Length, dest.TargetWidth());
    const int64_t b = std::min<int64_t>(dy.Start + dy.Length, dest.TargetHeight());
    if (l >= r || t >= b) return false;
    out = TRect{static_cast<int32_t>(l), static_cast<int32_t>(t), static_cast<int32_t>(r),
                static_cast<int32_t>(b)};
    return true;
}

} // namespace

// Works on all 32 bits at once, so the complements also set the top byte; callers mask it off. Bit
// i of rop3 is the result for pattern, source and destination bits that spell i, pattern highest.
// The listed cases are short forms of the loop at the end.
uint32_t ApplyRop3(uint8_t rop3, uint32_t p, uint32_t s, uint32_t d) {
    switch (rop3) {
    case 0x00: return 0;
    case 0xFF: return 0xFFFFFFFFu;
    case 0xCC: return s;
    case 0x33: return ~s;
    case 0x88: return s & d;
    case 0xEE: return s | d;
    case 0x66: return s ^ d;
    case 0x44: return s & ~d;
    case 0x11: return ~(s | d);
    case 0xBB: return ~s | d;
    case 0xC0: return p & s;
    case 0xF0: return p;
    case 0x0F: return ~p;
    case 0x5A: return p ^ d;
    case 0x55: return ~d;
    case 0xAA: return d;
    case 0xFB: return p | ~s | d;
    case 0xB8: return (p & ~s) | (d & s);
    case 0xE2: return (d & ~s) | (p & s);
    default: break;
    }
    // The general case: one minterm per set bit of the truth table.
    uint32_t result = 0;
    for (int i = 0; i < 8; ++i) {
        // For example, 0x22 has bits 1 and 5 set, giving (~p & ~s & d) | (p & ~s & d), which is d
        // & ~s.
        if (!((rop3 >> i) & 1)) continue;
        const uint32_t tp = ((0xF0 >> i) & 1) ? p : ~p;
        const uint32_t ts = ((0xCC >> i) & 1) ? s : ~s;
        const uint32_t td = ((0xAA >> i) & 1) ? d : ~d;
        result |= tp & ts & td;
    }
    return result;
}

void Rop3Row(uint8_t rop3, uint32_t* dst, const uint32_t* src, uint32_t pattern, int32_t count) {
    if (!dst || count <= 0) return;
    switch (rop3) {
    case 0xCC:
        // std::copy needs dst to lie outside the source range; StretchBltPixels keeps to that by
        // not using this path when source and destination are the same store.
        if (src) std::copy(src, src + count, dst);
        for (int32_t i = 0; i < count; ++i) dst[i] &= kWhite;
        return;
    case 0xF0: std::fill(dst, dst + count, pattern & kWhite); return;
    case 0x00: std::fill(dst, dst + count, 0u); return;
    case 0xFF: std::fill(dst, dst + count, kWhite); return;
    default: break;
    }
    // A missing source counts as black.
    for (int32_t i = 0; i < count; ++i) dst[i] = ApplyRop3(rop3, pattern, src ? src[i] : 0u, dst[i]) & kWhite;
}

bool StretchBltPixels(RasterTarget& dest, RasterTarget* src, const BlitArgs& args) {
    if (args.DestWidth == 0 || args.DestHeight == 0) return false;
    const uint8_t rop3 = Rop3Index(args.Rop);
    const bool usesSource = RopUsesSource(args.Rop);
    const bool usesDest = RopUsesDest(args.Rop);
    // An operation that does not use the source ignores src and its extents completely.
    if (usesSource && (!src || args.SrcWidth == 0 || args.SrcHeight == 0)) return false;

    const Span dx = Span::Of(args.DestX, args.DestWidth), dy = Span::Of(args.DestY, args.DestHeight);
    TRect visible;
    // Nothing to draw is a success, and PixelsChanged is not called.
    if (!VisibleRect(dest, dx, dy, visible)) return true;
    if (args.Clip.Active && args.Clip.Rects.empty()) return true;

    DestWriter out(dest);
    uint32_t pattern = ToRgb32(args.Colors.BrushColor) & kWhite;
    // A colour brush on a monochrome target is reduced to black or white, not dithered.
    if (out.Mono()) pattern = ToMono(pattern);

    // Source sampling per visible column and row.
    std::vector<Sample> cols, rows;
    Span sx, sy;
    bool mirrorX = false, mirrorY = false;
    if (usesSource) {
        sx = Span::Of(args.SrcX, args.SrcWidth);
        sy = Span::Of(args.SrcY, args.SrcHeight);
        // Only differing signs mirror: two negative extents cancel each other out.
        mirrorX = sx.Negative != dx.Negative;
        mirrorY = sy.Negative != dy.Negative;
        // One sample per visible pixel, not per requested one, so a huge extent costs no more than
        // the target's own size.
        cols.reserve(static_cast<size_t>(visible.Width()));
        for (int32_t x = visible.Left; x < visible.Right; ++x)
            cols.push_back(SampleAt(x - dx.Start, dx, sx, mirrorX));
        rows.reserve(static_cast<size_t>(visible.Height()));
        for (int32_t y = visible.Top; y < visible.Bottom; ++y)
            rows.push_back(SampleAt(y - dy.Start, dy, sy, mirrorY));
    }
    // Shrinking on an axis merges several source pixels; COLORONCOLOR (and
    // equal sizes) take one.
    const bool merge =
        usesSource && args.StretchMode != COLORONCOLOR && (sx.Length > dx.Length || sy.Length > dy.Length);

    // A blit of a store onto itself reads from a copy of the area it needs.
    std::unique_ptr<SourceReader> reader;
    if (usesSource) {
        TRect need{0, 0, 0, 0};
        const TRect* snapshot = nullptr;
        if (src == &dest) {
            // Samples run steadily in one direction, or the other when mirrored, so the two ends
            // bound everything between them. visible is not empty here, so front and back exist.
            const int64_t l = std::max<int64_t>(std::min(cols.front().First, cols.back().First), 0);
            const int64_t r =
                std::min<int64_t>(std::max(cols.front().Last, cols.back().Last), src->TargetWidth());
            const int64_t t = std::max<int64_t>(std::min(rows.front().First, rows.back().First), 0);
            const int64_t b =
                std::min<int64_t>(std::max(rows.front().Last, rows.back().Last), src->TargetHeight());
            if (l < r && t < b)
                need = TRect{static_cast<int32_t>(l), static_cast<int32_t>(t), static_cast<int32_t>(r),
                             static_cast<int32_t>(b)};
            snapshot = &need;
        }
        // Built before the first write, since the snapshot must hold the old pixels. The
        // constructor copies the rectangle.
        reader = std::make_unique<SourceReader>(*src, out.Mono(), args.Colors, snapshot);
    }

    auto mergeBlock = [&](const Sample& c, const Sample& r) -> uint32_t {
        // Only the part inside the source is walked; the rest counts once
        // as the outside colour (or by its area for the average).
        const int64_t c0 = std::max<int64_t>(c.First, 0), c1 = std::min<int64_t>(c.Last, reader->Width());
        const int64_t r0 = std::max<int64_t>(r.First, 0), r1 = std::min<int64_t>(r.Last, reader->Height());
        // The full area, outside pixels included, so a block hanging over the edge is weighted
        // correctly.
        const int64_t total = (c.Last - c.First) * (r.Last - r.First);
        const int64_t inside = (c1 > c0 && r1 > r0) ? (c1 - c0) * (r1 - r0) : 0;
        if (args.StretchMode == HALFTONE) {
            uint64_t sr = 0, sg = 0, sb = 0;
            for (int64_t yy = r0; yy < r1; ++yy)
                for (int64_t xx = c0; xx < c1; ++xx) {
                    const uint32_t v = reader->At(xx, yy);
                    sr += (v >> 16) & 0xFF;
                    sg += (v >> 8) & 0xFF;
                    sb += v & 0xFF;
                }
            // The outside part can be far larger than any real picture, so
            // the average is taken in floating point (exact for real sizes).
            const double outsideCount = static_cast<double>(total - inside);
            const double n = static_cast<double>(total);
            const uint32_t o = reader->Outside();
            auto mean = [&](uint64_t sum, uint32_t outside) {
                // Four pixels with three inside at 200 and one outside at 0 give 600 / 4 = 150.
                // Adding 0.5 rounds to the nearest value.
                const double m = (static_cast<double>(sum) + outsideCount * outside) / n;
                return std::min<uint32_t>(static_cast<uint32_t>(m + 0.5), 255u);
            };
            return mean(sr, (o >> 16) & 0xFF) << 16 | mean(sg, (o >> 8) & 0xFF) << 8 | mean(sb, o & 0xFF);
        }
        const bool orMode = args.StretchMode == WHITEONBLACK;
        // Each mode starts from its neutral value: 0 for OR, which keeps white, and white for AND,
        // which keeps black.
        uint32_t acc = orMode ? 0u : kWhite;
        // Once is enough, as repeating the same value in an OR or AND changes nothing.
        if (inside < total) acc = orMode ? (acc | reader->Outside()) : (acc & reader->Outside());
        for (int64_t yy = r0; yy < r1; ++yy)
            for (int64_t xx = c0; xx < c1; ++xx) {
                const uint32_t v = reader->At(xx, yy);
                acc = orMode ? (acc | v) : (acc & v);
            }
        return acc;
    };

    // The common case of painting: a 1:1 copy between 32-bit colour stores
    // whose source area lies inside the source. Whole rows go through
    // Rop3Row.
    const bool oneToOne = usesSource && src != &dest && sx.Length == dx.Length && sy.Length == dy.Length &&
                          !mirrorX && !mirrorY && !out.Mono() && src->BitsPerPixel() != 1;
    const int64_t shiftX = sx.Start - dx.Start, shiftY = sy.Start - dy.Start;
    // The fast path reads through raw row pointers without the outside check in At, so each
    // visible pixel must have its counterpart within the source.
    const bool inside = oneToOne && visible.Left + shiftX >= 0 &&
                        visible.Right + shiftX <= src->TargetWidth() && visible.Top + shiftY >= 0 &&
                        visible.Bottom + shiftY <= src->TargetHeight();

    std::vector<std::pair<int32_t, int32_t>> spans;
    for (int32_t y = visible.Top; y < visible.Bottom; ++y) {
        RowIntervals(args.Clip, y, visible.Left, visible.Right, spans);
        if (spans.empty()) continue;
        if (inside) {
            // Either store may have no 32-bit row to offer; that row then falls through to the
            // pixel loop, with the same result.
            const uint32_t* s = src->ReadRow32(static_cast<int32_t>(y + shiftY));
            uint32_t* d = s ? dest.Row32(y) : nullptr;
            if (d) {
                for (const auto& [from, to] : spans)
                    Rop3Row(rop3, d + from, s + (from + shiftX), pattern, to - from);
                continue;
            }
        }
        out.BeginRow(y);
        const Sample* row = usesSource ? &rows[static_cast<size_t>(y - visible.Top)] : nullptr;
        for (const auto& [from, to] : spans) {
            for (int32_t x = from; x < to; ++x) {
                uint32_t s = 0;
                if (usesSource) {
                    const Sample& col = cols[static_cast<size_t>(x - visible.Left)];
                    // Conversion comes after merging, so monochrome bits are combined as bits
                    // before they receive colours.
                    s = reader->Convert(merge ? mergeBlock(col, *row)
                                              : reader->At(col.Nearest, row->Nearest));
                }
                // Skips the read when the operation ignores the destination.
                const uint32_t d = usesDest ? out.Get(x, y) : 0u;
                out.Put(x, y, ApplyRop3(rop3, pattern, s, d));
            }
        }
    }
    // Rows may have been written through raw pointers, which the store cannot notice by itself, so
    // it is told once at the end.
    dest.PixelsChanged();
    return true;
}

bool BitBltPixels(RasterTarget& dest, int32_t x, int32_t y, int32_t width, int32_t height, RasterTarget* src,
                  int32_t srcX, int32_t srcY, uint32_t rop, const BlitColors& colors, const PixelClip& clip) {
    BlitArgs args;
    args.DestX = x;
    args.DestY = y;
    args.DestWidth = width;
    args.DestHeight = height;
    args.SrcX = srcX;
    args.SrcY = srcY;
    // Equal extents, sign included, mean the copy is neither scaled nor mirrored.
    args.SrcWidth = width;
    args.SrcHeight = height;
    args.Rop = rop;
    args.StretchMode = COLORONCOLOR;
    args.Colors = colors;
    args.Clip = clip;
    return StretchBltPixels(dest, src, args);
}

void PatBltPixels(RasterTarget& dest, const TRect& rect, uint32_t rop, COLORREF brush,
                  const PixelClip& clip) {
    if (RopUsesSource(rop)) return; // not a pattern operation
    BlitArgs args;
    // Corners may come in either order, so the smaller one becomes the origin and the extents stay
    // positive.
    args.DestX = std::min(rect.Left, rect.Right);
    args.DestY = std::min(rect.Top, rect.Bottom);
    const int64_t w = static_cast<int64_t>(rect.Right) - rect.Left,
                  h = static_cast<int64_t>(rect.Bottom) - rect.Top;
    // An edge-to-edge distance can reach nearly 2^32, which does not fit the 32-bit extent. An
    // empty rectangle gives 0, and StretchBltPixels then draws nothing.
    args.DestWidth = static_cast<int32_t>(std::min<int64_t>(w < 0 ? -w : w, INT32_MAX));
    args.DestHeight = static_cast<int32_t>(std::min<int64_t>(h < 0 ? -h : h, INT32_MAX));
    args.Rop = rop;
    args.Colors.BrushColor = brush;
    args.Clip = clip;
    StretchBltPixels(dest, nullptr, args);
}

// White mask pixels leave the destination alone; elsewhere the source replaces it. Each pixel
// takes its nearest source pixel even when shrinking, because a merged block could mix in colours
// the mask hides. args.Rop and args.StretchMode are not read.
bool TransparentStretchBltPixels(RasterTarget& dest, RasterTarget& src, RasterTarget& mask, int32_t maskX,
                                 int32_t maskY, const BlitArgs& args) {
    if (args.DestWidth == 0 || args.DestHeight == 0 || args.SrcWidth == 0 || args.SrcHeight == 0)
        return false;
    const Span dx = Span::Of(args.DestX, args.DestWidth), dy = Span::Of(args.DestY, args.DestHeight);
    const Span sx = Span::Of(args.SrcX, args.SrcWidth), sy = Span::Of(args.SrcY, args.SrcHeight);
    TRect visible;
    if (!VisibleRect(dest, dx, dy, visible)) return true;
    if (args.Clip.Active && args.Clip.Rects.empty()) return true;
    const bool mirrorX = sx.Negative != dx.Negative, mirrorY = sy.Negative != dy.Negative;
    DestWriter out(dest);
    const TRect* snapshot = nullptr;
    TRect whole{0, 0, src.TargetWidth(), src.TargetHeight()};
    // The whole store is copied here, rather than the needed part as in StretchBltPixels, so
    // writes cannot feed back into later reads.
    if (&src == &dest) snapshot = &whole;
    SourceReader reader(src, out.Mono(), args.Colors, snapshot);
    // Ties the mask to the source: with SrcX = 10 and maskX = 0 the offset is -10, and source
    // column 12 looks at mask column 2. The mask is therefore stretched and mirrored along with
    // the source.
    const int64_t offX = static_cast<int64_t>(maskX) - args.SrcX,
                  offY = static_cast<int64_t>(maskY) - args.SrcY;
    auto maskWhite = [&](int64_t x, int64_t y) {
        // Beyond the mask's edges nothing is hidden, so the source is drawn there.
        if (x < 0 || y < 0 || x >= mask.TargetWidth() || y >= mask.TargetHeight()) return false;
        return IsLight(ToRgb32(mask.GetPixel(static_cast<int32_t>(x), static_cast<int32_t>(y))));
    };
    std::vector<std::pair<int32_t, int32_t>> spans;
    for (int32_t y = visible.Top; y < visible.Bottom; ++y) {
        RowIntervals(args.Clip, y, visible.Left, visible.Right, spans);
        if (spans.empty()) continue;
        out.BeginRow(y);
        // The row's source line is the same for all its columns, so it is worked out once per row.
        const int64_t srcY = SampleAt(y - dy.Start, dy, sy, mirrorY).Nearest;
        for (const auto& [from, to] : spans) {
            for (int32_t x = from; x < to; ++x) {
                const int64_t srcX = SampleAt(x - dx.Start, dx, sx, mirrorX).Nearest;
                if (maskWhite(srcX + offX, srcY + offY)) continue;
                out.Put(x, y, reader.Convert(reader.At(srcX, srcY)));
            }
        }
    }
    dest.PixelsChanged();
    return true;
}

} // namespace orvane
