// Blocks, lists, list items, headings, rules, breaks, PRE and the inline
// elements.
#include <algorithm>
#include <limits>

#include "core/css_values.h"
#include "core/font_info.h"
#include "core/id_name_list.h"
#include "core/property_stack.h"
#include "document/block.h"
#include "document/section.h"
#include "document/section_list.h"
#include "platform/base/variant.h"
#include "reader/element_builder.h"
#include "reader/html_reader.h"
#include "reader/nest_level.h"
#include "reader/tokenizer.h"

namespace orvane {

namespace {

// Start tags of the inline elements that only change the font, with their
// end tags.
bool IsFontElement(Symb s) {
    // SUB, SUP, BIG and SMALL are left out because ReadInlineSymbol makes a run before it pushes
    // them, and FONT because its attributes have to be read.
    switch (s) {
    case symB:
    case symI:
    case symEm:
    case symStrong:
    case symU:
    case symCite:
    case symVar:
    case symS:
    case symStrike:
    case symTt:
    case symCode:
    case symKbd:
    case symSamp:
    case symSpan:
    case symLabel: return true;
    default: return false;
    }
}

bool IsFontElementEnd(Symb s) {
    // Has to match IsFontElement entry for entry: a start tag without its end here would be pushed
    // and not popped by its own end tag.
    switch (s) {
    case symEndB:
    case symEndI:
    case symEndEm:
    case symEndStrong:
    case symEndU:
    case symEndCite:
    case symEndVar:
    case symEndS:
    case symEndStrike:
    case symEndTt:
    case symEndCode:
    case symEndKbd:
    case symEndSamp:
    case symEndSpan:
    case symEndLabel: return true;
    default: return false;
    }
}

// ADDRESS and BLOCKQUOTE are not lists here, although ReadList reads them too; they come to it
// through ReadBlockElement.
bool IsListStart(Symb s) { return s == symOl || s == symUl || s == symDir || s == symMenu || s == symDl; }

bool IsListEnd(Symb s) {
    return s == symEndOl || s == symEndUl || s == symEndDir || s == symEndMenu || s == symEndDl;
}

// The inline symbols shared by paragraphs, headings, lists and list items.
SymbSet CommonInline() {
    // Leaves out the tags on which the callers differ, such as HR, TABLE, PRE and headings. A
    // symbol added here is accepted by paragraphs, headings, lists and list items at once, and
    // ReadInlineSymbol needs a branch for it.
    return {symB,        symEndB,        symI,         symEndI,      symBr,   symEm,      symEndEm,
            symStrong,   symEndStrong,   symU,         symEndU,      symCite, symVar,     symEndCite,
            symEndVar,   symTt,          symCode,      symKbd,       symSamp, symEndTt,   symEndCode,
            symEndKbd,   symEndSamp,     symImg,       symA,         symEndA, symText,    symInput,
            symTextarea, symEndTextarea, symSelect,    symEndSelect, symFont, symEndFont, symBasefont,
            symSub,      symEndSub,      symSup,       symEndSup,    symBig,  symEndBig,  symSmall,
            symEndSmall, symScript,      symEndScript, symS,         symEndS, symStrike,  symEndStrike,
            symPanel,    symNobr,        symEndNobr,   symWbr,       symSpan, symEndSpan, symLabel,
            symEndLabel};
}

const SymbSet& ParagraphSymbols() {
    // Built once, at the first call. HR, TABLE, PRE and headings are missing, so each of them ends
    // an open paragraph.
    static const SymbSet set = CommonInline() + SymbSet{symUnknownTag, symMap, symEndMap, symPage};
    return set;
}

const SymbSet& HeadingSymbols() {
    // P, DIV and unknown tags are missing because ReadHeading tests for them itself before it
    // looks here.
    static const SymbSet set = CommonInline() + SymbSet{symHr};
    return set;
}

const SymbSet& ListSymbols() {
    static const SymbSet set = CommonInline() + SymbSet{symH,     symEndH,     symHr,  symPre,    symEndPre,
                                                        symTable, symEndTable, symMap, symEndMap, symPage};
    return set;
}

const SymbSet& ListItemSymbols() {
    // HR and PRE are missing, so they end the item and are read by the list around it. TABLE is
    // handled by ReadListItem itself.
    static const SymbSet set = CommonInline() + SymbSet{symH, symEndH, symMap, symEndMap, symPage};
    return set;
}

// The inline elements that PRE pushes and pops (TT, CODE, KBD and SAMP are
// ignored there).
bool IsPreFontElement(Symb s) {
    switch (s) {
    case symB:
    case symI:
    case symEm:
    case symStrong:
    case symU:
    case symCite:
    case symVar:
    case symSub:
    case symSup:
    case symBig:
    case symSmall:
    case symS:
    case symStrike:
    case symSpan:
    case symLabel: return true;
    default: return false;
    }
}

bool IsPreFontElementEnd(Symb s) {
    // Has to match IsPreFontElement entry for entry, so that what PRE pushes can be popped again.
    switch (s) {
    case symEndB:
    case symEndI:
    case symEndEm:
    case symEndStrong:
    case symEndU:
    case symEndCite:
    case symEndVar:
    case symEndSub:
    case symEndSup:
    case symEndBig:
    case symEndSmall:
    case symEndS:
    case symEndStrike:
    case symEndSpan:
    case symEndLabel: return true;
    default: return false;
    }
}

// A copy of a tag's attributes for an element made after later tags were read.
std::unique_ptr<TAttributeList> CopyAttributes(const TAttributeList& source) {
    // The tokenizer fills its one attribute list anew for each tag, so a pointer to it would show
    // the wrong tag later. The copy is built from the symbol, number, name and value of each
    // attribute.
    auto copy = std::make_unique<TAttributeList>();
    for (const auto& a : source)
        copy->Add(std::make_unique<TAttribute>(a->Sym, a->Number, a->Name, a->Value));
    return copy;
}

} // namespace

// ---- inline symbols

void THtmlReader::ReadInlineSymbol(const SymbSet& terminators) {
    // Callers loop on the current symbol, so each branch has to get past it; one that left it
    // unread would be entered again without end. The stack is changed before SwitchFont, and the
    // next symbol is read last, so that the text after the tag gets the new font.
    const Symb sym = t_.CurrentSymbol;
    if (IsFontElement(sym)) {
        PushInline(TagName(sym));
        SwitchFont();
        Next();
        return;
    }
    if (IsFontElementEnd(sym)) {
        PopFor(TagNameOfEndSymbol(sym));
        SwitchFont();
        Next();
        return;
    }
    switch (sym) {
    case symSub:
    case symSup:
    case symBig:
    case symSmall:
        // The run is made before the push, so at the start of a block it begins with the
        // surrounding properties and then changes font for the element.
        NewRunIfNone();
        PushInline(TagName(sym));
        SwitchFont();
        Next();
        break;
    case symEndSub:
    case symEndSup:
    case symEndBig:
    case symEndSmall:
        PopFor(TagNameOfEndSymbol(sym));
        SwitchFont();
        Next();
        break;
    // The empty set makes sure that ReadBreak reads the BR; with BR among the terminators it would
    // return without moving on.
    case symBr: ReadBreak({}); break;
    // The terminators are passed on for headings alone, as a heading can hold a DIV that must stop
    // at the caller's ends.
    case symH: ReadHeading(terminators); break;
    // End tags without an open element of their own are passed over.
    case symEndH:
    case symEndTextarea: Next(); break;
    case symHr: ReadRule(); break;
    case symPre: ReadPreformatted(); break;
    case symImg:
    case symPanel: ReadImageOrPanel(); break;
    case symA:
        // ReadAnchor, like CloseAnchor, ReadFontTag and ReadScript, does not read on by itself:
        // PRE calls them too, and there raw text follows the tag, not a symbol.
        ReadAnchor();
        Next();
        break;
    case symEndA:
        CloseAnchor();
        Next();
        break;
    case symText: ReadText(); break;
    case symTable: ReadTable(); break;
    case symInput:
    case symSelect:
    case symTextarea: ReadFormControl(); break;
    case symFont:
    case symBasefont:
        ReadFontTag(sym, false);
        SwitchFont();
        Next();
        break;
    case symEndFont:
        PopFor("font");
        SwitchFont();
        Next();
        break;
    case symMap: ReadMap(); break;
    case symPage:
        // The open run is finished first, so that the text before the page break also stands
        // before it in the cell.
        FinishRun();
        Cell().Add(build_.NewPage());
        Next();
        break;
    case symScript:
        ReadScript();
        Next();
        break;
    case symNobr:
    case symEndNobr:
        // A plain switch, not a counter: with NOBR inside NOBR the first end tag already turns the
        // mode off.
        NoBreakMode = sym == symNobr;
        Next();
        break;
    case symWbr:
        // Inside NOBR a WBR becomes a space appended with the mode lifted for that one character,
        // which gives the line a place to break. Outside NOBR, or without a run, it does nothing.
        if (CurrentSection && NoBreakMode) {
            NoBreakMode = false;
            build_.AppendChar(*CurrentSection, u' ', t_.TagStartPos);
            NoBreakMode = true;
        }
        Next();
        break;
    default: SkipSymbol(); break;
    }
}

void THtmlReader::ReadText() {
    // The token belongs to the tokenizer, so it has to be appended before Next() moves the
    // tokenizer on. With a run open even a lone space is kept; without one, " a" starts a run but
    // " " and an empty token do not.
    const TokenObj& token = t_.SharedToken;
    if (CurrentSection) {
        build_.AppendToken(*CurrentSection, token);
    } else if (token.Count() > 0 && !(token.Count() == 1 && token.CharAt(0) == u' ')) {
        // A lone space between blocks makes no run.
        NewRun(true);
        build_.AppendToken(*CurrentSection, token);
    }
    Next();
}

void THtmlReader::ReadHeading(const SymbSet& terminators) {
    // A level outside 1 to 6 is passed over, and its contents are then read as if the tag were not
    // there.
    if (t_.HeadingLevel < 1 || t_.HeadingLevel > 6) {
        Next();
        return;
    }
    if (SkipTooDeep()) return;
    TNestLevel level(Depth);
    FinishRun();
    // The name is built now because HeadingLevel changes with the next heading tag. For an H2
    // closed by an end H3 the entry popped at the end is still "h2".
    const std::string tag = "h" + std::to_string(t_.HeadingLevel);
    PushFor(tag);
    // Goes over the style just pushed, and has to come before Next(), while the attributes are
    // still the heading's.
    ApplyAlignAttribute();
    // The heading's block is made after the next tag is read, yet it is the
    // heading's: it keeps the heading's attributes (its ID above all).
    const std::unique_ptr<TAttributeList> attributes = CopyAttributes(t_.TagAttributes);
    SkipSpaces();
    Next();
    // A CENTER directly after the heading's tag is folded into the heading's own properties
    // instead of being opened as an element. This has to happen before OpenBlock, so that the
    // block is made with the alignment.
    if (t_.CurrentSymbol == symCenter) {
        Top().Values[piTextAlign] = Variant("center");
        Top().SetByRule[piTextAlign] = true;
        Next();
    }
    TCellBasic* outer = nullptr;
    OpenBlock(attributes.get(), false, outer);
    NewRun(true);
    // A DIV inside the heading ends where the heading's caller would end
    // too, so a cell or table end inside it reaches the table.
    const SymbSet divEnds = terminators + SymbSet{symEndH};
    for (;;) {
        const Symb sym = t_.CurrentSymbol;
        // P gets an empty set for the same reason as BR: had it been given a set with P in it,
        // ReadParagraph would return at once and this loop would not advance. A symbol that no
        // test accepts, such as TABLE, ends the heading, so a missing end tag does not swallow the
        // page.
        if (sym == symP)
            ReadParagraph({});
        else if (sym == symUnknownTag)
            Next();
        else if (sym == symDiv)
            ReadBlockElement(symDiv, divEnds);
        else if (HeadingSymbols().Contains(sym))
            ReadInlineSymbol(terminators);
        else
            break;
    }
    FinishRun();
    PopFor(tag);
    CurrentCell = outer;
    // An end tag of any heading level closes the heading; another symbol is left to the caller.
    if (t_.CurrentSymbol == symEndH) Next();
}

void THtmlReader::ReadRule() {
    FinishRun();
    // The entry for "hr" exists just while the rule is made: the rule changes the properties it is
    // given, and popping the entry keeps that away from what follows.
    PushFor("hr");
    Cell().Add(build_.NewRule(Top(), Cell(), t_.TagAttributes));
    PopFor("hr");
    CurrentSection.reset();
    Next();
}

void THtmlReader::ReadImageOrPanel() {
    const Symb sym = t_.CurrentSymbol;
    // An image or panel sits in a run as a character does, so there must be one. The element's own
    // properties are on the stack only around the append and do not reach the text after it.
    NewRunIfNone();
    const std::string tag = TagName(sym);
    PushFor(tag);
    OpenInlineBorder();
    if (sym == symImg)
        build_.AppendImage(*CurrentSection, t_.TagAttributes, CurrentCell, t_.TagStartPos, Top());
    else
        build_.AppendPanel(*CurrentSection, t_.TagAttributes, t_.TagStartPos, CurrentCell);
    PopFor(tag);
    Next();
}

void THtmlReader::ReadAnchor() {
    TAttributeList& attributes = t_.TagAttributes;
    std::string pseudo;
    const TAttribute* href = attributes.FindSymbol(symHref);
    if (href) {
        // A second A with HREF closes the first one if its end tag is missing, so links do not
        // nest. An A with only a NAME leaves an open link alone.
        if (LinkOpen) CloseAnchor();
        LinkOpen = true;
        const TAttribute* target = attributes.FindSymbol(symTarget);
        CurrentLinkTarget.SetLink(href->Value, target ? target->Value : "");
        if (const TAttribute* tabIndex = attributes.FindSymbol(symTabindex))
            CurrentLinkTarget.TabIndex = tabIndex->Number;
        pseudo = "link";
    }
    // The link target is set before the push, so that a run made below already carries it. An A
    // without HREF is pushed with no pseudo class and is not styled as a link.
    PushInline("a", pseudo);
    if (CurrentSection)
        SwitchFont();
    else
        NewRun(true);
    if (const TAttribute* name = attributes.FindSymbol(symName)) {
        std::string id = name->Value;
        // One leading '#' goes and the letters a to z are raised, so NAME="#top" is stored as
        // "TOP". Lookups have to raise their names in the same way.
        if (!id.empty() && id[0] == '#') id.erase(0, 1);
        for (char& c : id)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - ('a' - 'A'));
        // The position is that of the text after the tag. A document without an ID map still gets
        // its run marked; the run exists, as the code above made one if there was none.
        if (doc_.IDMap) doc_.IDMap->AddCharPosition(id, t_.SourcePos());
        CurrentSection->HasAnchor = true;
    }
    // Comes last, because the properties and the run it needs are settled by the push and the font
    // change above.
    if (href) build_.SwitchLinkFont(*CurrentSection, true, Top(), &attributes, CurrentLinkTarget);
}

