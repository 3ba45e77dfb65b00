// Building a text run: construction from the reader's state, appending text
// (text-transform, small capitals, break permissions, source offsets), font
// changes and links, finishing (white-space clean-up and sealing) and the
// source map.
#include "document/section.h"

#include <algorithm>

#include "core/attributes.h"
#include "core/property_set.h"
#include "core/property_stack.h"
#include "core/text_buffers.h"
#include "core/url_target.h"
#include "document/image_obj.h"
#include "document/inline_object_factory.h"
#include "document/panel_obj.h"
#include "document/section_list.h"
#include "platform/base/numeric.h"
#include "platform/base/unicode_case.h"

namespace orvane {

namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

uint8_t JustifyFrom(const TProperties& props) {
    const Variant& v = props.Values[piTextAlign];
    if (v.VarType() != TVarType::varString) return 1;
    const std::string s = v.AsString();
    if (s == "right") return 3;
    if (s == "center") return 2;
    if (s == "justify") return 4;
    return 1;
}

bool IsBreakWord(const TProperties& props) {
    const Variant& v = props.Values[piWordWrap];
    return v.VarType() == TVarType::varString && v.AsString() == "break-word";
}

uint8_t VAlignFrom(const TProperties& props) {
    AlignCode code = acNone;
    if (props.VerticalAlign(code) && (code == acSub || code == acSuper)) return code;
    return 0;
}

// The reader's innermost property set, or null while nothing is read.
TProperties* TopProperties() {
    TPropStack& stack = PropStack();
    return stack.Empty() ? nullptr : stack.TopItem();
}

} // namespace

TSection::TSection(TSectionList* document) : TSectionBase(document) {}

TSection::TSection(TSectionList* document, TAttributeList* attributes, TProperties& props,
                   const TUrlTarget* target, TCellBasic*, bool applyTextIndent)
    : TSectionBase(document) {
    auto first = std::make_unique<TFontObj>(this, 0, props.CreateFontCopy());
    TFontObj& run = *first;
    Fonts.Add(std::move(first));
    run.SetTitle(props.ElemTitle);
    if (target && !target->Url.empty()) {
        run.SetLink(*target);
        TakeLinkFonts(run, props);
        if (!Document || !Document->NoLinkTabStops) run.CreateTabStop(target->TabIndex);
    }
    const int32_t fontHeight = run.Font->Height();
    LineHeight = props.LineHeightFor(fontHeight < 0 ? -fontHeight : fontHeight);
    if (applyTextIndent) {
        bool isPercent = false;
        const int32_t indent = props.TextIndentValue(isPercent);
        if (isPercent)
            TextIndentPercent = std::min<int32_t>(indent, 90);
        else
            TextIndent = indent;
    }

    if (attributes) {
        if (TAttribute* clear = attributes->FindSymbol(symClear)) {
            const std::string side = LowerAsciiLetters(clear->Value);
            // CLEAR=none asks for no clearance; "all" and anything else for
            // both sides.
            ClearSide = side == "left"    ? clrLeft
                        : side == "right" ? clrRight
                        : side == "none"  ? clrNone
                                          : clrBoth;
        }
    }
    TClearSide cssClear = clrNone;
    if (props.ClearSide(cssClear)) ClearSide = cssClear;

    if (attributes && Document && Document->IDMap) {
        const std::string id = attributes->IdValue();
        if (!id.empty()) {
            Document->IDMap->AddEntry(id, this);
            IdName = id;
        }
    }
    Justify = JustifyFrom(props);
    BreakWord = IsBreakWord(props);
}

TSection::TSection(TSectionList* document, const TSection& source)
    : TSectionBase(document, source), BreakWord(source.BreakWord), Text(source.Text),
      BreakFlags(source.BreakFlags), Justify(source.Justify), ClearSide(source.ClearSide),
      LineHeight(source.LineHeight), TextIndent(source.TextIndent),
      TextIndentPercent(source.TextIndentPercent) {
    CharCount = source.CharCount;
    Fonts.CloneFrom(this, source.Fonts);
    Images.CloneFrom(document, source.Images);
    for (TFormControlObj* control : source.FormControls) FormControls.Add(control);
}

