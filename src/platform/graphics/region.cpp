// Regions on pixman, and the pixel sets of ellipses and polygons.
#include "platform/graphics/region.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "platform/base/exceptions.h"
#include "platform/base/numeric.h"

namespace orvane {

namespace {

// Keeps sets of device pixels as pixman regions and builds them from rectangles, ellipses and
// polygons. Shapes are scan-converted row by row into boxes, a pixel belonging to the shape when
// its centre does, and SetFromRects then replaces the target region with those boxes in one step.
// Rectangles pass through NormalizedRect first, which orders the edges and holds them within
// RegionCoordLimit. The handle functions at the end check their arguments, do the work through
// RegionObject and mostly answer the resulting complexity or a new region that the caller owns.
pixman_box32_t ToBox(const TRect& r) { return pixman_box32_t{r.Left, r.Top, r.Right, r.Bottom}; }
TRect FromBox(const pixman_box32_t& b) { return TRect{b.x1, b.y1, b.x2, b.y2}; }

// Scan-converting a shape of many rows costs rows x edges; shapes are cut to
// the bounds their caller can see, and a region made without bounds may not
// need more work than this.
constexpr int64_t MaxScanWork = int64_t{1} << 25;

// Replaces whatever out held. The boxes may come in any order and may overlap, as pixman sorts and
// merges them.
void SetFromRects(RegionObject& out, std::vector<pixman_box32_t>& boxes) {
    pixman_region32_t* r = out.Pixman();
    pixman_region32_fini(r);
    if (boxes.empty()) {
        pixman_region32_init(r);
        return;
    }
    if (!pixman_region32_init_rects(r, boxes.data(), static_cast<int>(boxes.size()))) {
        // The old contents are already released, so out is made a valid empty region before the
        // throw; its destructor will finalise it again.
        pixman_region32_init(r);
        throw EOutOfResources("Region too complex");
    }
}

// Horizontal edges are never stored, so Y1 - Y0 is above zero and can be divided by. Dir keeps the
// direction that ordering the ends by Y would lose; the WINDING rule needs it.
struct Edge {
    double X0, Y0, X1, Y1; // Y0 < Y1
    int Dir;               // +1 downward, -1 upward in the source order
};

// Pixels whose centres lie in [a, b) on one axis.
inline int64_t FirstCentreAtOrAfter(double a) { return static_cast<int64_t>(std::ceil(a - 0.5)); }

} // namespace

RegionObject::RegionObject() { pixman_region32_init(&region_); }

RegionObject::RegionObject(const TRect& rect) {
    // SetRect finalises the region before filling it, so there must be an initialised one first.
    pixman_region32_init(&region_);
    SetRect(rect);
}

RegionObject::RegionObject(const RegionObject& other) : GdiObject(other) {
    // pixman copies into an existing region, hence the init. The const_cast only suits pixman's
    // parameter type; the source is read, not changed.
    pixman_region32_init(&region_);
    pixman_region32_copy(&region_, const_cast<pixman_region32_t*>(&other.region_));
}

RegionObject& RegionObject::operator=(const RegionObject& other) {
    // Copies the pixel set only; the GdiObject part of the destination is left as it is.
    if (this != &other) pixman_region32_copy(&region_, const_cast<pixman_region32_t*>(&other.region_));
    return *this;
}

RegionObject::~RegionObject() { pixman_region32_fini(&region_); }

bool RegionObject::IsEmpty() const {
    return !pixman_region32_not_empty(const_cast<pixman_region32_t*>(&region_));
}

// Counts pixman's rectangles: none is NULLREGION, one is SIMPLEREGION, and an L shape, which needs
// two, is COMPLEXREGION.
int RegionObject::Complexity() const {
    const int n = pixman_region32_n_rects(const_cast<pixman_region32_t*>(&region_));
    if (n == 0) return NULLREGION;
    return n == 1 ? SIMPLEREGION : COMPLEXREGION;
}

TRect RegionObject::Box() const {
    if (IsEmpty()) return TRect{};
    return FromBox(*pixman_region32_extents(const_cast<pixman_region32_t*>(&region_)));
}

bool RegionObject::Contains(int32_t x, int32_t y) const {
    return pixman_region32_contains_point(const_cast<pixman_region32_t*>(&region_), x, y, nullptr) != 0;
}

// True for partial as well as full overlap. The corners may come in either order, and an empty
// rectangle meets nothing.
bool RegionObject::Intersects(const TRect& rect) const {
    const TRect r = NormalizedRect(rect.Left, rect.Top, rect.Right, rect.Bottom);
    if (r.IsEmpty()) return false;
    pixman_box32_t box = ToBox(r);
    return pixman_region32_contains_rectangle(const_cast<pixman_region32_t*>(&region_), &box) !=
           PIXMAN_REGION_OUT;
}

// Copies the boxes out, because pixman's array belongs to the region and does not outlive a change
// to it. They come in rows from top to bottom, left to right within a row.
std::vector<TRect> RegionObject::Rects() const {
    int n = 0;
    const pixman_box32_t* boxes = pixman_region32_rectangles(const_cast<pixman_region32_t*>(&region_), &n);
    std::vector<TRect> out;
    out.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) out.push_back(FromBox(boxes[i]));
    return out;
}

