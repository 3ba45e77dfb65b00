// TDeviceContext: the state a context keeps and how it reads. Construction,
// device caps, mapping, clipping, selected objects with their deferred
// deletion, saved states and attributes, and the pen and colours as the
// device draws them. What is drawn with that state lives beside it:
// shape_output.cpp (lines, shapes, fills, paths), image_output.cpp (image
// transfers) and text_output.cpp (text).
#include "platform/graphics/device_context.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "platform/base/exceptions.h"
#include "platform/base/numeric.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/call_log.h"
#include "platform/graphics/palette.h"
#include "platform/graphics/stroke_geometry.h"

namespace orvane {

using namespace calllog;

namespace {

// Rounds half up and saturates: 2.5 gives 3 and -2.5 gives -2. NaN fails v == v and gives 0, and
// the limits are tested before the cast because converting an out-of-range double to int32_t is
// undefined.
int32_t RoundToDevice(double v) {
    if (!(v == v)) return 0;
    v = std::floor(v + 0.5);
    if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

// a * b / c rounded half up, 0 for a zero divisor, saturating beyond 32
// bits. Not the base layer's MulDiv (-1 in both cases): device caps answer 0
// where they cannot tell.
int MulDivOrZero(int a, int b, int c) {
    if (c == 0) return 0;
    return RoundToDevice(static_cast<double>(a) * b / c);
}

// The shared halves of the window and viewport setters and getters.
bool SetOrigin(TPoint& origin, int32_t x, int32_t y, TPoint* old) {
    if (old) *old = origin;
    origin = TPoint{x, y};
    return true;
}

// MM_TEXT keeps its 1:1 extents (the call still succeeds); a zero extent
// would make the scale a division by zero.
bool SetExtent(TSize& extent, int mapMode, int32_t cx, int32_t cy, TSize* old) {
    if (old) *old = extent;
    if (mapMode == MM_TEXT) return true;
    if (cx == 0 || cy == 0) return false;
    extent = TSize{cx, cy};
    return true;
}

// Shared by the getters: a null out pointer is answered with false instead of being written.
template <typename T> bool CopyOut(const T& value, T* out) {
    if (!out) return false;
    *out = value;
    return true;
}

// Counts how many context states, current or saved, hold an object. Fonts are left out, so a
// font's owner has to select another before it frees the old one.
void GdiRetain(GdiObject* o) {
    if (o && o->Kind() != GdiObjectKind::Font) ++o->SelectCount;
}

void GdiRelease(GdiObject* o) {
    if (!o || o->Kind() == GdiObjectKind::Font) return;
    if (o->SelectCount > 0) --o->SelectCount;
    // The last holder deletes an object whose DeleteObject had to wait; stock objects stay
    // whatever the count.
    if (o->SelectCount == 0 && o->DeletePending && !o->Stock) delete o;
}

} // namespace

// Page metrics for a paged device: the resolution is the printable area, while the printable
// area's top left corner becomes the physical offset. The other fields keep the TDeviceCaps
// defaults.
TDeviceCaps PageCaps(int technology, int dpiX, int dpiY, TSize physical, const TRect& printable) {
    TDeviceCaps caps;
    caps.Technology = technology;
    caps.LogPixelsX = dpiX;
    caps.LogPixelsY = dpiY;
    caps.PhysicalWidth = physical.cx;
    caps.PhysicalHeight = physical.cy;
    caps.PhysicalOffsetX = printable.Left;
    caps.PhysicalOffsetY = printable.Top;
    caps.HorzRes = printable.Width();
    caps.VertRes = printable.Height();
    return caps;
}

// ---- construction -----------------------------------------------------

TDeviceContext::TDeviceContext() {
    state_.Pen = static_cast<HPEN>(GetStockObject(BLACK_PEN));
    state_.Brush = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    state_.Font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    // The description is kept beside the pointer, so SelectObject can compare a new font with it
    // and keep the realised font when they match.
    state_.FontDesc = state_.Font->LogFont;
    Retain(state_);
}

TDeviceContext::~TDeviceContext() {
    // Each saved state holds its own counts on pen, brush, palette and bitmap, so each one is
    // released as well as the current state.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) Release(*it);
    saved_.clear();
    Release(state_);
}

void TDeviceContext::Retain(const State& s) {
    GdiRetain(s.Pen);
    GdiRetain(s.Brush);
    GdiRetain(s.Palette);
    GdiRetain(s.Bitmap);
}

void TDeviceContext::Release(const State& s) {
    GdiRelease(s.Pen);
    GdiRelease(s.Brush);
    GdiRelease(s.Palette);
    GdiRelease(s.Bitmap);
}

// Does nothing by default; the callers here test logging_ first, which spares them building the
// argument strings when nothing is recorded.
void TDeviceContext::Log(const char*, std::string, std::u16string_view) const {}

int TDeviceContext::GetDeviceCaps(int index) const {
    RefreshCaps();
    switch (index) {
    case TECHNOLOGY: return caps_.Technology;
    case HORZRES: return caps_.HorzRes;
    case VERTRES: return caps_.VertRes;
    // Millimetres are pixels times 25.4 over dpi, kept in integers by scaling both sides by ten:
    // 960 pixels at 96 dpi give 960 * 254 / 960 = 254.
    case HORZSIZE: return caps_.LogPixelsX > 0 ? MulDivOrZero(caps_.HorzRes, 254, caps_.LogPixelsX * 10) : 0;
    case VERTSIZE: return caps_.LogPixelsY > 0 ? MulDivOrZero(caps_.VertRes, 254, caps_.LogPixelsY * 10) : 0;
    case LOGPIXELSX: return caps_.LogPixelsX;
    case LOGPIXELSY: return caps_.LogPixelsY;
    case PHYSICALWIDTH: return caps_.PhysicalWidth > 0 ? caps_.PhysicalWidth : caps_.HorzRes;
    case PHYSICALHEIGHT: return caps_.PhysicalHeight > 0 ? caps_.PhysicalHeight : caps_.VertRes;
    case PHYSICALOFFSETX: return caps_.PhysicalOffsetX;
    case PHYSICALOFFSETY: return caps_.PhysicalOffsetY;
    case BITSPIXEL: return caps_.BitsPixel;
    case PLANES: return caps_.Planes;
    case NUMCOLORS: {
        const int bits = caps_.BitsPixel * std::max(1, caps_.Planes);
        if (bits <= 1) return 2;
        if (bits <= 4) return 16;
        if (bits <= 8) return 20; // the static colours of a palette device
        return 0x7FFFFFFF;
    }
    // Palette sizes exist for 2 to 8 bits: 4 gives 16 and 8 gives 256; 1-bit and true-colour
    // devices answer 0.
    case SIZEPALETTE: return caps_.BitsPixel <= 8 && caps_.BitsPixel > 1 ? 1 << caps_.BitsPixel : 0;
    case RASTERCAPS: return caps_.RasterCaps | (caps_.BitsPixel == 8 ? RC_PALETTE : 0);
    default: return 0;
    }
}

// ---- mapping ------------------------------------------------------------

int TDeviceContext::SetMapMode(int mode) {
    if (logging_) Log("SetMapMode", std::to_string(mode));
    // Only these two modes are accepted; any other returns 0 and leaves the state alone. Going
    // back to MM_TEXT resets both extents to 1:1 but keeps the origins.
    if (mode != MM_TEXT && mode != MM_ANISOTROPIC) return 0;
    const int old = state_.MapMode;
    state_.MapMode = mode;
    if (mode == MM_TEXT) {
        state_.WindowExt = TSize{1, 1};
        state_.ViewportExt = TSize{1, 1};
    }
    return old;
}

int TDeviceContext::GetMapMode() const { return state_.MapMode; }

bool TDeviceContext::SetWindowOrgEx(int32_t x, int32_t y, TPoint* old) {
    if (logging_) Log("SetWindowOrgEx", PairArg(x, y));
    return SetOrigin(state_.WindowOrg, x, y, old);
}

bool TDeviceContext::GetWindowOrgEx(TPoint* org) const { return CopyOut(state_.WindowOrg, org); }

bool TDeviceContext::OffsetWindowOrgEx(int32_t dx, int32_t dy, TPoint* old) {
    const TPoint o = state_.WindowOrg;
    // Goes through the setter, so the call log shows a SetWindowOrgEx with the resulting origin,
    // not the offset. The sum is clamped instead of wrapping.
    return SetWindowOrgEx(ClampToInt32(int64_t{o.X} + dx), ClampToInt32(int64_t{o.Y} + dy), old);
}

bool TDeviceContext::SetWindowExtEx(int32_t cx, int32_t cy, TSize* old) {
    if (logging_) Log("SetWindowExtEx", PairArg(cx, cy));
    return SetExtent(state_.WindowExt, state_.MapMode, cx, cy, old);
}

bool TDeviceContext::GetWindowExtEx(TSize* ext) const { return CopyOut(state_.WindowExt, ext); }

bool TDeviceContext::SetViewportOrgEx(int32_t x, int32_t y, TPoint* old) {
    if (logging_) Log("SetViewportOrgEx", PairArg(x, y));
    return SetOrigin(state_.ViewportOrg, x, y, old);
}

bool TDeviceContext::GetViewportOrgEx(TPoint* org) const { return CopyOut(state_.ViewportOrg, org); }

bool TDeviceContext::OffsetViewportOrgEx(int32_t dx, int32_t dy, TPoint* old) {
    const TPoint o = state_.ViewportOrg;
    return SetViewportOrgEx(ClampToInt32(int64_t{o.X} + dx), ClampToInt32(int64_t{o.Y} + dy), old);
}

bool TDeviceContext::SetViewportExtEx(int32_t cx, int32_t cy, TSize* old) {
    if (logging_) Log("SetViewportExtEx", PairArg(cx, cy));
    return SetExtent(state_.ViewportExt, state_.MapMode, cx, cy, old);
}

bool TDeviceContext::GetViewportExtEx(TSize* ext) const { return CopyOut(state_.ViewportExt, ext); }

double TDeviceContext::ScaleX() const {
    // Relies on SetExtent refusing zero: WindowExt is the divisor here, and ViewportExt in effect
    // becomes one when DeviceToLogical divides by the scale.
    return static_cast<double>(state_.ViewportExt.cx) / state_.WindowExt.cx;
}

double TDeviceContext::ScaleY() const {
    return static_cast<double>(state_.ViewportExt.cy) / state_.WindowExt.cy;
}

TPoint TDeviceContext::LogicalToDevice(int64_t x, int64_t y) const {
    const State& s = state_;
    // Equal extents mean a scale of 1, so the mapping is a plain shift done in exact integers.
    // Otherwise, with window origin 10, viewport origin 5 and extents 100 to 200, logical 20 maps
    // to 5 + 10 * 2 = 25.
    if (s.WindowExt.cx == s.ViewportExt.cx && s.WindowExt.cy == s.ViewportExt.cy)
        return TPoint{ClampToInt32(x - s.WindowOrg.X + s.ViewportOrg.X),
                      ClampToInt32(y - s.WindowOrg.Y + s.ViewportOrg.Y)};
    return TPoint{RoundToDevice(s.ViewportOrg.X + static_cast<double>(x - s.WindowOrg.X) * ScaleX()),
                  RoundToDevice(s.ViewportOrg.Y + static_cast<double>(y - s.WindowOrg.Y) * ScaleY())};
}

TPoint TDeviceContext::DeviceToLogical(int64_t x, int64_t y) const {
    const State& s = state_;
    if (s.WindowExt.cx == s.ViewportExt.cx && s.WindowExt.cy == s.ViewportExt.cy)
        return TPoint{ClampToInt32(x - s.ViewportOrg.X + s.WindowOrg.X),
                      ClampToInt32(y - s.ViewportOrg.Y + s.WindowOrg.Y)};
    // The inverse of the scaled mapping: with the numbers used in LogicalToDevice, device 25 gives
    // 10 + 20 / 2 = 20. Because both directions round, a point sent there and back may not return
    // exactly.
    return TPoint{RoundToDevice(s.WindowOrg.X + static_cast<double>(x - s.ViewportOrg.X) / ScaleX()),
                  RoundToDevice(s.WindowOrg.Y + static_cast<double>(y - s.ViewportOrg.Y) / ScaleY())};
}

bool TDeviceContext::LPtoDP(TPoint* points, int count) const {
    if (!points || count < 0) return false;
    for (int i = 0; i < count; ++i) points[i] = LogicalToDevice(points[i].X, points[i].Y);
    return true;
}

bool TDeviceContext::DPtoLP(TPoint* points, int count) const {
    if (!points || count < 0) return false;
    for (int i = 0; i < count; ++i) points[i] = DeviceToLogical(points[i].X, points[i].Y);
    return true;
}

TRect TDeviceContext::LogicalToDeviceRect(const TRect& r) const {
    const TPoint a = LogicalToDevice(r.Left, r.Top);
    const TPoint b = LogicalToDevice(r.Right, r.Bottom);
    // Extents of opposite sign mirror the axis, so the mapped left may lie right of the mapped
    // right; the corners are put in order again.
    return NormalizedRect(a.X, a.Y, b.X, b.Y);
}

std::vector<TPointF> TDeviceContext::DevicePoints(const TPoint* points, int count) const {
    std::vector<TPointF> out;
    // count must not be negative: the cast to size_t would ask for an enormous reserve.
    out.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const TPoint d = LogicalToDevice(points[i].X, points[i].Y);
        out.push_back(TPointF{static_cast<double>(d.X), static_cast<double>(d.Y)});
    }
    return out;
}

// ---- clipping -------------------------------------------------------------

RegionObject TDeviceContext::VisibleRegion() const {
    // The clip is stored without being cut to the device, so the bounds are applied whenever it is
    // read.
    RegionObject r(DeviceBounds());
    if (state_.Clip) r.Intersect(*state_.Clip);
    return r;
}

std::vector<TRect> TDeviceContext::VisibleRects() const { return VisibleRegion().Rects(); }

bool TDeviceContext::VisibleIntersects(const TRect& deviceRect) const {
    const TRect b = DeviceBounds();
    const TRect r = NormalizedRect(deviceRect.Left, deviceRect.Top, deviceRect.Right, deviceRect.Bottom);
    const TRect bb = NormalizedRect(b.Left, b.Top, b.Right, b.Bottom);
    // Cheap box overlap first, and the clip is consulted only if something is left. Right and
    // bottom are exclusive, so a rectangle ending at 10 does not meet bounds starting at 10.
    const TRect c{std::max(r.Left, bb.Left), std::max(r.Top, bb.Top), std::min(r.Right, bb.Right),
                  std::min(r.Bottom, bb.Bottom)};
    if (c.Left >= c.Right || c.Top >= c.Bottom) return false;
    return !state_.Clip || state_.Clip->Intersects(c);
}

bool TDeviceContext::VisibleContains(int32_t x, int32_t y) const {
    const TRect b = DeviceBounds();
    const TRect bb = NormalizedRect(b.Left, b.Top, b.Right, b.Bottom);
    if (x < bb.Left || x >= bb.Right || y < bb.Top || y >= bb.Bottom) return false;
    return !state_.Clip || state_.Clip->Contains(x, y);
}

void TDeviceContext::SetClip(std::unique_ptr<RegionObject> clip) {
    state_.Clip = std::shared_ptr<RegionObject>(clip.release());
    ClipChanged();
}

// Copy on write: SaveDC copies the State and with it the shared pointer, so a clip held by a saved
// state is duplicated before it is altered. Without that, RestoreDC would bring back the changed
// clip. No clip at all means the whole device, which is why it starts from DeviceBounds.
RegionObject& TDeviceContext::MutableClip() {
    if (!state_.Clip)
        state_.Clip = std::make_shared<RegionObject>(DeviceBounds());
    else if (state_.Clip.use_count() > 1)
        state_.Clip = std::make_shared<RegionObject>(*state_.Clip);
    return *state_.Clip;
}

int TDeviceContext::GetClipRgn(HRGN rgn) const {
    // Answers -1 for no region to fill, 0 when nothing is clipped and 1 when rgn received a copy.
    if (!rgn) return -1;
    if (!state_.Clip) return 0;
    *rgn = *state_.Clip;
    return 1;
}

int TDeviceContext::SelectClipRgn(HRGN rgn) { return ExtSelectClipRgn(rgn, RGN_COPY); }

int TDeviceContext::ExtSelectClipRgn(HRGN rgn, int mode) {
    if (logging_) {
        std::string a = rgn ? "rgn" : "null";
        if (rgn)
            for (const TRect& r : rgn->Rects()) a += " " + RectArg(r);
        Log("ExtSelectClipRgn", a + " mode=" + std::to_string(mode));
    }
    // A null region is valid only with RGN_COPY, where it removes the clip altogether.
    if (!rgn) {
        if (mode != RGN_COPY) return RGN_ERROR;
        SetClip(nullptr);
        return SIMPLEREGION;
    }
    if (mode == RGN_COPY) {
        // The region is copied, so the caller may change or delete its own afterwards.
        SetClip(std::make_unique<RegionObject>(*rgn));
        return state_.Clip->Complexity();
    }
    RegionObject& c = MutableClip();
    switch (mode) {
    case RGN_AND: c.Intersect(*rgn); break;
    case RGN_OR: c.Unite(*rgn); break;
    case RGN_XOR: c.Xor(*rgn); break;
    case RGN_DIFF: c.Subtract(*rgn); break;
    default: return RGN_ERROR;
    }
    ClipChanged();
    return c.Complexity();
}

int TDeviceContext::IntersectClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (logging_) Log("IntersectClipRect", QuadArg(left, top, right, bottom));
    const TRect d = LogicalToDeviceRect(TRect{left, top, right, bottom});
    // With no clip yet, the mapped rectangle becomes the clip as it stands; MutableClip would
    // first build the device bounds only to cut them.
    if (!state_.Clip) {
        SetClip(std::make_unique<RegionObject>(d));
    } else {
        MutableClip().IntersectRect(d);
        ClipChanged();
    }
    return state_.Clip->Complexity();
}