void THtmlReader::CloseAnchor() {
    // An end tag without an open link still pops an "a" entry, which is how an A with only a NAME
    // is closed. The target is reset and the entry popped before the font change, so the run goes
    // back to the surrounding properties and an empty target.
    if (LinkOpen) {
        CurrentLinkTarget.Reset();
        LinkOpen = false;
    }
    PopFor("a");
    if (CurrentSection) build_.SwitchLinkFont(*CurrentSection, false, Top(), nullptr, CurrentLinkTarget);
}

void THtmlReader::ReadFormControl() {
    // Kept in a variable because reading the options or the text changes the current symbol.
    const Symb sym = t_.CurrentSymbol;
    NewRunIfNone();
    const std::string tag = TagName(sym);
    PushFor(tag);
    TFormControlObj* control =
        build_.AppendFormControl(*CurrentSection, sym, Top(), t_.TagStartPos, CurrentCell, t_.TagAttributes);
    // The contents are read even when no control was made; otherwise the options or the text would
    // show up as text of the page.
    if (sym == symSelect) ReadSelectOptions(control);
    if (sym == symTextarea) ReadTextAreaContent(control);
    if (control) build_.ApplyControlStyle(*control, Top());
    PopFor(tag);
    // The symbol that ended a SELECT's options is the next element's, unless
    // it is the SELECT's own end tag.
    if (sym != symSelect || t_.CurrentSymbol == symEndSelect) Next();
}

