// TCanvas, TPen and TBrush.
#include "platform/graphics/canvas.h"

#include <algorithm>

#include "platform/base/exceptions.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/graphic.h"
#include "platform/graphics/raster_context.h"

namespace orvane {

namespace {

// Bitmaps reach their canvases through hooks (the bitmap code sits below
// this layer); installing them here means any program that draws on a
// canvas has them.
struct InstallBitmapHooks {
    InstallBitmapHooks() {
        BitmapCanvasHooks hooks;
        // Create gives a canvas that owns its RasterContext, which in turn points at the bitmap;
        // release() hands the canvas itself to the caller, and Destroy is the matching delete.
        hooks.Create = [](TBitmap& bitmap) -> TCanvas* {
            auto canvas = std::make_unique<TCanvas>();
            canvas->Adopt(std::make_unique<RasterContext>(&bitmap));
            return canvas.release();
        };
        hooks.Destroy = [](TCanvas* canvas) { delete canvas; };
        hooks.Draw = [](TCanvas& canvas, const TRect& rect, TBitmap& bitmap) {
            TDeviceContext& dc = canvas.Handle();
            // Must come before the colours are set: it writes the text and background colours
            // itself, so running it later would undo the black and white.
            canvas.RequiredState();
            // A monochrome picture keeps its black and white.
            const COLORREF text = dc.SetTextColor(0x000000);
            const COLORREF bk = dc.SetBkColor(0xFFFFFF);
            // Only the opaque path honours CopyMode; the transparent one draws through the mask
            // instead.
            if (bitmap.Transparent()) {
                const TBitmap& mask = bitmap.Mask();
                dc.TransparentStretchBlt(rect.Left, rect.Top, rect.Width(), rect.Height(), bitmap, 0, 0,
                                         bitmap.Width(), bitmap.Height(), const_cast<TBitmap&>(mask), 0, 0);
            } else {
                dc.StretchBltFrom(rect.Left, rect.Top, rect.Width(), rect.Height(), bitmap, 0, 0,
                                  bitmap.Width(), bitmap.Height(), canvas.CopyMode());
            }
            dc.SetTextColor(text);
            dc.SetBkColor(bk);
        };
        SetBitmapCanvasHooks(hooks);
    }
};
// Exists for its constructor, which installs the hooks during static initialisation.
const InstallBitmapHooks installBitmapHooks;

uint32_t PenStyleBits(TPenStyle s) {
    switch (s) {
    case TPenStyle::psDash: return PS_DASH;
    case TPenStyle::psDot: return PS_DOT;
    case TPenStyle::psDashDot: return PS_DASHDOT;
    case TPenStyle::psDashDotDot: return PS_DASHDOTDOT;
    case TPenStyle::psClear: return PS_NULL;
    case TPenStyle::psInsideFrame: return PS_INSIDEFRAME;
    default: return PS_SOLID;
    }
}

} // namespace

int PenModeRop2(TPenMode mode) {
    switch (mode) {
    case TPenMode::pmBlack: return R2_BLACK;
    case TPenMode::pmWhite: return R2_WHITE;
    case TPenMode::pmNop: return R2_NOP;
    case TPenMode::pmNot: return R2_NOT;
    case TPenMode::pmCopy: return R2_COPYPEN;
    case TPenMode::pmNotCopy: return R2_NOTCOPYPEN;
    case TPenMode::pmMergePenNot: return R2_MERGEPENNOT;
    case TPenMode::pmMaskPenNot: return R2_MASKPENNOT;
    case TPenMode::pmMergeNotPen: return R2_MERGENOTPEN;
    case TPenMode::pmMaskNotPen: return R2_MASKNOTPEN;
    case TPenMode::pmMerge: return R2_MERGEPEN;
    case TPenMode::pmNotMerge: return R2_NOTMERGEPEN;
    case TPenMode::pmMask: return R2_MASKPEN;
    case TPenMode::pmNotMask: return R2_NOTMASKPEN;
    case TPenMode::pmXor: return R2_XORPEN;
    case TPenMode::pmNotXor: return R2_NOTXORPEN;
    }
    // Reached only by a value outside the enumerators, which then draws as pmCopy.
    return R2_COPYPEN;
}

// ---- TPen ---------------------------------------------------------------

TPen::~TPen() {
    if (handle_) DeleteObject(handle_);
}

// Drops the stale handle and then tells the owner. handle_ is cleared before OnChange so that a
// handler calling Handle() gets a pen built from the new values.
void TPen::Changed() {
    // DeleteObject waits while a context still has the old pen selected.
    if (handle_) DeleteObject(handle_);
    handle_ = nullptr;
    if (OnChange) OnChange(*this);
}

void TPen::SetColor(TColor color) {
    if (color == color_) return;
    color_ = color;
    Changed();
}

void TPen::SetWidth(int32_t width) {
    // Negative widths become 0 before the comparison, so SetWidth(-5) on a pen of width 0 changes
    // nothing.
    width = std::max(0, width);
    if (width == width_) return;
    width_ = width;
    Changed();
}

void TPen::SetStyle(TPenStyle style) {
    if (style == style_) return;
    style_ = style;
    Changed();
}

// The mode is no part of the HPEN, but Changed still has to run: it marks the canvas's pen dirty,
// and RequiredState then passes the new mode to SetROP2.
void TPen::SetMode(TPenMode mode) {
    if (mode == mode_) return;
    mode_ = mode;
    Changed();
}

// Copies the values only; OnChange stays with its own pen. All four fields are set before the
// single Changed, so a listener never sees a half-copied pen.
void TPen::Assign(const TPen& source) {
    if (&source == this) return;
    color_ = source.color_;
    width_ = source.width_;
    style_ = source.style_;
    mode_ = source.mode_;
    Changed();
}

HPEN TPen::Handle() const {
    // Made on first request, so several setter calls in a row can lead to a single CreatePen.
    if (!handle_) handle_ = CreatePen(PenStyleBits(style_), width_, ColorToRGB(color_));
    return handle_;
}

// ---- TBrush -------------------------------------------------------------

TBrush::~TBrush() {
    if (handle_) DeleteObject(handle_);
}

void TBrush::Changed() {
    if (handle_) DeleteObject(handle_);
    handle_ = nullptr;
    if (OnChange) OnChange(*this);
}

void TBrush::SetColor(TColor color) {
    // A clear brush goes on even when the colour is the same: setting white on a clear white brush
    // still turns it solid.
    if (color == color_ && style_ != TBrushStyle::bsClear) return;
    color_ = color;
    if (style_ == TBrushStyle::bsClear) style_ = TBrushStyle::bsSolid;
    Changed();
}

void TBrush::SetStyle(TBrushStyle style) {
    if (style == style_) return;
    style_ = style;
    Changed();
}

void TBrush::Assign(const TBrush& source) {
    if (&source == this) return;
    color_ = source.color_;
    style_ = source.style_;
    Changed();
}

HBRUSH TBrush::Handle() const {
    if (!handle_) {
        TLogBrush lb;
        lb.lbStyle = style_ == TBrushStyle::bsClear ? BS_NULL : BS_SOLID;
        lb.lbColor = ColorToRGB(color_);
        handle_ = CreateBrushIndirect(lb);
    }
    return handle_;
}

// ---- TCanvas ------------------------------------------------------------

TCanvas::TCanvas() {
    font_.OnChange = [this](TFont&) {
        fontDirty_ = true;
        // The font frees its old handle after this returns: select the new
        // one now so the context never refers to the old.
        if (dc_) dc_->SelectObject(font_.Handle());
    };
    pen_.OnChange = [this](TPen&) {
        penDirty_ = true;
        // Selecting the stock pen drops the context's hold on the old one, which lets its deferred
        // deletion finish; RequiredState selects the replacement later.
        if (dc_) dc_->SelectObject(GetStockObject(BLACK_PEN));
    };
    brush_.OnChange = [this](TBrush&) {
        brushDirty_ = true;
        if (dc_) dc_->SelectObject(GetStockObject(WHITE_BRUSH));
    };
}

TCanvas::TCanvas(TDeviceContext* dc) : TCanvas() { Attach(dc); }

// Runs while the font, pen and brush still exist, so the context has let go of them before the
// members are destroyed.
TCanvas::~TCanvas() { Release(); }

// Does not let go of a previous context, so SetHandle and Adopt run Release first. All flags are
// raised because the new context has none of the canvas's objects selected.
void TCanvas::Attach(TDeviceContext* dc) {
    dc_ = dc;
    fontDirty_ = penDirty_ = brushDirty_ = true;
}

void TCanvas::Deselect() {
    if (!dc_) return;
    dc_->SelectObject(GetStockObject(BLACK_PEN));
    dc_->SelectObject(GetStockObject(WHITE_BRUSH));
    dc_->SelectObject(GetStockObject(SYSTEM_FONT));
}

void TCanvas::Release() {
    // Deselect needs dc_, which may be the owned context, so it comes before the pointer is
    // cleared and the context freed.
    Deselect();
    dc_ = nullptr;
    owned_.reset();
}

void TCanvas::SetHandle(TDeviceContext* dc) {
    // Without this test, passing the canvas its own owned context would free it in Release and
    // then attach the dead pointer.
    if (dc == dc_) return;
    Release();
    Attach(dc);
}

void TCanvas::Adopt(std::unique_ptr<TDeviceContext> dc) {
    Release();
    owned_ = std::move(dc);
    Attach(owned_.get());
}

TDeviceContext& TCanvas::Handle() {
    if (!dc_) throw EInvalidGraphicOperation("Canvas does not allow drawing");
    return *dc_;
}

void TCanvas::RequiredState() {
    // Handle() raises without a context, which is why the drawing methods use dc_ unchecked after
    // calling RequiredState.
    TDeviceContext& dc = Handle();
    if (fontDirty_) {
        dc.SelectObject(font_.Handle());
        fontDirty_ = false;
    }
    if (penDirty_) {
        dc.SelectObject(pen_.Handle());
        // The drawing mode belongs to the context rather than the pen object, so it is set
        // whenever the pen is.
        dc.SetROP2(PenModeRop2(pen_.Mode()));
        penDirty_ = false;
    }
    if (brushDirty_) {
        dc.SelectObject(brush_.Handle());
        brushDirty_ = false;
    }
    // Colours and the background mode follow the objects on every call, as
    // code may have changed them on the handle directly.
    dc.SetTextColor(ColorToRGB(font_.Color()));
    dc.SetBkColor(ColorToRGB(brush_.Color()));
    dc.SetBkMode(brush_.Style() == TBrushStyle::bsClear ? TRANSPARENT : OPAQUE);
}

void TCanvas::Refresh() {
    fontDirty_ = penDirty_ = brushDirty_ = true;
    if (dc_) RequiredState();
}

TPoint TCanvas::PenPos() const {
    TPoint p;
    // Unlike MoveTo, this does not raise without a context; it returns the default point.
    if (dc_) dc_->GetCurrentPositionEx(&p);
    return p;
}

// Moving draws nothing, so the objects are not selected first.
void TCanvas::MoveTo(int32_t x, int32_t y) { Handle().MoveToEx(x, y); }

void TCanvas::LineTo(int32_t x, int32_t y) {
    RequiredState();
    dc_->LineTo(x, y);
}

void TCanvas::Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    RequiredState();
    dc_->Rectangle(left, top, right, bottom);
}

