/*
 * Draws and measures for the user interface: colours, text, rectangles and the 32-bit pixel store
 * behind them. TUiCanvas takes client coordinates, adds its origin, clips to the store and passes
 * shapes to FillTarget and text to the current text renderer. That renderer sits in one
 * process-wide slot, so measuring and drawing go through the same one until it is replaced. Line
 * layout works on decoded characters and measures them with the canvas, which ties wrapping to the
 * same font and renderer. Rectangles are half-open: Right and Bottom lie just outside.
 */
#include "platform/ui/ui_canvas.h"

#include "platform/base/code_page.h"
#include "platform/graphics/raster_context.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

namespace orvane {

namespace {

// The classic 3-D palette: button face silver, shadows grey, window white.
COLORREF SystemRGB(int index) {
    // Takes the index that UiColorToRGB cuts out of a system colour. An index without a case comes
    // out black.
    switch (index) {
    case COLOR_SCROLLBAR: return RGB(0xC0, 0xC0, 0xC0);
    case COLOR_BACKGROUND: return RGB(0x00, 0x80, 0x80);
    case COLOR_ACTIVECAPTION: return RGB(0x00, 0x00, 0x80);
    case COLOR_INACTIVECAPTION: return RGB(0x80, 0x80, 0x80);
    case COLOR_MENU: return RGB(0xC0, 0xC0, 0xC0);
    case COLOR_WINDOW: return RGB(0xFF, 0xFF, 0xFF);
    case COLOR_WINDOWFRAME: return RGB(0, 0, 0);
    case COLOR_MENUTEXT: return RGB(0, 0, 0);
    case COLOR_WINDOWTEXT: return RGB(0, 0, 0);
    case COLOR_CAPTIONTEXT: return RGB(0xFF, 0xFF, 0xFF);
    case COLOR_ACTIVEBORDER: return RGB(0xC0, 0xC0, 0xC0);
    case COLOR_INACTIVEBORDER: return RGB(0xC0, 0xC0, 0xC0);
    case COLOR_APPWORKSPACE: return RGB(0x80, 0x80, 0x80);
    case COLOR_HIGHLIGHT: return RGB(0x00, 0x00, 0x80);
    case COLOR_HIGHLIGHTTEXT: return RGB(0xFF, 0xFF, 0xFF);
    case COLOR_BTNFACE: return RGB(0xC0, 0xC0, 0xC0);
    case COLOR_BTNSHADOW: return RGB(0x80, 0x80, 0x80);
    case COLOR_GRAYTEXT: return RGB(0x80, 0x80, 0x80);
    case COLOR_BTNTEXT: return RGB(0, 0, 0);
    case COLOR_INACTIVECAPTIONTEXT: return RGB(0xC0, 0xC0, 0xC0);
    case COLOR_BTNHIGHLIGHT: return RGB(0xFF, 0xFF, 0xFF);
    case COLOR_3DDKSHADOW: return RGB(0, 0, 0);
    case COLOR_3DLIGHT: return RGB(0xDF, 0xDF, 0xDF);
    case COLOR_INFOTEXT: return RGB(0, 0, 0);
    case COLOR_INFOBK: return RGB(0xFF, 0xFF, 0xE1);
    default: return 0;
    }
}

// A COLORREF holds red in its lowest byte, while a stored pixel holds blue there, so the bytes
// swap: 0x00E1FFFF becomes 0x00FFFFE1. The top byte stays 0.
uint32_t ToPixel(COLORREF c) {
    return (static_cast<uint32_t>(GetRValue(c)) << 16) | (static_cast<uint32_t>(GetGValue(c)) << 8) |
           GetBValue(c);
}

int32_t ClampSide(int32_t v) { return std::clamp<int32_t>(v, 0, MaxBackingStoreSide); }

// Every character is a cell of the font's size; a visible character is drawn
// as a solid block inset by one pixel so that neighbours stay apart.
class BlockTextRenderer : public TUiTextRenderer {
public:
    static void Cell(const TFont& font, int32_t& w, int32_t& h) {
        int32_t fh = font.Height();
        // A negative font height is the character height itself, a positive one includes leading,
        // of which four fifths are kept, and 0 falls back to 11. The lower limit is tested before
        // the sign is turned, so the smallest integer is never negated.
        int32_t charHeight =
            fh < 0 ? (fh < -4000 ? 4000 : -fh) : (fh == 0 ? 11 : std::min<int32_t>(fh, 4000) * 4 / 5);
        if (charHeight < 1) charHeight = 1;
        // A height of -13 gives a cell 7 wide (8 in bold) and 13 + 3 + 1 = 17 high.
        w = std::max<int32_t>(1, (charHeight + 1) / 2) + (font.Style().Contains(fsBold) ? 1 : 0);
        h = charHeight + charHeight / 4 + 1;
    }
    TSize Measure(const TFont& font, const std::string& utf8) override {
        int32_t w, h;
        Cell(font, w, h);
        int64_t total = static_cast<int64_t>(Utf8Length(utf8)) * w;
        // The product is formed in 64 bits and capped at half the integer range, which leaves
        // callers room to add a position to it.
        return TSize{static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX / 2)), h};
    }
    void Draw(RasterTarget& store, const TRect& clip, int32_t x, int32_t y, const TFont& font,
              const std::string& utf8, COLORREF color) override {
        int32_t w, h;
        Cell(font, w, h);
        int64_t cx = x;
        for (size_t i = 0; i < utf8.size();) {
            unsigned char c = static_cast<unsigned char>(utf8[i]);
            // The lead byte tells how many bytes the character takes, so a multi-byte character
            // fills one cell. Bytes that cannot lead count as one, which keeps the loop moving.
            size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
            i += len;
            // Cells past the right edge end the loop; those left of the clip are skipped below but
            // still advance cx.
            if (cx > clip.Right) break;
            if (c != ' ' && c != '\t' && cx + w > clip.Left) {
                // In a 7 x 17 cell, h / 5 is 3, so the block covers columns 1 to 5 and rows 3 to
                // 13. A cell of two pixels or less gives up its right margin.
                TRect cell{static_cast<int32_t>(cx) + 1, y + h / 5,
                           static_cast<int32_t>(cx) + w - (w > 2 ? 1 : 0), y + h - h / 5};
                FillTarget(store, IntersectRects(cell, clip), color);
            }
            cx += w;
        }
    }
};