int TDeviceContext::ExcludeClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (logging_) Log("ExcludeClipRect", QuadArg(left, top, right, bottom));
    RegionObject cut(LogicalToDeviceRect(TRect{left, top, right, bottom}));
    MutableClip().Subtract(cut);
    ClipChanged();
    return state_.Clip->Complexity();
}

int TDeviceContext::OffsetClipRgn(int32_t dx, int32_t dy) {
    if (!state_.Clip) return SIMPLEREGION;
    // An offset must not include the origins, so it is the difference of two mapped points: with a
    // scale of 2, window origin 0 and viewport origin 5, dx 10 maps to 25, zero to 5, and the clip
    // moves 20.
    const TPoint o = LogicalToDevice(0, 0);
    const TPoint p = LogicalToDevice(dx, dy);
    MutableClip().Offset(ClampToInt32(int64_t{p.X} - o.X), ClampToInt32(int64_t{p.Y} - o.Y));
    ClipChanged();
    return state_.Clip->Complexity();
}

int TDeviceContext::GetClipBox(TRect* rect) const {
    if (!rect) return RGN_ERROR;
    const RegionObject v = VisibleRegion();
    if (v.IsEmpty()) {
        *rect = TRect{};
        return NULLREGION;
    }
    const TRect b = v.Box();
    // The box is in device units and goes back to logical ones; with a mirrored axis the corners
    // swap, hence NormalizedRect.
    const TPoint a = DeviceToLogical(b.Left, b.Top);
    const TPoint c = DeviceToLogical(b.Right, b.Bottom);
    *rect = NormalizedRect(a.X, a.Y, c.X, c.Y);
    return v.Complexity();
}