void RegionObject::Clear() {
    pixman_region32_fini(&region_);
    pixman_region32_init(&region_);
}

void RegionObject::SetRect(const TRect& rect) {
    const TRect r = NormalizedRect(rect.Left, rect.Top, rect.Right, rect.Bottom);
    pixman_region32_fini(&region_);
    if (r.IsEmpty())
        pixman_region32_init(&region_);
    else
        pixman_region32_init_rect(&region_, r.Left, r.Top, static_cast<unsigned>(r.Width()),
                                  static_cast<unsigned>(r.Height()));
}

void RegionObject::Offset(int32_t dx, int32_t dy) {
    if (IsEmpty()) return;
    // Keep every edge inside the limits: shift, then cut what crossed them.
    const TRect box = Box();
    const int64_t limit = RegionCoordLimit;
    // No region within the limits survives a move of twice the limit, so cutting larger distances
    // down changes no result and keeps the sums below small.
    const int64_t cdx = std::clamp<int64_t>(dx, -2 * limit, 2 * limit);
    const int64_t cdy = std::clamp<int64_t>(dy, -2 * limit, 2 * limit);
    // The whole box would land outside the limits, so nothing is left to translate.
    if (box.Right + cdx <= -limit || box.Left + cdx >= limit || box.Bottom + cdy <= -limit ||
        box.Top + cdy >= limit) {
        Clear();
        return;
    }
    // The permitted area expressed in coordinates before the move. With limit L and cdx 10, the
    // right edge is L - 10, so the last column kept, L - 11, arrives at L - 1. Cutting has to come
    // before translating, or edges would pass the limit.
    const TRect keep = NormalizedRect(-limit - cdx, -limit - cdy, limit - cdx, limit - cdy);
    IntersectRect(keep);
    pixman_region32_translate(&region_, static_cast<int>(cdx), static_cast<int>(cdy));
}

void RegionObject::Unite(const RegionObject& other) {
    pixman_region32_union(&region_, &region_, const_cast<pixman_region32_t*>(&other.region_));
}

void RegionObject::UniteRect(const TRect& rect) {
    const TRect r = NormalizedRect(rect.Left, rect.Top, rect.Right, rect.Bottom);
    // Adding nothing leaves the region alone, whereas IntersectRect must clear it for the same
    // empty rectangle.
    if (r.IsEmpty()) return;
    pixman_region32_union_rect(&region_, &region_, r.Left, r.Top, static_cast<unsigned>(r.Width()),
                               static_cast<unsigned>(r.Height()));
}

void RegionObject::Intersect(const RegionObject& other) {
    pixman_region32_intersect(&region_, &region_, const_cast<pixman_region32_t*>(&other.region_));
}

void RegionObject::IntersectRect(const TRect& rect) {
    const TRect r = NormalizedRect(rect.Left, rect.Top, rect.Right, rect.Bottom);
    if (r.IsEmpty()) {
        Clear();
        return;
    }
    pixman_region32_intersect_rect(&region_, &region_, r.Left, r.Top, static_cast<unsigned>(r.Width()),
                                   static_cast<unsigned>(r.Height()));
}

void RegionObject::Subtract(const RegionObject& other) {
    pixman_region32_subtract(&region_, &region_, const_cast<pixman_region32_t*>(&other.region_));
}