// ---- breaks, paragraphs, lists and blocks

void THtmlReader::ReadBreak(const SymbSet& terminators) {
    // Returns with the BR unread, so the caller has to stop on it.
    if (terminators.Contains(symBr)) return;
    TAttributeList& attributes = t_.TagAttributes;
    // With CLEAR the new run that carries the attributes stands for the break, and no break
    // character is added.
    if (attributes.FindSymbol(symClear)) {
        FinishRun();
        NewRun(false, &attributes);
    } else {
        // The character 8 marks the break and makes the run non-empty, so each of two BRs in a row
        // ends a run of its own and the blank line between them is kept.
        if (!CurrentSection) NewRun(false, &attributes);
        build_.AppendChar(*CurrentSection, u'\x08', t_.TagStartPos);
        FinishRun();
        NewRun(false, &attributes);
    }
    Next();
}

void THtmlReader::ReadParagraph(const SymbSet& terminators) {
    if (terminators.Contains(symP)) return;
    FinishRun();
    SkipSpaces();
    // The block is made after later tags were read: it takes the last P's
    // attributes, not those of the tag that follows it.
    std::unique_ptr<TAttributeList> attributes = CopyAttributes(t_.TagAttributes);
    // The alignment is read together with the copy, since both come from the tag the tokenizer
    // holds at this moment.
    std::string align = AlignFromAttribute();
    Next();
    // Paragraph tags with nothing between them become one paragraph: for a P with ID a, an end P
    // and a P with ID b before the text, a single block is made, and it has the ID b.
    while (t_.CurrentSymbol == symP || t_.CurrentSymbol == symEndP) {
        if (t_.CurrentSymbol == symP) {
            attributes = CopyAttributes(t_.TagAttributes);
            align = AlignFromAttribute();
        }
        SkipSpaces();
        Next();
    }
    // The entry is pushed from the copied attributes by hand, because the tokenizer already stands
    // on a later tag. The P's ALIGN goes over it only when there is one.
    PropStack().PushProperties(Styles(), "p", attributes->ClassValue(), attributes->IdValue(), "",
                               attributes->TitleValue(), attributes->StyleProperties());
    if (!align.empty()) Top().AssignFromAttribute(Variant(align), piTextAlign);
    TCellBasic* outer = nullptr;
    OpenBlock(attributes.get(), false, outer);
    // A terminator or a symbol that paragraphs do not hold, such as TABLE, ends the paragraph
    // without an end tag and is left for the caller.
    while (!terminators.Contains(t_.CurrentSymbol) && ParagraphSymbols().Contains(t_.CurrentSymbol))
        ReadInlineSymbol();
    FinishRun();
    PopFor("p");
    CurrentCell = outer;
    // Only the paragraph's own end tag is read here.
    if (t_.CurrentSymbol == symEndP) Next();
}