void TCanvas::Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    RequiredState();
    dc_->Ellipse(left, top, right, bottom);
}

void TCanvas::Arc(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4,
                  int32_t y4) {
    RequiredState();
    dc_->Arc(x1, y1, x2, y2, x3, y3, x4, y4);
}

void TCanvas::Polygon(const std::vector<TPoint>& points) {
    // The context takes an int count, so larger vectors are dropped rather than truncated by the
    // cast. This returns before the context check, so a detached canvas does not raise here.
    if (points.size() < 2 || points.size() > static_cast<size_t>(INT32_MAX)) return;
    RequiredState();
    dc_->Polygon(points.data(), static_cast<int>(points.size()));
}

void TCanvas::Polyline(const std::vector<TPoint>& points) {
    if (points.size() < 2 || points.size() > static_cast<size_t>(INT32_MAX)) return;
    RequiredState();
    dc_->Polyline(points.data(), static_cast<int>(points.size()));
}

void TCanvas::FillRect(const TRect& r) {
    RequiredState();
    dc_->FillRect(r, brush_.Handle());
}

void TCanvas::FrameRect(const TRect& r) {
    RequiredState();
    dc_->FrameRect(r, brush_.Handle());
}

void TCanvas::DrawFocusRect(const TRect& r) {
    RequiredState();
    dc_->DrawFocusRect(r);
}

