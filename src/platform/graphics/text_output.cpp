// Text on a device context: measuring from the font's logical advances,
// alignment, character extra, justification, background cells and
// decorations. The kinds of context only place the glyphs they are given.
#include "platform/graphics/device_context.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "platform/base/code_page.h"
#include "platform/base/exceptions.h"
#include "platform/base/numeric.h"

namespace orvane {

namespace {

// Longer texts are refused rather than measured: no line of a document
// comes near this, and it keeps every sum well inside 64 bits.
constexpr int MaxTextUnits = 1 << 24;

// High and low surrogates are told apart because Advances and DrawText both ask whether a low unit
// directly follows a high one; only then do two units count as one character.
bool IsHigh(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLow(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Symbol fonts take their bytes as they are (the face maps them into its
// private-use range); every other font decodes through its code page.
TWideWithOffsets Decode(bool symbol, int codePage, std::string_view bytes) {
    if (!symbol) return MultiByteToWideWithOffsets(codePage, bytes);
    TWideWithOffsets out;
    out.Text.reserve(bytes.size());
    out.Offsets.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) {
        // The cast through uint8_t comes first because char may be signed: byte 0xE9 must become
        // 0x00E9, not a sign-extended 0xFFE9.
        out.Text.push_back(static_cast<char16_t>(static_cast<uint8_t>(bytes[i])));
        // One unit per byte, so unit i starts at byte i. ExtTextOutA relies on these offsets to
        // spread the caller's byte advances over the units.
        out.Offsets.push_back(static_cast<int32_t>(i));
    }
    return out;
}

// A context's reusable buffers keep at most this much between calls.
constexpr size_t kMaxKeptBufferBytes = 256u << 10;

// Lends a context's reusable buffer to one call and takes it back after,
// unless it grew huge (a rare long text must not keep its memory). A call
// made meanwhile finds the buffer lent and works with a fresh one.
template <typename T> class Borrowed {
public:
    // Moving the vector out leaves home empty but usable, which is what lets a nested call grow a
    // buffer of its own there.
    explicit Borrowed(std::vector<T>& home) : home_(home), buffer_(std::move(home)) {}
    ~Borrowed() {
        // A buffer over the limit is simply freed with this object, and home stays as the call
        // left it. With 4-byte ints the limit is 65,536 entries.
        if (buffer_.capacity() * sizeof(T) <= kMaxKeptBufferBytes) home_ = std::move(buffer_);
    }
    Borrowed(const Borrowed&) = delete;
    Borrowed& operator=(const Borrowed&) = delete;
    std::vector<T>& operator*() { return buffer_; }

private:
    std::vector<T>& home_;
    std::vector<T> buffer_;
};

} // namespace

// Turns a font's charset into the code page that Decode reads byte text with. A charset not listed
// falls back to the system's ANSI page, just as DEFAULT_CHARSET does.
int CharsetCodePage(uint8_t charset) {
    switch (charset) {
    case ANSI_CHARSET: return 1252;
    case DEFAULT_CHARSET: return CP_ACP;
    case SYMBOL_CHARSET: return 1252;
    case MAC_CHARSET: return 10000;
    case SHIFTJIS_CHARSET: return 932;
    case HANGEUL_CHARSET: return 949;
    case JOHAB_CHARSET: return 1361;
    case GB2312_CHARSET: return 936;
    case CHINESEBIG5_CHARSET: return 950;
    case GREEK_CHARSET: return 1253;
    case TURKISH_CHARSET: return 1254;
    case VIETNAMESE_CHARSET: return 1258;
    case HEBREW_CHARSET: return 1255;
    case ARABIC_CHARSET: return 1256;
    case BALTIC_CHARSET: return 1257;
    case RUSSIAN_CHARSET: return 1251;
    case THAI_CHARSET: return 874;
    case EASTEUROPE_CHARSET: return 1250;
    case OEM_CHARSET: return 437;
    default: return CP_ACP;
    }
}

// The font is realised on first use and cached in the state, so setting up a context costs no font
// lookup. A failure caches nothing, and the next call tries again before throwing. The reference
// returned lives only as long as state_.Realized keeps that font.
const RealizedFont& TDeviceContext::Realized() const {
    if (!state_.Realized) state_.Realized = RealizeFont(state_.FontDesc);
    if (!state_.Realized) throw EInvalidGraphicOperation("No font could be realised");
    return *state_.Realized;
}

const RealizedFont& TDeviceContext::Font() const { return Realized(); }

// The requested charset is asked first, so an explicit symbol font is recognised without realising
// it; otherwise the font actually found decides.
bool TDeviceContext::IsSymbolCharset() const {
    return state_.FontDesc.CharSet == SYMBOL_CHARSET || Realized().Metrics().tmCharSet == SYMBOL_CHARSET;
}

int TDeviceContext::FontCodePage() const {
    uint8_t cs = state_.FontDesc.CharSet;
    // A request without a definite charset takes that of the font found, so bytes are decoded for
    // the glyphs this font has.
    if (cs == DEFAULT_CHARSET) cs = Realized().Metrics().tmCharSet;
    return CharsetCodePage(cs);
}

std::string TDeviceContext::GetTextFace() const { return Realized().FamilyName(); }

uint32_t TDeviceContext::SetTextAlign(uint32_t align) {
    if (logging_) Log("SetTextAlign", std::to_string(align));
    return std::exchange(state_.TextAlign, align);
}

// Returns the previous value after clamping, not necessarily the number once passed in. At the
// bound, 2^24 units with 2^20 extra each sum to 2^44, far inside 64 bits.
int TDeviceContext::SetTextCharacterExtra(int extra) {
    if (logging_) Log("SetTextCharacterExtra", std::to_string(extra));
    const int old = state_.CharExtra;
    // Bounded so that a text's sum cannot overflow.
    state_.CharExtra = std::clamp(extra, -(1 << 20), 1 << 20);
    return old;
}

bool TDeviceContext::SetTextJustification(int extra, int count) {
    if (logging_) Log("SetTextJustification", std::to_string(extra) + "," + std::to_string(count));
    // A negative count is refused before any state changes, so the earlier justification stays in
    // force.
    if (count < 0) return false;
    // A count of zero switches justification off whatever extra says, and Advances never divides
    // by it.
    if (count == 0) {
        state_.JustExtra = 0;
        state_.JustCount = 0;
        return true;
    }
    // With a count of 1 the whole extra lands on a single space, so this bound also keeps one
    // character's width inside an int.
    state_.JustExtra = std::clamp(extra, -(1 << 28), 1 << 28);
    state_.JustCount = count;
    return true;
}

// Fills the first count entries of out with logical widths: the font's own, plus character extra,
// plus each space's share of the justification. Entries beyond count may be left over from a
// longer text, so callers must loop to count and not to out.size().
void TDeviceContext::Advances(const char16_t* text, int count, std::vector<int>& out) const {
    const RealizedFont& f = Realized();
    // Grown, never shrunk: only count units are used, and shrinking then
    // growing again would clear them first.
    if (out.size() < static_cast<size_t>(count)) out.resize(static_cast<size_t>(count));
    const int extra = state_.CharExtra;
    const int jCount = state_.JustCount;
    // Division truncates toward zero, so quotient and remainder share a sign. An extra of 10 over
    // 3 spaces gives 3 each and a remainder of 1: the first space grows by 4, the others by 3.
    // With -10 they shrink by 4, 3 and 3.
    const int jEach = jCount > 0 ? state_.JustExtra / jCount : 0;
    int jRemainder = jCount > 0 ? state_.JustExtra % jCount : 0;
    // The font measures surrogate pairs as one character (its width on the
    // first unit), which unit-by-unit lookups cannot see.
    f.Advances(std::u16string_view(text, static_cast<size_t>(count)), out.data());
    if (extra == 0 && jCount == 0) return; // nothing to add
    for (int i = 0; i < count; ++i) {
        const char16_t u = text[i];
        int w = out[static_cast<size_t>(i)];
        // The second unit of a pair belongs to the character before it.
        const bool trail = IsLow(u) && i > 0 && IsHigh(text[i - 1]);
        // A surrogate pair gets the character extra once: with an extra of 2 it widens by 2, not
        // 4.
        if (!trail) w += extra;
        // Spaces past the announced count still get the even share; only the remainder runs out.
        // It starts afresh with each call, as nothing is carried from one text to the next.
        if (u == u' ' && jCount > 0) {
            w += jEach;
            if (jRemainder > 0) {
                ++w;
                --jRemainder;
            } else if (jRemainder < 0) {
                --w;
                ++jRemainder;
            }
        }
        out[static_cast<size_t>(i)] = w;
    }
}

void TDeviceContext::ReleaseLargeMeasure() const {
    // A rare huge text must not keep its buffer for the context's life.
    if (measure_.capacity() * sizeof(int) > kMaxKeptBufferBytes) std::vector<int>().swap(measure_);
}

// The measuring goes through the shared measure_ buffer, whose contents hold only until the next
// measuring call. An empty text succeeds with width 0 and the full font height.
bool TDeviceContext::GetTextExtentPoint32W(const char16_t* text, int count, TSize* size) const {
    // Null text is accepted only with a count of zero. The checks come before Realized(), so a
    // refused call neither loads a font nor throws for want of one.
    if (!size || count < 0 || (count > 0 && !text) || count > MaxTextUnits) return false;
    const TTextMetric& tm = Realized().Metrics();
    Advances(text, count, measure_);
    int64_t sum = 0;
    for (int i = 0; i < count; ++i) sum += measure_[static_cast<size_t>(i)];
    ReleaseLargeMeasure();
    *size = TSize{ClampToInt32(sum), tm.tmHeight};
    return true;
}

bool TDeviceContext::GetTextExtentPoint32A(const char* text, int count, TSize* size) const {
    if (!size || count < 0 || (count > 0 && !text) || count > MaxTextUnits) return false;
    // Here count is in bytes, while the wide call gets the number of decoded units. A two-byte
    // character is therefore measured once.
    const TWideWithOffsets w = Decode(IsSymbolCharset(), FontCodePage(),
                                      std::string_view(text ? text : "", static_cast<size_t>(count)));
    return GetTextExtentPoint32W(w.Text.data(), static_cast<int>(w.Text.size()), size);
}

// Picks the cheapest loop for the results asked for: dx needs every running sum, fit alone can
// stop comparing early, and size alone just adds. The size reported always covers the whole text,
// not only the part that fits.
bool TDeviceContext::GetTextExtentExPointW(const char16_t* text, int count, int maxExtent, int* fit, int* dx,
                                           TSize* size) const {
    if (count < 0 || (count > 0 && !text) || count > MaxTextUnits) return false;
    const TTextMetric& tm = Realized().Metrics();
    Advances(text, count, measure_);
    const int* w = measure_.data();
    int64_t sum = 0;
    int fitted = 0;
    if (dx) {
        for (int i = 0; i < count; ++i) {
            sum += w[i];
            const int32_t cum = ClampToInt32(sum);
            dx[i] = cum;
            // Testing fitted == i counts only an unbroken leading run. Widths 10, 10, -15 with a
            // limit of 15 give sums 10, 20, 5, and fit stays 1 although the last sum is back under
            // the limit.
            if (maxExtent > 0 && cum <= maxExtent && fitted == i) fitted = i + 1;
        }
    } else if (fit && maxExtent > 0) {
        int i = 0;
        for (; i < count; ++i) {
            sum += w[i];
            if (ClampToInt32(sum) > maxExtent) break;
        }
        // On a break, w[i] is already in the sum, so the next loop resumes at i + 1. For widths
        // 10, 10, 10 and a limit of 15 it breaks at i = 1 with sum 20, reports 1, then adds the
        // last 10. Without a break i equals count and nothing is left to add.
        fitted = i;
        for (; i + 1 < count; ++i) sum += w[i + 1];
    } else {
        for (int i = 0; i < count; ++i) sum += w[i];
    }
    ReleaseLargeMeasure();
    if (fit) *fit = fitted;
    if (size) *size = TSize{ClampToInt32(sum), tm.tmHeight};
    return true;
}

bool TDeviceContext::GetTextMetrics(TTextMetric* tm) const {
    if (!tm) return false;
    *tm = Realized().Metrics();
    return true;
}

// The caller's array must hold last - first + 1 entries. These are the font's own advances,
// without character extra or justification.
bool TDeviceContext::GetCharWidth32W(char16_t first, char16_t last, int* widths) const {
    if (!widths || last < first) return false;
    const RealizedFont& f = Realized();
    // The counter is wider than char16_t so that a range ending at 0xFFFF ends; a 16-bit counter
    // would wrap to 0 and loop for ever.
    for (uint32_t c = first; c <= last; ++c) widths[c - first] = f.Advance(static_cast<char16_t>(c));
    return true;
}

bool TDeviceContext::TextOutW(int32_t x, int32_t y, const char16_t* text, int count) {
    return ExtTextOutW(x, y, 0, nullptr, text, count, nullptr);
}

// When dx is given it must hold count entries, one per UTF-16 unit, and it replaces measuring
// altogether, so character extra and justification do not apply.
bool TDeviceContext::ExtTextOutW(int32_t x, int32_t y, uint32_t options, const TRect* rect,
                                 const char16_t* text, int count, const int* dx) {
    if (count < 0 || (count > 0 && !text) || count > MaxTextUnits) return false;
    const std::u16string_view s(text ? text : u"", static_cast<size_t>(count));
    if (logging_) {
        std::string a = std::to_string(x) + "," + std::to_string(y) + " opt=" + std::to_string(options);
        if (rect)
            a += " rect=" + std::to_string(rect->Left) + "," + std::to_string(rect->Top) + "," +
                 std::to_string(rect->Right) + "," + std::to_string(rect->Bottom);
        if (dx) {
            a += " dx=";
            // At most 64 advances are written out, so a long text cannot flood the log.
            for (int i = 0; i < count && i < 64; ++i) a += (i ? "," : "") + std::to_string(dx[i]);
            if (count > 64) a += ",...";
        }
        Log("ExtTextOutW", a, s);
    }
    return DrawText(x, y, options, rect, s, dx);
}

bool TDeviceContext::TextOutA(int32_t x, int32_t y, const char* text, int count) {
    return ExtTextOutA(x, y, 0, nullptr, text, count, nullptr);
}

// Here dx holds one advance per byte, whereas DrawText wants one per unit, so the advances are
// regrouped by the byte offsets that Decode returns.
bool TDeviceContext::ExtTextOutA(int32_t x, int32_t y, uint32_t options, const TRect* rect, const char* text,
                                 int count, const int* dx) {
    if (count < 0 || (count > 0 && !text) || count > MaxTextUnits) return false;
    const TWideWithOffsets w = Decode(IsSymbolCharset(), FontCodePage(),
                                      std::string_view(text ? text : "", static_cast<size_t>(count)));
    std::vector<int> unitDx;
    if (dx) {
        // Byte advances become unit advances: a character's bytes add up on
        // its first unit.
        unitDx.assign(w.Text.size(), 0);
        for (size_t i = 0; i < w.Text.size(); ++i) {
            // Two units with the same offset came from one character, a surrogate pair; the second
            // keeps its 0 so that the width is not counted twice.
            if (i > 0 && w.Offsets[i] == w.Offsets[i - 1]) continue;
            const int32_t from = w.Offsets[i];
            // The last character has no following offset to end at, so its bytes run to the end of
            // the text.
            int32_t to = count;
            for (size_t k = i + 1; k < w.Text.size(); ++k)
                if (w.Offsets[k] != from) {
                    to = w.Offsets[k];
                    break;
                }
            int64_t sum = 0;
            // For a one-byte character followed by a two-byte one, offsets are 0 and 1; byte
            // advances 5, 6, 7 then become unit advances 5 and 13.
            for (int32_t b = from; b < to && b < count; ++b) sum += dx[b];
            unitDx[i] = ClampToInt32(sum);
        }
    }
    if (logging_) {
        std::string a = std::to_string(x) + "," + std::to_string(y) + " opt=" + std::to_string(options);
        Log("ExtTextOutA", a, w.Text);
    }
    return DrawText(x, y, options, rect, w.Text, dx ? unitDx.data() : nullptr);
}

// Both ExtTextOut forms end here. The order matters: the current position moves first, then come
// the rectangle, the cell background, the glyphs and the decorations, each painted over the one
// before.
bool TDeviceContext::DrawText(int32_t x, int32_t y, uint32_t options, const TRect* rect,
                              std::u16string_view text, const int* dx) {
    const RealizedFont& f = Realized();
    const TTextMetric& tm = f.Metrics();
    const int count = static_cast<int>(text.size());
    // Given advances are used as they are; only measured ones need a buffer.
    Borrowed<int> measured(measure_);
    if (!dx) Advances(text.data(), count, *measured);
    const int* adv = dx ? dx : (*measured).data();
    int64_t width = 0;
    for (int i = 0; i < count; ++i) width += adv[i];

    const uint32_t align = state_.TextAlign;
    int64_t rx = x, ry = y;
    // With TA_UPDATECP the caller's x and y are ignored and the text starts at the current
    // position.
    if (align & TA_UPDATECP) {
        rx = state_.Pos.X;
        ry = state_.Pos.Y;
    }
    int64_t x0 = rx;
    switch (align & TA_HORIZONTAL_MASK) {
    case TA_RIGHT: x0 = rx - width; break;
    // Halving truncates: at x = 100 and a width of 5, centred text starts at 98 and right-aligned
    // text at 95.
    case TA_CENTER: x0 = rx - width / 2; break;
    default: break;
    }
    // The default reads y as the cell's top. With ascent 12, descent 4 and y = 50 the baseline is
    // 62; TA_BOTTOM gives 46 and TA_BASELINE 50.
    int64_t baseline = ry + tm.tmAscent;
    switch (align & TA_VERTICAL_MASK) {
    case TA_BASELINE: baseline = ry; break;
    case TA_BOTTOM: baseline = ry - tm.tmDescent; break;
    default: break;
    }
    // Done before the early returns below, so text that turns out invisible still moves the
    // position for whatever follows. Left-aligned text moves it right, right-aligned text moves it
    // left, and centred text leaves it.
    if (align & TA_UPDATECP) {
        switch (align & TA_HORIZONTAL_MASK) {
        case TA_RIGHT: state_.Pos.X = ClampToInt32(rx - width); break;
        case TA_CENTER: break;
        default: state_.Pos.X = ClampToInt32(rx + width); break;
        }
    }

    TRect devRect;
    const bool clipped = rect && (options & ETO_CLIPPED);
    if (rect) devRect = LogicalToDeviceRect(*rect);
    const COLORREF bk = DrawColor(state_.BkColor);
    // Filled even when the text is empty, so an opaque call without text serves as a plain
    // rectangle fill.
    if (rect && (options & ETO_OPAQUE)) {
        RegionObject r(devRect);
        FillRegionClipped(r, bk);
    }
    auto fillLogical = [&](int64_t l, int64_t t, int64_t r, int64_t b, COLORREF c) {
        // Mapping can swap the corners when an axis is flipped, hence the normalising before the
        // region is built.
        const TPoint a = LogicalToDevice(l, t), z = LogicalToDevice(r, b);
        RegionObject reg(NormalizedRect(a.X, a.Y, z.X, z.Y));
        if (clipped) reg.IntersectRect(devRect);
        FillRegionClipped(reg, c);
    };
    if (state_.BkMode == OPAQUE && count > 0)
        fillLogical(x0, baseline - tm.tmAscent, x0 + width, baseline + tm.tmDescent, bk);
    if (count == 0) return true;
    {
        // Text far off the clip (pages painted only to find their end) costs
        // its measuring, not its glyphs. Overhangs stay within an em.
        const int64_t em = std::max<int64_t>(tm.tmHeight, 1);
        const TPoint a = LogicalToDevice(x0 - em, baseline - tm.tmAscent - em);
        const TPoint z = LogicalToDevice(x0 + width + em, baseline + tm.tmDescent + em);
        TRect box = NormalizedRect(a.X, a.Y, z.X, z.Y);
        if (clipped)
            box = TRect{std::max(box.Left, devRect.Left), std::max(box.Top, devRect.Top),
                        std::min(box.Right, devRect.Right), std::min(box.Bottom, devRect.Bottom)};
        // Returning here skips the decorations along with the glyphs; backgrounds are already
        // painted and the position already moved.
        if (box.Left >= box.Right || box.Top >= box.Bottom || !VisibleIntersects(box)) return true;
    }

    // Glyphs at their logical pen positions, mapped (unrounded) to the device.
    DeviceTextRun run;
    run.Color = DrawColor(state_.TextColor);
    const double sx = ScaleX(), sy = ScaleY();
    // A flipped axis makes the scale negative, but a font size must be positive; only the glyph
    // positions keep the sign.
    run.PixelsPerEm = f.EmSize() * std::fabs(sy);
    // A width request narrows or widens the glyphs as well as the advances.
    run.HorizontalStretch = (sy != 0 ? std::fabs(sx / sy) : 1) * f.HorizontalScale();
    const State& s = state_;
    const double devBaseline = s.ViewportOrg.Y + static_cast<double>(baseline - s.WindowOrg.Y) * sy;
    int64_t pen = x0;
    Borrowed<DeviceGlyph> glyphs(glyphBuffer_);
    // The lent buffer travels inside run so that DevText sees an ordinary vector; it is moved back
    // after drawing, and clear() keeps its capacity.
    run.Glyphs = std::move(*glyphs);
    run.Glyphs.clear();
    run.Glyphs.reserve(text.size());
    const double advanceScale = std::fabs(sx);
    for (int i = 0; i < count; ++i) {
        const char16_t u = text[static_cast<size_t>(i)];
        char32_t cp = u;
        bool trail = false;
        if ((u & 0xF800) == 0xD800) { // a surrogate: a pair is one character
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A surrogate without its
            // partner keeps its own value and is looked up as it is.
            if (IsHigh(u) && i + 1 < count && IsLow(text[static_cast<size_t>(i) + 1]))
                cp = 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) +
                     (text[static_cast<size_t>(i) + 1] - 0xDC00);
            trail = IsLow(u) && i > 0 && IsHigh(text[static_cast<size_t>(i) - 1]);
        }
        // Spaces, control characters and the second half of a pair place no glyph, yet the pen
        // below still moves by their advance.
        if (!trail && u != u' ' && u >= 0x20) {
            const GlyphRef glyph = f.Glyph(cp);
            if (glyph.Face) {
                DeviceGlyph& g = run.Glyphs.emplace_back();
                g.Glyph = glyph;
                g.X = s.ViewportOrg.X + static_cast<double>(pen - s.WindowOrg.X) * sx;
                g.Y = devBaseline;
                g.Char = cp;
                // This is the glyph's own advance scaled to the device, not adv[i], which may hold
                // extra, justification or the caller's spacing.
                g.Advance = glyph.Advance * advanceScale;
            }
        }
        pen += adv[i];
    }
    // A size of zero or beyond 65,535 pixels draws no glyphs, though the decorations below are
    // still painted.
    if (!run.Glyphs.empty() && run.PixelsPerEm > 0 && run.PixelsPerEm < 1 << 16) {
        const TRect* clip = clipped ? &devRect : nullptr;
        DevText(run, clip);
    }
    *glyphs = std::move(run.Glyphs); // kept for the next text
    // Decorations across the whole advance, extra and justification included.
    const COLORREF tc = DrawColor(state_.TextColor);
    // Logical y grows downward here, so the underline is added to the baseline and the strike-out
    // subtracted. A thickness of 0 is raised to one unit so that the line does not vanish.
    if (s.FontDesc.Underline) {
        const int64_t top = baseline + f.UnderlinePosition();
        fillLogical(x0, top, x0 + width, top + std::max(1, f.UnderlineThickness()), tc);
    }
    if (s.FontDesc.StrikeOut) {
        const int64_t top = baseline - f.StrikeOutPosition();
        fillLogical(x0, top, x0 + width, top + std::max(1, f.StrikeOutThickness()), tc);
    }
    return true;
}

} // namespace orvane