bool TDeviceContext::PtVisible(int32_t x, int32_t y) const {
    const TPoint d = LogicalToDevice(x, y);
    return VisibleContains(d.X, d.Y);
}

bool TDeviceContext::RectVisible(const TRect& rect) const {
    return VisibleIntersects(LogicalToDeviceRect(rect));
}

// ---- objects --------------------------------------------------------------

HGDIOBJ TDeviceContext::SelectObject(HGDIOBJ object) {
    if (!object) return nullptr;
    if (logging_) {
        std::string a;
        switch (object->Kind()) {
        case GdiObjectKind::Font: {
            const TLogFont& lf = static_cast<HFONT>(object)->LogFont;
            a = "font " + lf.FaceName + "," + std::to_string(lf.Height);
            break;
        }
        case GdiObjectKind::Pen:
        case GdiObjectKind::ExtPen: {
            const auto* p = static_cast<HPEN>(object);
            a = "pen style=" + std::to_string(p->Style) + " width=" + std::to_string(p->Width) +
                " color=" + std::to_string(p->Color);
            break;
        }
        case GdiObjectKind::Brush: {
            const auto* b = static_cast<HBRUSH>(object);
            a = "brush style=" + std::to_string(b->Style) + " color=" + std::to_string(b->Color);
            break;
        }
        case GdiObjectKind::Region: a = "region"; break;
        case GdiObjectKind::Palette: a = "palette"; break;
        case GdiObjectKind::Bitmap: a = "bitmap"; break;
        }
        Log("SelectObject", a);
    }
    // The counted kinds take a count on the new object before the old one is released at the end.
    // Reselecting the current object depends on that order: releasing first could drop its count
    // to zero and free it while a deletion is pending.
    HGDIOBJ old = nullptr;
    switch (object->Kind()) {
    case GdiObjectKind::Pen:
    case GdiObjectKind::ExtPen:
        old = state_.Pen;
        GdiRetain(object);
        state_.Pen = static_cast<HPEN>(object);
        break;
    case GdiObjectKind::Brush:
        old = state_.Brush;
        GdiRetain(object);
        state_.Brush = static_cast<HBRUSH>(object);
        break;
    case GdiObjectKind::Font: {
        old = state_.Font;
        auto* f = static_cast<HFONT>(object);
        state_.Font = f;
        // When the description matches and a realised font is at hand, it is kept. The early
        // return below skips GdiRelease, as fonts carry no count.
        if (!(state_.FontDesc == f->LogFont) || !state_.Realized) {
            state_.FontDesc = f->LogFont;
            // A font its owner measured with is realised already: no look-up.
            state_.Realized = f->RealizedIfMade();
        }
        return old;
    }
    case GdiObjectKind::Palette:
        old = state_.Palette ? static_cast<HGDIOBJ>(state_.Palette) : static_cast<HGDIOBJ>(DefaultPalette());
        GdiRetain(object);
        state_.Palette = static_cast<HPALETTE>(object);
        break;
    case GdiObjectKind::Bitmap: {
        auto* b = static_cast<BitmapObject*>(object);
        // The bitmap is the drawing surface, and SelectBitmap may refuse it; the selected bitmap
        // and its count then stay as they were.
        if (!SelectBitmap(b)) return nullptr;
        old = state_.Bitmap;
        GdiRetain(object);
        state_.Bitmap = b;
        break;
    }
    case GdiObjectKind::Region: {
        const int c = SelectClipRgn(static_cast<HRGN>(object));
        // A region is copied into the clip, not held, so the result is the complexity code carried
        // in a handle, not an object to select back.
        return reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(c));
    }
    }
    GdiRelease(old);
    return old;
}