void TCanvas::TextOut(int32_t x, int32_t y, std::u16string_view text) {
    if (text.size() > static_cast<size_t>(INT32_MAX)) return;
    RequiredState();
    dc_->ExtTextOutW(x, y, 0, nullptr, text.data(), static_cast<int>(text.size()));
    // The pen position moves past the text, as the class library has it.
    if (!(dc_->GetTextAlign() & TA_UPDATECP)) {
        TSize sz;
        dc_->GetTextExtentPoint32W(text.data(), static_cast<int>(text.size()), &sz);
        dc_->MoveToEx(TRect::Saturate(int64_t{x} + sz.cx), y);
    }
}

void TCanvas::TextOut(int32_t x, int32_t y, std::string_view bytes) {
    if (bytes.size() > static_cast<size_t>(INT32_MAX)) return;
    RequiredState();
    dc_->ExtTextOutA(x, y, 0, nullptr, bytes.data(), static_cast<int>(bytes.size()));
    if (!(dc_->GetTextAlign() & TA_UPDATECP)) {
        TSize sz;
        dc_->GetTextExtentPoint32A(bytes.data(), static_cast<int>(bytes.size()), &sz);
        dc_->MoveToEx(TRect::Saturate(int64_t{x} + sz.cx), y);
    }
}