TSection::~TSection() = default;

std::unique_ptr<TSectionBase> TSection::CloneFrom(TSectionList* document) const {
    return std::unique_ptr<TSection>(new TSection(document, *this));
}

void TSection::AppendChar(char16_t ch, int32_t sourcePos) {
    TokenObj token;
    token.AddWideChar(ch, sourcePos);
    AppendToken(token);
}

void TSection::AppendToken(const TokenObj& token) {
    const int32_t n = token.Count();
    if (n <= 0) return;
    const int32_t length = Length();

    TProperties* top = TopProperties();
    const TTextTransform transform = top ? top->TextTransformKind() : ttNone;
    SourcePositions.append(token.Positions(), static_cast<size_t>(n));
    BreakFlags.append(static_cast<size_t>(n), NoBreakMode || IsPreformatted() ? 'n' : 'y');

    Text.append(token.Chars(), static_cast<size_t>(n));
    indexedLength_ = -1;
    char16_t* added = Text.data() + length;
    if (transform == ttUppercase)
        WideUpperCaseBuffer(added, static_cast<size_t>(n));
    else if (transform == ttLowercase)
        WideLowerCaseBuffer(added, static_cast<size_t>(n));

    if (top && top->FontVariantText() == "small-caps") AppendSmallCaps(added, n);
}

void TSection::AppendSmallCaps(const char16_t* text, int32_t count) {
    // text is the part just appended; each character is compared as it came
    // in and then stored upper-cased. Lower-case letters print as smaller
    // capitals; spaces and digits never change the state.
    TStyleList* styles = Document ? Document->StyleSheet.get() : nullptr;
    const int32_t start = Length() - count;
    bool small = false;
    for (int32_t i = 0; i < count; ++i) {
        const char16_t c = text[i];
        const char16_t upper = WideUpperCase(c);
        if (c != u' ' && !IsDigit(c)) {
            if (upper != c && !small) {
                PushProperties(styles, "small");
                small = true;
                SwitchFontAt(*PropStack().TopItem(), start + i);
            } else if (upper == c && small) {
                PopPropertiesFor(styles, "small");
                small = false;
                SwitchFontAt(*PropStack().TopItem(), start + i);
            }
        }
        Text[static_cast<size_t>(start + i)] = upper;
    }
    if (small) {
        PopPropertiesFor(styles, "small");
        SwitchFontAt(*PropStack().TopItem(), start + count);
    }
}

TFontObj& TSection::StartFontRun(int32_t pos, std::unique_ptr<TMyFont> font, const TUrlTarget* copyLink) {
    TFontObj* last = Fonts.Empty() ? nullptr : Fonts.Last();
    if (last && last->Pos == pos) {
        last->AdoptFont(std::move(font));
        return *last;
    }
    auto run = std::make_unique<TFontObj>(this, pos, std::move(font));
    if (copyLink) run->SetLink(*copyLink);
    TFontObj& added = *run;
    Fonts.Add(std::move(run));
    return added;
}

void TSection::TakeLinkFonts(TFontObj& run, TProperties& props) {
    TFontInfoArray fonts;
    if (props.LinkFonts) {
        props.CopyFontInfosTo(fonts);
    } else {
        // A set without link-state fonts (made outside the cascade) keeps its
        // own font in every state rather than a blank description.
        ThtFontInfo own;
        props.FillFontInfo(own);
        for (auto& info : fonts.Ar) info = own;
    }
    // The runs of one link look share one array (never changed in place).
    run.SetLinkFonts(Document ? Document->FontPool.ShareLinkFonts(fonts)
                              : std::make_shared<const TFontInfoArray>(std::move(fonts)));
    run.ApplyFontInfo(run.GetLinkFonts()->Ar[lfLink]);
    if (!run.InLinkFonts && Document && Document->LinkFonts) {
        Document->LinkFonts->push_back(&run);
        run.InLinkFonts = true;
        run.LinkData().LinkIndexHint = static_cast<int>(Document->LinkFonts->size()) - 1;
    }
}

