// The raster device context: our own pixel loops over a RasterTarget.
#include "platform/graphics/raster_context.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <new>

#include "platform/base/exceptions.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/cairo_pen.h"
#include "platform/graphics/display.h"
#include "platform/graphics/palette.h"

namespace orvane {

namespace {

// Swaps the red and blue bytes between the COLORREF order 0x00BBGGRR and the Row32 order
// 0x00RRGGBB: 0x000000FF (red) becomes 0x00FF0000. The top byte is dropped, so a failed read of
// 0xFFFFFFFF turns into plain white 0xFFFFFF.
constexpr uint32_t ToRgb32(COLORREF c) { return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu); }
constexpr COLORREF ToColorRef(uint32_t v) {
    return ((v & 0xFFu) << 16) | (v & 0xFF00u) | ((v >> 16) & 0xFFu);
}

// The ternary operation bit by bit: truth-table index = P*4 + S*2 + D.
uint32_t Rop3(uint8_t t, uint32_t p, uint32_t s, uint32_t d) {
    uint32_t r = 0;
    // Each set bit k of the table adds one product term. PATINVERT (0x5A) has bits 1, 3, 4 and 6
    // set: bits 1 and 3 give ~p & d for either source value, bits 4 and 6 give p & ~d, and
    // together they make p ^ d.
    for (int k = 0; k < 8; ++k) {
        if (!((t >> k) & 1)) continue;
        r |= ((k & 4) ? p : ~p) & ((k & 2) ? s : ~s) & ((k & 1) ? d : ~d);
    }
    // The complements above set the top byte, which a Row32 pixel must keep at 0.
    return r & 0xFFFFFF;
}

// Pixels of a row span through Row32 when the store has it.
template <class F> void ForEachPixel(RasterTarget& t, const TRect& r, F&& f) {
    // r must already lie inside the target, because x indexes the row unchecked. Row32 is asked
    // again for every row, so f sees the same 24-bit layout whether a row is directly addressable
    // or goes through GetPixel and SetPixel.
    for (int32_t y = r.Top; y < r.Bottom; ++y) {
        if (uint32_t* row = t.Row32(y)) {
            for (int32_t x = r.Left; x < r.Right; ++x) row[x] = f(row[x] & 0xFFFFFF) & 0xFFFFFF;
        } else {
            for (int32_t x = r.Left; x < r.Right; ++x)
                t.SetPixel(x, y, ToColorRef(f(ToRgb32(t.GetPixel(x, y))) & 0xFFFFFF));
        }
    }
}

// Bresenham from a to b without b (with b when includeEnd). A segment that
// reaches far outside the visible box is cut to it first, so its cost is
// its visible length; the style position still advances by the part cut.
template <class Plot>
void WalkSegment(TPointF a, TPointF b, bool includeEnd, const TRect& box, int64_t& step, Plot&& plot) {
    // Ends up to 32768 pixels outside the box still count as inside. Such a segment is walked from
    // its true start, so its pixels do not depend on the clip; a cut segment starts from a rounded
    // cut point instead.
    const double far = 1 << 15;
    // The box is widened by two pixels so that a rounded cut point, and a slight shift of the line
    // near it, stays out of the visible part.
    const double l = box.Left - 2.0, t = box.Top - 2.0, r = box.Right + 2.0, btm = box.Bottom + 2.0;
    const bool inside = a.X > l - far && a.X < r + far && a.Y > t - far && a.Y < btm + far && b.X > l - far &&
                        b.X < r + far && b.Y > t - far && b.Y < btm + far;
    if (!inside) {
        const double dx = b.X - a.X, dy = b.Y - a.Y;
        double t0 = 0, t1 = 1;
        if (!ClipSegment(a, b, TBoxF{l, t, r, btm}, t0, t1)) return;
        // The walk below plots one pixel per step along the longer axis, so the style position is
        // measured on that axis too. A line from (0, 0) to (100000, 500) cut at t0 = 0.25 advances
        // step by 25000. The cap keeps the conversion to int64_t in range.
        const double len = std::max(std::fabs(dx), std::fabs(dy));
        step += static_cast<int64_t>(std::min(len * t0, 1e15));
        const TPointF na{a.X + dx * t0, a.Y + dy * t0}, nb{a.X + dx * t1, a.Y + dy * t1};
        // A cut end is an inner point of the original segment and not its real end, so the rule
        // about leaving out the last pixel does not apply to it.
        if (t1 < 1) includeEnd = true;
        a = na;
        b = nb;
    }
    int64_t x0 = std::llround(a.X), y0 = std::llround(a.Y);
    const int64_t x1 = std::llround(b.X), y1 = std::llround(b.Y);
    // dy is kept negative so that one error term serves both axes. For (0, 0) to (3, 1), dx = 3,
    // dy = -1 and err starts at 2; the loop plots (0, 0), (1, 0) and (2, 1), and (3, 1) is left to
    // includeEnd.
    const int64_t dx = std::llabs(x1 - x0), dy = -std::llabs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int64_t err = dx + dy;
    // If both ends round to the same pixel the loop does not run, and the segment leaves a dot
    // only with includeEnd.
    while (x0 != x1 || y0 != y1) {
        plot(x0, y0);
        const int64_t e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
    if (includeEnd) plot(x1, y1);
}

} // namespace

// ---- PixelBuffer --------------------------------------------------------------

PixelBuffer::PixelBuffer(int32_t width, int32_t height, uint32_t fill)
    : width_(std::max(0, width)), height_(std::max(0, height)) {
    // Checks the size after negative values have been clamped to 0 and before any pixel memory is
    // requested.
    CheckBitmapSize(width_, height_, 32);
    // fill is in the Row32 layout 0x00RRGGBB, not a COLORREF.
    pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), fill & 0xFFFFFF);
}