void THtmlReader::ReadList(Symb sym, const SymbSet& terminators) {
    // Reads the lists and also ADDRESS and BLOCKQUOTE, and returns with the symbol that ended it
    // still unread. The caller reads on if that is the element's own end tag, which lets an outer
    // element see its own end.
    if (SkipTooDeep()) return;
    TNestLevel level(Depth);
    const Symb endSym = EndSymbolOf(sym);
    const std::string tag = TagName(sym);
    int32_t number = 1;
    char listType = '1';
    bool plain = false;
    TAttributeList& attributes = t_.TagAttributes;
    // START and TYPE must be read before Next() replaces the attributes. START=5 TYPE=a gives
    // number 5 and type 'a'; a negative START keeps 1, an empty TYPE keeps '1'.
    if (sym == symOl) {
        if (const TAttribute* start = attributes.FindSymbol(symStart); start && start->Number >= 0)
            number = start->Number;
        if (const TAttribute* type = attributes.FindSymbol(symType); type && !type->Value.empty())
            listType = type->Value[0];
    } else if (sym == symUl) {
        const TAttribute* type = attributes.FindSymbol(symType);
        const std::string typeText = type ? LowerAsciiLetters(type->Value) : "";
        // The type is compared without regard to case; PLAIN counts by being there, whatever its
        // value.
        plain = attributes.FindSymbol(symPlain) || typeText == "none" || typeText == "plain";
    }
    FinishRun();
    PushFor(tag);
    TCellBasic* outer = nullptr;
    TBlock* block = OpenBlock(&attributes, sym != symDl && sym != symAddress && sym != symBlockquote, outer);
    Next();
    const Symb first = t_.CurrentSymbol;
    // This return comes before ListLevel is raised, so there is nothing to lower again.
    if (IsListEnd(first) || first == symEndBlockquote) {
        // An empty list: its own entry goes, whichever end tag came.
        PopFor(tag);
        CurrentCell = outer;
        return;
    }
    // DL, ADDRESS and BLOCKQUOTE do not count as a level. A UL inside an OL has its items made one
    // level deeper, while a UL inside a DL does not.
    const bool counted = sym == symOl || sym == symUl || sym == symDir || sym == symMenu;
    if (counted) ++ListLevel;
    // CENTER, DIV and FORM inside a list also stop at the next item and at a list's end. Without
    // this an unclosed DIV in a list would take the following items into itself.
    const SymbSet blockEnds = terminators + SymbSet{symEndOl, symEndUl, symEndDir, symEndMenu, symEndDl,
                                                    symLi,    symDd,    symDt,     symEof};
    while (!terminators.Contains(t_.CurrentSymbol)) {
        const Symb s = t_.CurrentSymbol;
        if (s == symP) {
            ReadParagraph(terminators);
        } else if (IsListStart(s)) {
            ReadList(s, terminators);
            // Only the inner list's own end tag is consumed: a terminator it
            // stopped at belongs to an outer element.
            if (t_.CurrentSymbol == EndSymbolOf(s)) Next();
        } else if (s == symLi || s == symDd || s == symDt) {
            // A VALUE other than 0 restarts the count: with VALUE=10 this item is 10 and the next
            // one 11.
            if (s == symLi)
                if (const TAttribute* value = t_.TagAttributes.FindSymbol(symValue);
                    value && value->Number != 0)
                    number = value->Number;
            ReadListItem(sym, s, number, terminators, plain, listType);
            // The count stays at the largest int32_t, as adding 1 there would overflow, which is
            // undefined for signed numbers.
            if (number < std::numeric_limits<int32_t>::max()) ++number;
        } else if (s == symAddress || s == symBlockquote) {
            ReadBlockElement(s, terminators);
        } else if (s == symCenter || s == symDiv || s == symForm) {
            ReadBlockElement(s, blockEnds);
        } else if (ListSymbols().Contains(s)) {
            // The end of the text is tested further down, so that symbol must not get into
            // ListSymbols; SkipSymbol could not move past it either.
            ReadInlineSymbol(terminators);
        } else if (s == symEof) {
            break;
        } else {
            SkipSymbol();
        }
        // The list's own end tag is tested after each step because it is not among the
        // terminators, and any of the handlers above can stop at it.
        if (t_.CurrentSymbol == endSym) break;
    }
    if (counted) --ListLevel;
    FinishRun();
    MoveBottomMargin(*block);
    PopFor(tag);
    CurrentCell = outer;
}