// Text through the font engine: measured and drawn by a raster context with
// the font selected, transparent background.
class FontTextRenderer : public TUiTextRenderer {
public:
    TSize Measure(const TFont& font, const std::string& utf8) override {
        std::u16string text = Utf8ToU16(utf8);
        measure_.SelectObject(font.Handle());
        TSize s;
        // The same limit as in Draw, so what is measured is what gets drawn.
        int n = static_cast<int>(std::min<size_t>(text.size(), MaxRun));
        measure_.GetTextExtentPoint32W(text.data(), n, &s);
        // Empty text has no width but still needs a line height, which is taken from a sample
        // letter.
        if (n == 0) {
            TSize x;
            measure_.GetTextExtentPoint32W(u"X", 1, &x);
            s = TSize{0, x.cy};
        }
        return s;
    }
    void Draw(RasterTarget& store, const TRect& clip, int32_t x, int32_t y, const TFont& font,
              const std::string& utf8, COLORREF color) override {
        std::u16string text = Utf8ToU16(utf8);
        // A new context for each call, so the clip, font and colours set here do not carry over to
        // the next draw. The clip is in store coordinates, like x and y.
        RasterContext dc(&store);
        dc.IntersectClipRect(clip.Left, clip.Top, clip.Right, clip.Bottom);
        dc.SelectObject(font.Handle());
        dc.SetTextColor(color);
        dc.SetBkMode(TRANSPARENT);
        dc.TextOutW(x, y, text.data(), static_cast<int>(std::min<size_t>(text.size(), MaxRun)));
    }

private:
    // One call draws at most this much of a line; the rest would be far
    // outside any window.
    static constexpr size_t MaxRun = 1 << 16;
    // Has no target, as it is used for measuring only.
    RasterContext measure_{nullptr};
};

std::unique_ptr<TUiTextRenderer>& RendererSlot() {
    // Created on first use, so text can be measured during static initialisation as well. The slot
    // is returned by reference to let SetUiTextRenderer replace its content.
    static std::unique_ptr<TUiTextRenderer> slot = std::make_unique<FontTextRenderer>();
    return slot;
}

