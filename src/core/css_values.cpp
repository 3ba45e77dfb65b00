/*
 * Turns CSS value text into numbers for layout: font sizes into points, lengths into pixels,
 * colour words into platform colours. Font sizes and lengths both go through SplitNumberAndUnit,
 * and the unit text then picks the formula; a keyword takes the same path as a unit with no number
 * before it. The Compute functions read an array of variants by box index and treat text, numbers
 * and anything else as three separate cases. ComputeBoxValues leaves the vertical margins to
 * ComputeVerticalMargins. Colours use a sorted name list, built on first need, and a one-entry
 * cache; FreeColorNameList drops both.
 */
#include "core/css_values.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/recent_text_memo.h"
#include "platform/base/numeric.h"
#include "platform/base/strings.h"
#include "platform/graphics/display.h"

namespace orvane {

namespace {

// The scale of the font-size keywords ("small" is exactly this size) and the answer for a font
// size whose unit is not known.
long double gDefaultPointSize = 12.0L;

// Colours are written here as 0xRRGGBB and stored the platform's way
// (red in the lowest byte) when the list is built.
struct ColorRow {
    const char* Name;
    // The meaning depends on Type: 0xRRGGBB for Rgb, a system colour index for System, and not
    // read at all for None.
    uint32_t Value;
    enum Kind : uint8_t { Rgb, None, System } Type;
};

// The order of the rows is free, because BuildColorNameList sorts its own copy. The "gray" and
// "grey" spellings have rows of their own, so a change to one shade has to be made in both.
constexpr ColorRow kColorRows[] = {
    {"transparent", 0, ColorRow::None},
    {"black", 0x000000, ColorRow::Rgb},
    {"maroon", 0x800000, ColorRow::Rgb},
    {"green", 0x008000, ColorRow::Rgb},
    {"olive", 0x808000, ColorRow::Rgb},
    {"navy", 0x000080, ColorRow::Rgb},
    {"purple", 0x800080, ColorRow::Rgb},
    {"teal", 0x008080, ColorRow::Rgb},
    {"gray", 0x808080, ColorRow::Rgb},
    {"silver", 0xc0c0c0, ColorRow::Rgb},
    {"red", 0xff0000, ColorRow::Rgb},
    {"lime", 0x00ff00, ColorRow::Rgb},
    {"yellow", 0xffff00, ColorRow::Rgb},
    {"blue", 0x0000ff, ColorRow::Rgb},
    {"fuchsia", 0xff00ff, ColorRow::Rgb},
    {"aqua", 0x00ffff, ColorRow::Rgb},
    {"white", 0xffffff, ColorRow::Rgb},
    {"aliceblue", 0xf0f8ff, ColorRow::Rgb},
    {"antiquewhite", 0xfaebd7, ColorRow::Rgb},
    {"aquamarine", 0x7fffd4, ColorRow::Rgb},
    {"azure", 0xf0ffff, ColorRow::Rgb},
    {"beige", 0xf5f5dc, ColorRow::Rgb},
    {"bisque", 0xffe4c4, ColorRow::Rgb},
    {"blanchedalmond", 0xffebcd, ColorRow::Rgb},
    {"blueviolet", 0x8a2be2, ColorRow::Rgb},
    {"brown", 0xa52a2a, ColorRow::Rgb},
    {"burlywood", 0xdeb887, ColorRow::Rgb},
    {"cadetblue", 0x5f9ea0, ColorRow::Rgb},
    {"chartreuse", 0x7fff00, ColorRow::Rgb},
    {"chocolate", 0xd2691e, ColorRow::Rgb},
    {"coral", 0xff7f50, ColorRow::Rgb},
    {"cornflowerblue", 0x6495ed, ColorRow::Rgb},
    {"cornsilk", 0xfff8dc, ColorRow::Rgb},
    {"crimson", 0xdc143c, ColorRow::Rgb},
    {"cyan", 0x00ffff, ColorRow::Rgb},
    {"darkblue", 0x00008b, ColorRow::Rgb},
    {"darkcyan", 0x008b8b, ColorRow::Rgb},
    {"darkgoldenrod", 0xb8860b, ColorRow::Rgb},
    {"darkgray", 0xa9a9a9, ColorRow::Rgb},
    {"darkgreen", 0x006400, ColorRow::Rgb},
    {"darkkhaki", 0xbdb76b, ColorRow::Rgb},
    {"darkmagenta", 0x8b008b, ColorRow::Rgb},
    {"darkolivegreen", 0x556b2f, ColorRow::Rgb},
    {"darkorange", 0xff8c00, ColorRow::Rgb},
    {"darkorchid", 0x9932cc, ColorRow::Rgb},
    {"darkred", 0x8b0000, ColorRow::Rgb},
    {"darksalmon", 0xe9967a, ColorRow::Rgb},
    {"darkseagreen", 0x8fbc8f, ColorRow::Rgb},
    {"darkslateblue", 0x483d8b, ColorRow::Rgb},
    {"darkslategray", 0x2f4f4f, ColorRow::Rgb},
    {"darkturquoise", 0x00ced1, ColorRow::Rgb},
    {"darkviolet", 0x9400d3, ColorRow::Rgb},
    {"deeppink", 0xff1493, ColorRow::Rgb},
    {"deepskyblue", 0x00bfff, ColorRow::Rgb},
    {"dimgray", 0x696969, ColorRow::Rgb},
    {"dodgerblue", 0x1e90ff, ColorRow::Rgb},
    {"firebrick", 0xb22222, ColorRow::Rgb},
    {"floralwhite", 0xfffaf0, ColorRow::Rgb},
    {"forestgreen", 0x228b22, ColorRow::Rgb},
    {"gainsboro", 0xdcdcdc, ColorRow::Rgb},
    {"ghostwhite", 0xf8f8ff, ColorRow::Rgb},
    {"gold", 0xffd700, ColorRow::Rgb},
    {"goldenrod", 0xdaa520, ColorRow::Rgb},
    {"greenyellow", 0xadff2f, ColorRow::Rgb},
    {"honeydew", 0xf0fff0, ColorRow::Rgb},
    {"hotpink", 0xff69b4, ColorRow::Rgb},
    {"indianred", 0xcd5c5c, ColorRow::Rgb},
    {"indigo", 0x4b0082, ColorRow::Rgb},
    {"ivory", 0xfffff0, ColorRow::Rgb},
    {"khaki", 0xf0e68c, ColorRow::Rgb},
    {"lavender", 0xe6e6fa, ColorRow::Rgb},
    {"lavenderblush", 0xfff0f5, ColorRow::Rgb},
    {"lawngreen", 0x7cfc00, ColorRow::Rgb},
    {"lemonchiffon", 0xfffacd, ColorRow::Rgb},
    {"lightblue", 0xadd8e6, ColorRow::Rgb},
    {"lightcoral", 0xf08080, ColorRow::Rgb},
    {"lightcyan", 0xe0ffff, ColorRow::Rgb},
    {"lightgoldenrodyellow", 0xfafad2, ColorRow::Rgb},
    {"lightgreen", 0x90ee90, ColorRow::Rgb},
    {"lightgray", 0xd3d3d3, ColorRow::Rgb},
    {"lightpink", 0xffb6c1, ColorRow::Rgb},
    {"lightsalmon", 0xffa07a, ColorRow::Rgb},
    {"lightseagreen", 0x20b2aa, ColorRow::Rgb},
    {"lightskyblue", 0x87cefa, ColorRow::Rgb},
    {"lightslategray", 0x778899, ColorRow::Rgb},
    {"lightsteelblue", 0xb0c4de, ColorRow::Rgb},
    {"lightyellow", 0xffffe0, ColorRow::Rgb},
    {"limegreen", 0x32cd32, ColorRow::Rgb},
    {"linen", 0xfaf0e6, ColorRow::Rgb},
    {"magenta", 0xff00ff, ColorRow::Rgb},
    {"mediumaquamarine", 0x66cdaa, ColorRow::Rgb},
    {"mediumblue", 0x0000cd, ColorRow::Rgb},
    {"mediumorchid", 0xba55d3, ColorRow::Rgb},
    {"mediumpurple", 0x9370db, ColorRow::Rgb},
    {"mediumseagreen", 0x3cb371, ColorRow::Rgb},
    {"mediumslateblue", 0x7b68ee, ColorRow::Rgb},
    {"mediumspringgreen", 0x00fa9a, ColorRow::Rgb},
    {"mediumturquoise", 0x48d1cc, ColorRow::Rgb},
    {"mediumvioletred", 0xc71585, ColorRow::Rgb},
    {"midnightblue", 0x191970, ColorRow::Rgb},
    {"mintcream", 0xf5fffa, ColorRow::Rgb},
    {"mistyrose", 0xffe4e1, ColorRow::Rgb},
    {"moccasin", 0xffe4b5, ColorRow::Rgb},
    {"navajowhite", 0xffdead, ColorRow::Rgb},
    {"oldlace", 0xfdf5e6, ColorRow::Rgb},
    {"olivedrab", 0x6b8e23, ColorRow::Rgb},
    {"orange", 0xffa500, ColorRow::Rgb},
    {"orangered", 0xff4500, ColorRow::Rgb},
    {"orchid", 0xda70d6, ColorRow::Rgb},
    {"palegoldenrod", 0xeee8aa, ColorRow::Rgb},
    {"palegreen", 0x98fb98, ColorRow::Rgb},
    {"paleturquoise", 0xafeeee, ColorRow::Rgb},
    {"palevioletred", 0xdb7093, ColorRow::Rgb},
    {"papayawhip", 0xffefd5, ColorRow::Rgb},
    {"peachpuff", 0xffdab9, ColorRow::Rgb},
    {"peru", 0xcd853f, ColorRow::Rgb},
    {"pink", 0xffc0cb, ColorRow::Rgb},
    {"plum", 0xdda0dd, ColorRow::Rgb},
    {"powderblue", 0xb0e0e6, ColorRow::Rgb},
    {"rosybrown", 0xbc8f8f, ColorRow::Rgb},
    {"royalblue", 0x4169e1, ColorRow::Rgb},
    {"saddlebrown", 0x8b4513, ColorRow::Rgb},
    {"salmon", 0xfa8072, ColorRow::Rgb},
    {"sandybrown", 0xf4a460, ColorRow::Rgb},
    {"seagreen", 0x2e8b57, ColorRow::Rgb},
    {"seashell", 0xfff5ee, ColorRow::Rgb},
    {"sienna", 0xa0522d, ColorRow::Rgb},
    {"skyblue", 0x87ceeb, ColorRow::Rgb},
    {"slateblue", 0x6a5acd, ColorRow::Rgb},
    {"slategray", 0x708090, ColorRow::Rgb},
    {"snow", 0xfffafa, ColorRow::Rgb},
    {"springgreen", 0x00ff7f, ColorRow::Rgb},
    {"steelblue", 0x4682b4, ColorRow::Rgb},
    {"tan", 0xd2b48c, ColorRow::Rgb},
    {"thistle", 0xd8bfd8, ColorRow::Rgb},
    {"tomato", 0xff6347, ColorRow::Rgb},
    {"turquoise", 0x40e0d0, ColorRow::Rgb},
    {"violet", 0xee82ee, ColorRow::Rgb},
    {"wheat", 0xf5deb3, ColorRow::Rgb},
    {"whitesmoke", 0xf5f5f5, ColorRow::Rgb},
    {"yellowgreen", 0x9acd32, ColorRow::Rgb},
    {"grey", 0x808080, ColorRow::Rgb},
    {"darkgrey", 0xa9a9a9, ColorRow::Rgb},
    {"darkslategrey", 0x2f4f4f, ColorRow::Rgb},
    {"dimgrey", 0x696969, ColorRow::Rgb},
    {"lightgrey", 0xd3d3d3, ColorRow::Rgb},
    {"lightslategrey", 0x778899, ColorRow::Rgb},
    {"slategrey", 0x708090, ColorRow::Rgb},
    {"background", COLOR_BACKGROUND, ColorRow::System},
    {"activecaption", COLOR_ACTIVECAPTION, ColorRow::System},
    {"inactivecaption", COLOR_INACTIVECAPTION, ColorRow::System},
    {"menu", COLOR_MENU, ColorRow::System},
    {"window", COLOR_WINDOW, ColorRow::System},
    {"windowframe", COLOR_WINDOWFRAME, ColorRow::System},
    {"menutext", COLOR_MENUTEXT, ColorRow::System},
    {"windowtext", COLOR_WINDOWTEXT, ColorRow::System},
    {"captiontext", COLOR_CAPTIONTEXT, ColorRow::System},
    {"activeborder", COLOR_ACTIVEBORDER, ColorRow::System},
    {"inactiveborder", COLOR_INACTIVEBORDER, ColorRow::System},
    {"appworkSpace", COLOR_APPWORKSPACE, ColorRow::System},
    {"highlight", COLOR_HIGHLIGHT, ColorRow::System},
    {"highlighttext", COLOR_HIGHLIGHTTEXT, ColorRow::System},
    {"buttonface", COLOR_BTNFACE, ColorRow::System},
    {"buttonshadow", COLOR_BTNSHADOW, ColorRow::System},
    {"graytext", COLOR_GRAYTEXT, ColorRow::System},
    {"buttontext", COLOR_BTNTEXT, ColorRow::System},
    {"inactivecaptiontext", COLOR_INACTIVECAPTIONTEXT, ColorRow::System},
    {"buttonhighlight", COLOR_BTNHIGHLIGHT, ColorRow::System},
    {"threeddarkshadow", COLOR_3DDKSHADOW, ColorRow::System},
    {"threedlightshadow", COLOR_3DLIGHT, ColorRow::System},
    {"infotext", COLOR_INFOTEXT, ColorRow::System},
    {"infobackground", COLOR_INFOBK, ColorRow::System},
    {"scrollbar", COLOR_SCROLLBAR, ColorRow::System},
    {"threedface", COLOR_BTNFACE, ColorRow::System},
    {"threedhighlight", COLOR_BTNHIGHLIGHT, ColorRow::System},
    {"threedshadow", COLOR_BTNSHADOW, ColorRow::System},
};
// A row added or removed without changing ColorNameCount stops the build here; the same constant
// sizes the reservation in BuildColorNameList.
static_assert(sizeof(kColorRows) / sizeof(kColorRows[0]) == ColorNameCount);

// Gives the stored colour of a row. System rows are looked up at the time of the call, so a list
// built from them holds the system colours of that moment.
TColor RowColor(const ColorRow& row) {
    switch (row.Type) {
    case ColorRow::None: return clNone;
    case ColorRow::System: return SystemColor(static_cast<int>(row.Value));
    case ColorRow::Rgb: break;
    }
    const uint32_t v = row.Value;
    // Swaps the outer two bytes and leaves green in place: orange, 0xffa500, becomes 0x00a5ff.
    // Unlike the results of ParseHexColor and ParseRgbFunction, this one has no 0x02000000 added,
    // so "red" and "#ff0000" give different TColor values with the same low 24 bits.
    return static_cast<TColor>(((v >> 16) & 0xFF) | (v & 0xFF00) | ((v & 0xFF) << 16));
}

struct NamedColor {
    std::string Name;
    TColor Colour;
};

// Sorted ignoring case, like the platform's string lists.
std::vector<NamedColor>* gColorNames = nullptr;

// The one-entry cache of ParseColorText. It is keyed on the needHash flag
// too: a bare hexadecimal word accepted where no "#" is needed must not be
// answered from the cache where it would be refused.
struct ColorCache {
    // Needed because a blank text trims to an empty string, which would otherwise match the
    // initial empty Text and be answered as colour 0.
    bool Valid = false;
    std::string Text;
    bool NeedHash = false;
    TColor Value = 0;
} gColorCache;

// Text, number and "anything else" are the cases the Compute functions separate. A variant that is
// neither a string nor one of these two number types falls into their last branch.
bool IsNumberKind(const Variant& v) {
    return v.VarType() == TVarType::varInteger || v.VarType() == TVarType::varDouble;
}
bool IsStringKind(const Variant& v) { return v.VarType() == TVarType::varString; }
// The unset mark is itself an integer, so IsNumberKind is true for it as well. Number branches
// have to test for it before using AsInteger as a real value.
bool IsUnsetNumber(const Variant& v) { return v.IsInteger(UnsetValue); }

// Hexadecimal colour after the "#" handling: 1 to 3 digits are doubled.
bool ParseHexColor(std::string text, TColor& colour) {
    text = Trim(text);
    // "f80" becomes "ff8800". Fewer digits are doubled the same way, so "f" becomes "ff", which is
    // read as 0x0000ff, a blue.
    if (text.size() >= 1 && text.size() <= 3) {
        std::string doubled;
        for (char c : text) {
            doubled += c;
            doubled += c;
        }
        text = doubled;
    }
    if (text.empty()) return false;
    // Checked before the conversion so that nothing but hexadecimal digits can follow the "$",
    // which marks a hexadecimal number for TryStrToInt.
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
    int32_t n = 0;
    if (!TryStrToInt("$" + text, n)) return false;
    const uint32_t u = static_cast<uint32_t>(n);
    // The masks reverse the byte order and drop everything above the low 24 bits. For "ff8800" the
    // parts are 0, 0x8800 and 0xff, giving 0x020088ff.
    colour = static_cast<TColor>(((u & 0xFF) << 16) + (u & 0xFF00) + ((u & 0xFF0000) >> 16) + 0x02000000u);
    return true;
}

// Reads one component as a plain integer or a percentage and limits it to 0..255, so "300" gives
// 255 and "-5" gives 0. Text that is not a number counts as 0 and does not make the colour fail.
int32_t RgbComponent(std::string part) {
    part = Trim(part);
    int32_t value = 0;
    const size_t percent = part.find('%');
    if (percent != std::string::npos) {
        part.erase(std::remove(part.begin(), part.end(), '%'), part.end());
        long double number = 0;
        // 2.55 maps 100% to 255; "20%" gives 51.
        value = TryStrToLongDouble(part, number) ? Round(number * 2.55L) : 0;
    } else {
        value = StrToIntDef(part, 0);
    }
    return std::clamp<int32_t>(value, 0, 255);
}

// text is what follows "rgb": "(r, g, b)".
bool ParseRgbFunction(std::string_view text, TColor& colour) {
    const size_t open = text.find('(');
    const size_t close = text.find(')');
    if (open == std::string_view::npos || close == std::string_view::npos) return false;
    // When the first ")" stands before the first "(", the inside is taken as empty, and the result
    // is black and not a failure.
    std::string inner = close > open ? Trim(text.substr(open + 1, close - open - 1)) : std::string();
    std::string parts[3];
    // Cuts two parts off the front and leaves the rest as the third. With a component missing, as
    // in "(10, 20)", the third part is empty and reads as 0.
    for (int i = 0; i < 2; ++i) {
        const size_t comma = inner.find(',');
        if (comma == std::string::npos) {
            parts[i] = inner;
            inner.clear();
        } else {
            parts[i] = inner.substr(0, comma);
            inner.erase(0, comma + 1);
        }
    }
    parts[2] = inner;
    const uint32_t r = static_cast<uint32_t>(RgbComponent(parts[0]));
    const uint32_t g = static_cast<uint32_t>(RgbComponent(parts[1]));
    const uint32_t b = static_cast<uint32_t>(RgbComponent(parts[2]));
    // Red goes into the lowest byte: "(255, 128, 0)" gives 0x020080ff. Each component is already
    // within 0..255, so the sums cannot carry into a neighbouring byte.
    colour = static_cast<TColor>((b << 16) + (g << 8) + r + 0x02000000u);
    return true;
}

} // namespace

int ScreenPixelsPerInch() { return DisplayPixelsPerInch(); }

long double DefaultPointSize() { return gDefaultPointSize; }

// Takes effect with the next conversion. The memo of SplitFontSizeText needs no clearing, since it
// holds split texts and not points.
void SetDefaultPointSize(long double points) { gDefaultPointSize = points; }

// Splits "12px" into 12 and "px". Text with no leading number goes whole into Unit, which is how
// "smaller" or "auto" reach the converters. Unit is trimmed but keeps its case, while the
// converters compare it with lower-case names, so the text has to arrive in lower case.
TNumberAndUnit SplitNumberAndUnit(std::string_view text) {
    // p: 1-based position at which reading a number fails, 0 when the whole
    // text is a number.
    size_t p = 0;
    // endPos is a 0-based offset just past the number. For "12px" it is 2, so p becomes 3, and the
    // cut below takes p - 1 = 2 characters as the number.
    const TDecimalFloatRead read = ReadDecimalFloat(text, 0);
    if (read.endPos == 0)
        p = text.empty() ? 0 : 1;
    else if (read.endPos < text.size())
        p = read.endPos + 1;
    // An exponent marker that was taken belongs to a unit such as em or ex.
    const size_t e = text.find('e');
    // If the reader took "2e" out of "2em", p is 3; the "e" is the second character, so p moves
    // back to 2 and the split gives 2 and "em". When the whole text is a number, p is 0 and
    // nothing moves, so "1e3" still reads as 1000.
    if (e != std::string_view::npos && e + 1 < p && e + 1 > 0) p = e + 1;

    TNumberAndUnit result;
    std::string_view numberText = text;
    if (p != 0) {
        numberText = text.substr(0, p - 1);
        result.Unit = Trim(text.substr(p - 1));
    }
    long double number = 0;
    // On failure Number keeps the value a fresh TNumberAndUnit has, which is the normal case for a
    // keyword.
    if (TryStrToLongDouble(numberText, number)) result.Number = number;
    return result;
}

// Ignores case but does not trim, so a word with spaces around it gives acNone, as an unknown word
// does.
AlignCode AlignFromKeyword(std::string_view text) {
    const std::string s = LowerCase(text);
    if (s == "top") return acTop;
    if (s == "middle" || s == "absmiddle" || s == "center") return acMiddle;
    if (s == "left") return acLeft;
    if (s == "right") return acRight;
    if (s == "bottom") return acBottom;
    if (s == "baseline") return acBaseline;
    if (s == "justify") return acJustify;
    return acNone;
}

namespace {

// Sizes a document can ask for are bounded: far beyond any real font, and
// safely inside the range of a double that stores them.
constexpr long double kMaxPoints = 1.0e6L;

long double BoundedPoints(long double points) {
    // std::clamp would hand a NaN back unchanged, because every comparison with it is false.
    if (points != points) return 0; // NaN
    return std::clamp(points, -kMaxPoints, kMaxPoints);
}

// Absolute units go by 72 points to the inch; pixels also need the screen resolution, so 16px at
// 96 pixels per inch is 12 points. A number without a unit counts as pixels. em, ex, %, "smaller"
// and "larger" scale the parent size, with ex taken as half an em.
long double UnboundedFontSizeToPoints(const TNumberAndUnit& nu, long double parentPoints) {
    const long double v = nu.Number;
    const long double ppi = static_cast<long double>(ScreenPixelsPerInch());
    const long double d = gDefaultPointSize;
    const std::string& u = nu.Unit;
    if (u == "in") return v * 72.0L;
    if (u == "cm") return v * 72.0L / 2.54L;
    if (u == "mm") return v * 72.0L / 25.4L;
    if (u == "pt") return v;
    if (u == "px" || u.empty()) return v * 72.0L / ppi;
    if (u == "pc") return v * 12.0L;
    if (u == "em") return v * parentPoints;
    if (u == "ex") return v * parentPoints / 2.0L;
    if (u == "%") return v * parentPoints / 100.0L;
    if (u == "smaller") return parentPoints * 0.75L;
    if (u == "larger") return parentPoints * 1.25L;
    // The named sizes are multiples of the default size. With 12 points they run 8, 10, 12, 14.4,
    // 18, 24 and 36, so the default size is "small" and not "medium".
    if (u == "xx-small") return d / 1.5L;
    if (u == "x-small") return d / 1.2L;
    if (u == "small") return d;
    if (u == "medium") return d * 1.2L;
    if (u == "large") return d * 1.5L;
    if (u == "x-large") return d * 2.0L;
    if (u == "xx-large") return d * 3.0L;
    return d;
}

// The few font-size texts of a document come back for element after
// element, and reading the number is the costly part of the conversion: the
// last texts read are kept with what they split into (the split depends on
// the text alone).
const TNumberAndUnit& SplitFontSizeText(std::string_view text, TNumberAndUnit& scratch) {
    thread_local TRecentTextMemo<TNumberAndUnit, 8, 32> memo;
    return memo.Get(text, scratch,
                    [](std::string_view t, TNumberAndUnit& split) { split = SplitNumberAndUnit(t); });
}

} // namespace

// Both the parent size and the result are bounded: without the first, a huge or NaN parent would
// enter the multiplication, and without the second, nested relative sizes could grow without
// limit.
long double FontSizeToPoints(std::string_view text, long double parentPoints) {
    TNumberAndUnit scratch;
    return BoundedPoints(
        UnboundedFontSizeToPoints(SplitFontSizeText(text, scratch), BoundedPoints(parentPoints)));
}

// Converts a length to whole pixels; 12pt at 96 pixels per inch gives 16. Percentages are taken of
// base, while em and ex use the sizes passed in. Text with an unknown unit gives defaultValue, and
// that is also how "auto" is handled, since it arrives as a unit.
int32_t LengthToPixels(std::string_view text, bool relative, int32_t base, int32_t emSize, int32_t exSize,
                       int32_t defaultValue) {
    const TNumberAndUnit nu = SplitNumberAndUnit(text);
    const long double v = nu.Number;
    const long double ppi = static_cast<long double>(ScreenPixelsPerInch());
    const std::string& u = nu.Unit;
    long double r = 0;
    if (u == "in")
        r = ppi * v;
    else if (u == "cm")
        r = ppi * v / 2.54L;
    else if (u == "mm")
        r = ppi * v / 25.4L;
    else if (u == "pt")
        r = v * ppi / 72.0L;
    else if (u == "px")
        r = v;
    else if (u == "pc")
        r = v * ppi / 6.0L;
    else if (u == "em")
        r = static_cast<long double>(emSize) * v;
    else if (u == "ex")
        r = static_cast<long double>(exSize) * v;
    else if (u == "%")
        r = static_cast<long double>(base) * v / 100.0L;
    else if (u.empty())
        r = relative ? static_cast<long double>(base) * v : v;
    else
        return defaultValue;
    return Round(r);
}

// Fills out for a block box. Percentages refer to baseWidth, even for top and bottom paddings,
// except for the height, which uses baseHeight. autoCount ends as the number of automatic values
// among the left margin, the right margin and the width.
void ComputeBoxValues(const TVMarginArray& variants, int32_t baseWidth, int32_t baseHeight, int32_t emSize,
                      int32_t exSize, int32_t& autoCount, TBoxValues& out) {
    autoCount = 0;
    auto length = [&](const Variant& v, int32_t base, int32_t dflt) {
        return LengthToPixels(v.AsString(), false, base, emSize, exSize, dflt);
    };
    for (int e = 0; e < BoxValueCount; ++e) {
        const Variant& v = variants[static_cast<size_t>(e)];
        int32_t& o = out[static_cast<size_t>(e)];
        switch (e) {
        case bxBackgroundColor:
        case bxBorderColor: o = v.IsEmpty() ? clNone : v.AsInteger(); break;
        case bxMarginTop:
        // Left as the caller had them; ComputeVerticalMargins fills these two.
        case bxMarginBottom: break;
        case bxMarginRight:
        case bxMarginLeft:
            if (IsStringKind(v)) {
                // "auto" is tested before the conversion because LengthToPixels would answer its
                // default here, 0, and the margin would not be counted.
                if (v.AsString() == "auto") {
                    o = AutoValue;
                    ++autoCount;
                } else {
                    o = length(v, baseWidth, 0);
                }
            } else if (IsNumberKind(v)) {
                o = IsUnsetNumber(v) ? 0 : v.AsInteger();
            } else {
                o = 0;
            }
            break;
        case bxPaddingTop:
        case bxPaddingRight:
        case bxPaddingBottom:
        case bxPaddingLeft:
        case bxBorderTopColor:
        case bxBorderRightColor:
        case bxBorderBottomColor:
        case bxBorderLeftColor:
        case bxBorderTopStyle:
        case bxBorderRightStyle:
        case bxBorderBottomStyle:
        case bxBorderLeftStyle:
            if (IsStringKind(v))
                o = length(v, baseWidth, 0);
            else if (IsNumberKind(v))
                o = IsUnsetNumber(v) ? 0 : v.AsInteger();
            else
                o = 0;
            break;
        case bxBorderTopWidth:
        case bxBorderRightWidth:
        case bxBorderBottomWidth:
        case bxBorderLeftWidth: {
            // The style of the same side sits eight entries further on.
            const Variant& style = variants[static_cast<size_t>(e + 8)];
            // A side whose style is 0 or not a number gets width 0 whatever its width entry says,
            // so a width alone draws no border.
            const int32_t styleCode = IsNumberKind(style) ? style.AsInteger() : 0;
            if (styleCode == 0) {
                o = 0;
            } else if (IsStringKind(v)) {
                const std::string s = v.AsString();
                if (s == "thin")
                    o = 2;
                else if (s == "medium")
                    o = 4;
                else if (s == "thick")
                    o = 6;
                else
                    o = length(v, baseWidth, 4);
            } else if (IsNumberKind(v)) {
                // An unset width on a side that has a style counts as "medium", 4 pixels, the same
                // as a width text that cannot be read.
                o = IsUnsetNumber(v) ? 4 : v.AsInteger();
            }
            break;
        }
        case bxWidth:
            if (IsStringKind(v))
                o = length(v, baseWidth, AutoValue);
            else if (IsNumberKind(v) && !IsUnsetNumber(v))
                o = v.AsInteger(); // a numeric width (an HTML attribute) is pixels
            else
                o = AutoValue;
            if (o == AutoValue) ++autoCount;
            break;
        case bxHeight:
            if (IsStringKind(v)) {
                o = length(v, baseHeight, 0);
                // A percentage height covers borders and paddings, which are taken off to leave
                // the content: 50% of 400 with 2-pixel borders and 10-pixel paddings gives 200 - 4
                // - 20 = 176. The four values are read from out, so their indexes have to come
                // before bxHeight in the loop.
                if (Contains(v.AsString(), "%")) {
                    o = SafeSub(o, out[bxBorderTopWidth]);
                    o = SafeSub(o, out[bxBorderBottomWidth]);
                    o = SafeSub(o, out[bxPaddingTop]);
                    o = SafeSub(o, out[bxPaddingBottom]);
                }
            } else if (IsNumberKind(v)) {
                o = IsUnsetNumber(v) ? 0 : v.AsInteger();
            } else {
                o = 0;
            }
            break;
        case bxTop:
        // Only text can set an offset; a numeric variant gives AutoValue here, unlike for the
        // width.
        case bxLeft: o = IsStringKind(v) ? length(v, baseWidth, AutoValue) : AutoValue; break;
        default: break;
        }
    }
}

// Fills the two margins that ComputeBoxValues skips. Percentages are taken of base, and "auto"
// becomes 0. Each flag is set when its margin came from the paragraph default and cleared in every
// other case, so the caller can tell that default from an explicit margin of the same size.
void ComputeVerticalMargins(const TVMarginArray& variants, int32_t base, int32_t emSize, int32_t exSize,
                            TBoxValues& out, bool& topIsDefault, bool& bottomIsDefault) {
    auto one = [&](int e, bool& isDefault) {
        isDefault = false;
        const Variant& v = variants[static_cast<size_t>(e)];
        int32_t& o = out[static_cast<size_t>(e)];
        if (IsStringKind(v)) {
            o = LengthToPixels(v.AsString(), false, base, emSize, exSize, 0);
        } else if (IsNumberKind(v)) {
            const int32_t n = v.AsInteger();
            if (IsUnsetNumber(v)) {
                o = 0;
            } else if (v.VarType() == TVarType::varInteger && n == ParagraphMarginValue) {
                o = DefaultParagraphMargin;
                isDefault = true;
            } else {
                o = n;
            }
        } else {
            o = 0;
        }
    };
    one(bxMarginTop, topIsDefault);
    one(bxMarginBottom, bottomIsDefault);
}

// Keeps percentages apart from pixels by sign: the base of -100 turns "5%" into -5, while "5px"
// stays 5. A padding that is not set gives -1 and not 0.
void ComputeCellPaddings(const TVMarginArray& variants, int32_t emSize, int32_t exSize, TBoxValues& out) {
    for (int e = bxPaddingTop; e <= bxPaddingLeft; ++e) {
        const Variant& v = variants[static_cast<size_t>(e)];
        int32_t& o = out[static_cast<size_t>(e)];
        if (IsStringKind(v))
            o = LengthToPixels(v.AsString(), false, -100, emSize, exSize, 0);
        else if (IsNumberKind(v))
            o = IsUnsetNumber(v) ? -1 : v.AsInteger();
        else
            o = -1;
    }
}

// Differs from the block version in keeping "not set" visible: such margins, width and height
// become UnsetValue and not 0 or AutoValue. An "auto" margin still gives 0, while "auto" as width
// or height gives AutoValue.
void ComputeInlineBoxValues(const TVMarginArray& variants, int32_t base, TBoxValues& out, int32_t emSize,
                            int32_t exSize) {
    auto lengthOrUnset = [&](int e, int32_t dflt) {
        const Variant& v = variants[static_cast<size_t>(e)];
        int32_t& o = out[static_cast<size_t>(e)];
        if (IsStringKind(v))
            o = LengthToPixels(v.AsString(), false, base, emSize, exSize, dflt);
        else if (IsNumberKind(v))
            o = IsUnsetNumber(v) ? UnsetValue : v.AsInteger();
        else
            o = UnsetValue;
    };
    for (int e = bxMarginTop; e <= bxMarginLeft; ++e) lengthOrUnset(e, 0);
    // Border widths exactly as for blocks.
    TBoxValues widths = out;
    int32_t ignored = 0;
    ComputeBoxValues(variants, base, 0, emSize, exSize, ignored, widths);
    for (int e = bxBorderTopWidth; e <= bxBorderLeftWidth; ++e)
        out[static_cast<size_t>(e)] = widths[static_cast<size_t>(e)];
    lengthOrUnset(bxWidth, AutoValue);
    lengthOrUnset(bxHeight, AutoValue);
}

// Gives the address inside a url(...) text, or an empty string for any other variant. The first
// four characters are cut off without a search, so the value has to begin with "url(" in lower
// case.
std::string ExtractUrlText(const Variant& value) {
    if (!IsStringKind(value)) return std::string();
    const std::string s = value.AsString();
    if (!Contains(s, "url(")) return std::string();
    std::string u = s.size() > 4 ? s.substr(4) : std::string();
    // Ends at the first ")", even one inside quotes, so an address that contains ")" is cut there.
    const size_t close = u.find(')');
    if (close != std::string::npos) u.erase(close);
    // Only the opening quote is examined; the last character goes with it. For url("a.png") the
    // quoted text becomes a.png.
    if (u.size() > 2 && (u[0] == '"' || u[0] == '\'')) u = u.substr(1, u.size() - 2);
    return u;
}

// Does nothing when the list exists, so every lookup may call it. The system colours are resolved
// here once and stay as they are until FreeColorNameList.
void BuildColorNameList() {
    if (gColorNames) return;
    auto* list = new std::vector<NamedColor>();
    list->reserve(ColorNameCount);
    for (const ColorRow& row : kColorRows) list->push_back({row.Name, RowColor(row)});
    // Has to be the same ordering as in LookupColorName, whose binary search depends on it.
    std::stable_sort(list->begin(), list->end(), [](const NamedColor& a, const NamedColor& b) {
        return CompareText(a.Name, b.Name) < 0;
    });
    gColorNames = list;
}

// The next name lookup builds the list afresh, which is how changed system colours are picked up.
// The cache goes too, as it may hold a colour taken from the old list.
void FreeColorNameList() {
    delete gColorNames;
    gColorNames = nullptr;
    gColorCache = ColorCache();
}

// Finds a name regardless of case but does not trim it. When the name is unknown, colour is left
// untouched.
bool LookupColorName(std::string_view name, TColor& colour) {
    BuildColorNameList();
    auto it =
        std::lower_bound(gColorNames->begin(), gColorNames->end(), name,
                         [](const NamedColor& a, std::string_view n) { return CompareText(a.Name, n) < 0; });
    if (it == gColorNames->end() || CompareText(it->Name, name) != 0) return false;
    colour = it->Colour;
    return true;
}

// Tries the cache, then the names, then rgb(...), then hexadecimal digits. Only successes are
// cached, so a bad text is parsed again each time and does not push out the last good colour.
// "transparent" counts as a success and gives clNone.
bool ParseColorText(std::string_view text, bool needHash, TColor& colour) {
    if (text.empty()) return false;
    std::string s = LowerCase(Trim(text));
    if (gColorCache.Valid && gColorCache.NeedHash == needHash && gColorCache.Text == s) {
        colour = gColorCache.Value;
        return true;
    }
    auto remember = [&](TColor c) {
        gColorCache.Valid = true;
        gColorCache.Text = s;
        gColorCache.NeedHash = needHash;
        gColorCache.Value = c;
        colour = c;
        return true;
    };
    if (!s.empty() && s[0] != '#' && !Contains(s, "rgb(")) {
        TColor named = 0;
        if (LookupColorName(s, named)) return remember(named);
    }
    TColor parsed = 0;
    const size_t rgb = s.find("rgb");
    if (rgb != std::string::npos) {
        if (!ParseRgbFunction(std::string_view(s).substr(rgb + 3), parsed)) return false;
        return remember(parsed);
    }
    std::string digits = s;
    // Takes the digits after the last "#". Without one, a bare word such as "fed" is read as a
    // colour only when needHash is false.
    const size_t lastHash = digits.rfind('#');
    if (lastHash != std::string::npos)
        digits.erase(0, lastHash + 1);
    else if (needHash)
        return false;
    if (!ParseHexColor(digits, parsed)) return false;
    return remember(parsed);
}

// Compares without regard to case and answers nullptr for a name not in the table, "fantasy"
// included. The pointers refer to string literals, so they stay valid and must not be freed.
const char* GenericFamilyFont(std::string_view name) {
    static constexpr struct {
        const char* Generic;
        const char* Font;
    } kFamilies[] = {
        {"serif", "Times New Roman"},
        {"monospace", "Courier New"},
        {"sans-serif", "Arial"},
        {"cursive", "Lucida Handwriting"},
    };
    for (const auto& f : kFamilies)
        if (SameText(f.Generic, name)) return f.Font;
    return nullptr;
}

} // namespace orvane