void THtmlReader::ReadListItem(Symb listSym, Symb sym, int32_t number, const SymbSet& terminators, bool plain,
                               char listType) {
    if (SkipTooDeep()) return;
    TNestLevel level(Depth);
    FinishRun();
    const std::string tag = TagName(sym);
    PushFor(tag);
    // Does by hand what OpenBlock does for other elements, as an item needs the list's type,
    // number and level. The pointer is taken before the move; from then on the outer cell owns the
    // block.
    TCellBasic* outer = CurrentCell;
    auto item =
        build_.NewListItem(Top(), Cell(), listSym, listType, plain, number, ListLevel, &t_.TagAttributes);
    TBlock* block = item.get();
    CurrentCell->Add(std::move(item));
    CurrentCell = block->ContentCell.get();
    // The run is made before any content is read, so an item without text has one too.
    NewRun(true);
    SkipSpaces();
    Next();
    const bool realList = listSym != symImplicitList;
    for (;;) {
        const Symb s = t_.CurrentSymbol;
        if (s == symP) {
            // An LI outside any list ends at a P, which then starts a paragraph of the surrounding
            // text; inside a real list the P belongs to the item.
            if (!realList) break;
            ReadParagraph({});
        } else if (ListItemSymbols().Contains(s)) {
            ReadInlineSymbol(terminators);
        } else if (s == symTable) {
            ReadTable();
        } else if (IsListStart(s)) {
            ReadList(s, terminators);
            // The automatic bottom margin of the inner list is dropped, so it adds no gap inside
            // the item. The same is done once more for whatever comes last in the item.
            block->ContentCell->DropLastAutoBottomMargin();
            if (t_.CurrentSymbol == EndSymbolOf(s)) Next();
        } else if (s == symAddress || s == symBlockquote || s == symCenter || s == symForm || s == symDiv) {
            ReadBlockElement(s, terminators);
        } else if (s == symUnknownTag) {
            Next();
        } else {
            // The next LI, DT or DD and the list's end tag arrive here and stay unread for
            // ReadList. This is what ends an item that has no end tag.
            break;
        }
    }
    FinishRun();
    block->ContentCell->DropLastAutoBottomMargin();
    PopFor(tag);
    CurrentCell = outer;
}