HGDIOBJ TDeviceContext::GetCurrentObject(int kind) const {
    switch (kind) {
    case OBJ_PEN: return state_.Pen;
    case OBJ_BRUSH: return state_.Brush;
    case OBJ_FONT: return state_.Font;
    case OBJ_PAL: return state_.Palette ? static_cast<HGDIOBJ>(state_.Palette) : DefaultPalette();
    case OBJ_BITMAP: return state_.Bitmap;
    default: return nullptr;
    }
}

int TDeviceContext::SaveDC() {
    if (logging_) Log("SaveDC", "");
    // Bounded: saving in a loop without restoring is a caller fault.
    if (saved_.size() >= 4096) return 0;
    // The saved copy needs its own counts, or an object deselected and deleted later would be gone
    // when RestoreDC brings it back. The result is the new depth, usable as the level for
    // RestoreDC.
    Retain(state_);
    saved_.push_back(state_);
    return static_cast<int>(saved_.size());
}

bool TDeviceContext::RestoreDC(int level) {
    if (logging_) Log("RestoreDC", std::to_string(level));
    const int n = static_cast<int>(saved_.size());
    // Negative levels count back from the newest: with three saved states, -1 means 3 and -3 means
    // 1. Zero and levels outside 1 to n fail.
    int target = level < 0 ? n + level + 1 : level;
    if (level == 0 || target < 1 || target > n) return false;
    // The selected bitmap is the surface: restoring an older one retargets.
    BitmapObject* const oldBitmap = state_.Bitmap;
    Release(state_);
    // The counts held by the saved entry pass to state_ with this copy, so that entry is dropped
    // without a release, while the newer entries are released in the loop.
    state_ = saved_[static_cast<size_t>(target - 1)];
    for (int i = n - 1; i >= target; --i) {
        if (i != target - 1) Release(saved_[static_cast<size_t>(i)]);
    }
    saved_.resize(static_cast<size_t>(target - 1));
    if (state_.Bitmap != oldBitmap) SelectBitmap(state_.Bitmap);
    ClipChanged();
    return true;
}

