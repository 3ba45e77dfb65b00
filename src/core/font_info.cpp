#include "core/font_info.h"

#include <algorithm>

#include "core/css_values.h"
#include "core/property_set.h"
#include "core/property_stack.h"
#include "core/recent_text_memo.h"
#include "platform/base/numeric.h"
#include "platform/base/strings.h"
#include "platform/graphics/device_context.h"
#include "platform/graphics/font_engine.h"
#include "platform/graphics/font_mapper.h"

namespace orvane {

namespace {

// Sizes from documents are bounded before they reach the font mapper.
constexpr int32_t kMaxFontHeight = 8192;

bool IsQuote(char c) { return c == '"' || c == '\''; }

bool WeightIsBold(const Variant& weight) {
    const std::string s = weight.AsString();
    if (s.find("bold") != std::string::npos) return true;
    int32_t n = 0;
    return TryStrToInt(s, n) && n >= 600;
}

} // namespace

void TMyFont::Assign(const TFont& source) {
    if (const auto* my = dynamic_cast<const TMyFont*>(&source)) {
        BackgroundColor = my->BackgroundColor;
        tmHeight = my->tmHeight;
        tmDescent = my->tmDescent;
        tmExternalLeading = my->tmExternalLeading;
        tmAveCharWidth = my->tmAveCharWidth;
        tmMaxCharWidth = my->tmMaxCharWidth;
        tmCharset = my->tmCharset;
        CharExtra = my->CharExtra;
    }
    TFont::Assign(source);
}

void TMyFont::SelectInto(TDeviceContext& dc) const {
    dc.SelectObject(Handle());
    dc.SetTextCharacterExtra(CharExtra);
}

namespace {

bool ResolveFontFamilyUncached(std::string_view familyList, std::string& result) {
    // One pass over the list: a list from a document may hold a great many
    // names, and each is looked at once.
    size_t start = 0;
    while (true) {
        const size_t comma = familyList.find(',', start);
        const size_t end = comma == std::string_view::npos ? familyList.size() : comma;
        std::string name = Trim(familyList.substr(start, end - start));
        if (const char* font = GenericFamilyFont(name)) name = font;
        if (!name.empty() && IsQuote(name.back())) name.pop_back();
        if (!name.empty() && IsQuote(name.front())) name.erase(0, 1);
        if (name.empty()) return false;
        if (IsFontInstalled(name)) {
            result = name;
            return true;
        }
        if (comma == std::string_view::npos) return false;
        start = comma + 1;
    }
}

} // namespace

// Documents name a handful of family lists over and over (every element's
// font, every link state): the last few answers are kept while the font
// catalogue stays the same.
bool ResolveFontFamily(std::string_view familyList, std::string& result) {
    struct TFamily {
        bool Found = false;
        std::string Name;
    };
    thread_local TRecentTextMemo<TFamily> memo;
    // The memo starts empty, so it holds for any first generation.
    thread_local uint64_t memoGeneration = 0;
    const uint64_t generation = FontMapper::Instance().Generation();
    if (memoGeneration != generation) {
        memo.Clear();
        memoGeneration = generation;
    }
    TFamily scratch;
    const TFamily& family = memo.Get(familyList, scratch, [](std::string_view list, TFamily& answer) {
        answer.Name.clear();
        answer.Found = ResolveFontFamilyUncached(list, answer.Name);
    });
    if (family.Found) result = family.Name;
    return family.Found;
}

void TProperties::FillFontInfo(ThtFontInfo& info) const {
    info.Background = TextBackground;
    info.Color = Values[piColor].AsInteger();
    TFontStyles style;
    if (WeightIsBold(Values[piFontWeight])) style.Include(fsBold);
    const std::string fontStyle = Values[piFontStyle].AsString();
    if (fontStyle == "italic" || fontStyle == "oblique") style.Include(fsItalic);
    const std::string decoration = Values[piTextDecoration].AsString();
    if (decoration == "underline")
        style.Include(fsUnderline);
    else if (decoration == "line-through")
        style.Include(fsStrikeOut);
    info.Style = style;
    info.SizePoints = Values[piFontSize].AsDouble();
    info.Charset = Charset;
    info.LetterSpacing = Values[piLetterSpacing];
    ResolveFontFamily(Values[piFontFamily].AsString(), info.FontName);
}

std::unique_ptr<TMyFont> TProperties::CreateFontCopy() {
    if (!Font) {
        ThtFontInfo info;
        FillFontInfo(info);
        auto font = std::make_unique<TMyFont>();
        const int ppi = ScreenPixelsPerInch();
        font->SetPixelsPerInch(ppi);
        font->SetName(info.FontName);
        const int32_t height =
            -Round(static_cast<long double>(ppi) * static_cast<long double>(info.SizePoints) / 72.0L);
        font->SetHeight(std::clamp(height, -kMaxFontHeight, kMaxFontHeight));
        font->SetStyle(info.Style);
        font->BackgroundColor = info.Background;
        font->SetColor(info.Color);
        font->SetCharset(info.Charset);

        // A symbol face keeps its own character set whatever the element's is.
        const TFontCharset wanted = font->Charset();
        font->SetCharset(DEFAULT_CHARSET);
        TTextMetric tm = font->Realized()->Metrics();
        font->SetCharset(tm.tmCharSet == SYMBOL_CHARSET ? TFontCharset{SYMBOL_CHARSET} : wanted);
        if (font->Charset() != DEFAULT_CHARSET) tm = font->Realized()->Metrics();

        EmPixels = tm.tmHeight - tm.tmInternalLeading;
        ExPixels = EmPixels / 2;
        font->StoreMetrics(tm);

        const Variant& spacing = info.LetterSpacing;
        if (spacing.VarType() == TVarType::varInteger)
            font->CharExtra = spacing.AsInteger();
        else if (spacing.VarType() == TVarType::varString)
            font->CharExtra =
                spacing.AsString() == "normal"
                    ? 0
                    : LengthToPixels(spacing.AsString(), false, EmPixels, EmPixels, ExPixels, 0);
        else
            font->CharExtra = 0;
        Font = std::move(font);
    }
    auto copy = std::make_unique<TMyFont>();
    copy->SetPixelsPerInch(Font->PixelsPerInch());
    copy->Assign(*Font);
    return copy;
}

void TProperties::CopyFontInfosTo(TFontInfoArray& target) const {
    if (LinkFonts) target.CopyFrom(*LinkFonts);
}

void TProperties::BuildLinkFontInfos(TStyleList* styles, TPropStack& stack, int stackIndex) {
    if (!LinkFonts) LinkFonts = std::make_unique<TFontInfoArray>();
    TakeBackgroundColor();
    FillFontInfo(LinkFonts->Ar[lfLink]);
    if (stackIndex < 0 || stackIndex >= stack.Count() || stack.ItemAt(stackIndex) != this) {
        // Not on the stack where the caller says: no states to compute.
        for (int state = lfVisited; state <= lfVisitedHover; ++state)
            LinkFonts->Ar[state] = LinkFonts->Ar[lfLink];
        return;
    }

    // The state entries inherit from the link's own entry (visited and
    // hover hover over visited); descendant selectors of every state see
    // the link's own ancestors only, so the entries need no place on the
    // stack. Their own link fonts would never be read: they go without.
    const int ancestorTop = stackIndex - 1;
    auto makeState = [&](const TProperties& parent, const char* pseudo) {
        std::unique_ptr<TProperties> entry = stack.TakeEntry(&parent, false);
        entry->ApplyCascade(styles, stack, ancestorTop, ElemTag, ElemClass, ElemId, pseudo, ElemTitle,
                            InlineStyle);
        entry->TakeBackgroundColor();
        return entry;
    };

    {
        std::unique_ptr<TProperties> visited = makeState(*this, "visited");
        visited->FillFontInfo(LinkFonts->Ar[lfVisited]);
        std::unique_ptr<TProperties> visitedHover = makeState(*visited, "hover");
        visitedHover->FillFontInfo(LinkFonts->Ar[lfVisitedHover]);
        stack.GiveBackEntry(std::move(visitedHover));
        stack.GiveBackEntry(std::move(visited));
    }
    std::unique_ptr<TProperties> hover = makeState(*this, "hover");
    hover->FillFontInfo(LinkFonts->Ar[lfHover]);
    stack.GiveBackEntry(std::move(hover));
}

} // namespace orvane
