// TCanvas, TPen and TBrush: the drawing classes of the platform class
// library over a device context.
//
// A canvas draws through a TDeviceContext that it either owns (Adopt) or
// only refers to (SetHandle). Its font, pen and brush are selected into the
// context before each drawing operation, as the class library does: the
// text colour comes from Font.Color, the background colour from
// Brush.Color, and the background mode from Brush.Style (bsClear draws text
// transparently). Colours are TColor values (system colours resolved by
// ColorToRGB, the palette-relative flag dropped on true-colour devices).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/color.h"
#include "platform/graphics/device_context.h"
#include "platform/graphics/font.h"
#include "platform/graphics/types.h"

namespace orvane {

class TGraphic;

enum class TPenStyle : uint8_t { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
enum class TPenMode : uint8_t {
    pmBlack,
    pmWhite,
    pmNop,
    pmNot,
    pmCopy,
    pmNotCopy,
    pmMergePenNot,
    pmMaskPenNot,
    pmMergeNotPen,
    pmMaskNotPen,
    pmMerge,
    pmNotMerge,
    pmMask,
    pmNotMask,
    pmXor,
    pmNotXor,
};
enum class TBrushStyle : uint8_t {
    bsSolid,
    bsClear,
    bsHorizontal,
    bsVertical,
    bsFDiagonal,
    bsBDiagonal,
    bsCross,
    bsDiagCross
};
using TCopyMode = uint32_t;

// The SetROP2 code of a pen mode.
int PenModeRop2(TPenMode mode);

class TPen {
public:
    TPen() = default;
    TPen(const TPen&) = delete;
    TPen& operator=(const TPen&) = delete;
    ~TPen();

    TColor Color() const { return color_; }
    void SetColor(TColor color);
    // In logical units; 0 and 1 draw one device pixel at MM_TEXT.
    int32_t Width() const { return width_; }
    void SetWidth(int32_t width);
    TPenStyle Style() const { return style_; }
    void SetStyle(TPenStyle style);
    TPenMode Mode() const { return mode_; }
    void SetMode(TPenMode mode);
    void Assign(const TPen& source);

    // Created on demand, owned by the pen, replaced after a change.
    HPEN Handle() const;
    std::function<void(TPen&)> OnChange;

private:
    void Changed();
    TColor color_ = clBlack;
    int32_t width_ = 1;
    TPenStyle style_ = TPenStyle::psSolid;
    TPenMode mode_ = TPenMode::pmCopy;
    mutable HPEN handle_ = nullptr;
};

class TBrush {
public:
    TBrush() = default;
    TBrush(const TBrush&) = delete;
    TBrush& operator=(const TBrush&) = delete;
    ~TBrush();

    TColor Color() const { return color_; }
    // Setting a colour on a clear brush makes it solid.
    void SetColor(TColor color);
    TBrushStyle Style() const { return style_; }
    void SetStyle(TBrushStyle style);
    void Assign(const TBrush& source);

    HBRUSH Handle() const;
    std::function<void(TBrush&)> OnChange;

private:
    void Changed();
    TColor color_ = clWhite;
    TBrushStyle style_ = TBrushStyle::bsSolid;
    mutable HBRUSH handle_ = nullptr;
};

class TCanvas {
public:
    TCanvas();
    explicit TCanvas(TDeviceContext* dc);
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;
    virtual ~TCanvas();

    // The context; raises EInvalidOperation "Canvas does not allow drawing"
    // when there is none.
    TDeviceContext& Handle();
    bool HandleAllocated() const { return dc_ != nullptr; }
    // Refers to a context owned elsewhere (nullptr detaches).
    void SetHandle(TDeviceContext* dc);
    // Takes ownership of a context.
    void Adopt(std::unique_ptr<TDeviceContext> dc);
    // Deselects the canvas's objects and detaches (an owned context is freed).
    void Release();

    TFont& Font() { return font_; }
    TPen& Pen() { return pen_; }
    TBrush& Brush() { return brush_; }
    void SetFont(const TFont& font) { font_.Assign(font); }

    TPoint PenPos() const;
    void SetPenPos(TPoint p) { MoveTo(p.X, p.Y); }
    TCopyMode CopyMode() const { return copyMode_; }
    void SetCopyMode(TCopyMode mode) { copyMode_ = mode; }

    void MoveTo(int32_t x, int32_t y);
    void LineTo(int32_t x, int32_t y);
    void Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom);
    void Rectangle(const TRect& r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
    void Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom);
    void Arc(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4, int32_t y4);
    void Polygon(const std::vector<TPoint>& points);
    void Polyline(const std::vector<TPoint>& points);
    // With the brush (nothing for a clear brush).
    void FillRect(const TRect& r);
    void FrameRect(const TRect& r);
    void DrawFocusRect(const TRect& r);

    void TextOut(int32_t x, int32_t y, std::u16string_view text);
    // Code-page text, decoded by the font's character set.
    void TextOut(int32_t x, int32_t y, std::string_view bytes);
    // Text clipped to r (background in the brush colour unless clear).
    void TextRect(const TRect& r, int32_t x, int32_t y, std::u16string_view text);
    TSize TextExtent(std::u16string_view text);
    int32_t TextWidth(std::u16string_view text) { return TextExtent(text).cx; }
    int32_t TextHeight(std::u16string_view text) { return TextExtent(text).cy; }
    TSize TextExtent(std::string_view bytes);
    int32_t TextWidth(std::string_view bytes) { return TextExtent(bytes).cx; }
    int32_t TextHeight(std::string_view bytes) { return TextExtent(bytes).cy; }

    // Pictures: at their own size at (x, y) / stretched over r.
    void Draw(int32_t x, int32_t y, TGraphic& graphic);
    void StretchDraw(const TRect& r, TGraphic& graphic);
    // Copies a rectangle of another canvas with CopyMode.
    void CopyRect(const TRect& dest, TCanvas& source, const TRect& src);

    COLORREF Pixel(int32_t x, int32_t y);
    void SetPixel(int32_t x, int32_t y, TColor color);

    // The logical clip box.
    TRect ClipRect();
    // Reselects the canvas's objects (after the context was used directly).
    void Refresh();
    // Kept for code that brackets drawing from other threads; drawing is
    // single-threaded here.
    void Lock() {}
    void Unlock() {}

    // Selects the font, pen and brush and sets the colours and background
    // mode: what every drawing operation does first.
    void RequiredState();

private:
    void Attach(TDeviceContext* dc);
    void Deselect();

    std::unique_ptr<TDeviceContext> owned_;
    TDeviceContext* dc_ = nullptr;
    TFont font_;
    TPen pen_;
    TBrush brush_;
    TCopyMode copyMode_ = SRCCOPY;
    bool fontDirty_ = true, penDirty_ = true, brushDirty_ = true;
};

} // namespace orvane