void RegionObject::Xor(const RegionObject& other) {
    // pixman has no XOR: (a - b) + (b - a).
    pixman_region32_t ab, ba;
    pixman_region32_init(&ab);
    pixman_region32_init(&ba);
    pixman_region32_t* b = const_cast<pixman_region32_t*>(&other.region_);
    pixman_region32_subtract(&ab, &region_, b);
    pixman_region32_subtract(&ba, b, &region_);
    // Both differences have to be complete before region_ is overwritten, since each reads its old
    // value. A region combined with itself gives two empty differences and so ends up empty.
    pixman_region32_union(&region_, &ab, &ba);
    pixman_region32_fini(&ab);
    pixman_region32_fini(&ba);
}

bool RegionObject::Equals(const RegionObject& other) const {
    return pixman_region32_equal(const_cast<pixman_region32_t*>(&region_),
                                 const_cast<pixman_region32_t*>(&other.region_)) != 0;
}

// Takes 64-bit edges so that callers can pass sums that would not fit in 32 bits. A rectangle
// wholly beyond one limit has both edges clamped to the same value and becomes empty.
TRect NormalizedRect(int64_t left, int64_t top, int64_t right, int64_t bottom) {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    return TRect{ClampCoord(left, RegionCoordLimit), ClampCoord(top, RegionCoordLimit),
                 ClampCoord(right, RegionCoordLimit), ClampCoord(bottom, RegionCoordLimit)};
}

// ---- shapes --------------------------------------------------------------

void EllipseRegionWithin(RegionObject& out, const TRect& boxIn, const TRect* bounds) {
    const TRect box = NormalizedRect(boxIn.Left, boxIn.Top, boxIn.Right, boxIn.Bottom);
    std::vector<pixman_box32_t> boxes;
    if (box.IsEmpty()) {
        SetFromRects(out, boxes);
        return;
    }
    // Centre and half axes come from the full box, not from bounds, so a cut ellipse has the same
    // pixels as the whole one inside the visible part.
    const double cx = (static_cast<double>(box.Left) + box.Right) / 2;
    const double cy = (static_cast<double>(box.Top) + box.Bottom) / 2;
    const double a = static_cast<double>(box.Width()) / 2;
    const double b = static_cast<double>(box.Height()) / 2;
    int64_t y0 = box.Top, y1 = box.Bottom;
    int64_t xmin = box.Left, xmax = box.Right;
    if (bounds) {
        y0 = std::max<int64_t>(y0, bounds->Top);
        y1 = std::min<int64_t>(y1, bounds->Bottom);
        xmin = std::max<int64_t>(xmin, bounds->Left);
        xmax = std::min<int64_t>(xmax, bounds->Right);
    }
    // Each row costs one step here, so the number of rows left after cutting is the whole measure
    // of work.
    if (y1 - y0 > MaxScanWork) throw EOutOfResources("Region too complex");
    for (int64_t y = y0; y < y1 && xmin < xmax; ++y) {
        // Height of the row's centre above or below the middle, as a fraction of the half axis.
        // The next test keeps the square root's argument positive.
        const double dy = (static_cast<double>(y) + 0.5 - cy) / b;
        if (std::fabs(dy) >= 1) continue;
        const double dx = a * std::sqrt(1 - dy * dy);
        // Centres strictly inside, so the shape stays symmetric.
        int64_t xa = static_cast<int64_t>(std::floor(cx - dx - 0.5)) + 1;
        // Exclusive end of the span. For a 4 x 4 box at the origin, row 0 has dy -0.75 and dx
        // about 1.32, so xa is 1 and xb is 3: pixels 1 and 2. Row 1 has dx about 1.94 and covers
        // pixels 0 to 3.
        int64_t xb = static_cast<int64_t>(std::ceil(cx + dx - 0.5));
        xa = std::max(xa, xmin);
        xb = std::min(xb, xmax);
        if (xa < xb)
            boxes.push_back(pixman_box32_t{static_cast<int32_t>(xa), static_cast<int32_t>(y),
                                           static_cast<int32_t>(xb), static_cast<int32_t>(y + 1)});
    }
    SetFromRects(out, boxes);
}

void EllipseRegion(RegionObject& out, const TRect& box) { EllipseRegionWithin(out, box, nullptr); }

