// The backing store of a form's window and the small painter controls draw
// with.
//
// A form keeps one 32-bit pixel store for its client area; every control is
// painted into it through a TUiCanvas whose origin is the control's client
// (0, 0) and whose clip is the part of the control that is visible and
// waiting for paint. Outside painting a control's canvas has no store: it
// measures text with the control's font and draws nothing.
//
// Text goes through a replaceable renderer: by default the font engine's
// glyphs. The block renderer measures every character as a cell of the
// font's size and draws it as a solid block, which keeps the geometry of
// controls the same on every machine (tests use it).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/color.h"
#include "platform/graphics/font.h"
#include "platform/graphics/raster_target.h"
#include "platform/graphics/types.h"

namespace orvane {

// Resolves system colours through the classic 3-D palette the controls are
// drawn in; any other colour comes back without its high byte.
COLORREF UiColorToRGB(TColor color);

// The largest backing store side: a form or snapshot is clipped to it so a
// 35,000-pixel control never sizes an allocation by itself.
constexpr int32_t MaxBackingStoreSide = 8192;

class TBackingStore : public RasterTarget {
public:
    TBackingStore() = default;
    TBackingStore(int32_t width, int32_t height) { Resize(width, height); }

    // Sizes are clamped to 0..MaxBackingStoreSide; the content is cleared
    // when the size changes.
    void Resize(int32_t width, int32_t height);
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }

    int32_t TargetWidth() const override { return width_; }
    int32_t TargetHeight() const override { return height_; }
    uint32_t* Row32(int32_t y) override;
    const uint32_t* Row32(int32_t y) const;
    COLORREF GetPixel(int32_t x, int32_t y) const override;
    void SetPixel(int32_t x, int32_t y, COLORREF color) override;
    int BitsPerPixel() const override { return 32; }

    // Fills a rectangle clipped to the store (colour as COLORREF).
    void Fill(const TRect& r, COLORREF color);
    // Moves the pixels of area by (dx, dy), clipped to area.
    void Scroll(const TRect& area, int32_t dx, int32_t dy);
    const std::vector<uint32_t>& Pixels() const { return pixels_; }

private:
    int32_t width_ = 0;
    int32_t height_ = 0;
    std::vector<uint32_t> pixels_; // 0x00RRGGBB, rows top-down
};

// Fills a rectangle of any pixel store, clipped to it.
void FillTarget(RasterTarget& target, const TRect& r, COLORREF color);

// Measures and draws UTF-8 text for the controls.
class TUiTextRenderer {
public:
    virtual ~TUiTextRenderer() = default;
    virtual TSize Measure(const TFont& font, const std::string& utf8) = 0;
    // Draws with the top-left of the text cell at (x, y) in store
    // coordinates, clipped to clip.
    virtual void Draw(RasterTarget& store, const TRect& clip, int32_t x, int32_t y, const TFont& font,
                      const std::string& utf8, COLORREF color) = 0;
};
// Installs a renderer (nullptr restores the font engine's).
void SetUiTextRenderer(std::unique_ptr<TUiTextRenderer> renderer);
TUiTextRenderer& UiTextRenderer();
// Character cells of half the font's height, drawn as solid blocks.
std::unique_ptr<TUiTextRenderer> CreateBlockTextRenderer();
std::u16string Utf8ToU16(const std::string& utf8);

// Counts the characters of UTF-8 text (malformed bytes count one each).
size_t Utf8Length(const std::string& utf8);
// Characters of UTF-8 text (a malformed byte stands for itself as U+FFFD)
// and back.
std::u32string Utf8ToChars(const std::string& utf8);
std::string CharsToUtf8(const std::u32string& chars);
std::string CharToUtf8(char32_t c);

class TUiCanvas {
public:
    // A measuring canvas: nothing is drawn.
    explicit TUiCanvas(const TFont* font) : font_(font) {}
    // A painting canvas: origin is where (0, 0) lies in the store, clip is
    // in store coordinates.
    TUiCanvas(RasterTarget* store, TPoint origin, TRect clip, const TFont* font);

    bool CanDraw() const { return store_ != nullptr && !clip_.IsEmpty(); }
    RasterTarget* Store() const { return store_; }
    TPoint Origin() const { return origin_; }
    // The clip in the canvas's own coordinates.
    TRect ClipRect() const;

    const TFont& Font() const;
    void SetFont(const TFont* font) { font_ = font; }

    void FillRect(const TRect& r, TColor color);
    void FrameRect(const TRect& r, TColor color);
    void HLine(int32_t x1, int32_t x2, int32_t y, TColor color); // x2 excluded
    void VLine(int32_t x, int32_t y1, int32_t y2, TColor color); // y2 excluded
    void Pixel(int32_t x, int32_t y, TColor color);
    // A one-pixel frame with a top-left and a bottom-right colour.
    void Frame3D(TRect r, TColor topLeft, TColor bottomRight);
    // The classic two-pixel edges of buttons (raised) and fields (sunken).
    void RaisedEdge(const TRect& r);
    void SunkenEdge(const TRect& r);
    void DottedFocusRect(const TRect& r);

    TSize TextExtent(const std::string& text) const;
    int32_t TextWidth(const std::string& text) const { return TextExtent(text).cx; }
    int32_t TextHeight(const std::string& text) const { return TextExtent(text).cy; }
    void TextOut(int32_t x, int32_t y, const std::string& text, TColor color);

private:
    TRect ToStore(const TRect& r) const;
    RasterTarget* store_ = nullptr;
    TPoint origin_;
    TRect clip_;
    const TFont* font_ = nullptr;
};

// Breaks text into lines no wider than width: at spaces first, inside a
// word wider than a line between characters. CR LF and LF end lines;
// width <= 0 keeps the hard lines only.
std::vector<std::string> WrapText(const TUiCanvas& canvas, const std::string& text, int32_t width);
// The same as character ranges: each line's start and length in chars and
// the length of the line break that ends it (0 for a soft break or the end,
// 1 for LF or a lone CR, 2 for CR LF).
struct TTextLine {
    size_t Start = 0;
    size_t Length = 0;
    size_t Break = 0;
};
std::vector<TTextLine> LayoutLines(const TUiCanvas& canvas, const std::u32string& chars, int32_t width);

// Rectangle helpers (rectangles exclude right and bottom).
TRect IntersectRects(const TRect& a, const TRect& b);
TRect UnionRects(const TRect& a, const TRect& b);
TRect OffsetRectBy(const TRect& r, int32_t dx, int32_t dy);
bool PtInRect(const TRect& r, TPoint p);
TRect InflateRectBy(const TRect& r, int32_t dx, int32_t dy);

} // namespace orvane
