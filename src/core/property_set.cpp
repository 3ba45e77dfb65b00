/*
 * Keeps the style values of one element in an array indexed by property, and covers how they are
 * filled, inherited and read. An entry begins with StartValues or with its parent's values through
 * InheritFrom, then style rules and attributes write over them, and the getters turn the stored
 * text into codes, colours and pixels. SetByRule marks values assigned by AssignFromAttribute:
 * they resist a second assignment and survive RefreshFromParent. A used entry is recycled by
 * ReleaseForReuse followed by RestartFrom, which together clear the old element's data and values.
 */
#include "core/property_set.h"

#include <cstring>

#include "core/font_info.h"
#include "platform/base/numeric.h"
#include "platform/base/strings.h"
#include "platform/graphics/font_engine.h"

namespace orvane {

// A name's position is its property index, so the order must match the pi constants. Several loops
// also walk ranges such as piMarginTop to piLeft or piBorderTopStyle to piBorderLeftStyle, so
// those groups must stay together. Too few names would leave null pointers at the end, which
// LookupPropertyIndex cannot compare.
const char* const PropertyNames[PropertyCount] = {
    "font-family",
    "font-size",
    "font-style",
    "font-weight",
    "text-align",
    "text-decoration",
    "letter-spacing",
    "border-style",
    "color",
    "background-color",
    "border-color",
    "margin-top",
    "margin-right",
    "margin-bottom",
    "margin-left",
    "padding-top",
    "padding-right",
    "padding-bottom",
    "padding-left",
    "border-top-width",
    "border-right-width",
    "border-bottom-width",
    "border-left-width",
    "border-top-color",
    "border-right-color",
    "border-bottom-color",
    "border-left-color",
    "border-top-style",
    "border-right-style",
    "border-bottom-style",
    "border-left-style",
    "width",
    "height",
    "top",
    "left",
    "visibility",
    "line-height",
    "background-image",
    "background-position",
    "background-repeat",
    "background-attachment",
    "vertical-align",
    "position",
    "z-index",
    "list-style-type",
    "list-style-image",
    "float",
    "clear",
    "text-indent",
    "page-break-before",
    "page-break-after",
    "page-break-inside",
    "text-transform",
    "word-wrap",
    "font-variant",
    "border-collapse",
    "display",
};

// ListStyleKind casts the position of a name to TListStyle, so the order must match that
// enumeration.
const char* const ListStyleNames[ListStyleCount] = {
    "blank",       "circle", "decimal", "disc",        "lower-alpha",
    "lower-roman", "none",   "square",  "upper-alpha", "upper-roman",
};

namespace {

int32_t gPropertySerialCounter = 0;

// The position is the code BorderStyleFromKeyword returns: "none" is 0, "solid" 1, "double" 8.
constexpr const char* kBorderStyleNames[] = {
    "none", "solid", "inset", "outset", "groove", "ridge", "dashed", "dotted", "double",
};

struct CharsetCodePage {
    uint8_t Charset;
    int32_t CodePage;
};
// Searched by character set from the top, so the order of the rows carries no meaning as long as
// no set appears twice.
constexpr CharsetCodePage kCharsetCodePages[] = {
    {0, 1252},   {1, 0},      {2, 0},      {77, 2},     {128, 932},  {129, 949},  {130, 1361},
    {134, 936},  {136, 950},  {255, 1},    {161, 1253}, {162, 1254}, {163, 1258}, {177, 1255},
    {178, 1256}, {186, 1257}, {204, 1251}, {222, 874},  {238, 1250},
};

// The character set 31 of the reader's charset table: ISO 8859-2.
constexpr uint8_t kIso8859_2Charset = 31;

// The getters ask this before reading text, because a value may also be empty, an integer code or
// UnsetValue.
bool IsString(const Variant& v) { return v.VarType() == TVarType::varString; }

// The values a child copies from its parent.
constexpr int kInheritedIndices[] = {
    piFontFamily,    piFontSize,       piFontStyle,  piFontWeight,    piTextAlign,     piTextDecoration,
    piLetterSpacing, piColor,          piVisibility, piLineHeight,    piVerticalAlign, piZIndex,
    piListStyleType, piListStyleImage, piTextIndent, piTextTransform, piWordWrap,      piFontVariant,
};

// What InheritFrom does with each value, looked up once per value.
enum class Inheritance : uint8_t { Keep, Copy, Reset };
constexpr std::array<Inheritance, PropertyCount> MakeInheritance() {
    // Zero-filled, which means Keep everywhere; this holds only while Keep is the first
    // enumerator.
    std::array<Inheritance, PropertyCount> table{};
    for (int i = piMarginTop; i <= piLeft; ++i) table[static_cast<size_t>(i)] = Inheritance::Reset;
    // Written after the Reset range, so an index found in both would be copied.
    for (int k : kInheritedIndices) table[static_cast<size_t>(k)] = Inheritance::Copy;
    return table;
}
constexpr std::array<Inheritance, PropertyCount> kInheritance = MakeInheritance();

// The indices of each kind, so inheritance visits only the values it changes.
template <Inheritance Kind> constexpr auto IndicesOf() {
    // Counted in a pass of its own because the array's size must be a constant before it can be
    // filled.
    constexpr size_t count = [] {
        size_t n = 0;
        for (Inheritance how : kInheritance) n += how == Kind ? 1 : 0;
        return n;
    }();
    // One byte per index is enough while PropertyCount stays at 256 or below.
    std::array<uint8_t, count> indices{};
    size_t n = 0;
    for (size_t k = 0; k < kInheritance.size(); ++k)
        if (kInheritance[k] == Kind) indices[n++] = static_cast<uint8_t>(k);
    return indices;
}
// Each property index falls into exactly one of these three lists. RestartFrom depends on that to
// overwrite every value of a recycled entry.
constexpr auto kCopiedIndices = IndicesOf<Inheritance::Copy>();
constexpr auto kResetIndices = IndicesOf<Inheritance::Reset>();
constexpr auto kKeptIndices = IndicesOf<Inheritance::Keep>();

// A value that is not text gives an empty string, so callers can treat unset and blank alike.
std::string TrimmedString(const Variant& v) { return IsString(v) ? Trim(v.AsString()) : std::string(); }

} // namespace

int32_t NextPropertySerial() { return gPropertySerialCounter++; }

// The comparison is exact, so the name must already be in lower case. On false the index is left
// untouched.
bool LookupPropertyIndex(std::string_view name, int& index) {
    for (int i = 0; i < PropertyCount; ++i)
        if (name == PropertyNames[i]) {
            index = i;
            return true;
        }
    return false;
}

uint8_t BorderStyleFromKeyword(std::string_view text) {
    for (uint8_t i = 0; i < sizeof(kBorderStyleNames) / sizeof(kBorderStyleNames[0]); ++i)
        if (text == kBorderStyleNames[i]) return i;
    // An unknown word gets the same code as "none", so the result alone cannot tell the two apart.
    return 0;
}

bool CodePageOfCharset(uint8_t charset, int32_t& codePage) {
    for (const CharsetCodePage& row : kCharsetCodePages)
        if (row.Charset == charset) {
            codePage = row.CodePage;
            return true;
        }
    return false;
}

TProperties::TProperties() : Serial(NextPropertySerial()) { StartValues(); }

// The state of an entry without a parent: margins, padding, borders, sizes and offsets hold
// UnsetValue, z-index is the integer 0 and the rest are empty. The loop runs over everything
// first, so the two special cases must follow it.
void TProperties::StartValues() {
    for (Variant& v : Values) v = Variant();
    for (int i = piMarginTop; i <= piLeft; ++i) Values[static_cast<size_t>(i)] = Variant(UnsetValue);
    Values[piZIndex] = Variant(int32_t{0});
}

TProperties::~TProperties() = default;

// The values keep their old contents here, so RestartFrom has to run before the entry is read
// again.
void TProperties::ReleaseForReuse() {
    // Every field of the class but the values: one added there belongs here
    // too (the stack test compares a reused entry with a new one).
    Font.reset();
    HasLinkFonts = false;
    ElemTag.clear();
    ElemClass.clear();
    ElemId.clear();
    ElemPseudo.clear();
    ElemTitle.clear();
    InlineStyle.reset();
    TextBackground = clNone;
    Charset = 0;
    CodePage = 0;
    EmPixels = 0;
    ExPixels = 0;
    SetByRule.fill(false);
    LinkFonts.reset();
}

// Makes a recycled entry's values match those of a new one. Without a parent StartValues writes
// them all; with one, the values that InheritFrom may skip are emptied first. Border-style is such
// a value: left alone, it would carry over from the element that used the entry before.
void TProperties::RestartFrom(const TProperties* parent, bool withLinkFonts) {
    if (!parent) {
        StartValues();
        return;
    }
    // A new entry holds nothing where inheritance keeps the value.
    for (uint8_t k : kKeptIndices) Values[k] = Variant();
    InheritFrom(*parent, withLinkFonts);
}

// Copies values only; the SetByRule marks stay, so the copied values count as set only where this
// entry already had a mark.
void TProperties::CopyAll(const TProperties& source) { Values = source.Values; }

void TProperties::ResetToDefault(const TProperties& defaultEntry) {
    CopyAll(defaultEntry);
    // Goes through the font mapper again instead of copying the field, so the character set and
    // code page are worked out together.
    SetCharsetAndCodePage(defaultEntry.Charset);
    ElemTag = "default";
}

// Outside a span three things can happen to a value: text properties are copied, box properties go
// back to UnsetValue, and the others, such as display, are not touched. The caller must therefore
// start with an entry whose kept values are empty, as a new one or RestartFrom provides.
void TProperties::InheritFrom(const TProperties& parent, bool withLinkFonts) {
    if (parent.ElemTag == "span") {
        // Below a span everything but border-style comes from the parent.
        for (size_t k = 0; k < Values.size(); ++k)
            if (k != piBorderStyle) Values[k] = parent.Values[k];
    } else {
        for (uint8_t k : kCopiedIndices) Values[k] = parent.Values[k];
        for (uint8_t k : kResetIndices) Values[k] = Variant(UnsetValue);
    }
    TextBackground = parent.TextBackground;
    Charset = parent.Charset;
    CodePage = parent.CodePage;
    ElemTitle = parent.ElemTitle;
    // Link fonts pass down only if the caller asks for them and the parent has them.
    HasLinkFonts = withLinkFonts && parent.HasLinkFonts;
    if (HasLinkFonts) {
        // The child gets an array of its own, because AssignFromAttribute later changes its fonts
        // in place and the parent's must not follow.
        if (!LinkFonts) LinkFonts = std::make_unique<TFontInfoArray>();
        if (parent.LinkFonts) LinkFonts->CopyFrom(*parent.LinkFonts);
    }
    EmPixels = parent.EmPixels;
    ExPixels = EmPixels / 2;
}

// Brings an existing entry up to date after its parent has changed. Values marked in SetByRule are
// the element's own and stay; the others are taken from the parent.
void TProperties::RefreshFromParent(const TProperties& parent, TStyleList* styles, TPropStack& stack,
                                    int stackIndex) {
    for (size_t k = 0; k < Values.size(); ++k)
        if (!SetByRule[k]) Values[k] = parent.Values[k];
    // The cached font was made from the old values, so it is dropped.
    Font.reset();
    if (LinkFonts) {
        // Fonts of the parent's links come first. Failing that, an entry for the "link"
        // pseudo-class builds its own from the styles, and any other entry gives up its array and
        // its flag together.
        if (parent.HasLinkFonts && parent.LinkFonts) {
            LinkFonts->CopyFrom(*parent.LinkFonts);
        } else if (ElemPseudo == "link") {
            BuildLinkFontInfos(styles, stack, stackIndex);
        } else {
            LinkFonts.reset();
            HasLinkFonts = false;
        }
    }
}

void TProperties::AssignFromAttribute(const Variant& value, int index) {
    if (index < 0 || index >= PropertyCount) return;
    const size_t k = static_cast<size_t>(index);
    // The first assignment wins: once a colour is stored here, a second call for the same property
    // changes nothing. Rules must therefore be applied with the strongest first.
    if (SetByRule[k]) return;
    Values[k] = value;
    SetByRule[k] = true;
    // The link fonts are separate copies of the text font, so family, size and colour have to be
    // repeated in each of them or links would keep the inherited look.
    if (HasLinkFonts && LinkFonts) {
        for (ThtFontInfo& info : LinkFonts->Ar) {
            if (index == piFontFamily)
                info.FontName = value.AsString();
            else if (index == piFontSize)
                info.SizePoints = value.AsDouble();
            else if (index == piColor)
                info.Color = value.AsInteger();
        }
    }
}

void TProperties::SetCharsetAndCodePage(uint8_t charset) {
    auto linkFontsFollow = [this] {
        if (LinkFonts)
            for (ThtFontInfo& info : LinkFonts->Ar) info.Charset = Charset;
    };
    // This number belongs to the reader's own table, so it is translated before the font mapper
    // could see it. The code page is also set here, because the lookup for the East European set
    // would give 1250 instead of 28592.
    if (charset == kIso8859_2Charset) {
        Charset = EASTEUROPE_CHARSET;
        CodePage = 28592;
        linkFontsFollow();
        return;
    }
    // Ask the font mapper which character set it realises for the request,
    // so a set the system lacks falls back the way fonts do.
    TLogFont lf;
    lf.FaceName = "Arial";
    lf.Height = -16;
    lf.CharSet = charset;
    // Stands if no font can be realised, so the request itself is then used.
    uint8_t realised = charset;
    if (std::shared_ptr<const RealizedFont> font = RealizeFont(lf)) realised = font->Metrics().tmCharSet;
    // A request for the default set is kept as such, while the code page below still comes from
    // the set the mapper really chose.
    Charset = charset == DEFAULT_CHARSET ? uint8_t{DEFAULT_CHARSET} : realised;
    // Must come after Charset is assigned, since the lambda copies that field into the link fonts.
    linkFontsFollow();
    int32_t codePage = 0;
    // A character set without a row in the table leaves the previous code page in force.
    if (CodePageOfCharset(realised, codePage)) CodePage = codePage;
}

void TProperties::SetUtf8() {
    // 65001 is the platform's code page number for UTF-8. No font is asked for, as no single
    // character set stands for it.
    CodePage = 65001;
    Charset = ANSI_CHARSET;
}

void TProperties::SetPropertyByName(std::string_view name, const std::string& value) {
    int index = 0;
    // An unknown name is ignored without a sign to the caller.
    if (LookupPropertyIndex(name, index)) SetPropertyByIndex(index, value);
}

// Does not mark SetByRule, so a later AssignFromAttribute can still replace the value. A text
// colour that cannot be read becomes black.
void TProperties::SetPropertyByIndex(int index, const std::string& value) {
    static constexpr TColor kBlack = 0;
    TColor parsed = 0;
    StoreValue(index, value, &kBlack, parsed);
}

// Stores one value in the form its getter expects. True means only that a text colour was read,
// which is then also in parsed; every other property answers false even when it was stored. With a
// null colorFallback an unreadable text colour leaves the old value standing.
bool TProperties::StoreValue(int index, const std::string& value, const TColor* colorFallback,
                             TColor& parsed) {
    if (index < 0 || index >= PropertyCount) return false;
    const size_t k = static_cast<size_t>(index);
    TColor colour = 0;
    switch (index) {
    case piBorderStyle:
        Values[piBorderStyle] = Variant(value);
        // The shorthand also writes the four sides, so a side's own style must be stored after it
        // to last.
        for (int i = piBorderTopStyle; i <= piBorderLeftStyle; ++i)
            Values[static_cast<size_t>(i)] = Variant(value);
        return false;
    case piColor:
        if (ParseColorText(value, false, colour)) {
            Values[k] = Variant(colour);
            parsed = colour;
            return true;
        }
        if (colorFallback) Values[k] = Variant(*colorFallback);
        return false;
    case piBackgroundColor:
        // Unreadable text clears the background to clNone, whereas the border colours below keep
        // their former value.
        Values[k] = Variant(ParseColorText(value, false, colour) ? colour : clNone);
        return false;
    case piBorderColor:
        if (ParseColorText(value, false, colour)) {
            Values[k] = Variant(colour);
            for (int i = piBorderTopColor; i <= piBorderLeftColor; ++i)
                Values[static_cast<size_t>(i)] = Variant(colour);
        }
        return false;
    case piBorderTopColor:
    case piBorderRightColor:
    case piBorderBottomColor:
    case piBorderLeftColor:
        if (ParseColorText(value, false, colour)) Values[k] = Variant(colour);
        return false;
    case piBorderTopStyle:
    case piBorderRightStyle:
    case piBorderBottomStyle:
    case piBorderLeftStyle:
        Values[k] = Variant(value);
        // One visible side is enough to make the element count as bordered, since BorderStyleKind
        // and IsBorderStyleSet look only at the shorthand value. The other three sides are not
        // changed, and "none" on one side does not undo the border of the rest.
        if (value != "none") Values[piBorderStyle] = Variant(value);
        return false;
    case piVisibility:
        // Stored as a code, which is what VisibilityKind compares. Other words leave the value
        // inherited before.
        if (value == "visible")
            Values[k] = Variant(int32_t{visVisible});
        else if (value == "hidden")
            Values[k] = Variant(int32_t{visHidden});
        return false;
    case piTextTransform:
        Values[k] = Variant(int32_t{value == "uppercase"   ? ttUppercase
                                    : value == "lowercase" ? ttLowercase
                                                           : ttNone});
        return false;
    case piWordWrap: Values[k] = Variant(value == "break-word" ? "break-word" : "normal"); return false;
    case piFontVariant:
        if (value == "small-caps" || value == "normal") Values[k] = Variant(value);
        return false;
    // Lengths and keywords stay as text and are converted on reading, because the em size they
    // depend on may still change.
    default: Values[k] = Variant(value); return false;
    }
}

void TProperties::GetBoxVariants(TVMarginArray& variants) const {
    for (int i = BoxFirstIndex; i <= BoxLastIndex; ++i) {
        const Variant& v = Values[static_cast<size_t>(i)];
        Variant& o = variants[static_cast<size_t>(i - BoxFirstIndex)];
        // Styles leave as numeric codes, so "inset" becomes 2 and a side without text becomes 0.
        // The other box values are passed on unconverted, UnsetValue included.
        if (i >= piBorderTopStyle && i <= piBorderLeftStyle)
            o = Variant(int32_t{IsString(v) ? BorderStyleFromKeyword(v.AsString()) : uint8_t{0}});
        else
            o = v;
    }
}

bool TProperties::BackgroundImageUrl(std::string& url) const {
    const Variant& v = Values[piBackgroundImage];
    if (!IsString(v)) return false;
    // True with an empty url means that an image was ruled out on purpose; false means there is no
    // usable value. Callers need both results to tell these apart.
    if (v.AsString() == "none") {
        url.clear();
        return true;
    }
    url = ExtractUrlText(v);
    return !url.empty();
}

// Fills position[0] for the horizontal and position[1] for the vertical axis from up to two words
// in either order. In the loop w counts words and r is the axis being filled. For "top left" the
// first word sets the vertical axis and r stays 0, so "left" then lands on the horizontal one.
void TProperties::BackgroundPlacement(int32_t emSize, int32_t exSize,
                                      BackgroundPosition (&position)[2]) const {
    position[0] = BackgroundPosition();
    position[1] = BackgroundPosition();
    const std::string text = TrimmedString(Values[piBackgroundPosition]);
    if (!text.empty()) {
        std::string words[2];
        int count = 1;
        const size_t space = text.find(' ');
        if (space == std::string::npos) {
            words[0] = text;
        } else {
            words[0] = text.substr(0, space);
            words[1] = Trim(text.substr(space + 1));
            count = 2;
        }
        int r = 0;
        bool verticalFirst = false;
        for (int w = 0; w < count && r < 2; ++w) {
            const std::string& word = words[w];
            BackgroundPosition& p = position[r];
            p.Kind = BackgroundPosition::kPixels;
            bool stay = false;
            if (word == "center") {
                p.Kind = BackgroundPosition::kCenter;
            } else if (word.find('%') != std::string::npos) {
                p.Kind = BackgroundPosition::kPercent;
            } else if (word == "left" || word == "right") {
                // A horizontal word in second place moves the first word to the vertical axis:
                // "center left" becomes left and vertically centred.
                if (r == 1) position[1] = position[0];
                position[0].Kind = word == "left" ? BackgroundPosition::kLeft : BackgroundPosition::kRight;
            } else if (word == "top" || word == "bottom") {
                position[1].Kind = word == "top" ? BackgroundPosition::kTop : BackgroundPosition::kBottom;
                if (r == 0) {
                    // The horizontal axis is still open after a leading vertical word, so r must
                    // not advance.
                    stay = true;
                    if (w == 0) verticalFirst = true;
                }
            }
            // Only percentages and lengths carry a number. With 100 as the base a percentage comes
            // out as itself: "20%" gives 20.
            if (!stay && (position[r].Kind == BackgroundPosition::kPercent ||
                          position[r].Kind == BackgroundPosition::kPixels))
                position[r].Value = LengthToPixels(word, false, 100, emSize, exSize, 0);
            if (!stay) ++r;
        }
        // A single word leaves the other axis centred: "top" is centred horizontally, "left"
        // vertically.
        if (count == 1) {
            if (verticalFirst)
                position[0].Kind = BackgroundPosition::kCenter;
            else
                position[1].Kind = BackgroundPosition::kCenter;
        }
    }
    // Repeating both ways is the default, also when no position was given; the keywords only
    // switch axes off.
    position[0].Repeat = position[1].Repeat = true;
    const std::string repeat = TrimmedString(Values[piBackgroundRepeat]);
    if (repeat == "no-repeat") {
        position[0].Repeat = position[1].Repeat = false;
    } else if (repeat == "repeat-x") {
        position[1].Repeat = false;
    } else if (repeat == "repeat-y") {
        position[0].Repeat = false;
    }
    const bool fixed = TrimmedString(Values[piBackgroundAttachment]) == "fixed";
    position[0].Fixed = position[1].Fixed = fixed;
}

// False leaves code as it was, which covers unset values and also lengths such as "3px", so the
// caller can supply its own default first.
bool TProperties::VerticalAlign(AlignCode& code) const {
    const Variant& v = Values[piVerticalAlign];
    if (!IsString(v)) return false;
    const std::string s = v.AsString();
    if (s == "top" || s == "text-top")
        code = acTop;
    else if (s == "middle")
        code = acMiddle;
    else if (s == "baseline")
        code = acBaseline;
    else if (s == "bottom")
        code = acBottom;
    else if (s == "sub")
        code = acSub;
    else if (s == "super")
        code = acSuper;
    else
        return false;
    return true;
}

// An explicit "none" answers true with acNone, unlike an unset value, so it can override a float
// that has another source.
bool TProperties::FloatSide(AlignCode& code) const {
    const Variant& v = Values[piFloat];
    if (!IsString(v)) return false;
    const std::string s = v.AsString();
    if (s == "left")
        code = acLeft;
    else if (s == "right")
        code = acRight;
    else if (s == "none")
        code = acNone;
    else
        return false;
    return true;
}

// Works as FloatSide does: "none" is a real answer, and an unknown word leaves code alone.
bool TProperties::ClearSide(TClearSide& code) const {
    const Variant& v = Values[piClear];
    if (!IsString(v)) return false;
    const std::string s = v.AsString();
    if (s == "left")
        code = clrLeft;
    else if (s == "right")
        code = clrRight;
    else if (s == "both")
        code = clrBoth;
    else if (s == "none")
        code = clrNone;
    else
        return false;
    return true;
}

TListStyle TProperties::ListStyleKind() const {
    const Variant& v = Values[piListStyleType];
    if (!IsString(v)) return lsBlank;
    const std::string s = v.AsString();
    for (int i = 0; i < ListStyleCount; ++i)
        if (s == ListStyleNames[i]) return static_cast<TListStyle>(i);
    // Unset and unknown names both end as lsBlank.
    return lsBlank;
}

void TProperties::ListStyleImageUrl(std::string& url) const {
    url = ExtractUrlText(Values[piListStyleImage]);
}

TPositionKind TProperties::PositionKind() const {
    const Variant& v = Values[piPosition];
    if (!IsString(v)) return posStatic;
    const std::string s = v.AsString();
    if (s == "absolute") return posAbsolute;
    if (s == "relative") return posRelative;
    // Any word other than the two above, "fixed" among them, lays out as static.
    return posStatic;
}

TVisibilityKind TProperties::VisibilityKind() const {
    const Variant& v = Values[piVisibility];
    // Only the integer code hides an element; an empty or textual value counts as visible.
    return v.IsInteger(visHidden) ? visHidden : visVisible;
}

int32_t TProperties::ZIndexValue() const {
    // "auto" and other words are no stacking order of their own: 0.
    return Values[piZIndex].AsInteger(0);
}

bool TProperties::IsDisplayNone() const {
    const Variant& v = Values[piDisplay];
    return IsString(v) && v.AsString() == "none";
}

bool TProperties::IsCollapsedBorders() const {
    const Variant& v = Values[piBorderCollapse];
    return IsString(v) && v.AsString() == "collapse";
}

int32_t TProperties::LineHeightFor(int32_t normalHeight) const {
    const Variant& v = Values[piLineHeight];
    // The answer -1 means no line height of its own, so the caller must test for it before using
    // the result.
    if (!IsString(v)) return -1;
    const std::string s = v.AsString();
    long double number = 0;
    // Plain numbers are tried first because they scale the font's normal height, while lengths and
    // percentages go by the em size. With a normal height of 16, "1.5" gives 24; with an em of 20,
    // "150%" gives 30.
    if (TryStrToLongDouble(s, number)) return Round(static_cast<long double>(normalHeight) * number);
    return LengthToPixels(s, true, EmPixels, EmPixels, ExPixels, -1);
}

int32_t TProperties::TextIndentValue(bool& isPercent) const {
    isPercent = false;
    const Variant& v = Values[piTextIndent];
    if (!IsString(v)) return 0;
    const std::string s = v.AsString();
    if (s.find('%') != std::string::npos) {
        isPercent = true;
        // The width a percentage refers to is not known here, so "10%" returns 10 with isPercent
        // set and the caller has to apply it.
        return LengthToPixels(s, true, 100, 0, 0, 0);
    }
    return LengthToPixels(s, false, 0, EmPixels, ExPixels, 0);
}

TTextTransform TProperties::TextTransformKind() const {
    const Variant& v = Values[piTextTransform];
    if (v.VarType() != TVarType::varInteger) return ttNone;
    const int32_t code = v.AsInteger();
    // Only the setters store this value, and they store a code; anything else
    // transforms nothing, as an unknown code always did.
    return code == ttUppercase || code == ttLowercase ? static_cast<TTextTransform>(code) : ttNone;
}

std::string TProperties::FontVariantText() const {
    const Variant& v = Values[piFontVariant];
    return IsString(v) ? v.AsString() : std::string("normal");
}

// Other words, "auto" for instance, give false just as an unset value does.
void TProperties::PageBreakFlags(bool& before, bool& after, bool& avoidInside) const {
    auto is = [this](int i, const char* word) {
        const Variant& v = Values[static_cast<size_t>(i)];
        return IsString(v) && v.AsString() == word;
    };
    before = is(piPageBreakBefore, "always");
    after = is(piPageBreakAfter, "always");
    avoidInside = is(piPageBreakInside, "avoid");
}

// Answers only a colour marked in SetByRule; one merely taken over from a parent gives clNone, as
// does a value that is not an integer.
TColor TProperties::ExplicitBackgroundColor() const {
    const Variant& v = Values[piBackgroundColor];
    return v.VarType() == TVarType::varInteger && SetByRule[piBackgroundColor] ? v.AsInteger() : clNone;
}

TColor TProperties::ExplicitTextColor() const {
    const Variant& v = Values[piColor];
    return v.VarType() == TVarType::varInteger && SetByRule[piColor] ? v.AsInteger() : clNone;
}

// Background-color itself is normally not inherited, but TextBackground is passed on by
// InheritFrom. Descendants thus know the colour behind their text until one of them takes its own.
void TProperties::TakeBackgroundColor() {
    const Variant& v = Values[piBackgroundColor];
    if (v.VarType() == TVarType::varInteger && SetByRule[piBackgroundColor]) TextBackground = v.AsInteger();
}

uint8_t TProperties::BorderStyleKind() const {
    const Variant& v = Values[piBorderStyle];
    return IsString(v) ? BorderStyleFromKeyword(v.AsString()) : 0;
}

// Tells an explicit "none" from no style at all, both of which BorderStyleKind reports as 0.
bool TProperties::IsBorderStyleSet() const { return IsString(Values[piBorderStyle]); }

} // namespace orvane