// Returns nullptr for a row outside the buffer, but the caller has to keep x within the width
// itself. The pointer leads straight into pixels_, so the values there are 0x00RRGGBB.
uint32_t* PixelBuffer::Row32(int32_t y) {
    if (y < 0 || y >= height_) return nullptr;
    return pixels_.data() + static_cast<size_t>(y) * static_cast<size_t>(width_);
}

// Outside the buffer the answer is 0xFFFFFFFF, which no stored pixel can produce because
// ToColorRef leaves the top byte 0.
COLORREF PixelBuffer::GetPixel(int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0xFFFFFFFF;
    return ToColorRef(pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)]);
}

// Writes outside the buffer are ignored, so callers may plot without checking the bounds first.
void PixelBuffer::SetPixel(int32_t x, int32_t y, COLORREF color) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] = ToRgb32(color);
}

// Unlike GetPixel this returns the raw Row32 value, and 0 outside the buffer, which cannot be told
// apart from a black pixel.
uint32_t PixelBuffer::At(int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
}

// ---- RasterContext ----------------------------------------------------------

RasterContext::RasterContext(RasterTarget* target) : target_(target), base_(target) { UpdateCaps(); }

RasterContext::~RasterContext() = default;

// Replaces the base target as well, so a later SelectBitmap(nullptr) comes back to this target and
// not to the earlier one. A bitmap selected at the time is dropped from the context.
void RasterContext::SetTarget(RasterTarget* target) {
    target_ = base_ = target;
    UpdateCaps();
}

// Changes target_ but leaves base_ alone, which is what makes the way back possible. The
// capabilities must follow at once, since size and depth come from the current target.
bool RasterContext::SelectBitmap(BitmapObject* bitmap) {
    // nullptr: a restored state without a selected bitmap.
    target_ = bitmap ? bitmap : base_;
    UpdateCaps();
    return true;
}

