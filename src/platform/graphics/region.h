// Regions: sets of pixels held as bands of rectangles (pixman regions).
//
// Coordinates are whatever the caller gives (device units when a context
// holds the region as its clip). A rectangle excludes its right and bottom
// edges; swapped coordinates are normalised. Polygons include a pixel when
// its centre (x + 0.5, y + 0.5) lies inside the shape; a centre exactly on
// the boundary is inside on left/top edges and outside on right/bottom
// edges, so polygons that share an edge never share a pixel. Ellipses hold
// the pixels whose centres lie strictly inside, which keeps them symmetric.
// Coordinates are clamped to +-RegionCoordLimit so that no arithmetic on a
// region can overflow.
#pragma once

#include <pixman.h>

#include <cstdint>
#include <vector>

#include "platform/graphics/gdi_object.h"
#include "platform/graphics/types.h"

namespace orvane {

// Region complexity (the answer of CombineRgn, GetRgnBox, SelectClipRgn...).
enum : int { RGN_ERROR = 0, NULLREGION = 1, SIMPLEREGION = 2, COMPLEXREGION = 3 };
// CombineRgn modes.
enum : int { RGN_AND = 1, RGN_OR = 2, RGN_XOR = 3, RGN_DIFF = 4, RGN_COPY = 5 };
// Polygon fill modes.
enum : int { ALTERNATE = 1, WINDING = 2 };

constexpr int32_t RegionCoordLimit = 1 << 28;

// A world transform as 32-bit floats: x' = eM11 x + eM21 y + eDx,
// y' = eM12 x + eM22 y + eDy.
struct TXForm {
    float eM11 = 1, eM12 = 0, eM21 = 0, eM22 = 1, eDx = 0, eDy = 0;
};

class RegionObject : public GdiObject {
public:
    RegionObject();
    explicit RegionObject(const TRect& rect);
    RegionObject(const RegionObject& other);
    RegionObject& operator=(const RegionObject& other);
    ~RegionObject() override;
    GdiObjectKind Kind() const override { return GdiObjectKind::Region; }

    bool IsEmpty() const;
    // NULLREGION, SIMPLEREGION (one rectangle) or COMPLEXREGION.
    int Complexity() const;
    // The bounding box (all zero when empty).
    TRect Box() const;
    bool Contains(int32_t x, int32_t y) const;
    // Whether any pixel of rect is in the region.
    bool Intersects(const TRect& rect) const;
    // The rectangles, in bands from top to bottom, left to right in a band.
    std::vector<TRect> Rects() const;
    // The same rectangles handed to f one by one, without a copy (fills and
    // text walk them on every call).
    template <class F> void ForEachRect(F&& f) const {
        int n = 0;
        const pixman_box32_t* boxes =
            pixman_region32_rectangles(const_cast<pixman_region32_t*>(&region_), &n);
        for (int i = 0; i < n; ++i) f(TRect{boxes[i].x1, boxes[i].y1, boxes[i].x2, boxes[i].y2});
    }

    void Clear();
    void SetRect(const TRect& rect);
    void Offset(int32_t dx, int32_t dy);
    void Unite(const RegionObject& other);
    void UniteRect(const TRect& rect);
    void Intersect(const RegionObject& other);
    void IntersectRect(const TRect& rect);
    void Subtract(const RegionObject& other);
    void Xor(const RegionObject& other);
    bool Equals(const RegionObject& other) const;

    pixman_region32_t* Pixman() { return &region_; }
    const pixman_region32_t* Pixman() const { return &region_; }

private:
    pixman_region32_t region_;
};

// Normalises (swaps) and clamps a rectangle.
TRect NormalizedRect(int64_t left, int64_t top, int64_t right, int64_t bottom);

// The GDI constructors. Each answers a new object that DeleteObject frees.
HRGN CreateRectRgn(int32_t left, int32_t top, int32_t right, int32_t bottom);
HRGN CreateRectRgnIndirect(const TRect& rect);
HRGN CreateEllipticRgn(int32_t left, int32_t top, int32_t right, int32_t bottom);
HRGN CreateEllipticRgnIndirect(const TRect& rect);
HRGN CreatePolygonRgn(const TPoint* points, int count, int fillMode);
HRGN CreatePolyPolygonRgn(const TPoint* points, const int* counts, int polygons, int fillMode);
// A region from rectangle data, each rectangle mapped by the transform (or
// taken as is when xform is nullptr). A transform with shear or rotation is
// refused (nullptr), as is a negative count. Mapped edges are rounded to the
// nearest integer (halves away from zero).
HRGN ExtCreateRegion(const TXForm* xform, const TRect* rects, int count);

// dest := src1 op src2 (src2 unused by RGN_COPY); dest may be a source.
// Answers the complexity of the result, RGN_ERROR for a bad argument.
int CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode);
bool PtInRegion(HRGN rgn, int32_t x, int32_t y);
bool RectInRegion(HRGN rgn, const TRect& rect);
int GetRgnBox(HRGN rgn, TRect* box);
int OffsetRgn(HRGN rgn, int32_t dx, int32_t dy);
bool SetRectRgn(HRGN rgn, int32_t left, int32_t top, int32_t right, int32_t bottom);
bool EqualRgn(HRGN a, HRGN b);

// Pixel sets of the shapes (used by the region constructors and by the
// raster context's shape drawing). points are in any units; polygons may be
// given with fractional vertices (device coordinates of a scaled mapping).
struct TPointF {
    double X = 0;
    double Y = 0;
};
void EllipseRegion(RegionObject& out, const TRect& box);
void PolygonRegion(RegionObject& out, const std::vector<std::vector<TPointF>>& polygons, int fillMode);
// The same, cut to bounds (the part a context can see); shapes far larger
// than any target stay cheap this way. Without bounds a shape that needs too
// much work raises EOutOfResources "Region too complex".
void EllipseRegionWithin(RegionObject& out, const TRect& box, const TRect* bounds);
void PolygonRegionWithin(RegionObject& out, const std::vector<std::vector<TPointF>>& polygons, int fillMode,
                         const TRect* bounds);

} // namespace orvane