void THtmlReader::ReadBlockElement(Symb sym, const SymbSet& terminators) {
    switch (sym) {
    case symAddress:
    case symBlockquote:
        FinishRun();
        // Both end tags are added, so that either of them stops the inner element when its own is
        // missing.
        ReadList(sym, terminators + SymbSet{symEndAddress, symEndBlockquote});
        // Its own end tag only: an ADDRESS inside a BLOCKQUOTE leaves the
        // BLOCKQUOTE's end to the BLOCKQUOTE.
        if (t_.CurrentSymbol == EndSymbolOf(sym)) Next();
        break;
    case symCenter: {
        if (SkipTooDeep()) return;
        TNestLevel level(Depth);
        FinishRun();
        // CENTER makes no block: it pushes an entry without class, ID or attributes, and the
        // contents go into the cell that is already current.
        PropStack().PushProperties(Styles(), "center", "", "", "", "", nullptr);
        Next();
        ReadBodyContent(terminators + SymbSet{symEndCenter});
        FinishRun();
        PopFor("center");
        if (t_.CurrentSymbol == symEndCenter) Next();
        break;
    }
    case symForm:
        // A FORM start tag ends the form before it and is read by the next round, so unclosed
        // forms follow each other instead of nesting.
        while (t_.CurrentSymbol == symForm) {
            if (SkipTooDeep()) return;
            TNestLevel level(Depth);
            FinishRun();
            PushFor("form");
            TCellBasic* outer = nullptr;
            TBlock* block = OpenBlock(&t_.TagAttributes, false, outer);
            // Block and form both take the attributes, so they are made before Next().
            build_.NewForm(&t_.TagAttributes);
            Next();
            ReadBodyContent(terminators + SymbSet{symForm, symEndForm});
            FinishRun();
            PopFor("form");
            MoveBottomMargin(*block);
            CurrentCell = outer;
            // A form cut short by another terminator, such as the end of a table cell, stays the
            // current one, and controls further on can still join it. Its end tag or a new form
            // changes that.
            if (t_.CurrentSymbol == symEndForm) {
                build_.SetCurrentForm(nullptr);
                Next();
            }
        }
        break;
    case symDiv: {
        if (SkipTooDeep()) return;
        TNestLevel level(Depth);
        FinishRun();
        PushFor("div");
        ApplyAlignAttribute();
        TCellBasic* outer = nullptr;
        TBlock* block = OpenBlock(&t_.TagAttributes, false, outer);
        // A run is opened at the start of the DIV and another one in the outer cell after it, so
        // text on either side of the boundary does not share a run.
        NewRun(true);
        Next();
        ReadBodyContent(terminators + SymbSet{symEndDiv});
        FinishRun();
        PopFor("div");
        MoveBottomMargin(*block);
        CurrentCell = outer;
        NewRun(true);
        if (t_.CurrentSymbol == symEndDiv) Next();
        break;
    }
    // Reads past any symbol that is no block element, so a calling loop still advances.
    default: Next(); break;
    }
}

// ---- FONT and BASEFONT

void THtmlReader::ReadFontTag(Symb sym, bool inPre) {
    // Gathers the attributes first and puts them on the stack afterwards. Changing the run's font
    // and reading on are left to the callers, because PRE and normal text do so differently.
    int size = 0;
    bool hasColour = false;
    TColor colour = clNone;
    std::string face;
    bool hasCharset = false;
    uint8_t charset = 0;
    for (const auto& a : t_.TagAttributes) {
        switch (a->Sym) {
        case symSize: {
            int64_t n = a->Number;
            // A sign makes the size relative: with a base of 3, "+2" gives 5, and "+6" gives 9,
            // cut to 7. A lone "+" is too short to count as relative. The 64-bit sum cannot
            // overflow on a huge number.
            if (a->Value.size() > 1 && (a->Value[0] == '+' || a->Value[0] == '-')) n += BaseFontSize;
            size = static_cast<int>(std::clamp<int64_t>(n, 1, 7));
            // BASEFONT moves the base for the relative sizes that follow, and this happens even if
            // the push below fails.
            if (sym == symBasefont) BaseFontSize = size;
            break;
        }
        case symColor:
            if (ParseColorText(a->Value, false, colour)) hasColour = true;
            break;
        case symFace:
            if (sym == symFont && !a->Value.empty()) face = a->Value;
            break;
        case symCharset:
            if (t_.CharsetFromName(a->Value, charset)) hasCharset = true;
            break;
        default: break;
        }
    }
    // Without an entry of its own the tag must set nothing, as Top() would then be the properties
    // of an outer element.
    if (!PushInline("font")) return;
    TProperties& props = Top();
    if (hasColour)
        props.AssignFromAttribute(Variant(static_cast<int32_t>(colour | PaletteRelative)), piColor);
    // 0 stands for no SIZE, since the clamp gives at least 1; the index is therefore 1 to 7. PRE
    // uses a size table of its own.
    if (size > 0)
        props.AssignFromAttribute(
            Variant((inPre ? PreFontSizeTable : FontSizeTable)[static_cast<size_t>(size)]), piFontSize);
    if (!face.empty()) {
        std::string family;
        // A FACE that cannot be resolved leaves the inherited family in place.
        if (ResolveFontFamily(face, family)) props.AssignFromAttribute(Variant(family), piFontFamily);
    }
    if (hasCharset) props.SetCharsetAndCodePage(charset);
}