void TCanvas::TextRect(const TRect& r, int32_t x, int32_t y, std::u16string_view text) {
    if (text.size() > static_cast<size_t>(INT32_MAX)) return;
    RequiredState();
    uint32_t options = ETO_CLIPPED;
    // A clear brush leaves what lies behind the text; any other style fills r first through
    // ETO_OPAQUE.
    if (brush_.Style() != TBrushStyle::bsClear) options |= ETO_OPAQUE;
    dc_->ExtTextOutW(x, y, options, &r, text.data(), static_cast<int>(text.size()));
}

TSize TCanvas::TextExtent(std::u16string_view text) {
    TSize sz;
    if (text.size() > static_cast<size_t>(INT32_MAX)) return sz;
    // The font must be selected before measuring, so even a measurement raises without a context.
    RequiredState();
    dc_->GetTextExtentPoint32W(text.data(), static_cast<int>(text.size()), &sz);
    return sz;
}

TSize TCanvas::TextExtent(std::string_view bytes) {
    TSize sz;
    if (bytes.size() > static_cast<size_t>(INT32_MAX)) return sz;
    RequiredState();
    dc_->GetTextExtentPoint32A(bytes.data(), static_cast<int>(bytes.size()), &sz);
    return sz;
}

void TCanvas::Draw(int32_t x, int32_t y, TGraphic& graphic) {
    if (graphic.Empty()) return;
    // The far corner is summed in 64 bits and saturated, so a picture near the end of the range
    // cannot wrap to a negative edge.
    graphic.Draw(*this, TRect{x, y, TRect::Saturate(int64_t{x} + graphic.Width()),
                              TRect::Saturate(int64_t{y} + graphic.Height())});
}

void TCanvas::StretchDraw(const TRect& r, TGraphic& graphic) {
    if (graphic.Empty()) return;
    graphic.Draw(*this, r);
}

void TCanvas::CopyRect(const TRect& dest, TCanvas& source, const TRect& src) {
    RequiredState();
    // Both canvases need a context, or this raises. The raster operation is the destination's
    // copyMode_; the source's CopyMode plays no part.
    source.RequiredState();
    dc_->StretchBlt(dest.Left, dest.Top, dest.Width(), dest.Height(), &source.Handle(), src.Left, src.Top,
                    src.Width(), src.Height(), copyMode_);
}

// Reads straight from the context; no font, pen or brush is selected for it.
COLORREF TCanvas::Pixel(int32_t x, int32_t y) { return Handle().GetPixel(x, y); }

void TCanvas::SetPixel(int32_t x, int32_t y, TColor color) {
    RequiredState();
    dc_->SetPixel(x, y, ColorToRGB(color));
}

TRect TCanvas::ClipRect() {
    TRect r;
    Handle().GetClipBox(&r);
    return r;
}

} // namespace orvane