const TFont& DefaultFont() {
    static TFont font;
    return font;
}

} // namespace

COLORREF UiColorToRGB(TColor color) {
    // Negative values are system colours with the index in the low byte: 0x80000005 gives index 5.
    // Other values keep their low 24 bits as a plain RGB colour.
    if (color < 0) return SystemRGB(static_cast<int>(static_cast<uint32_t>(color) & 0xFF));
    return static_cast<COLORREF>(color) & 0x00FFFFFFu;
}

void SetUiTextRenderer(std::unique_ptr<TUiTextRenderer> renderer) {
    // Passing null brings the font renderer back, so the slot is not left empty. The old renderer
    // is destroyed here, and references from UiTextRenderer end with it.
    RendererSlot() = renderer ? std::move(renderer) : std::make_unique<FontTextRenderer>();
}

std::unique_ptr<TUiTextRenderer> CreateBlockTextRenderer() { return std::make_unique<BlockTextRenderer>(); }

// The base codec in one pass; this sits on every measure and draw of UI text.
std::u16string Utf8ToU16(const std::string& utf8) { return Utf8ToWide(utf8); }

TUiTextRenderer& UiTextRenderer() { return *RendererSlot(); }

size_t Utf8Length(const std::string& utf8) {
    size_t n = 0;
    for (size_t i = 0; i < utf8.size(); ++i) {
        // Continuation bytes have the form 10xxxxxx; counting the others counts characters. The
        // bytes C3 A9 count as one.
        if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80) ++n;
    }
    return n;
}