// ---- PRE

struct THtmlReader::TPreState {
    // The stack's top right after PRE was pushed: entries above it were opened inside PRE.
    int Height = 0;
    // Text read but not yet appended. It has to reach the run before anything changes the run, its
    // font or the cell.
    TokenObj Token;
    // The P open inside PRE, null when there is none; the next field is the cell to return to
    // after it. Form and FormOuter do the same for a FORM. The cells own the blocks.
    TBlock* Paragraph = nullptr;
    TCellBasic* ParagraphOuter = nullptr;
    TBlock* Form = nullptr;
    TCellBasic* FormOuter = nullptr;
};

void THtmlReader::ReadPreformatted() {
    // Reads characters instead of symbols, because spaces and line ends count here. Text gathers
    // in pre.Token until a line end or a tag, and ReadPreSymbol deals with the tags. Next() is not
    // called before the loop, or the first text would be taken as a symbol.
    FinishRun();
    PushFor("pre");
    TPreState pre;
    pre.Height = PropStackTopIndex();
    TCellBasic* outer = nullptr;
    OpenBlock(&t_.TagAttributes, false, outer);
    NewPreRun(true);
    auto appendToken = [&] {
        if (pre.Token.Count() > 0 && CurrentSection) build_.AppendToken(*CurrentSection, pre.Token);
        pre.Token.Reset();
    };
    for (;;) {
        const char c = t_.InputChar();
        // A 0 means the end of the input and has to be tested before the control bytes, which are
        // merely skipped.
        if (c == 0) break;
        // Each '\r' finishes one run, so a run is a line, and an empty line is kept as an empty
        // run.
        if (c == '\r') {
            appendToken();
            FinishRun();
            NewPreRun(false);
            t_.ReadChar();
        } else if (c == '<') {
            if (ReadPreSymbol(pre)) break;
        } else if (static_cast<uint8_t>(c) <= 8) {
            t_.ReadChar();
        } else {
            ReadPreText(pre.Token);
        }
    }
    // A form left open is closed with PRE, so later controls do not join it, and its cell is left
    // before the outer one is restored.
    if (pre.Form) {
        build_.SetCurrentForm(nullptr);
        appendToken();
        FinishRun();
        PopFor("form");
        CurrentCell = pre.FormOuter;
    } else {
        appendToken();
        FinishRun();
    }
    CurrentSection.reset();
    // Drops the entries of inline elements that were not closed inside PRE, so their fonts do not
    // reach the text after it.
    PopToHeight(pre.Height);
    CurrentCell = outer;
    Next();
}

void THtmlReader::ReadPreText(TokenObj& token) {
    const int codePage = Top().CodePage;
    // Bytes are collected and converted together, since one character may take several bytes in
    // the code page.
    TCharCollection bytes;
    // Text ends at a control byte 0 to 8, a line end or a tag; other
    // control bytes are text.
    for (;;) {
        const char c = t_.InputChar();
        if (static_cast<uint8_t>(c) <= 8 || c == '\r' || c == '<') break;
        if (c == '&') {
            // The bytes before an entity go in first, to keep the order: for "a&lt;b" the token
            // gets "a", then "<", and "b" when the loop ends.
            token.AddCollection(bytes, codePage);
            bytes.Reset();
            t_.DecodeEntityToToken(token, codePage);
        } else {
            bytes.AddChar(c, t_.SourcePos());
            t_.ReadChar();
        }
    }
    token.AddCollection(bytes, codePage);
}