void TSection::SwitchFontAt(TProperties& props, int32_t pos) {
    TUrlTarget link;
    if (!Fonts.Empty()) link.CopyFrom(Fonts.Last()->GetLink());
    TFontObj& run = StartFontRun(pos, props.CreateFontCopy(), &link);
    run.SetTitle(props.ElemTitle);
    if (!link.Url.empty()) TakeLinkFonts(run, props);
    run.VAlign = VAlignFrom(props);
}

void TSection::SwitchFont(TProperties& props) { SwitchFontAt(props, Length()); }

void TSection::SwitchLinkFont(bool starting, TSectionList*, TProperties& props, TAttributeList*,
                              const TUrlTarget& target) {
    TFontObj& run = StartFontRun(Length(), props.CreateFontCopy(), nullptr);
    // The link is taken first, so that the tab stop finds the earlier runs
    // of the same link.
    run.SetLink(target);
    if (starting) {
        TakeLinkFonts(run, props);
        if (!Document || !Document->NoLinkTabStops) run.CreateTabStop(target.TabIndex);
    } else {
        run.SetLinkFonts(nullptr);
        if (run.InLinkFonts) {
            // A link that ended before any of its characters: the run it
            // started holds no link text, so it leaves the link list and
            // gives up the tab stop that would focus plain text.
            LeaveLinkFonts(run, Document);
            run.DropTabStop();
        }
    }
    run.VAlign = VAlignFrom(props);
}

void TSection::Unregister() {
    if (!Document) return;
    for (const auto& run : Fonts) LeaveLinkFonts(*run, Document);
    if (auto* links = Document->LinkFonts.get()) {
        // Runs entered by other means (built in code) are looked for too.
        for (const auto& run : Fonts) {
            auto it = std::find(links->rbegin(), links->rend(), run.get());
            if (it != links->rend()) links->erase(std::next(it).base());
        }
    }
    if (Document->IDMap && !IdName.empty() && Document->IDMap->Lookup(IdName.str()) == this)
        Document->IDMap->Remove(IdName.str());
}

void TSection::Compact(const std::vector<uint8_t>& keep) {
    const int32_t n = Length();
    if (std::find(keep.begin(), keep.begin() + n, uint8_t{0}) == keep.begin() + n) return;
    // newPos[i]: the characters kept before old position i (n + 1 entries),
    // so an object at i moves back by the deletions before it.
    std::vector<int32_t> newPos(static_cast<size_t>(n) + 1);
    int32_t kept = 0;
    const bool positions = SourcePositions.size() == Text.size();
    for (int32_t i = 0; i < n; ++i) {
        newPos[static_cast<size_t>(i)] = kept;
        if (!keep[static_cast<size_t>(i)]) continue;
        Text[static_cast<size_t>(kept)] = Text[static_cast<size_t>(i)];
        BreakFlags[static_cast<size_t>(kept)] = BreakFlags[static_cast<size_t>(i)];
        ++kept;
    }
    newPos[static_cast<size_t>(n)] = kept;
    indexedLength_ = -1;
    Text.resize(static_cast<size_t>(kept));
    BreakFlags.resize(static_cast<size_t>(kept));
    if (positions) SourcePositions.Filter(keep);
    Fonts.RemapPositions(newPos.data(), n, Document);
    RemapObjects(newPos.data(), n);
}