std::u32string Utf8ToChars(const std::string& utf8) {
    std::u32string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // A byte that cannot lead, or a sequence cut off by the end, becomes U+FFFD and uses up
        // one byte. Decoding resumes at the very next byte: E2 41 gives U+FFFD and then "A".
        if (len == 0 || i + len > utf8.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // Strips the length bits from the lead byte; each continuation byte then adds six bits. E2
        // 82 AC starts as 2, becomes 0x82 and ends as 0x20AC.
        char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        bool ok = true;
        for (size_t k = 1; k < len; ++k) {
            unsigned char t = static_cast<unsigned char>(utf8[i + k]);
            if ((t & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (t & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Only the lead byte is skipped, since the byte that broke the sequence may start a
            // character of its own.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += len;
    }
    return out;
}

std::string CharToUtf8(char32_t c) {
    std::string out;
    // The ranges choose one to four bytes, six bits in each byte after the first: 0x20AC gives E2
    // 82 AC. Values above 0x10FFFF are written as U+FFFD.
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x110000) {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += "\xEF\xBF\xBD";
    }
    return out;
}

std::string CharsToUtf8(const std::u32string& chars) {
    std::string out;
    out.reserve(chars.size());
    for (char32_t c : chars) out += CharToUtf8(c);
    return out;
}

TRect IntersectRects(const TRect& a, const TRect& b) {
    TRect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
            std::min(a.Bottom, b.Bottom)};
    // Rectangles that do not meet give the zero rectangle, so no caller gets a negative size.
    if (r.IsEmpty()) return TRect{};
    return r;
}

TRect UnionRects(const TRect& a, const TRect& b) {
    // An empty rectangle is left out, as its corner would otherwise stretch the result towards it.
    if (a.IsEmpty()) return b;
    if (b.IsEmpty()) return a;
    return TRect{std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
                 std::max(a.Bottom, b.Bottom)};
}

TRect OffsetRectBy(const TRect& r, int32_t dx, int32_t dy) {
    return TRect{r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
}

bool PtInRect(const TRect& r, TPoint p) {
    return p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom;
}

TRect InflateRectBy(const TRect& r, int32_t dx, int32_t dy) {
    // Negative amounts shrink. Nothing stops a small rectangle from turning inside out, so callers
    // that need a valid one check for it.
    return TRect{r.Left - dx, r.Top - dy, r.Right + dx, r.Bottom + dy};
}

// Splits the text at line breaks first and then wraps each piece to the width; a width of 0 or
// less leaves the pieces whole. A line is a range of character indexes plus the number of break
// characters ending it, and a line ended by wrapping gets 0 there. Empty text still gives one
// empty line.
std::vector<TTextLine> LayoutLines(const TUiCanvas& canvas, const std::u32string& chars, int32_t width) {
    std::vector<TTextLine> out;
    std::unordered_map<char32_t, int32_t> widths;
    // Each distinct character is measured once per call. A line's width is the sum of its single
    // character widths.
    auto widthOf = [&](char32_t c) {
        auto it = widths.find(c);
        if (it != widths.end()) return it->second;
        int32_t w = canvas.TextWidth(CharToUtf8(c));
        widths.emplace(c, w);
        return w;
    };
    size_t n = chars.size();
    size_t hardStart = 0;
    for (;;) {
        size_t hardEnd = hardStart;
        while (hardEnd < n && chars[hardEnd] != U'\n' && chars[hardEnd] != U'\r') ++hardEnd;
        size_t brk = 0;
        if (hardEnd < n)
            brk = (chars[hardEnd] == U'\r' && hardEnd + 1 < n && chars[hardEnd + 1] == U'\n') ? 2 : 1;
        size_t start = hardStart;
        if (width <= 0 || start == hardEnd) {
            out.push_back(TTextLine{start, hardEnd - start, brk});
        } else {
            while (start < hardEnd) {
                int64_t w = 0;
                size_t i = start;
                size_t lastBreak = std::u32string::npos;
                while (i < hardEnd) {
                    int32_t cw = widthOf(chars[i]);
                    // The first character is taken even when it is wider than the line; without
                    // that the loop would not advance.
                    if (w + cw > width && i > start) break;
                    w += cw;
                    // The break point lies after the space, so the space stays on the upper line.
                    if (chars[i] == U' ') lastBreak = i + 1;
                    ++i;
                }
                if (i == hardEnd) {
                    out.push_back(TTextLine{start, hardEnd - start, brk});
                    break;
                }
                // With ten-pixel characters and width 50, "hello world" stops at the space and
                // gives "hello " and "world". "the cattle" stops inside the second word and goes
                // back to the space, giving "the ". The word "cattle" has no space to go back to
                // and is cut into "cattl" and "e".
                size_t end = i;
                if (chars[i] == U' ')
                    end = i + 1; // a space that does not fit hangs at the line end
                else if (lastBreak != std::u32string::npos && lastBreak > start)
                    end = lastBreak;
                out.push_back(TTextLine{start, end - start, 0});
                start = end;
            }
        }
        // The test comes after the line is stored, so text ending in a line break goes round once
        // more and gets a last empty line.
        if (hardEnd >= n) break;
        hardStart = hardEnd + brk;
    }
    return out;
}

std::vector<std::string> WrapText(const TUiCanvas& canvas, const std::string& text, int32_t width) {
    // The layout counts in characters, so the text is decoded first and each range encoded again.
    // Spaces at a wrap stay in the returned line.
    std::u32string chars = Utf8ToChars(text);
    std::vector<std::string> out;
    for (const TTextLine& l : LayoutLines(canvas, chars, width))
        out.push_back(CharsToUtf8(chars.substr(l.Start, l.Length)));
    return out;
}

void FillTarget(RasterTarget& target, const TRect& r, COLORREF color) {
    // Clipping to the target first keeps the unchecked row writes below within its bounds.
    TRect c = IntersectRects(r, TRect{0, 0, target.TargetWidth(), target.TargetHeight()});
    if (c.IsEmpty()) return;
    // A null row from a target with a valid row number means it has no 32-bit pixels. The first
    // row answers for all of them.
    if (target.Row32(c.Top)) {
        uint32_t p = ToPixel(color);
        for (int32_t y = c.Top; y < c.Bottom; ++y) {
            uint32_t* row = target.Row32(y);
            std::fill(row + c.Left, row + c.Right, p);
        }
    } else {
        // A store of another depth takes its nearest colour pixel by pixel.
        for (int32_t y = c.Top; y < c.Bottom; ++y) {
            for (int32_t x = c.Left; x < c.Right; ++x) target.SetPixel(x, y, color);
        }
    }
    // Reached only when pixels were written; an empty rectangle returns earlier.
    target.PixelsChanged();
}

// --- TBackingStore ---

void TBackingStore::Resize(int32_t width, int32_t height) {
    width = ClampSide(width);
    height = ClampSide(height);
    // An unchanged size keeps the picture. A new size clears it to 0, since rows of another length
    // would no longer line up with the old pixels.
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    pixels_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
}

uint32_t* TBackingStore::Row32(int32_t y) {
    // Null for a row outside the store or a store without width. A returned pointer holds until
    // Resize changes the size.
    if (y < 0 || y >= height_ || width_ == 0) return nullptr;
    return pixels_.data() + static_cast<size_t>(y) * static_cast<size_t>(width_);
}

const uint32_t* TBackingStore::Row32(int32_t y) const {
    if (y < 0 || y >= height_ || width_ == 0) return nullptr;
    return pixels_.data() + static_cast<size_t>(y) * static_cast<size_t>(width_);
}

COLORREF TBackingStore::GetPixel(int32_t x, int32_t y) const {
    const uint32_t* row = Row32(y);
    // The value for a point outside cannot be mistaken for a colour, because RGB leaves the top
    // byte 0.
    if (!row || x < 0 || x >= width_) return 0xFFFFFFFFu;
    uint32_t p = row[x];
    return RGB(static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p));
}

void TBackingStore::SetPixel(int32_t x, int32_t y, COLORREF color) {
    uint32_t* row = Row32(y);
    if (!row || x < 0 || x >= width_) return;
    row[x] = ToPixel(color);
}

void TBackingStore::Fill(const TRect& r, COLORREF color) {
    // After clipping, each row used below exists, so Row32 needs no null test.
    TRect c = IntersectRects(r, TRect{0, 0, width_, height_});
    if (c.IsEmpty()) return;
    uint32_t p = ToPixel(color);
    for (int32_t y = c.Top; y < c.Bottom; ++y) std::fill(Row32(y) + c.Left, Row32(y) + c.Right, p);
}

void TBackingStore::Scroll(const TRect& area, int32_t dx, int32_t dy) {
    // Pixels move only within the clipped area. The strip they leave behind keeps its old content,
    // so the caller has to repaint it.
    TRect a = IntersectRects(area, TRect{0, 0, width_, height_});
    if (a.IsEmpty() || (dx == 0 && dy == 0)) return;
    // A move by the full width or height leaves nothing to copy. The widening lets even the
    // smallest integer be negated; past this test the plain abs calls are in range.
    if (std::abs(static_cast<int64_t>(dx)) >= a.Width() || std::abs(static_cast<int64_t>(dy)) >= a.Height())
        return;
    // Copy rows in the order that never reads a row already overwritten.
    int32_t w = a.Width() - std::abs(dx);
    // For an area 100 wide from column 0, dx = -10 copies 90 pixels from column 10 to column 0,
    // and dx = 10 copies them from 0 to 10.
    int32_t srcX = dx >= 0 ? a.Left : a.Left - dx;
    int32_t dstX = dx >= 0 ? a.Left + dx : a.Left;
    auto copyRow = [&](int32_t srcY, int32_t dstY) {
        // With dy 0 source and target share a row and overlap, which memmove allows and memcpy
        // does not.
        std::memmove(Row32(dstY) + dstX, Row32(srcY) + srcX, static_cast<size_t>(w) * sizeof(uint32_t));
    };
    if (dy > 0) {
        // Moving rows 0 to 9 down by 3 copies row 6 to 9 first and row 0 to 3 last. Moving up
        // starts at the top instead.
        for (int32_t y = a.Bottom - 1 - dy; y >= a.Top; --y) copyRow(y, y + dy);
    } else {
        for (int32_t y = a.Top - dy; y < a.Bottom; ++y) copyRow(y, y + dy);
    }
}

// --- TUiCanvas ---

TUiCanvas::TUiCanvas(RasterTarget* store, TPoint origin, TRect clip, const TFont* font)
    : store_(store), origin_(origin), font_(font) {
    // The clip is held in store coordinates and never reaches beyond the store. Without a store it
    // is empty.
    clip_ = store ? IntersectRects(clip, TRect{0, 0, store->TargetWidth(), store->TargetHeight()}) : TRect{};
}

TRect TUiCanvas::ClipRect() const { return OffsetRectBy(clip_, -origin_.X, -origin_.Y); }

const TFont& TUiCanvas::Font() const { return font_ ? *font_ : DefaultFont(); }

TRect TUiCanvas::ToStore(const TRect& r) const {
    // Work in 64 bits: a control 35,000 pixels away must not overflow.
    auto c = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, -(1 << 30), 1 << 30)); };
    return TRect{c(int64_t{r.Left} + origin_.X), c(int64_t{r.Top} + origin_.Y),
                 c(int64_t{r.Right} + origin_.X), c(int64_t{r.Bottom} + origin_.Y)};
}