// Collects the edges of all polygons into one list, so the fill rule acts across them and an inner
// polygon can cut a hole in an outer one. The vertex heights then divide the shape into bands, and
// within a band the sorted edge crossings of each row give the spans. Every exit that does not
// throw replaces out, if only with an empty region.
void PolygonRegionWithin(RegionObject& out, const std::vector<std::vector<TPointF>>& polygons, int fillMode,
                         const TRect* bounds) {
    std::vector<Edge> edges;
    double minY = std::numeric_limits<double>::infinity(), maxY = -minY;
    const double lim = RegionCoordLimit;
    for (const auto& poly : polygons) {
        const size_t n = poly.size();
        if (n < 2) continue;
        for (size_t i = 0; i < n; ++i) {
            // The modulus joins the last point to the first, so polygons need not repeat their
            // starting point.
            TPointF p = poly[i], q = poly[(i + 1) % n];
            p.X = std::clamp(p.X, -lim, lim);
            p.Y = std::clamp(p.Y, -lim, lim);
            q.X = std::clamp(q.X, -lim, lim);
            q.Y = std::clamp(q.Y, -lim, lim);
            // Only NaN differs from itself; an edge with such a coordinate is dropped, as it
            // cannot be ordered or rounded.
            if (!(p.X == p.X) || !(p.Y == p.Y) || !(q.X == q.X) || !(q.Y == q.Y)) continue;
            // A horizontal edge crosses no row, and its zero height could not be divided by.
            if (p.Y == q.Y) continue;
            if (p.Y < q.Y)
                edges.push_back(Edge{p.X, p.Y, q.X, q.Y, 1});
            else
                edges.push_back(Edge{q.X, q.Y, p.X, p.Y, -1});
            minY = std::min({minY, p.Y, q.Y});
            maxY = std::max({maxY, p.Y, q.Y});
        }
    }
    std::vector<pixman_box32_t> boxes;
    if (edges.empty()) {
        SetFromRects(out, boxes);
        return;
    }
    // Half-open: a shape from 0 to 10 has rows 0 to 9, and one starting at 0.6 begins with row 1,
    // because the centre of row 0 lies above it.
    int64_t rowFirst = FirstCentreAtOrAfter(minY), rowEnd = FirstCentreAtOrAfter(maxY);
    int64_t xmin = -RegionCoordLimit, xmax = RegionCoordLimit;
    if (bounds) {
        rowFirst = std::max<int64_t>(rowFirst, bounds->Top);
        rowEnd = std::min<int64_t>(rowEnd, bounds->Bottom);
        xmin = std::max<int64_t>(xmin, bounds->Left);
        xmax = std::min<int64_t>(xmax, bounds->Right);
    }
    if (rowFirst >= rowEnd || xmin >= xmax) {
        SetFromRects(out, boxes);
        return;
    }
    // Rows between two vertex heights cross the same edges; when those are
    // all vertical the spans repeat, and one band covers every such row.
    std::vector<double> events;
    events.reserve(edges.size() * 2);
    for (const Edge& e : edges) {
        events.push_back(e.Y0);
        events.push_back(e.Y1);
    }
    std::sort(events.begin(), events.end());
    // With duplicates gone, each pair of neighbouring events encloses a band of real height.
    events.erase(std::unique(events.begin(), events.end()), events.end());

    struct Crossing {
        double X;
        int Dir;
    };
    std::vector<Crossing> xs;
    std::vector<const Edge*> active;
    int64_t work = 0;
    // Fills xs with the crossings at height yc, left to right. The lower end of an edge is
    // excluded, so a vertex where one edge ends and the next begins counts once. Reads active,
    // which must already hold the band's edges.
    auto spansAt = [&](double yc) {
        xs.clear();
        for (const Edge* e : active) {
            if (e->Y0 <= yc && yc < e->Y1) {
                const double x =
                    e->X0 == e->X1 ? e->X0 : e->X0 + (yc - e->Y0) * (e->X1 - e->X0) / (e->Y1 - e->Y0);
                xs.push_back(Crossing{x, e->Dir});
            }
        }
        std::sort(xs.begin(), xs.end(), [](const Crossing& a, const Crossing& b) { return a.X < b.X; });
    };
    // Turns xs into boxes for the given rows. For directions +1, +1, -1, -1 the winding number
    // runs 1, 2, 1, so WINDING fills all three gaps, while the other rule fills the first and
    // third only.
    auto emit = [&](int64_t yTop, int64_t yBottom) {
        int winding = 0;
        for (size_t i = 0; i + 1 < xs.size(); ++i) {
            bool inside;
            if (fillMode == WINDING) {
                winding += xs[i].Dir;
                inside = winding != 0;
            } else {
                inside = (i % 2) == 0;
            }
            if (!inside) continue;
            // Both ends round alike, so shapes sharing an edge neither overlap nor leave a gap.
            // Crossings at 2.5 and 5.5 give pixels 2, 3 and 4.
            int64_t xa = std::max(FirstCentreAtOrAfter(xs[i].X), xmin);
            int64_t xb = std::min(FirstCentreAtOrAfter(xs[i + 1].X), xmax);
            if (xa < xb)
                boxes.push_back(pixman_box32_t{static_cast<int32_t>(xa), static_cast<int32_t>(yTop),
                                               static_cast<int32_t>(xb), static_cast<int32_t>(yBottom)});
        }
    };
    for (size_t k = 0; k + 1 < events.size(); ++k) {
        // Rows whose centres lie in [events[k], events[k+1]).
        int64_t r0 = std::max(FirstCentreAtOrAfter(events[k]), rowFirst);
        int64_t r1 = std::min(FirstCentreAtOrAfter(events[k + 1]), rowEnd);
        // A band thinner than a pixel may contain no row centre.
        if (r0 >= r1) continue;
        active.clear();
        bool allVertical = true;
        // No edge starts or ends inside a band, so one test at its middle decides which edges
        // cross all of it.
        const double mid = (events[k] + events[k + 1]) / 2;
        for (const Edge& e : edges) {
            if (e.Y0 <= mid && mid < e.Y1) {
                active.push_back(&e);
                if (e.X0 != e.X1) allVertical = false;
            }
        }
        // Happens between polygons that lie apart vertically.
        if (active.empty()) continue;
        if (allVertical) {
            // Any row of the band would do; its spans become single tall boxes, which is why this
            // path adds nothing to work.
            spansAt(static_cast<double>(r0) + 0.5);
            emit(r0, r1);
            continue;
        }
        // Counted before the rows are scanned, so an oversized band is refused without the effort,
        // and out is still untouched. A band of 1,000 rows crossed by 4 edges adds 4,000.
        work += (r1 - r0) * static_cast<int64_t>(active.size());
        if (work > MaxScanWork) throw EOutOfResources("Region too complex");
        for (int64_t y = r0; y < r1; ++y) {
            spansAt(static_cast<double>(y) + 0.5);
            emit(y, y + 1);
        }
    }
    SetFromRects(out, boxes);
}