void TSection::FinishText() {
    const int32_t n = Length();
    if (BreakFlags.size() < Text.size()) BreakFlags.resize(Text.size(), 'y');
    std::vector<uint8_t> keep(static_cast<size_t>(n), 1);
    auto at = [this](int32_t i) { return Text[static_cast<size_t>(i)]; };

    // 1. Leading spaces. 2. Of spaces standing together one stays: the first
    // that may break, else the last (deleting the first of a pair when it
    // may not break, else the second).
    int32_t i = 0;
    while (i < n && at(i) == u' ') keep[static_cast<size_t>(i++)] = 0;
    while (i < n) {
        if (at(i) != u' ') {
            ++i;
            continue;
        }
        int32_t j = i;
        while (j < n && at(j) == u' ') ++j;
        if (j - i > 1) {
            int32_t stays = j - 1;
            for (int32_t k = i; k < j; ++k)
                if (BreakFlags[static_cast<size_t>(k)] != 'n') {
                    stays = k;
                    break;
                }
            for (int32_t k = i; k < j; ++k) keep[static_cast<size_t>(k)] = k == stays;
        }
        i = j;
    }

    // The kept characters in order; the later steps look at neighbours among
    // them. No two spaces stand together any more, so no step's deletion
    // makes new work for itself.
    // Those steps concern images, panels and forced breaks only, so a text
    // without them is spared the index of every character.
    const char16_t marks[] = {ImageChar, BreakChar};
    const bool placeholders = Text.find_first_of(marks, 0, 2) != std::u16string::npos;
    std::vector<int32_t> order;
    if (placeholders) order.reserve(static_cast<size_t>(n));
    auto collect = [&] {
        order.clear();
        if (!placeholders) return;
        for (int32_t k = 0; k < n; ++k)
            if (keep[static_cast<size_t>(k)]) order.push_back(k);
    };
    collect();

    // 3. A floating image or panel followed by a space: the space goes.
    if (!order.empty())
        for (size_t k = order.size() - 1; k-- > 0;)
            if (at(order[k]) == ImageChar && at(order[k + 1]) == u' ' && IsFloatAt(order[k]))
                keep[static_cast<size_t>(order[k + 1])] = 0;
    collect();
    // 4. Spaces before a forced break, then spaces after one.
    for (size_t k = 0; k + 1 < order.size(); ++k)
        if (at(order[k]) == u' ' && at(order[k + 1]) == BreakChar) keep[static_cast<size_t>(order[k])] = 0;
    collect();
    for (size_t k = 1; k < order.size(); ++k)
        if (at(order[k]) == u' ' && at(order[k - 1]) == BreakChar) keep[static_cast<size_t>(order[k])] = 0;
    collect();
    // 5. A forced break that ends a longer text.
    if (order.size() > 1 && at(order.back()) == BreakChar) keep[static_cast<size_t>(order.back())] = 0;
    std::vector<int32_t>().swap(order);

    Compact(keep);

    // 6. One space at the end (unless the text is empty or only a forced
    // break); it may break like any space outside NOBR.
    const int32_t length = Length();
    if (length > 0 && !(length == 1 && Text[0] == BreakChar) && Text.back() != u' ') {
        const int32_t lastPos = SourcePositions.empty() ? 0 : SourcePositions.back();
        Text.push_back(u' ');
        BreakFlags.push_back('y');
        if (!SourcePositions.empty()) SourcePositions.push_back(lastPos + 1);
    }
    BuildSourceMap();
}

void TSection::BuildSourceMap() {
    CharCount = Length();
    BreakFlags.resize(Text.size(), 'y');
    BreakFlags.push_back('y');
    if (!Text.empty() && !SourcePositions.empty()) {
        SourceMap = SourcePositions.TakeStretches(std::min(SourcePositions.size(), Text.size()));
    }
    // The run is sealed: what its text grew by while it was read (up to as
    // much again) is given back.
    Text.shrink_to_fit();
    BreakFlags.shrink_to_fit();
    SourceMap.shrink_to_fit();
    if (!Text.empty() && Document) SectionNumber = ++Document->SectionCount;
}

