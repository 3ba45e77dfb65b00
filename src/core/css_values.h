// CSS values as numbers: font sizes in points, lengths in pixels, the box
// values of an element, alignment codes and colours. Values stay texts in
// the property sets until layout knows the containing width and the
// element's em, so these conversions run late and never fail: what cannot
// be read falls back to the caller's default.
//
// Lengths, font sizes and rgb() percentages are computed in long double and
// rounded half to even, so that values such as 127.5 land where they must.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/variant.h"
#include "platform/graphics/color.h"

namespace orvane {

// Sentinels stored inside property values and returned in box values.
constexpr int32_t UnsetValue = -12345678;           // the box property has no value
constexpr int32_t AutoValue = -12348765;            // "auto"
constexpr int32_t ParagraphMarginValue = -12348766; // the default paragraph margin (14 pixels)
constexpr int32_t DefaultParagraphMargin = 14;

// The box properties are the property indices 9 (background-color) to 34
// (left); entry i - BoxFirstIndex holds property i.
constexpr int BoxFirstIndex = 9;
constexpr int BoxLastIndex = 34;
constexpr int BoxValueCount = BoxLastIndex - BoxFirstIndex + 1; // 26

// Entry positions inside TVMarginArray and TBoxValues.
enum BoxEntry : int {
    bxBackgroundColor = 0,
    bxBorderColor,
    bxMarginTop,
    bxMarginRight,
    bxMarginBottom,
    bxMarginLeft,
    bxPaddingTop,
    bxPaddingRight,
    bxPaddingBottom,
    bxPaddingLeft,
    bxBorderTopWidth,
    bxBorderRightWidth,
    bxBorderBottomWidth,
    bxBorderLeftWidth,
    bxBorderTopColor,
    bxBorderRightColor,
    bxBorderBottomColor,
    bxBorderLeftColor,
    bxBorderTopStyle,
    bxBorderRightStyle,
    bxBorderBottomStyle,
    bxBorderLeftStyle,
    bxWidth,
    bxHeight,
    bxTop,
    bxLeft,
};

// The stored values of the 26 box properties (border styles already turned
// into border-style codes by TProperties::GetBoxVariants).
using TVMarginArray = std::array<Variant, BoxValueCount>;
// The same properties computed: pixels, colours, border-style codes, or the
// sentinels above.
using TBoxValues = std::array<int32_t, BoxValueCount>;

// Alignment codes of HTML ALIGN and VALIGN values.
enum AlignCode : uint8_t {
    acNone = 0,
    acTop = 1,
    acMiddle = 2,
    acBaseline = 3,
    acBottom = 4,
    acLeft = 5,
    acRight = 6,
    acJustify = 7,
    acSub = 8,
    acSuper = 9,
};

// The screen's pixels per inch, read at every call.
int ScreenPixelsPerInch();

// The viewer's default font size in points; the built-in sheet sets it each
// time a document takes its defaults. 12 until then.
long double DefaultPointSize();
void SetDefaultPointSize(long double points);

// Alignment code of an ALIGN or VALIGN value (any case); acNone when unknown.
AlignCode AlignFromKeyword(std::string_view text);

// A font-size value (length, percentage or keyword) in points; not rounded.
// Unknown words give DefaultPointSize(). Results are kept within a million
// points either way.
long double FontSizeToPoints(std::string_view text, long double parentPoints);

// A length in pixels, rounded half to even. A bare number is Base times the
// number when relative, else pixels; a percentage is of Base; an unknown
// unit ("auto", "normal", "thin", ...) gives defaultValue.
int32_t LengthToPixels(std::string_view text, bool relative, int32_t base, int32_t emSize, int32_t exSize,
                       int32_t defaultValue);

// The box values of a block, table, row or inline element: every entry but
// the two vertical margins. autoCount counts the auto horizontal margins and
// an auto width. A numeric width is that many pixels (HTML width attributes
// store numbers).
void ComputeBoxValues(const TVMarginArray& variants, int32_t baseWidth, int32_t baseHeight, int32_t emSize,
                      int32_t exSize, int32_t& autoCount, TBoxValues& out);

// margin-top and margin-bottom; the flags tell a default paragraph margin.
void ComputeVerticalMargins(const TVMarginArray& variants, int32_t base, int32_t emSize, int32_t exSize,
                            TBoxValues& out, bool& topIsDefault, bool& bottomIsDefault);

// The four paddings of a table cell; a percentage comes back negated
// (10% gives -10) and no value gives -1.
void ComputeCellPaddings(const TVMarginArray& variants, int32_t emSize, int32_t exSize, TBoxValues& out);

// Margins, border widths, width and height of an image or form control;
// the other entries stay as the caller set them.
void ComputeInlineBoxValues(const TVMarginArray& variants, int32_t base, TBoxValues& out, int32_t emSize,
                            int32_t exSize);

// The text inside url(...) of a string value; "" for anything else.
std::string ExtractUrlText(const Variant& value);

// A colour from a name, "#" notation, bare hexadecimal digits or rgb().
// needHash refuses bare hexadecimal words (values that may hold other words
// such as "bad" or "face"). colour is written only on success.
bool ParseColorText(std::string_view text, bool needHash, TColor& colour);

// The sorted colour-name lookup (176 names). Built once at start-up;
// building again does nothing. FreeColorNameList also forgets the colour
// cache.
void BuildColorNameList();
void FreeColorNameList();
// The table's colour of a name (any case) without touching the cache.
bool LookupColorName(std::string_view name, TColor& colour);
constexpr int ColorNameCount = 176;

// The installed font that stands for a generic CSS family (serif,
// monospace, sans-serif, cursive; any case), or nullptr.
const char* GenericFamilyFont(std::string_view name);

// Splits a value into its number and its unit (surrounding spaces removed)
// the way the conversions above do: "2em" -> 2, "em"; "1e5" -> 100000, "";
// an unreadable number is 0.
struct TNumberAndUnit {
    long double Number = 0;
    std::string Unit;
};
TNumberAndUnit SplitNumberAndUnit(std::string_view text);

} // namespace orvane