void PolygonRegion(RegionObject& out, const std::vector<std::vector<TPointF>>& polygons, int fillMode) {
    PolygonRegionWithin(out, polygons, fillMode, nullptr);
}

// ---- the GDI constructors -------------------------------------------------

HRGN CreateRectRgn(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    // The caller owns the new region, as with the other Create functions here.
    return new RegionObject(NormalizedRect(left, top, right, bottom));
}

HRGN CreateRectRgnIndirect(const TRect& rect) {
    return CreateRectRgn(rect.Left, rect.Top, rect.Right, rect.Bottom);
}

HRGN CreateEllipticRgn(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    // Held by a smart pointer until finished, because the scan conversion may throw.
    auto r = std::make_unique<RegionObject>();
    EllipseRegion(*r, NormalizedRect(left, top, right, bottom));
    return r.release();
}

HRGN CreateEllipticRgnIndirect(const TRect& rect) {
    return CreateEllipticRgn(rect.Left, rect.Top, rect.Right, rect.Bottom);
}

HRGN CreatePolygonRgn(const TPoint* points, int count, int fillMode) {
    // The address of the local count serves as a counts array with one element.
    return CreatePolyPolygonRgn(points, &count, 1, fillMode);
}

HRGN CreatePolyPolygonRgn(const TPoint* points, const int* counts, int polygons, int fillMode) {
    if (!points || !counts || polygons <= 0 || (fillMode != ALTERNATE && fillMode != WINDING)) return nullptr;
    std::vector<std::vector<TPointF>> polys;
    // Runs on through the flat point array across polygons: counts of 3 and 4 use points 0 to 2,
    // then 3 to 6.
    size_t at = 0;
    for (int i = 0; i < polygons; ++i) {
        // One polygon with fewer than two points rejects the whole call.
        if (counts[i] < 2) return nullptr;
        std::vector<TPointF> poly;
        poly.reserve(static_cast<size_t>(counts[i]));
        for (int k = 0; k < counts[i]; ++k, ++at)
            poly.push_back(TPointF{static_cast<double>(points[at].X), static_cast<double>(points[at].Y)});
        polys.push_back(std::move(poly));
    }
    auto r = std::make_unique<RegionObject>();
    PolygonRegion(*r, polys, fillMode);
    return r.release();
}