COLORREF TDeviceContext::SetTextColor(COLORREF color) {
    if (logging_) Log("SetTextColor", std::to_string(color));
    // std::exchange stores the new value and returns the old one, which a caller can keep to
    // restore later, as the bitmap drawing hook in canvas.cpp does.
    return std::exchange(state_.TextColor, color);
}

COLORREF TDeviceContext::SetBkColor(COLORREF color) {
    if (logging_) Log("SetBkColor", std::to_string(color));
    return std::exchange(state_.BkColor, color);
}

int TDeviceContext::SetBkMode(int mode) {
    if (logging_) Log("SetBkMode", std::to_string(mode));
    if (mode != TRANSPARENT && mode != OPAQUE) return 0;
    return std::exchange(state_.BkMode, mode);
}

int TDeviceContext::SetROP2(int mode) {
    if (mode < R2_BLACK || mode > R2_WHITE) return 0;
    return std::exchange(state_.Rop2, mode);
}

int TDeviceContext::SetPolyFillMode(int mode) {
    if (mode != ALTERNATE && mode != WINDING) return 0;
    return std::exchange(state_.PolyFillMode, mode);
}

int TDeviceContext::SetStretchBltMode(int mode) {
    if (logging_) Log("SetStretchBltMode", std::to_string(mode));
    if (mode < BLACKONWHITE || mode > HALFTONE) return 0;
    return std::exchange(state_.StretchMode, mode);
}