std::unique_ptr<RasterContext> CreateCompatibleDC(const TDeviceContext* dc) {
    auto mem = std::make_unique<RasterContext>();
    if (dc) {
        // Takes the new context's own capabilities and replaces just the resolution, so font sizes
        // match dc while size and depth are not copied from it.
        TDeviceCaps caps = mem->DeviceCaps();
        caps.LogPixelsX = dc->GetDeviceCaps(LOGPIXELSX);
        caps.LogPixelsY = dc->GetDeviceCaps(LOGPIXELSY);
        mem->SetDeviceCaps(caps);
    }
    return mem;
}

// The caller receives a raw pointer from new. A missing context or a negative size gives nullptr,
// whereas a zero width or height gives a 1 x 1 monochrome bitmap.
HBITMAP CreateCompatibleBitmap(const TDeviceContext* dc, int32_t width, int32_t height) {
    if (!dc || width < 0 || height < 0) return nullptr;
    if (width == 0 || height == 0) return new BitmapObject(1, 1, pf1bit);
    // A plane count of 0 or less is taken as 1, so a context reporting 1 bit per pixel still
    // counts as monochrome.
    const bool mono = dc->GetDeviceCaps(BITSPIXEL) * std::max(1, dc->GetDeviceCaps(PLANES)) == 1;
    // A size that cannot be allocated is reported as nullptr; exceptions of other types pass
    // through to the caller.
    try {
        return new BitmapObject(width, height, mono ? pf1bit : pfDevice);
    } catch (const EOutOfResources&) {
        return nullptr;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

std::unique_ptr<RasterContext> CreateDisplayContext(int32_t width, int32_t height, int pixelsPerInch) {
    auto dc = std::make_unique<RasterContext>();
    // There is no target here, so this flag is what makes RefreshCaps and UpdateCaps leave the
    // values set below alone. Without it the next refresh would reset the size to 0 x 0.
    dc->display_ = true;
    TDeviceCaps caps;
    caps.HorzRes = caps.PhysicalWidth = std::max(0, width);
    caps.VertRes = caps.PhysicalHeight = std::max(0, height);
    caps.LogPixelsX = caps.LogPixelsY = pixelsPerInch > 0 ? pixelsPerInch : 96;
    caps.BitsPixel = DisplayColorDepth();
    dc->SetDeviceCaps(caps);
    return dc;
}

// Rereads the size alone and leaves the depth to UpdateCaps. Once a display context has a target,
// the target's size replaces the display's.
void RasterContext::RefreshCaps() const {
    if (display_ && !target_) return;
    caps_.HorzRes = target_ ? target_->TargetWidth() : 0;
    caps_.VertRes = target_ ? target_->TargetHeight() : 0;
}

void RasterContext::UpdateCaps() {
    if (display_ && !target_) return;
    RefreshCaps();
    // Without a target the context reports 1 bit per pixel. Monochrome stays 1, and other depths
    // are raised to at least 24 because the loops work on 24-bit colours: 8 and 16 become 24, 32
    // stays 32.
    const int bits = target_ ? target_->BitsPerPixel() : 1;
    caps_.BitsPixel = bits == 1 ? 1 : std::max(bits, 24);
}

TRect RasterContext::DeviceBounds() const {
    if (!target_) return TRect{};
    return TRect{0, 0, target_->TargetWidth(), target_->TargetHeight()};
}

uint32_t RasterContext::Mix(uint32_t d, uint32_t p) const {
    // A ROP2 code minus 1 is a four-bit truth table over pen and destination. R2_XORPEN is 7, so t
    // = 6 has bits 1 and 2 set, which gives (~p & d) | (p & ~d), the exclusive or. R2_COPYPEN
    // gives 12, which reduces to p and is answered early.
    const int t = GetROP2() - 1;
    if (t == R2_COPYPEN - 1) return p;
    uint32_t r = 0;
    if (t & 1) r |= ~p & ~d;
    if (t & 2) r |= ~p & d;
    if (t & 4) r |= p & ~d;
    if (t & 8) r |= p & d;
    return r & 0xFFFFFF;
}

// The region is cut to the bitmap but not to the clip region; DevFillFigures intersects with the
// visible region before it calls this.
void RasterContext::DevFillRegion(const RegionObject& region, COLORREF color) {
    if (!target_) return;
    const uint32_t p = ToRgb32(color);
    const TRect b = DeviceBounds();
    region.ForEachRect([&](TRect r) {
        // Row pointers are indexed without checks below, so the rectangle has to be inside the
        // target first.
        r.Left = std::max(r.Left, b.Left);
        r.Top = std::max(r.Top, b.Top);
        r.Right = std::min(r.Right, b.Right);
        r.Bottom = std::min(r.Bottom, b.Bottom);
        if (r.IsEmpty()) return;
        // Copying the pen does not depend on the old pixel, so whole rows can be filled. If a row
        // has no Row32, the general loop redoes the whole rectangle; rows already filled simply
        // get the same colour again.
        if (GetROP2() == R2_COPYPEN) {
            bool direct = true;
            for (int32_t y = r.Top; y < r.Bottom; ++y) {
                uint32_t* row = target_->Row32(y);
                if (!row) {
                    direct = false;
                    break;
                }
                std::fill(row + r.Left, row + r.Right, p);
            }
            if (direct) return;
        }
        ForEachPixel(*target_, r, [&](uint32_t d) { return Mix(d, p); });
    });
    target_->PixelsChanged();
}

void RasterContext::DevFillFigures(const std::vector<DeviceFigure>& figures, int fillMode, COLORREF color) {
    // Also covers the case of a missing bounding box: with nothing visible there is no polygon
    // work to do.
    const RegionObject visible = VisibleRegion();
    if (visible.IsEmpty()) return;
    const TRect box = visible.Box();
    std::vector<std::vector<TPointF>> polys;
    // All figures go into one region call, so the fill mode applies across them and not figure by
    // figure, and the result is written in one pass.
    for (const DeviceFigure& f : figures) polys.push_back(f.Points);
    RegionObject r;
    PolygonRegionWithin(r, polys, fillMode, &box);
    r.Intersect(visible);
    if (!r.IsEmpty()) DevFillRegion(r, color);
}

void RasterContext::DevStrokeFigures(const std::vector<DeviceFigure>& figures, const DevicePen& pen) {
    if (!target_) return;
    const RegionObject visible = VisibleRegion();
    if (visible.IsEmpty()) return;
    if (pen.Cosmetic)
        PlotCosmetic(figures, pen, visible);
    else
        StrokeWide(figures, pen, visible);
    target_->PixelsChanged();
}

void RasterContext::PlotCosmetic(const std::vector<DeviceFigure>& figures, const DevicePen& pen,
                                 const RegionObject& visible) {
    const uint32_t p = ToRgb32(pen.Color);
    const TRect box = visible.Box();
    // With a single rectangle the box test in plot is already exact, so the per-pixel Contains
    // call is needed just for complex regions.
    const bool simpleClip = visible.Complexity() == SIMPLEREGION;
    double patternLength = 0;
    for (double d : pen.Dashes) patternLength += d;
    // Declared outside the figure loop, so the dash pattern runs on from segment to segment and
    // from one figure to the next.
    int64_t step = 0; // position along the style pattern, in pixels
    auto styleOn = [&]() {
        if (patternLength <= 0) return true;
        // Even entries are drawn and odd ones are gaps. With dashes {3, 1} the length is 4: steps
        // 0 to 2 are on and step 3 is off; step 7 gives 7 mod 4 = 3, passes the first entry and
        // lands in the gap. The final return covers rounding left over past the last entry.
        double at = std::fmod(static_cast<double>(step), patternLength);
        for (size_t i = 0; i < pen.Dashes.size(); ++i) {
            if (at < pen.Dashes[i]) return i % 2 == 0;
            at -= pen.Dashes[i];
        }
        return true;
    };
    auto plot = [&](int64_t x, int64_t y) {
        // The style advances before the clip tests, so hidden pixels use up their share of the
        // pattern. Otherwise the dashes would shift whenever the clip changed.
        const bool on = styleOn();
        ++step;
        if (!on) return;
        // Compared in 64 bits before the narrowing below, so far coordinates cannot wrap into the
        // visible box.
        if (x < box.Left || x >= box.Right || y < box.Top || y >= box.Bottom) return;
        const auto xi = static_cast<int32_t>(x), yi = static_cast<int32_t>(y);
        if (!simpleClip && !visible.Contains(xi, yi)) return;
        if (uint32_t* row = target_->Row32(yi))
            row[xi] = Mix(row[xi] & 0xFFFFFF, p);
        else
            target_->SetPixel(xi, yi, ToColorRef(Mix(ToRgb32(target_->GetPixel(xi, yi)), p)));
    };
    for (const DeviceFigure& f : figures) {
        const size_t n = f.Points.size();
        if (n < 2) continue;
        // A closed figure has one more segment, from the last point back to the first: four points
        // make four segments closed and three open.
        const size_t segments = f.Closed ? n : n - 1;
        for (size_t i = 0; i < segments; ++i) {
            const TPointF a = f.Points[i], b = f.Points[(i + 1) % n];
            // Every other segment end is the start of the next one. Plotting it twice would cancel
            // it under an exclusive-or mode and move the dash pattern one step too far.
            const bool last = !f.Closed && i + 1 == segments;
            WalkSegment(a, b, last && f.IncludeEnd, box, step, plot);
        }
    }
}

void RasterContext::StrokeWide(const std::vector<DeviceFigure>& figures, const DevicePen& pen,
                               const RegionObject& visible) {
    // Rasterised with cairo into a coverage mask over the visible part that
    // the stroke can reach, then written in the pen colour.
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    for (const DeviceFigure& f : figures)
        for (const TPointF& p : f.Points) {
            minX = std::min(minX, p.X);
            minY = std::min(minY, p.Y);
            maxX = std::max(maxX, p.X);
            maxY = std::max(maxY, p.Y);
        }
    // Still true when no figure has a point, since the bounds then keep their starting values.
    if (minX > maxX) return;
    const double reach = pen.Width * 2 + 2;
    const TRect vbox = visible.Box();
    const int64_t al =
        std::max<int64_t>(vbox.Left, static_cast<int64_t>(std::floor(std::max(minX - reach, -4e9))));
    const int64_t at =
        std::max<int64_t>(vbox.Top, static_cast<int64_t>(std::floor(std::max(minY - reach, -4e9))));
    const int64_t ar =
        std::min<int64_t>(vbox.Right, static_cast<int64_t>(std::ceil(std::min(maxX + reach, 4e9))));
    const int64_t ab =
        std::min<int64_t>(vbox.Bottom, static_cast<int64_t>(std::ceil(std::min(maxY + reach, 4e9))));
    // Must come before the narrowing below: once al < ar, both lie between vbox.Left and
    // vbox.Right and so fit in 32 bits. The same holds for at and ab.
    if (al >= ar || at >= ab) return;
    const TRect area{static_cast<int32_t>(al), static_cast<int32_t>(at), static_cast<int32_t>(ar),
                     static_cast<int32_t>(ab)};
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, area.Width(), area.Height());
    // cairo reports failure through an error surface and not a null pointer, and that surface
    // still has to be destroyed before throwing.
    if (cairo_surface_status(mask) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(mask);
        throw EOutOfResources("No memory for a stroke");
    }
    cairo_t* cr = cairo_create(mask);
    // The ROP2 mix needs a yes or no for each pixel, so edges are not smoothed and the test
    // against 128 below has no partial coverage to judge.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    // Moves device coordinates so that the top left pixel of area is pixel (0, 0) of the mask.
    cairo_translate(cr, -area.Left, -area.Top);
    cairo_set_line_width(cr, pen.Width);
    cairo_set_line_cap(cr, CairoLineCap(pen.Style));
    cairo_set_line_join(cr, CairoLineJoin(pen.Style));
    cairo_set_miter_limit(cr, 10);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    // Cut to what the mask can show.
    StrokeFiguresWithCairo(cr, figures, pen, CairoLineCap(pen.Style), area);
    cairo_destroy(cr);
    // Pending drawing has to reach the memory before the data pointer is read.
    cairo_surface_flush(mask);
    const unsigned char* data = cairo_image_surface_get_data(mask);
    const int stride = cairo_image_surface_get_stride(mask);
    const uint32_t p = ToRgb32(pen.Color);
    // Cutting to area keeps the mask index in bounds. Reading a finished mask also means that a
    // pixel where strokes cross is mixed once, which matters for exclusive-or modes.
    RegionObject part(visible);
    part.IntersectRect(area);
    for (const TRect& r : part.Rects()) {
        for (int32_t y = r.Top; y < r.Bottom; ++y) {
            const unsigned char* m = data + static_cast<size_t>(y - area.Top) * static_cast<size_t>(stride);
            uint32_t* row = target_->Row32(y);
            for (int32_t x = r.Left; x < r.Right; ++x) {
                if (m[x - area.Left] < 128) continue;
                if (row)
                    row[x] = Mix(row[x] & 0xFFFFFF, p);
                else
                    target_->SetPixel(x, y, ToColorRef(Mix(ToRgb32(target_->GetPixel(x, y)), p)));
            }
        }
    }
    // The data pointer belongs to the surface, so it can go only after the loops.
    cairo_surface_destroy(mask);
}

void RasterContext::DevPatBlt(const TRect& rect, uint32_t rop, COLORREF brush) {
    if (!target_) return;
    RegionObject r(rect);
    r.Intersect(VisibleRegion());
    const uint8_t t = Rop3Index(rop);
    const uint32_t p = ToRgb32(brush);
    // The source operand is passed as 0, which makes no difference to operations on pattern and
    // destination: PATCOPY yields p and DSTINVERT yields ~d.
    for (const TRect& q : r.Rects()) ForEachPixel(*target_, q, [&](uint32_t d) { return Rop3(t, p, 0, d); });
    target_->PixelsChanged();
}

void RasterContext::DevFocusRect(const TRect& rect) {
    if (!target_) return;
    const RegionObject visible = VisibleRegion();
    auto invert = [&](int32_t x, int32_t y) {
        // The dots sit where x + y is even in device coordinates, independent of the rectangle's
        // corner. Inverting the same rectangle again therefore restores the pixels.
        if (((x + y) & 1) != 0 || !visible.Contains(x, y)) return;
        if (uint32_t* row = target_->Row32(y))
            row[x] ^= 0xFFFFFF;
        else
            target_->SetPixel(x, y, ToColorRef(ToRgb32(target_->GetPixel(x, y)) ^ 0xFFFFFF));
    };
    const TRect vb = visible.Box();
    const int32_t l = rect.Left, t = rect.Top, r = rect.Right - 1, b = rect.Bottom - 1;
    // Both loops run over the visible range alone, so a huge rectangle costs no more than what
    // shows.
    const int32_t x0 = std::max(l, vb.Left), x1 = std::min(r, vb.Right - 1);
    // The top and bottom rows are left out here because the first loop has done the corners, and a
    // second inversion would undo them.
    const int32_t y0 = std::max(t + 1, vb.Top), y1 = std::min(b - 1, vb.Bottom - 1);
    for (int32_t x = x0; x <= x1; ++x) {
        invert(x, t);
        // In a rectangle one pixel high both edges are the same row, and inverting it twice would
        // draw nothing. The test on r and l below does this for a width of one.
        if (b != t) invert(x, b);
    }
    for (int32_t y = y0; y <= y1; ++y) {
        invert(l, y);
        if (r != l) invert(r, y);
    }
    target_->PixelsChanged();
}

void RasterContext::DevText(const DeviceTextRun& run, const TRect* clip) {
    if (!target_) return;
    RegionObject visible = VisibleRegion();
    if (clip) visible.IntersectRect(*clip);
    if (visible.IsEmpty()) return;
    const TRect vb = visible.Box();
    const uint32_t c = ToRgb32(run.Color);
    const bool mono = target_->BitsPerPixel() == 1;
    for (const DeviceGlyph& g : run.Glyphs) {
        // Pen positions are rounded to whole pixels, with halves going up even for negative
        // values: -2.5 becomes -2.
        const double gx = std::floor(g.X + 0.5), gy = std::floor(g.Y + 0.5);
        // A glyph cannot reach further than a few ems from its pen position.
        const double reach = run.PixelsPerEm * 4 * std::max(1.0, run.HorizontalStretch) + 4;
        if (gx + reach < vb.Left || gx - reach > vb.Right || gy + reach < vb.Top || gy - reach > vb.Bottom)
            continue;
        const GlyphMask* m = RenderGlyph(g.Glyph, run.PixelsPerEm, run.HorizontalStretch);
        if (!m || m->Width <= 0 || m->Height <= 0) continue;
        const int64_t left = static_cast<int64_t>(gx) + m->Left;
        // m->Top counts upwards from the baseline while device y grows downwards: a baseline at
        // 100 with Top = 12 puts the first mask row at 88.
        const int64_t top = static_cast<int64_t>(gy) - m->Top;
        const TRect gbox = NormalizedRect(left, top, left + m->Width, top + m->Height);
        visible.ForEachRect([&](const TRect& r) {
            const int32_t x0 = std::max(r.Left, gbox.Left), x1 = std::min(r.Right, gbox.Right);
            const int32_t y0 = std::max(r.Top, gbox.Top), y1 = std::min(r.Bottom, gbox.Bottom);
            for (int32_t y = y0; y < y1; ++y) {
                const uint8_t* cov =
                    m->Coverage.data() + static_cast<size_t>(y - top) * static_cast<size_t>(m->Width);
                // On a monochrome target the row stays null, which sends the pixels to the
                // threshold branch, since partial coverage cannot be shown with two colours.
                uint32_t* row = mono ? nullptr : target_->Row32(y);
                for (int32_t x = x0; x < x1; ++x) {
                    const uint32_t a = cov[x - left];
                    if (a == 0) continue;
                    if (row) {
                        const uint32_t d = row[x];
                        uint32_t out = 0;
                        for (int sh = 0; sh <= 16; sh += 8) {
                            const uint32_t dc = (d >> sh) & 0xFF, sc = (c >> sh) & 0xFF;
                            // Adding 127 rounds to the nearest value: 200 under black at coverage
                            // 64 gives (200 * 191 + 127) / 255 = 150. Full coverage gives exactly
                            // the text colour. The ROP2 mode plays no part in text.
                            out |= ((dc * (255 - a) + sc * a + 127) / 255) << sh;
                        }
                        row[x] = out;
                    } else if (a >= 128) {
                        target_->SetPixel(x, y, run.Color);
                    }
                }
            }
        });
    }
    target_->PixelsChanged();
}

bool RasterContext::DevStretchBlt(const BlitArgs& argsIn, RasterTarget* src) {
    if (!target_) return false;
    BlitArgs args = argsIn;
    // PixelClip holds a span and not a copy, so this vector must outlive the blit and is declared
    // outside the if.
    std::vector<TRect> rects;
    if (HasClip()) {
        // An empty list still makes the clip active, and an active clip without rectangles draws
        // nothing.
        rects = VisibleRects();
        args.Clip = PixelClip::Of(rects);
    }
    const bool ok = StretchBltPixels(*target_, src, args);
    target_->PixelsChanged();
    return ok;
}

bool RasterContext::DevTransparentBlt(const BlitArgs& argsIn, RasterTarget& src, RasterTarget& mask,
                                      int32_t maskX, int32_t maskY) {
    if (!target_) return false;
    BlitArgs args = argsIn;
    // Has to live until the call below returns, as in DevStretchBlt.
    std::vector<TRect> rects;
    if (HasClip()) {
        rects = VisibleRects();
        args.Clip = PixelClip::Of(rects);
    }
    const bool ok = TransparentStretchBltPixels(*target_, src, mask, maskX, maskY, args);
    target_->PixelsChanged();
    return ok;
}

bool RasterContext::DevDrawSurface(cairo_surface_t* surface, double width, double height, const TRect& dest) {
    if (!target_) return false;
    // Rendered over the visible part only, then laid over the pixels by its
    // coverage (recorded pages leave unpainted areas transparent).
    RegionObject part = VisibleRegion();
    part.IntersectRect(dest);
    // Nothing visible is not a failure, so the answer is true.
    if (part.IsEmpty()) return true;
    const TRect box = part.Box();
    cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, box.Width(), box.Height());
    if (cairo_surface_status(img) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(img);
        throw EOutOfResources("No memory to play a recorded page");
    }
    cairo_t* cr = cairo_create(img);
    // cairo applies the later scale to the points first, so this offset is in device pixels. With
    // a surface 100 wide drawn 200 wide at dest.Left = 10 and box.Left = 30, source x = 10 becomes
    // 20 and then 0. width and height are divisors and must not be 0.
    cairo_translate(cr, dest.Left - box.Left, dest.Top - box.Top);
    cairo_scale(cr, dest.Width() / width, dest.Height() / height);
    cairo_set_source_surface(cr, surface, 0, 0);
    // cairo smooths what it shrinks: edges may blend into one pixel.
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(img);
    const unsigned char* data = cairo_image_surface_get_data(img);
    const int stride = cairo_image_surface_get_stride(img);
    for (const TRect& r : part.Rects()) {
        for (int32_t y = r.Top; y < r.Bottom; ++y) {
            const auto* src =
                reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y - box.Top) * stride);
            uint32_t* row = target_->Row32(y);
            for (int32_t x = r.Left; x < r.Right; ++x) {
                // ARGB32 pixels are native 32-bit values with alpha on top and the colour in Row32
                // order, so no bytes need swapping.
                const uint32_t s = src[x - box.Left];
                const uint32_t a = s >> 24;
                if (a == 0) continue;
                const uint32_t d = row ? row[x] : ToRgb32(target_->GetPixel(x, y));
                // Half-covered red 0x80800000 over white gives red 128 + 127 = 255 and green and
                // blue 0 + 127, so 0xFF7F7F. The limit of 255 stops a channel from carrying into
                // its neighbour.
                uint32_t out = 0;
                // Premultiplied: out = src + dst * (1 - alpha).
                for (int sh = 0; sh <= 16; sh += 8)
                    out |= std::min<uint32_t>(255, ((s >> sh) & 0xFF) +
                                                       (((d >> sh) & 0xFF) * (255 - a) + 127) / 255)
                           << sh;
                if (row)
                    row[x] = out;
                else
                    target_->SetPixel(x, y, ToColorRef(out));
            }
        }
    }
    cairo_surface_destroy(img);
    target_->PixelsChanged();
    return true;
}

// Without a target the answer is 0xFFFFFFFF, the value PixelBuffer also gives outside its bounds.
COLORREF RasterContext::DevGetPixel(int32_t x, int32_t y) const {
    if (!target_) return 0xFFFFFFFF;
    return target_->GetPixel(x, y);
}

// Writes straight to the target: neither the clip region nor the ROP2 mode is consulted here.
void RasterContext::DevSetPixel(int32_t x, int32_t y, COLORREF color) {
    if (!target_) return;
    target_->SetPixel(x, y, color);
    target_->PixelsChanged();
}

} // namespace orvane