HRGN ExtCreateRegion(const TXForm* xform, const TRect* rects, int count) {
    if (count < 0 || (count > 0 && !rects)) return nullptr;
    // Only scaling and shifting are accepted, since rotation or shear would turn rectangles into
    // other shapes.
    if (xform && (xform->eM12 != 0 || xform->eM21 != 0)) return nullptr;
    // The clamp comes before the cast because converting a double out of the integer's range is
    // undefined; NaN passes through a clamp, so it is turned into 0 first.
    auto mapped = [](double v) -> int64_t {
        if (!(v == v)) return 0;
        v = std::clamp(v, -4.0 * RegionCoordLimit, 4.0 * RegionCoordLimit);
        return static_cast<int64_t>(std::round(v)); // halves away from zero
    };
    std::vector<pixman_box32_t> boxes;
    boxes.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        TRect r = rects[i];
        int64_t l = r.Left, t = r.Top, rt = r.Right, b = r.Bottom;
        if (xform) {
            // A scale of 2 and a shift of 3 take the edges 1 and 5 to 5 and 13. A negative scale
            // reverses them, and NormalizedRect puts them back in order.
            l = mapped(static_cast<double>(xform->eM11) * r.Left + xform->eDx);
            rt = mapped(static_cast<double>(xform->eM11) * r.Right + xform->eDx);
            t = mapped(static_cast<double>(xform->eM22) * r.Top + xform->eDy);
            b = mapped(static_cast<double>(xform->eM22) * r.Bottom + xform->eDy);
        }
        const TRect n = NormalizedRect(l, t, rt, b);
        if (!n.IsEmpty()) boxes.push_back(ToBox(n));
    }
    auto region = std::make_unique<RegionObject>();
    SetFromRects(*region, boxes);
    return region.release();
}

// Answers the complexity of the new dest, or RGN_ERROR with dest unchanged. RGN_COPY does not look
// at src2, which may then be null.
int CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode) {
    if (!dest || !src1) return RGN_ERROR;
    if (mode == RGN_COPY) {
        if (dest != src1) *dest = *src1;
        return dest->Complexity();
    }
    if (!src2) return RGN_ERROR;
    // Worked out in a copy, so dest may be the same region as src1 or src2, and an unknown mode
    // leaves it as it was.
    RegionObject result(*src1);
    switch (mode) {
    case RGN_AND: result.Intersect(*src2); break;
    case RGN_OR: result.Unite(*src2); break;
    case RGN_XOR: result.Xor(*src2); break;
    case RGN_DIFF: result.Subtract(*src2); break;
    default: return RGN_ERROR;
    }
    *dest = result;
    return dest->Complexity();
}

bool PtInRegion(HRGN rgn, int32_t x, int32_t y) { return rgn && rgn->Contains(x, y); }

bool RectInRegion(HRGN rgn, const TRect& rect) { return rgn && rgn->Intersects(rect); }

int GetRgnBox(HRGN rgn, TRect* box) {
    if (!rgn) return RGN_ERROR;
    // A caller that wants only the complexity may pass a null box.
    if (box) *box = rgn->Box();
    return rgn->Complexity();
}

int OffsetRgn(HRGN rgn, int32_t dx, int32_t dy) {
    if (!rgn) return RGN_ERROR;
    rgn->Offset(dx, dy);
    // Read after the move, since cutting at the limits can simplify or empty the region.
    return rgn->Complexity();
}

bool SetRectRgn(HRGN rgn, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (!rgn) return false;
    // Corners in any order are accepted; an empty rectangle empties the region and still counts as
    // success.
    rgn->SetRect(NormalizedRect(left, top, right, bottom));
    return true;
}

// A null handle equals nothing, not even another null.
bool EqualRgn(HRGN a, HRGN b) { return a && b && a->Equals(*b); }

} // namespace orvane
