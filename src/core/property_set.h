// TProperties: the CSS properties of one element, one style-sheet entry or
// one STYLE attribute, held as variants by property index. Values are stored
// as written and converted late (css_values.h); only colours, visibility
// and text-transform become integers when stored, and the font size becomes
// points in the cascade.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/css_values.h"
#include "core/font_info.h"
#include "platform/base/object.h"
#include "platform/base/variant.h"
#include "platform/graphics/color.h"

namespace orvane {

class TStyleList;
class TPropStack;

// The property indices: the index is a property's identity everywhere.
enum PropertyIndex : int {
    piFontFamily = 0,
    piFontSize,
    piFontStyle,
    piFontWeight,
    piTextAlign,
    piTextDecoration,
    piLetterSpacing,
    piBorderStyle,
    piColor,
    piBackgroundColor,
    piBorderColor, // 10
    piMarginTop,
    piMarginRight,
    piMarginBottom,
    piMarginLeft,
    piPaddingTop,
    piPaddingRight,
    piPaddingBottom,
    piPaddingLeft,
    piBorderTopWidth,
    piBorderRightWidth, // 20
    piBorderBottomWidth,
    piBorderLeftWidth,
    piBorderTopColor,
    piBorderRightColor,
    piBorderBottomColor,
    piBorderLeftColor,
    piBorderTopStyle,
    piBorderRightStyle,
    piBorderBottomStyle,
    piBorderLeftStyle, // 30
    piWidth,
    piHeight,
    piTop,
    piLeft,
    piVisibility,
    piLineHeight,
    piBackgroundImage,
    piBackgroundPosition,
    piBackgroundRepeat,
    piBackgroundAttachment, // 40
    piVerticalAlign,
    piPosition,
    piZIndex,
    piListStyleType,
    piListStyleImage,
    piFloat,
    piClear,
    piTextIndent,
    piPageBreakBefore,
    piPageBreakAfter, // 50
    piPageBreakInside,
    piTextTransform,
    piWordWrap,
    piFontVariant,
    piBorderCollapse,
    piDisplay,
    PropertyCount // 57
};

// The CSS name of each index ("font-family", ..., "display").
extern const char* const PropertyNames[PropertyCount];

// Exact, case-sensitive lookup of a CSS property name.
bool LookupPropertyIndex(std::string_view name, int& index);

// The border-style code of a keyword (exact): none 0, solid 1, inset 2,
// outset 3, groove 4, ridge 5, dashed 6, dotted 7, double 8; 0 when unknown.
uint8_t BorderStyleFromKeyword(std::string_view text);

// The kinds that the accessors below answer. Their numbers are the codes
// that the layout keeps in its byte fields and that other parts of the
// engine compare with, so each enumerator's value is fixed. Float and
// vertical-align answer the alignment codes of css_values.h (AlignCode):
// float acNone, acLeft or acRight; vertical-align acTop, acMiddle,
// acBaseline, acBottom, acSub or acSuper.

// list-style-type, in the order of ListStyleNames.
enum TListStyle : uint8_t {
    lsBlank = 0,
    lsCircle = 1,
    lsDecimal = 2,
    lsDisc = 3,
    lsLowerAlpha = 4,
    lsLowerRoman = 5,
    lsNone = 6,
    lsSquare = 7,
    lsUpperAlpha = 8,
    lsUpperRoman = 9,
};
constexpr int ListStyleCount = 10;
// The keyword of each list style ("blank", ..., "upper-roman").
extern const char* const ListStyleNames[ListStyleCount];

// position.
enum TPositionKind : uint8_t { posStatic = 0, posAbsolute = 1, posRelative = 2 };

// visibility; also the integer that the visibility value holds once stored.
enum TVisibilityKind : uint8_t { visHidden = 1, visVisible = 2 };

// clear.
enum TClearSide : uint8_t { clrNone = 0, clrLeft = 1, clrRight = 2, clrBoth = 3 };

// text-transform; also the integer that the text-transform value holds.
enum TTextTransform : uint8_t { ttNone = 0, ttUppercase = 1, ttLowercase = 2 };

// The code page of a realised character set, or false when none is known.
bool CodePageOfCharset(uint8_t charset, int32_t& codePage);

// Placement of a background image on one axis.
struct BackgroundPosition {
    enum TKind : uint8_t {
        kTop = 0,
        kCenter = 1,
        kBottom = 2,
        kLeft = 3,
        kRight = 4,
        kPercent = 5,
        kPixels = 6
    };
    TKind Kind = kPixels;
    int32_t Value = 0;
    bool Repeat = true;
    bool Fixed = false;
};

class TProperties : public TObject {
public:
    TProperties();
    ~TProperties() override;
    TProperties(const TProperties&) = delete;
    TProperties& operator=(const TProperties&) = delete;

    // The element font, built on the first CreateFontCopy.
    std::unique_ptr<TMyFont> Font;
    // LinkFonts holds valid link-state fonts.
    bool HasLinkFonts = false;
    // Tag name; in a style-sheet entry its selector key.
    std::string ElemTag;
    std::string ElemClass;
    std::string ElemId;
    // "link", "visited", "hover" or empty.
    std::string ElemPseudo;
    // TITLE, inherited.
    std::string ElemTitle;
    // The set of the element's STYLE attribute. Shared: the attribute list
    // replaces its own at the next tag while this entry may merge it again
    // when its link fonts are rebuilt.
    std::shared_ptr<TProperties> InlineStyle;
    // Background behind the element's text; inherited.
    TColor TextBackground = clNone;
    // Font character set and text code page; inherited.
    uint8_t Charset = 0;
    int32_t CodePage = 0;
    // Em in pixels (inherited, recomputed when the font is built) and ex
    // (EmPixels div 2).
    int32_t EmPixels = 0;
    int32_t ExPixels = 0;
    std::array<Variant, PropertyCount> Values;
    // The value came from a rule, the STYLE attribute or an HTML attribute
    // of this element.
    std::array<bool, PropertyCount> SetByRule{};
    // The four link-state fonts (link, visited, hover, visited and hover).
    std::unique_ptr<TFontInfoArray> LinkFonts;
    // Unique number; pairs the start and end of an inline element's border.
    int32_t Serial = 0;