bool THtmlReader::ReadPreSymbol(TPreState& pre) {
    // Returns true when PRE is over and false when the tag is dealt with and raw text follows. For
    // that reason the branches do not call Next(), which would read the text as symbols and lose
    // its spaces.
    auto appendToken = [&] {
        if (pre.Token.Count() > 0 && CurrentSection) build_.AppendToken(*CurrentSection, pre.Token);
        pre.Token.Reset();
    };
    // A paragraph's run that stayed empty is dropped, not kept as an empty line.
    auto addOrDropRun = [&] {
        if (!CurrentSection) return;
        if (CurrentSection->SourcePositions.empty())
            DiscardRun();
        else
            FinishRun();
    };
    // The pending text goes into the paragraph's run before the entry is popped and the cell
    // changed; later it would land in the wrong place.
    auto endParagraph = [&] {
        appendToken();
        addOrDropRun();
        PopFor("p");
        CurrentCell = pre.ParagraphOuter;
        pre.Paragraph = nullptr;
    };
    auto endForm = [&] {
        build_.SetCurrentForm(nullptr);
        appendToken();
        FinishRun();
        PopFor("form");
        CurrentCell = pre.FormOuter;
        pre.Form = nullptr;
    };
    // A line end directly after P or BR belongs to the tag; read as text it would add a second,
    // empty line.
    auto skipOneCr = [&] {
        if (t_.InputChar() == '\r') t_.ReadChar();
    };
    auto ensureRun = [&] {
        if (!CurrentSection) NewPreRun(false);
    };

    // The symbol at this "<": text after it is PRE's own.
    t_.NextSymbol();
    if (SkipIgnoredTableTag()) return false;
    for (;;) {
        const Symb sym = t_.CurrentSymbol;
        if (IsPreFontElement(sym) || IsPreFontElementEnd(sym)) {
            // Text before the tag is appended while the run still has the old font.
            appendToken();
            if (IsPreFontElementEnd(sym))
                PopFor(TagNameOfEndSymbol(sym));
            else
                PushInline(TagName(sym));
            SwitchFont();
            return false;
        }
        switch (sym) {
        case symP:
            // A P inside an open P closes it first, so paragraphs in PRE do not nest and
            // ParagraphOuter is not overwritten while it is still needed.
            if (pre.Paragraph) {
                endParagraph();
            } else {
                appendToken();
                addOrDropRun();
            }
            skipOneCr();
            PushFor("p");
            pre.Paragraph = OpenBlock(&t_.TagAttributes, false, pre.ParagraphOuter);
            NewPreRun(true);
            return false;
        case symEndP:
            // An end P without an open paragraph is ignored and does not split the line.
            if (pre.Paragraph) {
                endParagraph();
                NewPreRun(true);
            }
            return false;
        case symBr:
            appendToken();
            FinishRun();
            NewPreRun(false);
            skipOneCr();
            return false;
        // The end of a table cell closes PRE as well, so a missing end PRE does not run on into
        // the next cell.
        case symEndPre:
        case symEndTd:
        case symEndTh: return true;
        case symImg:
            appendToken();
            ensureRun();
            PushFor("img");
            OpenInlineBorder();
            build_.AppendImage(*CurrentSection, t_.TagAttributes, CurrentCell, t_.TagStartPos, Top());
            PopFor("img");
            return false;
        case symA:
            appendToken();
            // With a run in place ReadAnchor just changes its font; without one it would start a
            // normal run in the middle of PRE.
            ensureRun();
            ReadAnchor();
            return false;
        case symEndA:
            appendToken();
            CloseAnchor();
            return false;
        // This "<" began no tag, as in "a < b". It is put back into the pending text as a
        // character, and the loop in ReadPreformatted goes on after it.
        case symText: pre.Token.AddWideChar(u'<', t_.TagStartPos); return false;
        case symInput:
        case symSelect: {
            appendToken();
            ensureRun();
            const std::string tag = TagName(sym);
            PushFor(tag);
            TFormControlObj* control = build_.AppendFormControl(*CurrentSection, sym, Top(), t_.TagStartPos,
                                                                CurrentCell, t_.TagAttributes);
            if (control) build_.ApplyControlStyle(*control, Top());
            if (sym == symSelect) ReadSelectOptions(control);
            PopFor(tag);
            // The symbol that ended the options is read as the next one here.
            if (sym == symSelect && t_.CurrentSymbol != symEndSelect && t_.CurrentSymbol != symEof) continue;
            return false;
        }
        case symTextarea: {
            appendToken();
            ensureRun();
            PushFor("textarea");
            TFormControlObj* control = build_.AppendFormControl(*CurrentSection, sym, Top(), t_.TagStartPos,
                                                                CurrentCell, t_.TagAttributes);
            ReadTextAreaContent(control);
            if (control) build_.ApplyControlStyle(*control, Top());
            PopFor("textarea");
            return false;
        }
        case symForm:
            // A paragraph lies inside the form, so it is closed first; the other way round the
            // current cell would end up as the form's inner cell.
            if (pre.Paragraph) endParagraph();
            if (pre.Form) {
                endForm();
            } else {
                appendToken();
                FinishRun();
            }
            PushFor("form");
            pre.Form = OpenBlock(&t_.TagAttributes, false, pre.FormOuter);
            build_.NewForm(&t_.TagAttributes);
            NewPreRun(true);
            return false;
        case symEndForm:
            if (pre.Paragraph) endParagraph();
            if (pre.Form) endForm();
            // After a form was closed there is no run left and a new one is needed; a stray end
            // tag leaves the open line as it is.
            if (!CurrentSection) NewPreRun(true);
            return false;
        case symFont:
        case symBasefont:
            appendToken();
            ReadFontTag(sym, true);
            SwitchFont();
            return false;
        case symEndFont:
            // An end FONT counts only if something was pushed since PRE began, so it cannot take
            // away a FONT opened outside.
            if (PropStackTopIndex() > pre.Height) {
                PopFor("font");
                appendToken();
                SwitchFont();
            }
            return false;
        case symMap:
            ReadMap(false);
            // A broken map leaves the tag that ended it (an end PRE among
            // them) to be read here.
            if (t_.CurrentSymbol != symEndMap && t_.CurrentSymbol != symEof) continue;
            return false;
        case symScript: ReadScript(); return false;
        case symStyle: ReadStyleElement(); return false;
        case symPage:
            appendToken();
            FinishRun();
            Cell().Add(build_.NewPage());
            NewPreRun(false);
            return false;
        case symPanel:
            appendToken();
            ensureRun();
            PushFor("panel");
            build_.AppendPanel(*CurrentSection, t_.TagAttributes, t_.TagStartPos, CurrentCell);
            PopFor("panel");
            return false;
        // Tags unknown to PRE are dropped, and the text around them stays on the same line.
        default: return false;
        }
    }
}

} // namespace orvane