bool TSection::IsFloatAt(int32_t pos) const {
    const TFloatingObj* obj = Images.ObjectAt(pos);
    return obj && (obj->Align == acLeft || obj->Align == acRight);
}

void TSection::RemapObjects(const int32_t* newPos, int32_t oldLength) {
    for (const auto& obj : Images)
        if (obj) obj->Pos = newPos[std::clamp(obj->Pos, 0, oldLength)];
    for (TFormControlObj* control : FormControls)
        if (control) control->TextPos = newPos[std::clamp(control->TextPos, 0, oldLength)];
}

TInlineObjectFactory& TSection::Factory() const {
    return Document && Document->ObjectFactory ? *Document->ObjectFactory : StandardObjectFactory();
}

TImageObj* TSection::AppendImageObject(TAttributeList& attributes, TCellBasic* cell, int32_t sourcePos) {
    std::unique_ptr<TImageObj> image = Factory().CreateImage(Document, attributes, Length());
    if (!image) return nullptr;
    TImageObj* raw = image.get();
    raw->Cell = cell;
    Images.Add(std::move(image));
    AppendChar(ImageChar, sourcePos);
    return raw;
}

TPanelObj* TSection::AppendPanelObject(TSectionList* document, TAttributeList& attributes, int32_t sourcePos,
                                       TCellBasic* cell) {
    std::unique_ptr<TPanelObj> panel = Factory().CreatePanel(document, cell, attributes, Length());
    if (!panel) return nullptr;
    TPanelObj* raw = panel.get();
    Images.Add(std::move(panel));
    AppendChar(ImageChar, sourcePos);
    return raw;
}

TFormControlObj* TSection::AppendFormControl(Symb element, TSectionList* document, TProperties& props,
                                             int32_t sourcePos, TCellBasic* cell,
                                             TAttributeList* attributes) {
    const TControlChoice choice = ChooseFormControl(element, attributes);
    TInlineObjectFactory& factory = Factory();
    const int32_t pos = Length();
    TFormControlObj* control = nullptr;
    switch (choice.Kind) {
    case TControlKind::ImageInput: {
        // The picture stands in the text; the control only rides on it.
        TAttributeList none;
        TImageObj* image = AppendImageObject(attributes ? *attributes : none, cell, sourcePos);
        control = factory.CreateControl(choice, document, props, cell, attributes, pos, image);
        if (image) image->FormControl = control;
        break;
    }
    case TControlKind::Hidden:
        control = factory.CreateControl(choice, document, props, cell, attributes, pos, nullptr);
        break;
    default:
        control = factory.CreateControl(choice, document, props, cell, attributes, pos, nullptr);
        if (!control) break;
        FormControls.Add(control);
        AppendChar(FormControlChar, sourcePos);
        if (choice.Kind == TControlKind::Edit && choice.Type == "file") {
            // The edit and its browse button are never parted from what
            // follows them.
            BreakFlags.back() = 'n';
            if (TFormControlObj* browse =
                    factory.CreateBrowseButton(*control, document, props, attributes, Length()))
                FormControls.Add(browse);
            if (attributes && document && document->IDMap) {
                const std::string id = attributes->IdValue();
                if (!id.empty()) document->IDMap->AddEntry(id, control);
            }
            AppendChar(FormControlChar, sourcePos);
            BreakFlags.back() = 'n';
        }
        break;
    }
    if (props.BorderStyleKind() != 0 && document) document->RegisterInlineBorder(sourcePos, props, true);
    return control;
}

int32_t TSection::SourceOffsetOf(int32_t i) const {
    if (SourceMap.empty() || i < 0 || i >= Length()) return -1;
    auto it = std::upper_bound(SourceMap.begin(), SourceMap.end(), i,
                               [](int32_t pos, const IndexObj& entry) { return pos < entry.CharPos; });
    if (it == SourceMap.begin()) return -1;
    --it;
    return SafeAdd(it->SourcePos, i - it->CharPos);
}

} // namespace orvane