    // Copies the 57 values only.
    void CopyAll(const TProperties& source);
    // Takes the values and charset of the style sheet's "default" entry;
    // ElemTag becomes "default".
    void ResetToDefault(const TProperties& defaultEntry);
    // A fresh entry takes over its parent's inherited values (everything but
    // border-style below a span). Without withLinkFonts the parent's link
    // fonts stay behind (for entries whose own link fonts nobody reads).
    void InheritFrom(const TProperties& parent, bool withLinkFonts = true);
    // Reuse of an entry no longer needed (the reader's stack keeps a few):
    // ReleaseForReuse frees its font, link fonts and STYLE set as destroying
    // it would and clears everything but the values; RestartFrom then gives
    // the released entry the state of a new one that inherited from parent
    // (a plain new one when parent is null), Serial aside (the reuser takes
    // a new one). Cheaper than a new entry: only the values InheritFrom
    // leaves alone are cleared.
    void ReleaseForReuse();
    void RestartFrom(const TProperties* parent, bool withLinkFonts);
    // Re-derives this entry after an element below it closed out of order:
    // values not set by a rule come from the new parent; the font is
    // dropped; link fonts are copied from the parent or rebuilt. stackIndex
    // is this entry's index on the stack.
    void RefreshFromParent(const TProperties& parent, TStyleList* styles, TPropStack& stack, int stackIndex);
    // An HTML presentation attribute; a rule or STYLE attribute of this
    // element wins over it. Indices 0, 1 and 8 also reach the link fonts.
    void AssignFromAttribute(const Variant& value, int index);
    // Charset 31 stands for 238 with code page 28592; otherwise the system's
    // realised character set decides.
    void SetCharsetAndCodePage(uint8_t charset);
    void SetUtf8();

    // Declarations of a STYLE attribute (the style list has its own twin).
    void SetPropertyByName(std::string_view name, const std::string& value);
    void SetPropertyByIndex(int index, const std::string& value);
    // The store rules both setters share. colorFallback is what color takes
    // when the text is no colour (null: color is left alone). True when
    // color received a parsed colour (returned in parsed).
    bool StoreValue(int index, const std::string& value, const TColor* colorFallback, TColor& parsed);

    // Computed accessors; a value of an unexpected kind gives the neutral
    // answer.
    void GetBoxVariants(TVMarginArray& variants) const;
    bool BackgroundImageUrl(std::string& url) const;
    void BackgroundPlacement(int32_t emSize, int32_t exSize, BackgroundPosition (&position)[2]) const;
    bool VerticalAlign(AlignCode& code) const;
    bool FloatSide(AlignCode& code) const;
    bool ClearSide(TClearSide& code) const;
    TListStyle ListStyleKind() const;
    void ListStyleImageUrl(std::string& url) const;
    TPositionKind PositionKind() const;
    TVisibilityKind VisibilityKind() const;
    // A text that is not a number ("auto") gives 0.
    int32_t ZIndexValue() const;
    bool IsDisplayNone() const;
    bool IsCollapsedBorders() const;
    int32_t LineHeightFor(int32_t normalHeight) const;
    int32_t TextIndentValue(bool& isPercent) const;
    // An integer that is no text-transform code gives ttNone.
    TTextTransform TextTransformKind() const;
    std::string FontVariantText() const;
    void PageBreakFlags(bool& before, bool& after, bool& avoidInside) const;
    TColor ExplicitBackgroundColor() const;
    TColor ExplicitTextColor() const;
    void TakeBackgroundColor();
    uint8_t BorderStyleKind() const;
    bool IsBorderStyleSet() const;

    // Fonts (font_info.cpp). CreateFontCopy builds Font on first use and
    // returns a copy the caller owns.
    std::unique_ptr<TMyFont> CreateFontCopy();
    void FillFontInfo(ThtFontInfo& info) const;
    // Fills LinkFonts with the four link-state fonts by running the cascade
    // for the visited and hover states on temporary entries just above
    // stackIndex (the link's own entry); the stack is left as it was.
    void BuildLinkFontInfos(TStyleList* styles, TPropStack& stack, int stackIndex);
    void CopyFontInfosTo(TFontInfoArray& target) const;

    // The cascade (style_sheet.cpp): merges every matching rule of styles
    // in the fixed order, then inlineStyle. ancestorTop is the stack index
    // of the nearest entry that counts as an ancestor (the element's
    // parent); descendant selectors look from there down to index 1. A
    // "link" element's own entry is expected at ancestorTop + 1.
    void ApplyCascade(TStyleList* styles, TPropStack& stack, int ancestorTop, const std::string& tag,
                      const std::string& cls, const std::string& id, const std::string& pseudo,
                      const std::string& title, const std::shared_ptr<TProperties>& inlineStyle);

private:
    // The values of a new entry: every value empty but the box offsets
    // (unset) and the z-index (0).
    void StartValues();
};

// The next TProperties serial (starts at 0).
int32_t NextPropertySerial();

} // namespace orvane