bool TDeviceContext::SetBrushOrgEx(int32_t x, int32_t y, TPoint* old) {
    if (old) *old = state_.BrushOrg;
    state_.BrushOrg = TPoint{x, y};
    return true;
}

// ---- pen and colours as the device draws them ------------------------------

DevicePen TDeviceContext::CurrentPen(bool& draws) const {
    const PenObject& p = *state_.Pen;
    DevicePen d;
    // draws is false for a null pen, though d is still filled in.
    draws = !p.IsNull();
    d.Color = DrawColor(p.Color);
    d.Style = p.Style;
    // The horizontal scale alone sets the width; fabs is needed because a mirrored axis makes it
    // negative.
    const double scale = std::fabs(ScaleX());
    double w = p.Width <= 0 ? 1.0 : p.Width * scale;
    // A pen made by CreatePen and one pixel wide on the device draws thin
    // styled pixel lines; everything wider is a geometric stroke.
    const bool geometric = p.IsGeometric();
    // At a scale of 0.4 a CreatePen width of 3 comes to 1.2 and is drawn as 1 pixel, so it counts
    // as cosmetic; a geometric pen keeps the 1.2.
    if (!geometric && w < 1.5) w = 1;
    if (w < 1) w = 1;
    d.Width = std::min(w, 1.0 * RegionCoordLimit);
    d.Cosmetic = !geometric && d.Width == 1;
    const uint32_t line = p.LineStyle();
    // User dash lengths are scaled for a geometric pen and taken unscaled otherwise. Built-in
    // geometric dashes are multiples of the width: 3 at width 4 gives 12. A wide CreatePen pen
    // with a built-in style matches no branch and gets no dashes.
    if (line == PS_USERSTYLE) {
        for (uint32_t v : p.UserStyle) d.Dashes.push_back(geometric ? v * scale : v);
    } else if (d.Cosmetic) {
        d.Dashes = CosmeticDashes(line);
    } else if (geometric) {
        for (double m : GeometricDashes(line)) d.Dashes.push_back(m * d.Width);
    }
    return d;
}