void TUiCanvas::FillRect(const TRect& r, TColor color) {
    if (!CanDraw() || color == clNone) return;
    // Lines, frames, edges and single pixels all end up here, so the origin, the clip and the
    // clNone test apply to them too.
    FillTarget(*store_, IntersectRects(ToStore(r), clip_), UiColorToRGB(color));
}

void TUiCanvas::FrameRect(const TRect& r, TColor color) {
    if (r.IsEmpty()) return;
    HLine(r.Left, r.Right, r.Top, color);
    HLine(r.Left, r.Right, r.Bottom - 1, color);
    VLine(r.Left, r.Top, r.Bottom, color);
    VLine(r.Right - 1, r.Top, r.Bottom, color);
}

void TUiCanvas::HLine(int32_t x1, int32_t x2, int32_t y, TColor color) {
    FillRect(TRect{x1, y, x2, y + 1}, color);
}
void TUiCanvas::VLine(int32_t x, int32_t y1, int32_t y2, TColor color) {
    FillRect(TRect{x, y1, x + 1, y2}, color);
}
void TUiCanvas::Pixel(int32_t x, int32_t y, TColor color) { FillRect(TRect{x, y, x + 1, y + 1}, color); }

void TUiCanvas::Frame3D(TRect r, TColor topLeft, TColor bottomRight) {
    if (r.IsEmpty()) return;
    // The first two lines stop one pixel short, which leaves the top right and bottom left corners
    // to the second colour.
    HLine(r.Left, r.Right - 1, r.Top, topLeft);
    VLine(r.Left, r.Top, r.Bottom - 1, topLeft);
    HLine(r.Left, r.Right, r.Bottom - 1, bottomRight);
    VLine(r.Right - 1, r.Top, r.Bottom, bottomRight);
}

