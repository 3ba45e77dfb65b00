// TDeviceContext: mapping, clipping, objects, saved states, shapes, paths
// and image transfers. Text lives in text_output.cpp.
#include "platform/graphics/device_context.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

#include "platform/base/exceptions.h"
#include "platform/base/numeric.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/bmp_codec.h"
#include "platform/graphics/palette.h"

namespace orvane {

namespace {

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

std::string PairArg(int64_t a, int64_t b) { return std::to_string(a) + "," + std::to_string(b); }

std::string QuadArg(int64_t a, int64_t b, int64_t c, int64_t d) {
    return PairArg(a, b) + "," + PairArg(c, d);
}

// A transfer as it is logged: "x,y,w,h from sx,sy,sw,sh rop=n".
std::string BlitArg(int32_t x, int32_t y, int32_t width, int32_t height, int32_t srcX, int32_t srcY,
                    int32_t srcWidth, int32_t srcHeight, uint32_t rop) {
    return QuadArg(x, y, width, height) + " from " + QuadArg(srcX, srcY, srcWidth, srcHeight) +
           " rop=" + std::to_string(rop);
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

template <typename T> bool CopyOut(const T& value, T* out) {
    if (!out) return false;
    *out = value;
    return true;
}

// A brush by its colour; "null" for none.
std::string BrushArg(const BrushObject* brush) {
    return brush ? std::to_string(brush->Color) : std::string("null");
}

std::string RectArg(const TRect& r) { return QuadArg(r.Left, r.Top, r.Right, r.Bottom); }

// Points as "x,y x,y ..."; long lists are cut (a log is for reading).
std::string PointsArg(const TPoint* p, int count) {
    std::string s;
    for (int i = 0; i < count && i < 64; ++i) {
        if (i) s += ' ';
        s += PairArg(p[i].X, p[i].Y);
    }
    if (count > 64) s += " ...";
    return s;
}

// Cosmetic pen styles in device pixels (on, off, ...).
std::vector<double> CosmeticDashes(uint32_t line) {
    switch (line) {
    case PS_DASH: return {18, 6};
    case PS_DOT: return {3, 3};
    case PS_DASHDOT: return {9, 6, 3, 6};
    case PS_DASHDOTDOT: return {9, 3, 3, 3, 3, 3};
    case PS_ALTERNATE: return {1, 1};
    default: return {};
    }
}

// Geometric pen styles as multiples of the width.
std::vector<double> GeometricDashes(uint32_t line) {
    switch (line) {
    case PS_DASH: return {3, 1};
    case PS_DOT: return {1, 1};
    case PS_DASHDOT: return {3, 1, 1, 1};
    case PS_DASHDOTDOT: return {3, 1, 1, 1, 1, 1};
    default: return {};
    }
}

void GdiRetain(GdiObject* o) {
    if (o && o->Kind() != GdiObjectKind::Font) ++o->SelectCount;
}

void GdiRelease(GdiObject* o) {
    if (!o || o->Kind() == GdiObjectKind::Font) return;
    if (o->SelectCount > 0) --o->SelectCount;
    if (o->SelectCount == 0 && o->DeletePending && !o->Stock) delete o;
}

} // namespace

std::vector<StrokeRun> ClipStrokeFigures(const std::vector<DeviceFigure>& figures, const TRect& box,
                                         double margin, double period) {
    const double l = box.Left - margin, t = box.Top - margin, r = box.Right + margin, b = box.Bottom + margin;
    auto inside = [&](const TPointF& p) { return p.X >= l && p.X <= r && p.Y >= t && p.Y <= b; };
    auto phase = [&](double length) { return period > 0 ? std::fmod(length, period) : 0.0; };
    std::vector<StrokeRun> runs;
    for (const DeviceFigure& f : figures) {
        const size_t n = f.Points.size();
        if (n < 2) continue;
        if (std::all_of(f.Points.begin(), f.Points.end(), inside)) {
            runs.push_back(StrokeRun{f, 0});
            continue;
        }
        const size_t segments = f.Closed ? n : n - 1;
        double along = 0;
        bool open = false; // the last run goes on from the last segment's end
        for (size_t i = 0; i < segments; ++i) {
            const TPointF a = f.Points[i], z = f.Points[(i + 1) % n];
            const double dx = z.X - a.X, dy = z.Y - a.Y;
            const double len = std::hypot(dx, dy);
            // Liang-Barsky against the widened box.
            double t0 = 0, t1 = 1;
            bool visible = true;
            const double p[4] = {-dx, dx, -dy, dy};
            const double q[4] = {a.X - l, r - a.X, a.Y - t, b - a.Y};
            for (int k = 0; k < 4 && visible; ++k) {
                if (p[k] == 0) {
                    if (q[k] < 0) visible = false;
                    continue;
                }
                const double u = q[k] / p[k];
                if (p[k] < 0)
                    t0 = std::max(t0, u);
                else
                    t1 = std::min(t1, u);
            }
            if (visible && t0 <= t1) {
                const TPointF from{a.X + dx * t0, a.Y + dy * t0}, to{a.X + dx * t1, a.Y + dy * t1};
                if (!(open && t0 == 0)) {
                    runs.push_back(
                        StrokeRun{DeviceFigure{{from}, false, f.IncludeEnd}, phase(along + len * t0)});
                }
                runs.back().Figure.Points.push_back(to);
                open = t1 == 1;
            } else {
                open = false;
            }
            along += len;
        }
    }
    return runs;
}

// ---- construction -----------------------------------------------------

TDeviceContext::TDeviceContext() {
    state_.Pen = static_cast<HPEN>(GetStockObject(BLACK_PEN));
    state_.Brush = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    state_.Font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    state_.FontDesc = state_.Font->LogFont;
    Retain(state_);
}

TDeviceContext::~TDeviceContext() {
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

void TDeviceContext::Log(const char*, std::string, std::u16string_view) const {}

int TDeviceContext::GetDeviceCaps(int index) const {
    RefreshCaps();
    switch (index) {
    case TECHNOLOGY: return caps_.Technology;
    case HORZRES: return caps_.HorzRes;
    case VERTRES: return caps_.VertRes;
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
    case SIZEPALETTE: return caps_.BitsPixel <= 8 && caps_.BitsPixel > 1 ? 1 << caps_.BitsPixel : 0;
    case RASTERCAPS: return caps_.RasterCaps | (caps_.BitsPixel == 8 ? RC_PALETTE : 0);
    default: return 0;
    }
}

// ---- mapping ------------------------------------------------------------

int TDeviceContext::SetMapMode(int mode) {
    if (logging_) Log("SetMapMode", std::to_string(mode));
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
    return static_cast<double>(state_.ViewportExt.cx) / state_.WindowExt.cx;
}

double TDeviceContext::ScaleY() const {
    return static_cast<double>(state_.ViewportExt.cy) / state_.WindowExt.cy;
}

TPoint TDeviceContext::LogicalToDevice(int64_t x, int64_t y) const {
    const State& s = state_;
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
    return NormalizedRect(a.X, a.Y, b.X, b.Y);
}

std::vector<TPointF> TDeviceContext::DevicePoints(const TPoint* points, int count) const {
    std::vector<TPointF> out;
    out.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const TPoint d = LogicalToDevice(points[i].X, points[i].Y);
        out.push_back(TPointF{static_cast<double>(d.X), static_cast<double>(d.Y)});
    }
    return out;
}

// ---- clipping -------------------------------------------------------------

RegionObject TDeviceContext::VisibleRegion() const {
    RegionObject r(DeviceBounds());
    if (state_.Clip) r.Intersect(*state_.Clip);
    return r;
}

std::vector<TRect> TDeviceContext::VisibleRects() const { return VisibleRegion().Rects(); }

bool TDeviceContext::VisibleIntersects(const TRect& deviceRect) const {
    const TRect b = DeviceBounds();
    const TRect r = NormalizedRect(deviceRect.Left, deviceRect.Top, deviceRect.Right, deviceRect.Bottom);
    const TRect bb = NormalizedRect(b.Left, b.Top, b.Right, b.Bottom);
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

RegionObject& TDeviceContext::MutableClip() {
    if (!state_.Clip)
        state_.Clip = std::make_shared<RegionObject>(DeviceBounds());
    else if (state_.Clip.use_count() > 1)
        state_.Clip = std::make_shared<RegionObject>(*state_.Clip);
    return *state_.Clip;
}

int TDeviceContext::GetClipRgn(HRGN rgn) const {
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
    if (!rgn) {
        if (mode != RGN_COPY) return RGN_ERROR;
        SetClip(nullptr);
        return SIMPLEREGION;
    }
    if (mode == RGN_COPY) {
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
        if (!(state_.FontDesc == f->LogFont) || !state_.Realized) {
            state_.FontDesc = f->LogFont;
            state_.Realized.reset();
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
        if (!SelectBitmap(b)) return nullptr;
        old = state_.Bitmap;
        GdiRetain(object);
        state_.Bitmap = b;
        break;
    }
    case GdiObjectKind::Region: {
        const int c = SelectClipRgn(static_cast<HRGN>(object));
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
    Retain(state_);
    saved_.push_back(state_);
    return static_cast<int>(saved_.size());
}

bool TDeviceContext::RestoreDC(int level) {
    if (logging_) Log("RestoreDC", std::to_string(level));
    const int n = static_cast<int>(saved_.size());
    int target = level < 0 ? n + level + 1 : level;
    if (level == 0 || target < 1 || target > n) return false;
    // The selected bitmap is the surface: restoring an older one retargets.
    BitmapObject* const oldBitmap = state_.Bitmap;
    Release(state_);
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

// ---- pens and fills ---------------------------------------------------------

DevicePen TDeviceContext::CurrentPen(bool& draws) const {
    const PenObject& p = *state_.Pen;
    DevicePen d;
    draws = !p.IsNull();
    d.Color = DrawColor(p.Color);
    d.Style = p.Style;
    const double scale = std::fabs(ScaleX());
    double w = p.Width <= 0 ? 1.0 : p.Width * scale;
    // A pen made by CreatePen and one pixel wide on the device draws thin
    // styled pixel lines; everything wider is a geometric stroke.
    const bool geometric = p.IsGeometric();
    if (!geometric && w < 1.5) w = 1;
    if (w < 1) w = 1;
    d.Width = std::min(w, 1.0 * RegionCoordLimit);
    d.Cosmetic = !geometric && d.Width == 1;
    const uint32_t line = p.LineStyle();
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
        return vga.empty() ? c : nearest(vga.data(), vga.size());
    }
    const auto* palette = static_cast<const PaletteObject*>(GetCurrentObject(OBJ_PAL));
    if (paletteRelative && palette && !palette->Entries.empty())
        return nearest(palette->Entries.data(), palette->Entries.size());
    const auto& statics = DefaultPaletteEntries();
    return nearest(statics.data(), statics.size());
}

bool TDeviceContext::BrushColor(HBRUSH brush, COLORREF& color) const {
    if (!brush || brush->IsNull()) return false;
    color = DrawColor(brush->Color);
    return true;
}

void TDeviceContext::FillRegionClipped(RegionObject& region, COLORREF color) {
    region.IntersectRect(DeviceBounds());
    if (state_.Clip) region.Intersect(*state_.Clip);
    if (!region.IsEmpty()) DevFillRegion(region, color);
}

void TDeviceContext::AddToPath(const std::vector<DeviceFigure>& figures) {
    for (const DeviceFigure& f : figures) {
        if (path_.Figures.size() >= 100000) throw EOutOfResources("Path too complex");
        path_.Figures.push_back(f);
    }
}

void TDeviceContext::StrokeOrRecord(std::vector<DeviceFigure> figures) {
    if (path_.Open) {
        AddToPath(figures);
        return;
    }
    bool draws = false;
    const DevicePen pen = CurrentPen(draws);
    if (draws) DevStrokeFigures(figures, pen);
}

// ---- lines ----------------------------------------------------------------

bool TDeviceContext::MoveToEx(int32_t x, int32_t y, TPoint* old) {
    if (logging_) Log("MoveToEx", PairArg(x, y));
    if (old) *old = state_.Pos;
    state_.Pos = TPoint{x, y};
    if (path_.Open) {
        const TPoint d = LogicalToDevice(x, y);
        path_.Figures.push_back(
            DeviceFigure{{TPointF{static_cast<double>(d.X), static_cast<double>(d.Y)}}, false});
    }
    return true;
}

bool TDeviceContext::GetCurrentPositionEx(TPoint* pos) const { return CopyOut(state_.Pos, pos); }

bool TDeviceContext::LineTo(int32_t x, int32_t y) {
    if (logging_) Log("LineTo", PairArg(x, y));
    const TPoint pts[2] = {state_.Pos, TPoint{x, y}};
    state_.Pos = TPoint{x, y};
    std::vector<TPointF> dev = DevicePoints(pts, 2);
    if (path_.Open) {
        if (path_.Figures.empty() || path_.Figures.back().Closed)
            path_.Figures.push_back(DeviceFigure{{dev[0]}, false});
        path_.Figures.back().Points.push_back(dev[1]);
        return true;
    }
    StrokeOrRecord({DeviceFigure{std::move(dev), false}});
    return true;
}

bool TDeviceContext::Polyline(const TPoint* points, int count) {
    if (logging_ && points && count > 0) Log("Polyline", PointsArg(points, count));
    if (!points || count < 2) return false;
    StrokeOrRecord({DeviceFigure{DevicePoints(points, count), false}});
    return true;
}

bool TDeviceContext::PolylineTo(const TPoint* points, int count) {
    if (logging_ && points && count > 0) Log("PolylineTo", PointsArg(points, count));
    if (!points || count < 1) return false;
    std::vector<TPoint> all;
    all.reserve(static_cast<size_t>(count) + 1);
    all.push_back(state_.Pos);
    all.insert(all.end(), points, points + count);
    state_.Pos = points[count - 1];
    if (path_.Open) {
        std::vector<TPointF> dev = DevicePoints(all.data(), static_cast<int>(all.size()));
        if (path_.Figures.empty() || path_.Figures.back().Closed)
            path_.Figures.push_back(DeviceFigure{{dev[0]}, false});
        path_.Figures.back().Points.insert(path_.Figures.back().Points.end(), dev.begin() + 1, dev.end());
        return true;
    }
    StrokeOrRecord({DeviceFigure{DevicePoints(all.data(), static_cast<int>(all.size())), false}});
    return true;
}

bool TDeviceContext::Polygon(const TPoint* points, int count) { return PolyPolygon(points, &count, 1); }

bool TDeviceContext::PolyPolygon(const TPoint* points, const int* counts, int polygons) {
    if (logging_ && points && counts && polygons > 0) {
        std::string a;
        size_t at = 0;
        for (int i = 0; i < polygons && i < 16; ++i) {
            if (i) a += " | ";
            a += PointsArg(points + at, std::max(0, counts[i]));
            at += static_cast<size_t>(std::max(0, counts[i]));
        }
        Log("Polygon", a);
    }
    if (!points || !counts || polygons <= 0) return false;
    std::vector<DeviceFigure> figs;
    size_t at = 0;
    for (int i = 0; i < polygons; ++i) {
        if (counts[i] < 2) return false;
        figs.push_back(DeviceFigure{DevicePoints(points + at, counts[i]), true});
        at += static_cast<size_t>(counts[i]);
    }
    if (path_.Open) {
        AddToPath(figs);
        return true;
    }
    COLORREF fill;
    if (BrushColor(state_.Brush, fill)) {
        // Fill by pixel centres in device space: vertices at pixel corners
        // give the classic interior that excludes the right and bottom edges.
        DevFillFigures(figs, state_.PolyFillMode, fill);
    }
    StrokeOrRecord(std::move(figs));
    return true;
}

// ---- rectangles and ellipses ------------------------------------------------

void TDeviceContext::ShapeFillAndRing(const RegionObject& inside, const RegionObject* ring,
                                      COLORREF ringColor) {
    COLORREF fill;
    if (BrushColor(state_.Brush, fill)) {
        RegionObject r(inside);
        FillRegionClipped(r, fill);
    }
    if (ring) {
        RegionObject r(*ring);
        FillRegionClipped(r, ringColor);
    }
}

bool TDeviceContext::Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (logging_) Log("Rectangle", QuadArg(left, top, right, bottom));
    const TRect box = LogicalToDeviceRect(TRect{left, top, right, bottom});
    if (path_.Open) {
        const double l = box.Left, t = box.Top, r = box.Right - 1, b = box.Bottom - 1;
        AddToPath({DeviceFigure{{{l, t}, {r, t}, {r, b}, {l, b}}, true}});
        return true;
    }
    if (box.IsEmpty()) return true;
    bool draws = false;
    const DevicePen pen = CurrentPen(draws);
    // Off the clip nothing is done; a wide pen reaches past the box.
    const int64_t reach = draws ? static_cast<int64_t>(std::ceil(pen.Width)) + 1 : 0;
    if (!VisibleIntersects(
            NormalizedRect(box.Left - reach, box.Top - reach, box.Right + reach, box.Bottom + reach)))
        return true;
    const uint32_t line = state_.Pen->LineStyle();
    const bool plainPen =
        draws && pen.Dashes.empty() && (line == PS_SOLID || line == PS_INSIDEFRAME) &&
        (pen.Cosmetic || (pen.Style & PS_JOIN_MASK) == PS_JOIN_MITER || !state_.Pen->IsGeometric());
    if (!draws || plainPen) {
        const int32_t w = draws ? static_cast<int32_t>(std::lround(pen.Width)) : 0;
        TRect outer = box;
        if (w > 1 && line != PS_INSIDEFRAME) {
            // The pen is centred on the outline of the box's edge pixels.
            const int32_t grow = (w - 1) / 2;
            outer = NormalizedRect(int64_t{box.Left} - grow, int64_t{box.Top} - grow,
                                   int64_t{box.Right} + grow, int64_t{box.Bottom} + grow);
        }
        RegionObject all(outer);
        const TRect in = NormalizedRect(int64_t{outer.Left} + w, int64_t{outer.Top} + w,
                                        int64_t{outer.Right} - w, int64_t{outer.Bottom} - w);
        RegionObject inner;
        if (outer.Width() > 2 * w && outer.Height() > 2 * w) inner.SetRect(in);
        RegionObject ring(all);
        ring.Subtract(inner);
        ShapeFillAndRing(inner.IsEmpty() && !draws ? all : inner, draws ? &ring : nullptr, pen.Color);
        return true;
    }
    // Styled or geometric pens: fill the interior, stroke the outline.
    RegionObject inner(NormalizedRect(int64_t{box.Left} + 1, int64_t{box.Top} + 1, int64_t{box.Right} - 1,
                                      int64_t{box.Bottom} - 1));
    ShapeFillAndRing(inner, nullptr, 0);
    const double l = box.Left, t = box.Top, r = box.Right - 1, b = box.Bottom - 1;
    DevStrokeFigures({DeviceFigure{{{l, t}, {r, t}, {r, b}, {l, b}}, true}}, pen);
    return true;
}

std::vector<DeviceFigure> TDeviceContext::EllipseFigure(const TRect& box) const {
    // Through the centres of the box's edge pixels.
    const double cx = (box.Left + box.Right - 1) / 2.0, cy = (box.Top + box.Bottom - 1) / 2.0;
    const double a = (box.Width() - 1) / 2.0, b = (box.Height() - 1) / 2.0;
    const int n = std::clamp(static_cast<int>((a + b) * 2), 8, 720);
    DeviceFigure f;
    f.Closed = true;
    for (int i = 0; i < n; ++i) {
        const double t = 2 * std::numbers::pi * i / n;
        f.Points.push_back(TPointF{cx + a * std::cos(t), cy - b * std::sin(t)});
    }
    return {f};
}

bool TDeviceContext::Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (logging_) Log("Ellipse", QuadArg(left, top, right, bottom));
    const TRect box = LogicalToDeviceRect(TRect{left, top, right, bottom});
    if (path_.Open) {
        AddToPath(EllipseFigure(box));
        return true;
    }
    if (box.IsEmpty()) return true;
    bool draws = false;
    const DevicePen pen = CurrentPen(draws);
    const TRect bounds = DeviceBounds();
    const int32_t w = draws ? static_cast<int32_t>(std::lround(pen.Width)) : 0;
    TRect outer = box;
    if (w > 1 && state_.Pen->LineStyle() != PS_INSIDEFRAME) {
        const int32_t grow = (w - 1) / 2;
        outer = NormalizedRect(int64_t{box.Left} - grow, int64_t{box.Top} - grow, int64_t{box.Right} + grow,
                               int64_t{box.Bottom} + grow);
    }
    if (!VisibleIntersects(outer)) return true;
    RegionObject all, inner;
    EllipseRegionWithin(all, outer, &bounds);
    if (!draws) {
        ShapeFillAndRing(all, nullptr, 0);
        return true;
    }
    EllipseRegionWithin(inner,
                        NormalizedRect(int64_t{outer.Left} + w, int64_t{outer.Top} + w,
                                       int64_t{outer.Right} - w, int64_t{outer.Bottom} - w),
                        &bounds);
    if (!pen.Dashes.empty()) {
        ShapeFillAndRing(inner, nullptr, 0);
        DevStrokeFigures(EllipseFigure(box), pen);
        return true;
    }
    RegionObject ring(all);
    ring.Subtract(inner);
    ShapeFillAndRing(inner, &ring, pen.Color);
    return true;
}

bool TDeviceContext::Arc(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t xStart,
                         int32_t yStart, int32_t xEnd, int32_t yEnd) {
    if (logging_)
        Log("Arc",
            QuadArg(left, top, right, bottom) + " " + PairArg(xStart, yStart) + " " + PairArg(xEnd, yEnd));
    const TRect box = LogicalToDeviceRect(TRect{left, top, right, bottom});
    if (box.IsEmpty()) return true;
    const TPoint s = LogicalToDevice(xStart, yStart), e = LogicalToDevice(xEnd, yEnd);
    const double cx = (box.Left + box.Right - 1) / 2.0, cy = (box.Top + box.Bottom - 1) / 2.0;
    const double a = (box.Width() - 1) / 2.0, b = (box.Height() - 1) / 2.0;
    // Angles as seen on the device (y down): counter-clockwise on screen.
    const bool flip = (ScaleX() < 0) != (ScaleY() < 0);
    double t0 = std::atan2(-(s.Y - cy) * (a > 0 ? a : 1), (s.X - cx) * (b > 0 ? b : 1));
    double t1 = std::atan2(-(e.Y - cy) * (a > 0 ? a : 1), (e.X - cx) * (b > 0 ? b : 1));
    if (flip) std::swap(t0, t1);
    if (t1 <= t0) t1 += 2 * std::numbers::pi;
    const int n = std::clamp(static_cast<int>((a + b) * (t1 - t0) / std::numbers::pi), 2, 720);
    DeviceFigure f;
    for (int i = 0; i <= n; ++i) {
        const double t = t0 + (t1 - t0) * i / n;
        f.Points.push_back(TPointF{cx + a * std::cos(t), cy - b * std::sin(t)});
    }
    if (flip) std::reverse(f.Points.begin(), f.Points.end());
    if (path_.Open) {
        AddToPath({f});
        return true;
    }
    // The arc's own last point is drawn: it is not the start of a next line.
    f.IncludeEnd = true;
    StrokeOrRecord({f});
    return true;
}

// ---- fills ----------------------------------------------------------------

int TDeviceContext::FillRect(const TRect& rect, HBRUSH brush) {
    if (logging_) Log("FillRect", RectArg(rect) + " brush=" + BrushArg(brush));
    COLORREF c;
    if (!brush) return 0;
    if (!BrushColor(brush, c)) return 1;
    const TRect d = LogicalToDeviceRect(rect);
    // Pages are painted off the clip to find where they end: a fill that
    // misses the clip's box must cost no region work.
    auto overlaps = [](const TRect& a, const TRect& b) {
        return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
    };
    if (d.IsEmpty() || !overlaps(d, DeviceBounds()) || (state_.Clip && !overlaps(d, state_.Clip->Box())))
        return 1;
    RegionObject r(d);
    FillRegionClipped(r, c);
    return 1;
}

int TDeviceContext::FrameRect(const TRect& rect, HBRUSH brush) {
    if (logging_) Log("FrameRect", RectArg(rect) + " brush=" + BrushArg(brush));
    COLORREF c;
    if (!brush) return 0;
    if (!BrushColor(brush, c)) return 1;
    const TRect d = LogicalToDeviceRect(rect);
    if (d.IsEmpty()) return 1;
    RegionObject ring(d);
    RegionObject in(
        NormalizedRect(int64_t{d.Left} + 1, int64_t{d.Top} + 1, int64_t{d.Right} - 1, int64_t{d.Bottom} - 1));
    if (d.Width() > 2 && d.Height() > 2) ring.Subtract(in);
    FillRegionClipped(ring, c);
    return 1;
}

RegionObject TDeviceContext::MappedRegion(const RegionObject& logical) const {
    // Every rectangle mapped, then banded once (uniting them one by one
    // would cost the square of their number).
    std::vector<TRect> rects = logical.Rects();
    for (TRect& q : rects) q = LogicalToDeviceRect(q);
    RegionObject out;
    if (HRGN made = ExtCreateRegion(nullptr, rects.data(), static_cast<int>(rects.size()))) {
        out = *made;
        DeleteObject(made);
    }
    return out;
}

bool TDeviceContext::FillRgn(HRGN rgn, HBRUSH brush) {
    if (logging_) Log("FillRgn", BrushArg(brush));
    if (!rgn || !brush) return false;
    COLORREF c;
    if (!BrushColor(brush, c)) return true;
    // Regions are in logical units: offset (and scale) them to the device.
    RegionObject r;
    const TPoint o = LogicalToDevice(0, 0);
    if (ScaleX() == 1 && ScaleY() == 1) {
        r = *rgn;
        r.Offset(o.X, o.Y);
    } else {
        r = MappedRegion(*rgn);
    }
    FillRegionClipped(r, c);
    return true;
}

bool TDeviceContext::FrameRgn(HRGN rgn, HBRUSH brush, int32_t width, int32_t height) {
    if (logging_) Log("FrameRgn", PairArg(width, height));
    if (!rgn || !brush || width < 0 || height < 0) return false;
    COLORREF c;
    if (!BrushColor(brush, c)) return true;
    width = std::min(width, 1 << 16);
    height = std::min(height, 1 << 16);
    // The frame is the region minus the region shrunk by the frame sizes
    // (an erosion done with four shifted copies).
    RegionObject eroded(*rgn);
    for (auto [dx, dy] :
         {std::pair{width, 0}, std::pair{-width, 0}, std::pair{0, height}, std::pair{0, -height}}) {
        RegionObject shifted(*rgn);
        shifted.Offset(dx, dy);
        eroded.Intersect(shifted);
    }
    RegionObject frame(*rgn);
    frame.Subtract(eroded);
    RegionObject r = MappedRegion(frame);
    FillRegionClipped(r, c);
    return true;
}

bool TDeviceContext::PaintRgn(HRGN rgn) { return FillRgn(rgn, state_.Brush); }

bool TDeviceContext::InvertRect(const TRect& rect) {
    if (logging_) Log("InvertRect", RectArg(rect));
    const TRect d = LogicalToDeviceRect(rect);
    DevPatBlt(d, DSTINVERT, 0);
    return true;
}

bool TDeviceContext::PatBlt(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t rop) {
    if (logging_) Log("PatBlt", QuadArg(x, y, width, height) + " rop=" + std::to_string(rop));
    const TRect d =
        LogicalToDeviceRect(TRect{x, y, ClampToInt32(int64_t{x} + width), ClampToInt32(int64_t{y} + height)});
    if (d.IsEmpty()) return true;
    COLORREF brush = 0;
    if (RopUsesPattern(rop) && !BrushColor(state_.Brush, brush)) {
        // A hollow brush paints nothing where the pattern matters.
        if (rop == PATCOPY) return true;
    }
    DevPatBlt(d, rop, brush);
    return true;
}

bool TDeviceContext::DrawFocusRect(const TRect& rect) {
    if (logging_) Log("DrawFocusRect", RectArg(rect));
    const TRect d = LogicalToDeviceRect(rect);
    if (d.IsEmpty()) return true;
    DevFocusRect(d);
    return true;
}

COLORREF TDeviceContext::SetPixel(int32_t x, int32_t y, COLORREF color) {
    if (logging_)
        Log("SetPixel", std::to_string(x) + "," + std::to_string(y) + " color=" + std::to_string(color));
    const TPoint d = LogicalToDevice(x, y);
    if (!VisibleContains(d.X, d.Y)) return 0xFFFFFFFF;
    const COLORREF c = DrawColor(color);
    DevSetPixel(d.X, d.Y, c);
    return c;
}

COLORREF TDeviceContext::GetPixel(int32_t x, int32_t y) const {
    const TPoint d = LogicalToDevice(x, y);
    if (!VisibleContains(d.X, d.Y)) return 0xFFFFFFFF;
    return DevGetPixel(d.X, d.Y);
}

// ---- paths ----------------------------------------------------------------

bool TDeviceContext::BeginPath() {
    if (logging_) Log("BeginPath", "");
    path_ = PathState{};
    path_.Open = true;
    return true;
}

bool TDeviceContext::EndPath() {
    if (logging_) Log("EndPath", "");
    if (!path_.Open) return false;
    path_.Open = false;
    path_.Done = true;
    return true;
}

bool TDeviceContext::CloseFigure() {
    if (logging_) Log("CloseFigure", "");
    if (!path_.Open || path_.Figures.empty()) return false;
    path_.Figures.back().Closed = true;
    return true;
}

bool TDeviceContext::AbortPath() {
    path_ = PathState{};
    return true;
}

bool TDeviceContext::StrokePath() {
    if (logging_) Log("StrokePath", "");
    if (!path_.Done) return false;
    std::vector<DeviceFigure> figs = std::move(path_.Figures);
    path_ = PathState{};
    std::erase_if(figs, [](const DeviceFigure& f) { return f.Points.size() < 2; });
    bool draws = false;
    DevicePen pen = CurrentPen(draws);
    if (draws && !figs.empty()) {
        // A path is stroked whole: the last point belongs to it.
        DevStrokeFigures(figs, pen);
    }
    return true;
}

bool TDeviceContext::FillPath() {
    if (logging_) Log("FillPath", "");
    if (!path_.Done) return false;
    std::vector<DeviceFigure> figs = std::move(path_.Figures);
    path_ = PathState{};
    for (DeviceFigure& f : figs) f.Closed = true;
    std::erase_if(figs, [](const DeviceFigure& f) { return f.Points.size() < 3; });
    COLORREF c;
    if (!figs.empty() && BrushColor(state_.Brush, c)) DevFillFigures(figs, state_.PolyFillMode, c);
    return true;
}

bool TDeviceContext::StrokeAndFillPath() {
    if (!path_.Done) return false;
    std::vector<DeviceFigure> figs = path_.Figures;
    FillPath();
    path_.Figures = std::move(figs);
    path_.Done = true;
    return StrokePath();
}

// ---- images ---------------------------------------------------------------

bool TDeviceContext::Blit(int32_t x, int32_t y, int32_t width, int32_t height, RasterTarget* src,
                          const TDeviceContext* srcDc, int32_t srcX, int32_t srcY, int32_t srcWidth,
                          int32_t srcHeight, uint32_t rop) {
    // Destination corners through the mapping; a negative extent mirrors.
    const TPoint a = LogicalToDevice(x, y);
    const TPoint b = LogicalToDevice(int64_t{x} + width, int64_t{y} + height);
    BlitArgs args;
    args.DestWidth = ClampToInt32(int64_t{b.X} - a.X);
    args.DestHeight = ClampToInt32(int64_t{b.Y} - a.Y);
    args.DestX = args.DestWidth < 0 ? ClampToInt32(int64_t{a.X} - 1) : a.X;
    args.DestY = args.DestHeight < 0 ? ClampToInt32(int64_t{a.Y} - 1) : a.Y;
    if (srcDc) {
        const TPoint sa = srcDc->LogicalToDevice(srcX, srcY);
        const TPoint sb = srcDc->LogicalToDevice(int64_t{srcX} + srcWidth, int64_t{srcY} + srcHeight);
        args.SrcWidth = ClampToInt32(int64_t{sb.X} - sa.X);
        args.SrcHeight = ClampToInt32(int64_t{sb.Y} - sa.Y);
        args.SrcX = args.SrcWidth < 0 ? ClampToInt32(int64_t{sa.X} - 1) : sa.X;
        args.SrcY = args.SrcHeight < 0 ? ClampToInt32(int64_t{sa.Y} - 1) : sa.Y;
        args.Colors.SourceBkColor = PlainColor(srcDc->GetBkColor());
    } else {
        args.SrcX = srcX;
        args.SrcY = srcY;
        args.SrcWidth = srcWidth;
        args.SrcHeight = srcHeight;
        args.Colors.SourceBkColor = PlainColor(state_.BkColor);
    }
    if (args.DestWidth == 0 || args.DestHeight == 0) return true;
    args.Rop = rop;
    args.StretchMode = state_.StretchMode;
    args.Colors.DestTextColor = DrawColor(state_.TextColor);
    args.Colors.DestBkColor = DrawColor(state_.BkColor);
    COLORREF brush = 0;
    BrushColor(state_.Brush, brush);
    args.Colors.BrushColor = brush;
    if (RopUsesSource(rop) && !src) return false;
    const TRect destBox = NormalizedRect(a.X, a.Y, b.X, b.Y);
    if (!VisibleIntersects(destBox)) return true;
    return DevStretchBlt(args, src);
}

bool TDeviceContext::BitBlt(int32_t x, int32_t y, int32_t width, int32_t height, TDeviceContext* src,
                            int32_t srcX, int32_t srcY, uint32_t rop) {
    if (logging_) Log("BitBlt", QuadArg(x, y, width, height) + " rop=" + std::to_string(rop));
    // The source keeps its size in device pixels.
    int32_t sw = width, sh = height;
    if (src) {
        const TPoint a = LogicalToDevice(x, y), b = LogicalToDevice(int64_t{x} + width, int64_t{y} + height);
        const TPoint sa = src->LogicalToDevice(srcX, srcY);
        const TPoint sl =
            src->DeviceToLogical(int64_t{sa.X} + (int64_t{b.X} - a.X), int64_t{sa.Y} + (int64_t{b.Y} - a.Y));
        sw = ClampToInt32(int64_t{sl.X} - srcX);
        sh = ClampToInt32(int64_t{sl.Y} - srcY);
    }
    return Blit(x, y, width, height, src ? src->Target() : nullptr, src, srcX, srcY, sw, sh, rop);
}

bool TDeviceContext::StretchBlt(int32_t x, int32_t y, int32_t width, int32_t height, TDeviceContext* src,
                                int32_t srcX, int32_t srcY, int32_t srcWidth, int32_t srcHeight,
                                uint32_t rop) {
    if (logging_) Log("StretchBlt", BlitArg(x, y, width, height, srcX, srcY, srcWidth, srcHeight, rop));
    if (src && !src->Target() && RopUsesSource(rop)) return false;
    return Blit(x, y, width, height, src ? src->Target() : nullptr, src, srcX, srcY, srcWidth, srcHeight,
                rop);
}

bool TDeviceContext::StretchBltFrom(int32_t x, int32_t y, int32_t width, int32_t height, RasterTarget& src,
                                    int32_t srcX, int32_t srcY, int32_t srcWidth, int32_t srcHeight,
                                    uint32_t rop) {
    if (logging_) Log("StretchBltFrom", BlitArg(x, y, width, height, srcX, srcY, srcWidth, srcHeight, rop));
    return Blit(x, y, width, height, &src, nullptr, srcX, srcY, srcWidth, srcHeight, rop);
}

bool TDeviceContext::TransparentStretchBlt(int32_t x, int32_t y, int32_t width, int32_t height,
                                           RasterTarget& src, int32_t srcX, int32_t srcY, int32_t srcWidth,
                                           int32_t srcHeight, RasterTarget& mask, int32_t maskX,
                                           int32_t maskY) {
    if (logging_) Log("TransparentStretchBlt", QuadArg(x, y, width, height));
    const TPoint a = LogicalToDevice(x, y);
    const TPoint b = LogicalToDevice(int64_t{x} + width, int64_t{y} + height);
    BlitArgs args;
    args.DestWidth = ClampToInt32(int64_t{b.X} - a.X);
    args.DestHeight = ClampToInt32(int64_t{b.Y} - a.Y);
    args.DestX = args.DestWidth < 0 ? ClampToInt32(int64_t{a.X} - 1) : a.X;
    args.DestY = args.DestHeight < 0 ? ClampToInt32(int64_t{a.Y} - 1) : a.Y;
    args.SrcX = srcX;
    args.SrcY = srcY;
    args.SrcWidth = srcWidth;
    args.SrcHeight = srcHeight;
    args.Colors.DestTextColor = DrawColor(state_.TextColor);
    args.Colors.DestBkColor = DrawColor(state_.BkColor);
    if (args.DestWidth == 0 || args.DestHeight == 0 || srcWidth == 0 || srcHeight == 0) return false;
    if (!VisibleIntersects(NormalizedRect(a.X, a.Y, b.X, b.Y))) return true;
    return DevTransparentBlt(args, src, mask, maskX, maskY);
}

bool TDeviceContext::DrawRecording(cairo_surface_t* recording, double width, double height,
                                   const TRect& dest) {
    if (logging_) Log("DrawRecording", RectArg(dest));
    if (!recording || !(width > 0) || !(height > 0)) return false;
    const TRect d = LogicalToDeviceRect(dest);
    if (d.IsEmpty()) return true;
    if (!VisibleIntersects(d)) return true;
    return DevDrawSurface(recording, width, height, d);
}

int TDeviceContext::StretchDIBits(int32_t x, int32_t y, int32_t width, int32_t height, int32_t srcX,
                                  int32_t srcY, int32_t srcWidth, int32_t srcHeight, const uint8_t* bits,
                                  size_t bitsSize, const uint8_t* info, size_t infoSize, unsigned usage,
                                  uint32_t rop) {
    if (logging_) Log("StretchDIBits", BlitArg(x, y, width, height, srcX, srcY, srcWidth, srcHeight, rop));
    if (!info || infoSize < 12 || usage != DIB_RGB_COLORS) return 0;
    {
        // Off the clip (pages painted only to find their end) the header is
        // checked and the pixels are never decoded.
        const TPoint a = LogicalToDevice(x, y);
        const TPoint b = LogicalToDevice(int64_t{x} + width, int64_t{y} + height);
        const TRect d = NormalizedRect(a.X, a.Y, b.X, b.Y);
        if (!d.IsEmpty() && !VisibleIntersects(d)) {
            try {
                return CheckDib(info, infoSize, bits ? bitsSize : 0);
            } catch (const Exception&) {
                return 0;
            }
        }
    }
    std::unique_ptr<BitmapObject> image;
    try {
        image = DecodeDib(info, infoSize, bits, bitsSize);
    } catch (const Exception&) {
        return 0;
    }
    if (!image || image->Width() == 0 || image->Height() == 0) return 0;
    // Bottom-up bitmaps count source rows from the bottom.
    bool bottomUp = true;
    if (infoSize >= 16) {
        const uint32_t headerSize = static_cast<uint32_t>(info[0]) | (static_cast<uint32_t>(info[1]) << 8) |
                                    (static_cast<uint32_t>(info[2]) << 16) |
                                    (static_cast<uint32_t>(info[3]) << 24);
        if (headerSize >= 16) {
            const int32_t h = static_cast<int32_t>(
                static_cast<uint32_t>(info[8]) | (static_cast<uint32_t>(info[9]) << 8) |
                (static_cast<uint32_t>(info[10]) << 16) | (static_cast<uint32_t>(info[11]) << 24));
            bottomUp = h > 0;
        }
    }
    const int32_t top = bottomUp ? ClampToInt32(int64_t{image->Height()} - srcY - srcHeight) : srcY;
    if (!Blit(x, y, width, height, image.get(), nullptr, srcX, top, srcWidth, srcHeight, rop)) return 0;
    return image->Height();
}

} // namespace orvane
