/*
 * Empties a style list and refills it with built-in entries, one per selector key. The free
 * LoadDefaultSheet unpacks a settings struct into the member function, which adds each entry and
 * then writes its properties through the Put helpers. Whole numbers hold pixels, colours and
 * codes, doubles hold computed point sizes, and texts hold keywords and relative sizes. Elements
 * that look alike are made by AddCopy from an entry already filled in, so a property set on the
 * source must come before its copies.
 */
#include "core/default_style_sheet.h"

#include "core/engine_basics.h"

namespace orvane {

namespace {

void PutInt(TProperties& p, int index, int32_t value) {
    p.Values[static_cast<size_t>(index)] = Variant(value);
}
void PutText(TProperties& p, int index, const std::string& value) {
    p.Values[static_cast<size_t>(index)] = Variant(value);
}
// Takes long double so that callers scale sizes at full precision; the value narrows to double
// only when stored.
void PutPoints(TProperties& p, int index, long double points) {
    p.Values[static_cast<size_t>(index)] = Variant(static_cast<double>(points));
}

} // namespace

void TStyleList::LoadDefaultSheet(const std::string& fontName, const std::string& preFontName,
                                  int32_t pointSize, TColor textColor, TColor linkColor, TColor visitedColor,
                                  TColor hoverColor, bool underlineLinks, uint8_t charset,
                                  int32_t marginHeight, int32_t marginWidth) {
    Clear();
    // The default point size is not kept per list: the sheet loaded last decides what
    // FontSizeToPoints gives for unknown words.
    SetDefaultPointSize(pointSize);
    const long double size = pointSize;

    // Adds a fresh entry (box values unset) and answers it.
    auto add = [this](const std::string& key) -> TProperties& {
        auto entry = std::make_unique<TProperties>();
        // Taken before the pointer is moved away. Moving a unique_ptr leaves the object where it
        // is, so the reference stays good for as long as the list keeps the entry.
        TProperties& ref = *entry;
        AddEntry(key, std::move(entry));
        return ref;
    };

    TProperties& def = add("default");
    PutText(def, piFontFamily, fontName);
    PutPoints(def, piFontSize, size);
    PutText(def, piFontStyle, "none");
    PutText(def, piFontWeight, "normal");
    PutText(def, piTextAlign, "left");
    PutText(def, piTextDecoration, "none");
    PutInt(def, piTextTransform, ttNone);
    PutText(def, piWordWrap, "normal");
    PutText(def, piFontVariant, "normal");
    PutInt(def, piColor, textColor);
    PutInt(def, piMarginTop, marginHeight);
    PutInt(def, piMarginBottom, marginHeight);
    PutInt(def, piMarginLeft, marginWidth);
    PutInt(def, piMarginRight, marginWidth);
    PutInt(def, piVisibility, visVisible);
    PutInt(def, piLetterSpacing, 0);
    def.Charset = charset;
    // Points into the list without owning the entry, so it has to be set again on each load, after
    // Clear.
    defaultEntry_ = &def;

    TProperties& link = add("::link");
    PutInt(link, piColor, linkColor | PaletteRelative);
    PutText(link, piTextDecoration, underlineLinks ? "underline" : "none");
    PutInt(add("::visited"), piColor, visitedColor | PaletteRelative);
    PutInt(add("::hover"), piColor, hoverColor | PaletteRelative);
    add("null");

    TProperties& pre = add("pre");
    PutText(pre, piFontFamily, preFontName);
    // Preformatted text is ten twelfths of the base size: 12 points give 10, 10 points give about
    // 8.33.
    PutPoints(pre, piFontSize, size * 10.0L / 12.0L);
    PutText(pre, piFontStyle, "none");
    PutText(pre, piFontWeight, "normal");
    PutText(pre, piTextDecoration, "none");

    TProperties& p = add("p");
    // The sentinel, not the number 14, is stored so that ComputeVerticalMargins can tell a default
    // paragraph margin from one that was set.
    PutInt(p, piMarginTop, ParagraphMarginValue);
    PutInt(p, piMarginBottom, ParagraphMarginValue);
    // A paragraph inside pre: one ancestor, sequence number 1 (no reader
    // key can take it, the reader's numbers start at 10).
    PutInt(add("p 11pre"), piMarginTop, 0);

    static const char* const kListAndQuote[] = {"ul", "ol", "menu", "dir", "dl", "dd", "blockquote"};
    for (const char* key : kListAndQuote) {
        TProperties& e = add(key);
        // Common values first; the branches below overwrite what differs. The definition list ends
        // with no indent and the dd entry with 40, both keeping zero vertical margins.
        PutInt(e, piMarginLeft, 35);
        PutInt(e, piMarginTop, 0);
        PutInt(e, piMarginBottom, 0);
        const std::string k = key;
        if (k == "ul" || k == "ol" || k == "menu" || k == "dir") {
            PutInt(e, piMarginTop, ParagraphMarginValue);
            PutInt(e, piMarginBottom, ParagraphMarginValue);
            PutText(e, piListStyleType, "blank");
        } else if (k == "dl") {
            PutInt(e, piMarginLeft, 0);
            PutText(e, piListStyleType, "none");
        } else if (k == "dd") {
            PutInt(e, piMarginLeft, 40);
        } else {
            PutInt(e, piMarginTop, ParagraphMarginValue);
            // The bottom margin is the plain number 14 while the top one is the sentinel: the same
            // distance, but only the top is stored as a default paragraph margin.
            PutInt(e, piMarginBottom, DefaultParagraphMargin);
        }
    }

    auto copies = [this](const TProperties& from, std::initializer_list<const char*> keys) {
        for (const char* key : keys) AddCopy(key, from);
    };

    TProperties& code = add("code");
    PutText(code, piFontFamily, preFontName);
    // Relative, unlike the pre entry's fixed points: inside 12 point text it comes to 9.996
    // points, inside a 24 point heading to about 20.
    PutText(code, piFontSize, "0.833em");
    copies(code, {"tt", "kbd", "samp"});

    TProperties& b = add("b");
    PutText(b, piFontWeight, "bold");
    copies(b, {"strong", "th"});

    TProperties& sup = add("sup");
    PutText(sup, piFontSize, "75%");
    PutText(sup, piVerticalAlign, "super");
    TProperties& sub = add("sub");
    PutText(sub, piFontSize, "75%");
    PutText(sub, piVerticalAlign, "sub");
    PutText(add("big"), piFontSize, "1.25em");
    PutText(add("small"), piFontSize, "0.75em");
    PutText(add("table"), piTextAlign, "none");

    TProperties& i = add("i");
    PutText(i, piFontStyle, "italic");
    copies(i, {"em", "cite", "var", "address"});

    PutText(add("u"), piTextDecoration, "underline");
    TProperties& s = add("s");
    PutText(s, piTextDecoration, "line-through");
    copies(s, {"strike"});

    TProperties& center = add("center");
    PutText(center, piTextAlign, "center");
    copies(center, {"caption"});

    TProperties& input = add("input");
    PutText(input, piFontFamily, "Arial Unicode MS, Arial");
    // Form controls keep 10 points whatever pointSize is; only their colour, and the textarea font
    // below, follow the settings.
    PutText(input, piFontSize, "10pt");
    PutText(input, piFontStyle, "none");
    PutText(input, piFontWeight, "normal");
    PutText(input, piTextAlign, "left");
    PutText(input, piTextDecoration, "none");
    PutInt(input, piColor, textColor);
    copies(input, {"select"});
    TProperties* textarea = AddCopy("textarea", input);
    // Replaces the family copied from input. IsWindows9x always answers false here, so the
    // textarea gets the preformatted font.
    PutText(*textarea, piFontFamily, IsWindows9x() ? std::string("Arial Unicode MS, Arial") : preFontName);

    TProperties& hr = add("hr");
    PutInt(hr, piMarginLeft, 0);
    PutInt(hr, piMarginRight, 0);
    PutInt(hr, piMarginTop, 10);
    PutInt(hr, piMarginBottom, 10);

    static constexpr int kHeadingPoints[] = {24, 18, 14, 12, 10, 8};
    for (int level = 1; level <= 6; ++level) {
        TProperties& h = add("h" + std::to_string(level));
        // The table holds the sizes for a 12 point base and is scaled to the actual one: with 10
        // points, h1 gets 20 and h2 gets 15.
        PutPoints(h, piFontSize, size / 12.0L * static_cast<long double>(kHeadingPoints[level - 1]));
        PutInt(h, piMarginTop, 19);
        PutInt(h, piMarginBottom, 19);
        PutText(h, piFontWeight, "bold");
    }
}

// The font names, the four colours and the two margins sit side by side with equal types, so
// swapped arguments would still compile; keep this order in step with the member function.
void LoadDefaultSheet(TStyleList& styles, const TDefaultSheetSettings& s) {
    styles.LoadDefaultSheet(s.FontName, s.PreFontName, s.PointSize, s.TextColor, s.LinkColor, s.VisitedColor,
                            s.HoverColor, s.UnderlineLinks, s.Charset, s.MarginHeight, s.MarginWidth);
}

} // namespace orvane
