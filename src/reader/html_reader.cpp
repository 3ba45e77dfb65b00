/*
 * Turns HTML or plain text into a tree of blocks, cells and text runs, pulling its input from one
 * tokenizer. Both ways of reading begin in StartReading, which makes an implicit body block and
 * opens the first run, and end in EndReading, which hands over the last run and empties the
 * property stack. For HTML, ReadBodyContent dispatches symbols to handlers in between. These share
 * the tokenizer's current symbol, the top property set, CurrentCell and CurrentSection: properties
 * are pushed first, a run or block is then made from them, and FinishRun moves the run into the
 * cell current at that moment.
 */
#include "reader/html_reader.h"

#include <algorithm>

#include "core/css_reader.h"
#include "core/css_values.h"
#include "core/id_name_list.h"
#include "core/property_stack.h"
#include "core/style_sheet.h"
#include "document/block.h"
#include "document/section.h"
#include "document/section_list.h"
#include "document/viewer_access.h"
#include "platform/base/variant.h"
#include "reader/element_builder.h"
#include "reader/nest_level.h"
#include "reader/tokenizer.h"

namespace orvane {

namespace {

// The symbols that ReadInlineSymbol takes from the body loop.
const SymbSet& BodyInlineSymbols() {
    static const SymbSet set = {
        symB,       symEndB,     symI,           symEndI,    symBr,     symH,         symEndH,     symEm,
        symEndEm,   symStrong,   symEndStrong,   symU,       symEndU,   symHr,        symCite,     symVar,
        symEndCite, symEndVar,   symTt,          symCode,    symKbd,    symSamp,      symEndTt,    symEndCode,
        symEndKbd,  symEndSamp,  symPre,         symImg,     symA,      symEndA,      symText,     symTable,
        symInput,   symTextarea, symEndTextarea, symSelect,  symFont,   symEndFont,   symBasefont, symSub,
        symEndSub,  symSup,      symEndSup,      symBig,     symEndBig, symSmall,     symEndSmall, symMap,
        symPage,    symScript,   symS,           symEndS,    symStrike, symEndStrike, symPanel,    symNobr,
        symEndNobr, symWbr,      symSpan,        symEndSpan, symLabel,  symEndLabel};
    return set;
}

// Limits a BODY margin attribute to 0 to 200 pixels: -5 becomes 0 and 500 becomes 200. Margins
// taken from the viewer do not pass through here.
int32_t ClampMargin(int32_t value) { return std::clamp(value, 0, 200); }

} // namespace

// ---- entry points

void ReadHtmlDocument(std::string_view source, TSectionList& document, TElementBuilder& builder,
                      const TReaderEvents& events) {
    THtmlReader reader(document, builder, ReaderTokenizer());
    reader.ReadHtml(source, events);
}

void ReadTextDocument(std::string_view source, TSectionList& document, TElementBuilder& builder) {
    THtmlReader reader(document, builder, ReaderTokenizer());
    reader.ReadText(source);
}

THtmlReader::THtmlReader(TSectionList& document, TElementBuilder& builder, THtmlTokenizer& tokenizer)
    : doc_(document), build_(builder), t_(tokenizer) {}

// Defined here because destroying the unique_ptr member CurrentSection needs the complete
// TSection, which the header just forward-declares.
THtmlReader::~THtmlReader() = default;

int THtmlReader::ProgressStart() const { return doc_.ProgressStart; }

void THtmlReader::NotifyProgress(int percent) {
    if (doc_.Viewer) doc_.Viewer->NotifyProgress(percent);
}

void THtmlReader::AddIDCharPosition(const std::string& id, int32_t sourcePos) {
    if (doc_.IDMap) doc_.IDMap->AddCharPosition(id, sourcePos);
}

void THtmlReader::ReadHtml(std::string_view source, const TReaderEvents& events) {
    // Stands outside the try blocks so that a refused claim reaches the caller and skips
    // EndReading, which would clear the property stack the running reading still uses.
    TReadingClaim claim(t_);
    try {
        StartReading(source);
    } catch (const std::exception&) {
        // A source that cannot even be prepared gives an empty document.
        EndReading();
        return;
    }

    // Counting pass: the tokenizer alone, no handler, no event, no ID.
    try {
        t_.SetCountingPass(true);
        t_.ReadChar();
        t_.NextSymbol();
        int links = 0;
        while (t_.CurrentSymbol != symEof) {
            // Anchors without HREF fail the test before the increment and are not counted. With
            // the limit at 400, the 401st link ends the pass, since further counting could not
            // change the answer.
            if (t_.CurrentSymbol == symA && t_.TagAttributes.FindSymbol(symHref) && ++links > MaxLinkTabStops)
                break;
            t_.NextSymbol();
        }
        doc_.NoLinkTabStops = links > MaxLinkTabStops;
    } catch (const std::exception&) {
        // The pass ends; the building pass still runs.
    }

    // Building pass.
    try {
        // Both passes read the same source, so the input goes back to its start. The host's events
        // are attached after the counting pass, which therefore runs without them.
        t_.RestartInput();
        t_.SetCountingPass(false);
        t_.OnInclude = events.OnInclude;
        events_ = events;
        t_.ReadChar();
        t_.NextSymbol();
        ReadBodyContent({});
    } catch (const std::exception&) {
        // Reading ends quietly; the document keeps what was built.
    }
    EndReading();
}

void THtmlReader::ReadText(std::string_view source) {
    TReadingClaim claim(t_);
    try {
        StartReading(source);
        t_.NoCommentMode = true;
        t_.ReadChar();
        ReadPlainText();
    } catch (...) {
        EndReading();
        throw;
    }
    EndReading();
}

void THtmlReader::StartReading(std::string_view source) {
    CurrentCell = &doc_;
    // The root property set has to exist before NewBody and NewRun below, as both build from
    // Top().
    PropStack().StartWith(Styles());
    // Inline entries popped by tag close their border ranges where reading is.
    PropStack().OnCloseBorder = [this](TProperties& props) {
        doc_.RegisterInlineBorder(t_.SourcePos(), props, false);
    };
    t_.BeginReadingView(source, this, nullptr);

    CurrentBody = nullptr;
    // Text may come before a BODY tag or without one, so a body block is made at once; ReadBody
    // replaces it if the tag arrives in time. The document owns the block, while CurrentBody and
    // CurrentCell merely point into it.
    auto body = build_.NewBody(Top(), doc_, nullptr);
    CurrentBody = body.get();
    doc_.Add(std::move(body));
    CurrentCell = CurrentBody->ContentCell.get();

    CurrentLinkTarget.Reset();
    LinkOpen = false;
    BaseFontSize = 3;
    ReaderTitle.clear();
    ReaderBase.clear();
    ReaderBaseTarget.clear();
    build_.SetCurrentForm(nullptr);

    // Dropped directly, because NewRun begins with FinishRun, which would add a leftover run to
    // the new body.
    CurrentSection.reset();
    NewRun(true);
    NoBreakMode = false;
    ListLevel = 0;
    TableLevel = 0;
    IgnoredTables = 0;
    Depth = 0;
}

void THtmlReader::EndReading() {
    try {
        // No later element finishes the last run, so it is added here. This also happens after a
        // failure, which keeps the text read up to that point.
        if (CurrentSection) {
            if (CurrentCell)
                CurrentCell->Add(std::move(CurrentSection));
            else
                DiscardRun();
        }
    } catch (const std::exception&) {
        // A run that cannot be finished is lost with the failure that ended reading.
    }
    CurrentSection.reset();
    // The callback holds a pointer to this reader, and the property stack outlives it. Cleared
    // first, it cannot be called while the entries below are freed.
    PropStack().OnCloseBorder = nullptr;
    PropStack().ClearAndFree();
    CurrentLinkTarget.Reset();
    LinkOpen = false;
    NoBreakMode = false;
    build_.SetCurrentForm(nullptr);
}

// ---- the body loop

void THtmlReader::ReadBodyContent(const SymbSet& terminators) {
    while (t_.CurrentSymbol != symEof) {
        const Symb sym = t_.CurrentSymbol;
        // Terminators are tested before any dispatch and stay current, so the caller that named
        // them can see which symbol ended its content and take it.
        if (terminators.Contains(sym)) return;
        if (BodyInlineSymbols().Contains(sym)) {
            ReadInlineSymbol(terminators);
            continue;
        }
        switch (sym) {
        case symTitle: ReadTitle(); break;
        case symBody:
            // ReadBody does not move on by itself, and neither does ReadStyleElement below. Cases
            // without a Next beside them depend on their handler to advance; otherwise the loop
            // would meet the same symbol again.
            ReadBody();
            Next();
            break;
        case symP: ReadParagraph(terminators); break;
        case symBase: ReadBase(); break;
        case symOl:
        case symUl:
        case symDir:
        case symMenu:
        case symDl:
            ReadList(sym, terminators);
            // The list's own end tag; a terminator it stopped at is the caller's.
            if (t_.CurrentSymbol == EndSymbolOf(sym)) Next();
            break;
        // An LI that gets this far was not claimed as a terminator by an enclosing list, so it
        // becomes item 1 of an implicit one. DD and DT are read likewise as items of a DL.
        case symLi: ReadListItem(symImplicitList, symLi, 1, terminators, false, '1'); break;
        case symDd:
        case symDt: ReadListItem(symDl, sym, 1, terminators, false, '1'); break;
        case symAddress:
        case symBlockquote:
        case symCenter:
        case symForm:
        case symDiv: ReadBlockElement(sym, terminators); break;
        case symLink: ReadLinkedStyleSheet(); break;
        case symEndForm:
            build_.SetCurrentForm(nullptr);
            Next();
            break;
        case symBgsound: ReadBgSound(); break;
        case symMeta: ReadMeta(); break;
        case symStyle:
            ReadStyleElement();
            Next();
            break;
        default: SkipSymbol(); break;
        }
    }
    Next();
}

// ---- BODY

void THtmlReader::ReadBody() {
    // The tag takes effect while no table is open and the body cell is empty. An open run is not
    // in the cell yet, so text directly before the tag does not prevent it.
    if (TableLevel != 0 || !CurrentBody || !CurrentBody->ContentCell || !CurrentBody->ContentCell->Empty())
        return;
    doc_.ClearPanelsAndControls();
    // Text read before the BODY tag is dropped.
    DiscardRun();
    // No pop in this method matches this push: the body's properties stay on the stack for the
    // content that follows.
    PushFor("body");
    TProperties& props = Top();
    int32_t marginWidth = doc_.Viewer ? doc_.Viewer->MarginWidth() : 0;
    int32_t marginHeight = doc_.Viewer ? doc_.Viewer->MarginHeight() : 0;
    for (const auto& a : t_.TagAttributes) {
        TColor colour = clNone;
        switch (a->Sym) {
        case symText:
            if (ParseColorText(a->Value, false, colour))
                props.AssignFromAttribute(Variant(static_cast<int32_t>(colour | PaletteRelative)), piColor);
            break;
        case symBgcolor:
            if (ParseColorText(a->Value, false, colour))
                props.AssignFromAttribute(Variant(static_cast<int32_t>(colour | PaletteRelative)),
                                          piBackgroundColor);
            break;
        case symBackground:
            props.AssignFromAttribute(Variant("url(" + a->Value + ")"), piBackgroundImage);
            break;
        case symLink:
        case symVlink:
        case symOlink:
            if (ParseColorText(a->Value, false, colour) && Styles()) {
                const char* state = a->Sym == symLink ? "link" : a->Sym == symVlink ? "visited" : "hover";
                Styles()->SetStateColor(state, colour | PaletteRelative);
            }
            // Outside the colour test, so OLINK makes links active even when its colour cannot be
            // parsed.
            if (a->Sym == symOlink) doc_.SetLinksActive(true);
            break;
        case symMarginwidth:
        case symLeftmargin: marginWidth = ClampMargin(a->Number); break;
        case symMarginheight:
        case symTopmargin: marginHeight = ClampMargin(a->Number); break;
        case symBgproperties:
            if (LowerAsciiLetters(a->Value) == "fixed")
                props.AssignFromAttribute(Variant("fixed"), piBackgroundAttachment);
            break;
        default: break;
        }
    }
    // Set after the loop, so the later attribute wins for both sides: MARGINWIDTH=20 followed by
    // LEFTMARGIN=500 gives 200px left and right. NewBody builds the block from props, so the
    // margins must be in place before it.
    const std::string horizontal = std::to_string(marginWidth) + "px";
    const std::string vertical = std::to_string(marginHeight) + "px";
    props.AssignFromAttribute(Variant(horizontal), piMarginLeft);
    props.AssignFromAttribute(Variant(horizontal), piMarginRight);
    props.AssignFromAttribute(Variant(vertical), piMarginTop);
    props.AssignFromAttribute(Variant(vertical), piMarginBottom);

    // Deleting the implicit body also destroys the cell CurrentCell points to, so both pointers
    // need new values before NewRun. The open run was discarded above and cannot be added to the
    // old cell.
    const int index = doc_.IndexOf(CurrentBody);
    if (index >= 0) doc_.Delete(index);
    CurrentBody = nullptr;
    auto body = build_.NewBody(props, doc_, &t_.TagAttributes);
    CurrentBody = body.get();
    doc_.Add(std::move(body));
    CurrentCell = CurrentBody->ContentCell.get();
    NewRun(true);
}

// ---- STYLE

void THtmlReader::ReadStyleElement() {
    // The element's text up to its end tag; the ">" of the start tag is the
    // current character. The sheet is read from that text alone, so a "<"
    // inside it (an XHTML CDATA marker, a comment opener) cannot end it
    // early, and an empty element reads nothing.
    std::string text;
    static constexpr std::string_view kEndTag = "</STYLE";
    for (;;) {
        const char c = t_.ReadRawChar();
        if (c == 0) break;
        text += c;
        if (text.size() >= kEndTag.size()) {
            // Tests the last seven characters after each one read, ignoring letter case. With
            // three characters of CSS before the end tag, size is 10, at is 3, and the cut keeps
            // those three.
            const std::size_t at = text.size() - kEndTag.size();
            bool match = true;
            for (std::size_t i = 0; i < kEndTag.size() && match; ++i) {
                const char d = text[at + i];
                match = (d >= 'a' && d <= 'z' ? static_cast<char>(d - 32) : d) == kEndTag[i];
            }
            if (match) {
                text.resize(at);
                while (t_.InputChar() != '>' && t_.InputChar() != 0) t_.ReadRawChar();
                break;
            }
        }
    }
    // What follows the end tag comes next; the tag's ">" is read past.
    if (t_.InputChar() == '>') t_.ReadChar();

    // XHTML wraps sheets in CDATA markers, bare or inside CSS comments;
    // they are no CSS and go.
    std::string cleaned;
    cleaned.reserve(text.size());
    const std::string_view all = text;
    for (std::size_t i = 0; i < all.size();) {
        if (all.compare(i, 9, "<![CDATA[") == 0) {
            i += 9;
        } else if (all.compare(i, 3, "]]>") == 0) {
            i += 3;
        } else {
            cleaned += all[i++];
        }
    }
    std::string_view sheet = cleaned;
    while (!sheet.empty() && (sheet.front() == ' ' || sheet.front() == '\r')) sheet.remove_prefix(1);
    // Tested after the element has been consumed, so its text stays out of the document even
    // without a style list. A non-empty sheet also makes the access to its first character valid.
    if (!Styles() || sheet.empty()) return;
    std::size_t pos = 0;
    // The first character is passed separately and the callback supplies the rest from position 1,
    // answering 0 when the text is used up.
    char ch = sheet[pos++];
    // The whole element is the sheet: a "<" in it is stray markup, not the end.
    ReadStyleSheet(
        *Styles(), ch, [&]() -> char { return pos < sheet.size() ? sheet[pos++] : 0; }, true, "");
}

// ---- plain text

void THtmlReader::ReadPlainText() {
    FinishRun();
    PushFor("pre");
    NewPreRun(false);
    TokenObj token;
    auto appendToken = [&] {
        if (token.Count() > 0 && CurrentSection) build_.AppendToken(*CurrentSection, token);
        token.Reset();
    };
    while (t_.InputChar() != 0) {
        const char c = t_.InputChar();
        if (c == '\r') {
            // The token must enter the run before FinishRun gives the run away; appended later, it
            // would land on the next line.
            appendToken();
            FinishRun();
            NewPreRun(false);
        } else {
            // Every byte is the character of the same value, whatever the code page.
            token.AddWideChar(static_cast<char16_t>(static_cast<uint8_t>(c)), t_.SourcePos());
            // A long line goes into its run in pieces of 201 characters: 500 characters become
            // tokens of 201, 201 and 98.
            if (token.Count() > 200) appendToken();
        }
        t_.ReadChar();
    }
    appendToken();
    FinishRun();
    PopFor("pre");
}

// ---- handler conventions

TStyleList* THtmlReader::Styles() const { return doc_.StyleSheet.get(); }

TProperties& THtmlReader::Top() const { return *PropStack().TopItem(); }

void THtmlReader::Next() {
    do t_.NextSymbol();
    while (SkipIgnoredTableTag());
}

bool THtmlReader::SkipIgnoredTableTag() {
    // With one ignored table open, a nested TABLE raises the count to 2, and two end tags lower it
    // to 0, both being swallowed. The next end tag is then delivered to the handlers as usual.
    if (IgnoredTables == 0) return false;
    switch (t_.CurrentSymbol) {
    case symTable: ++IgnoredTables; return true;
    case symEndTable: --IgnoredTables; return true;
    case symTr:
    case symEndTr:
    case symTd:
    case symEndTd:
    case symTh:
    case symEndTh:
    case symCaption:
    case symEndCaption:
    case symCol:
    case symColgroup:
    case symEndColgroup: return true;
    default: return false;
    }
}

void THtmlReader::SkipSymbol() {
    if (t_.CurrentSymbol == symStyle) {
        ReadStyleElement();
    } else if (t_.CurrentSymbol == symScript) {
        ReadScript();
    }
    // Reading the STYLE text leaves the STYLE symbol current, so the step to the next symbol is
    // still due.
    Next();
}

bool THtmlReader::SkipTooDeep() {
    if (Depth < MaxNestingDepth) return false;
    // The following symbol is already current when this answers true, so calling Next again would
    // lose it.
    Next();
    return true;
}

TCellBasic& THtmlReader::Cell() const {
    // In an HTML reading this ends the building pass through the catch in ReadHtml, and the
    // document keeps what it has.
    if (!CurrentCell) throw EParseError("No cell to read into");
    return *CurrentCell;
}

void THtmlReader::SkipSpaces() { t_.SkipSpaces(); }

void THtmlReader::FinishRun() {
    if (!CurrentSection) return;
    if (CurrentCell)
        CurrentCell->Add(std::move(CurrentSection));
    else
        DiscardRun();
    CurrentSection.reset();
}

void THtmlReader::DiscardRun() {
    if (!CurrentSection) return;
    CurrentSection->Unregister();
    CurrentSection.reset();
}

void THtmlReader::NewRun(bool applyTextIndent, TAttributeList* attributes) {
    FinishRun();
    // The section is made from the top properties and link target as they are now, so both must be
    // set before the call.
    CurrentSection =
        build_.NewSection(attributes, Top(), CurrentLinkTarget, CurrentCell, applyTextIndent, false);
}

void THtmlReader::NewPreRun(bool applyTextIndent) {
    FinishRun();
    CurrentSection = build_.NewSection(nullptr, Top(), CurrentLinkTarget, CurrentCell, applyTextIndent, true);
}

void THtmlReader::NewRunIfNone() {
    if (!CurrentSection) NewRun(true);
}

void THtmlReader::PushFor(const std::string& tag, const std::string& pseudo) {
    // These are the attributes of the tag the tokenizer read last, so the push must come before
    // Next replaces them.
    TAttributeList& a = t_.TagAttributes;
    PropStack().PushProperties(Styles(), tag, a.ClassValue(), a.IdValue(), pseudo, a.TitleValue(),
                               a.StyleProperties());
}

bool THtmlReader::PushInline(const std::string& tag, const std::string& pseudo, bool takeBackground) {
    // Pushes at top index 1999 and refuses at 2000; after a refusal there is no entry for this tag
    // to pop.
    if (PropStackTopIndex() >= MaxOpenEntries) return false;
    PushFor(tag, pseudo);
    if (takeBackground) Top().TakeBackgroundColor();
    OpenInlineBorder();
    return true;
}

void THtmlReader::OpenInlineBorder() {
    if (Top().BorderStyleKind() != 0) doc_.RegisterInlineBorder(t_.SourcePos(), Top(), true);
}

void THtmlReader::PopFor(const std::string& tag) { PropStack().PopPropertiesFor(Styles(), tag); }

void THtmlReader::PopToHeight(int height) {
    // Index 0, the root set, stays whatever height is asked for. With top index 5 and height 3,
    // entries 5, 4 and 3 go and 0 to 2 remain. Each border is closed before its pop, while Top()
    // still gives its properties.
    while (PropStackTopIndex() > 0 && PropStackTopIndex() >= height) {
        // An inline element left open inside ends here with its border.
        if (Top().BorderStyleKind() != 0) doc_.RegisterInlineBorder(t_.SourcePos(), Top(), false);
        PropStack().PopTopProperties();
    }
}

void THtmlReader::SwitchFont() {
    // Changes the font within the open run. Without a run there is nothing to do, as NewRun takes
    // its properties from Top().
    if (CurrentSection) build_.SwitchFont(*CurrentSection, Top());
}

TBlock* THtmlReader::OpenBlock(TAttributeList* attributes, bool listBlock, TCellBasic*& outerCell) {
    outerCell = CurrentCell;
    // Cell() throws when there is no cell, so CurrentCell can be used unchecked below.
    auto block = build_.NewBlock(Top(), Cell(), attributes, listBlock);
    TBlock* raw = block.get();
    CurrentCell->Add(std::move(block));
    // Content now goes into the new block until the caller restores outerCell. A run still open
    // here would end up inside the block too, so it has to be finished beforehand.
    CurrentCell = raw->ContentCell.get();
    return raw;
}

void THtmlReader::MoveBottomMargin(TBlock& block) {
    // When the content gives up an automatic bottom margin, the block itself takes a margin of 14,
    // marked as a default.
    if (block.ContentCell && block.ContentCell->DropLastAutoBottomMargin()) {
        block.BoxValues[bxMarginBottom] = 14;
        block.BottomMarginIsDefault = true;
    }
}

std::string THtmlReader::AlignFromAttribute() const {
    const TAttribute* align = t_.TagAttributes.FindSymbol(symAlign);
    if (!align) return "";
    const std::string value = LowerAsciiLetters(align->Value);
    if (value == "left" || value == "center" || value == "right" || value == "justify") return value;
    // An unknown value gives an empty string instead, which ApplyAlignAttribute takes as no
    // alignment, leaving the property untouched.
    if (value == "middle") return "center";
    return "";
}

void THtmlReader::ApplyAlignAttribute() {
    const std::string align = AlignFromAttribute();
    // Writes to the top set, so the element's own entry must be pushed first, or the alignment
    // would go to the enclosing element.
    if (!align.empty()) Top().AssignFromAttribute(Variant(align), piTextAlign);
}

std::string THtmlReader::TagName(Symb sym) { return TagNameOfSymbol(sym); }

} // namespace orvane