void TUiCanvas::RaisedEdge(const TRect& r) {
    // Two rings, one pixel each, so content inside an edge starts two pixels in.
    Frame3D(r, clBtnHighlight, cl3DDkShadow);
    Frame3D(InflateRectBy(r, -1, -1), cl3DLight, clBtnShadow);
}

void TUiCanvas::SunkenEdge(const TRect& r) {
    Frame3D(r, clBtnShadow, clBtnHighlight);
    Frame3D(InflateRectBy(r, -1, -1), cl3DDkShadow, cl3DLight);
}

void TUiCanvas::DottedFocusRect(const TRect& r) {
    if (r.IsEmpty()) return;
    // Every second pixel counted from the top left corner: a width of 5 sets columns 0, 2 and 4.
    for (int32_t x = r.Left; x < r.Right; x += 2) {
        Pixel(x, r.Top, clBlack);
        Pixel(x, r.Bottom - 1, clBlack);
    }
    for (int32_t y = r.Top; y < r.Bottom; y += 2) {
        Pixel(r.Left, y, clBlack);
        Pixel(r.Right - 1, y, clBlack);
    }
}

// Needs no store, so a control can measure text when there is nothing to draw on.
TSize TUiCanvas::TextExtent(const std::string& text) const { return UiTextRenderer().Measure(Font(), text); }

void TUiCanvas::TextOut(int32_t x, int32_t y, const std::string& text, TColor color) {
    if (!CanDraw() || text.empty()) return;
    // The point travels as a rectangle without size to get the same offset and limits as the
    // shapes. Clipping is left to the renderer, which receives clip_ in store coordinates.
    TRect at = ToStore(TRect{x, y, x, y});
    UiTextRenderer().Draw(*store_, clip_, at.Left, at.Top, Font(), text, UiColorToRGB(color));
}

} // namespace orvane