COLORREF TDeviceContext::DrawColor(COLORREF c) const {
    // Read before PlainColor replaces c, since the flag is needed further down.
    const bool paletteRelative = (c & 0x02000000u) != 0;
    c = PlainColor(c);
    // A device of a few colours draws the nearest colour it can show. Only
    // a palette-relative colour on a palette device may take an entry of the
    // selected palette; a plain colour takes the nearest static colour (the
    // 20 of the default palette, or the 16 of a 4-bit device).
    const int bits = caps_.BitsPixel * std::max(1, caps_.Planes);
    if (bits <= 1 || bits > 8) return c;
    auto nearest = [c](const TPaletteEntry* entries, size_t count) {
        const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
        size_t best = 0;
        int bestDistance = INT32_MAX;
        // Squared distance over the three channels, at most 3 * 255 * 255 = 195075, well inside
        // int. An exact match ends the loop and a tie keeps the earlier entry. For a pure red of
        // 200, an entry of red 128 scores 5184 and one of 255 scores 3025, so 255 wins.
        for (size_t i = 0; i < count && bestDistance > 0; ++i) {
            const TPaletteEntry& e = entries[i];
            const int d = (r - e.peRed) * (r - e.peRed) + (g - e.peGreen) * (g - e.peGreen) +
                          (b - e.peBlue) * (b - e.peBlue);
            if (d < bestDistance) {
                bestDistance = d;
                best = i;
            }
        }
        const TPaletteEntry& e = entries[best];
        return RGB(e.peRed, e.peGreen, e.peBlue);
    };
    if (bits < 8) {
        const std::vector<TPaletteEntry>& vga = DefaultColorTable(4);
        // nearest reads entries[best] even for a count of 0, so an empty table must be caught
        // here.
        return vga.empty() ? c : nearest(vga.data(), vga.size());
    }
    const auto* palette = static_cast<const PaletteObject*>(GetCurrentObject(OBJ_PAL));
    if (paletteRelative && palette && !palette->Entries.empty())
        return nearest(palette->Entries.data(), palette->Entries.size());
    const auto& statics = DefaultPaletteEntries();
    return nearest(statics.data(), statics.size());
}

bool TDeviceContext::BrushColor(HBRUSH brush, COLORREF& color) const {
    // On false, color is left untouched, so callers must test the result before using it.
    if (!brush || brush->IsNull()) return false;
    color = DrawColor(brush->Color);
    return true;
}

bool TDeviceContext::GetCurrentPositionEx(TPoint* pos) const { return CopyOut(state_.Pos, pos); }

} // namespace orvane
