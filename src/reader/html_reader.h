// The HTML reader: builds a document from HTML (two passes: one that counts
// links, one that builds) or from plain text (one preformatted line per text
// line). The recursive-descent handlers take symbols from the tokenizer and
// create the document's elements through a TElementBuilder while keeping the
// property stack of the open elements.
//
// One reading at a time (the tokenizer and the property stack are
// process-wide): a reading started while one runs, from a host event, gets
// EReaderBusy and the first reading goes on untouched.
//
// A reading never fails towards its caller: a parse error or a failure of
// any element kind ends it quietly and the document keeps what was built so
// far. Elements nested deeper than MaxNestingDepth are read as if their tags
// were not there: their content goes to the innermost element open.
//
// Files: html_reader.cpp (entries, passes, body loop, BODY, plain text),
// element_handlers.cpp (blocks, lists, inline elements, PRE), head_handlers.cpp
// (TITLE, BASE, META, LINK, BGSOUND, SCRIPT, MAP, SELECT options, TEXTAREA),
// table_reader.cpp and cell_manager.h (tables).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/symbols.h"
#include "core/url_target.h"
#include "platform/base/exceptions.h"
#include "reader/reader_document.h"

namespace orvane {

class TAttributeList;
class TBlock;
class TCellBasic;
class TCellManager;
class TElementBuilder;
class TFormControlObj;
class THtmlTokenizer;
class TProperties;
class TReaderCell;
class TReaderRow;
class TSection;
class TSectionBase;
class TSectionList;
class TStyleList;
class TokenObj;

// The host's events as the reader fires them (the viewer binds itself as
// their sender).
// A BGSOUND: its SRC, LOOP (1 without) and whether to stop a sound.
using TSoundType = std::function<void(const std::string& src, int32_t loop, bool terminate)>;
// A META element's HTTP-EQUIV, NAME and CONTENT.
using TMetaType =
    std::function<void(const std::string& httpEquiv, const std::string& name, const std::string& content)>;
// A LINK element's REL, REV and HREF.
using TLinkType =
    std::function<void(const std::string& rel, const std::string& rev, const std::string& href)>;

struct TReaderEvents {
    TIncludeType OnInclude;
    TSoundType OnSound;
    TMetaType OnMeta;
    TLinkType OnLink;
};

// The handlers recurse once per open element; the start tag of an element
// that would nest deeper than this is passed over (its content is kept).
constexpr int MaxNestingDepth = 500;
// Tables nest at most this deep; the TABLE, TR, TD and TH tags of a deeper
// table are ignored and its content goes to the current cell.
constexpr int MaxTableLevel = 10;
// More links than this leave the document without link tab stops.
constexpr int MaxLinkTabStops = 400;
// Inline elements left open (B, FONT, SPAN ... never closed) stop adding
// entries to the property stack beyond this height: each entry costs a
// whole property set, and sloppy pages open thousands.
constexpr int MaxOpenEntries = 2000;
// A linked style sheet larger than this is not read.
constexpr int64_t MaxLinkedSheetBytes = int64_t{4} << 20;

// The building pass ends through this when elements nest too deep.
class EReaderNesting : public EParseError {
public:
    EReaderNesting() : EParseError("Elements nested too deep") {}
};

// Builds document from source in two passes. Failures end reading quietly
// (EReaderBusy, raised before anything is touched, excepted).
void ReadHtmlDocument(std::string_view source, TSectionList& document, TElementBuilder& builder,
                      const TReaderEvents& events = {});
// Builds document from plain text. Failures reach the caller.
void ReadTextDocument(std::string_view source, TSectionList& document, TElementBuilder& builder);

// The reader's state for one reading and its handlers.
class THtmlReader : private TReaderDocument {
public:
    THtmlReader(TSectionList& document, TElementBuilder& builder, THtmlTokenizer& tokenizer);
    ~THtmlReader() override;
    THtmlReader(const THtmlReader&) = delete;
    THtmlReader& operator=(const THtmlReader&) = delete;

    void ReadHtml(std::string_view source, const TReaderEvents& events);
    void ReadText(std::string_view source);

private:
    // --- TReaderDocument (the tokenizer's view of the document) ---
    int ProgressStart() const override;
    void NotifyProgress(int percent) override;
    void AddIDCharPosition(const std::string& id, int32_t sourcePos) override;

    // --- core (html_reader.cpp) ---
    void StartReading(std::string_view source);
    void EndReading();
    void ReadBodyContent(const SymbSet& terminators);
    void ReadBody();
    void ReadPlainText();
    void ReadStyleElement();

    // --- conventions shared by the handlers ---
    TStyleList* Styles() const;
    TProperties& Top() const;
    // The next symbol. While tables deeper than MaxTableLevel are open,
    // their own table tags are read past here.
    void Next();
    // The current symbol is a tag of a table too deep to read (counted off
    // when it is that table's TABLE or end tag).
    bool SkipIgnoredTableTag();
    // Passes over a symbol no handler takes; a STYLE or SCRIPT element is
    // still read as one, so its content never shows as text.
    void SkipSymbol();
    // At MaxNestingDepth: passes over the start tag of an element that would
    // nest deeper and answers true (its content then goes where reading is).
    bool SkipTooDeep();
    void SkipSpaces();
    // The cell that receives elements (a handler never runs without one).
    TCellBasic& Cell() const;
    // Finish the run: it goes to the current cell (which drops it when empty).
    void FinishRun();
    // A new run in the current cell for the current link.
    void NewRun(bool applyTextIndent = true, TAttributeList* attributes = nullptr);
    void NewPreRun(bool applyTextIndent);
    void NewRunIfNone();
    // A run that holds nothing is dropped without a cell.
    void DiscardRun();
    // Pushes for tag with the tag's CLASS, ID, TITLE and STYLE.
    void PushFor(const std::string& tag, const std::string& pseudo = "");
    void PushFor(Symb sym) { PushFor(TagName(sym)); }
    // Inline elements: pushes (unless the stack is full of open inline
    // entries) and opens their border range; false when nothing was pushed.
    bool PushInline(const std::string& tag, const std::string& pseudo = "", bool takeBackground = true);
    void PopFor(const std::string& tag);
    // Pops entries until the stack is height high, closing the border ranges
    // of the inline entries among them.
    void PopToHeight(int height);
    void OpenInlineBorder();
    void SwitchFont();
    // Opens a block from attributes (null: none) and the top set in the
    // current cell, which it then replaces; answers the block and, in
    // outerCell, the cell to go back to.
    TBlock* OpenBlock(TAttributeList* attributes, bool listBlock, TCellBasic*& outerCell);
    void MoveBottomMargin(TBlock& block);
    void ApplyAlignAttribute();
    std::string AlignFromAttribute() const;
    static std::string TagName(Symb sym);

    // --- blocks, lists and inline elements (element_handlers.cpp) ---
    // terminators: those of the caller, for the elements inside a heading.
    void ReadInlineSymbol(const SymbSet& terminators = SymbSet());
    void ReadText();
    void ReadHeading(const SymbSet& terminators);
    void ReadRule();
    void ReadImageOrPanel();
    void ReadAnchor();
    void CloseAnchor();
    void ReadFormControl();
    void ReadBreak(const SymbSet& terminators);
    void ReadParagraph(const SymbSet& terminators);
    void ReadList(Symb sym, const SymbSet& terminators);
    void ReadListItem(Symb listSym, Symb sym, int32_t number, const SymbSet& terminators, bool plain,
                      char listType);
    void ReadBlockElement(Symb sym, const SymbSet& terminators);
    void ReadFontTag(Symb sym, bool inPre);
    void ReadPreformatted();
    struct TPreState;
    // One symbol inside PRE; true when it ends the PRE.
    bool ReadPreSymbol(TPreState& pre);
    void ReadPreText(TokenObj& token);

    // --- head elements, scripts, maps, form contents (head_handlers.cpp) ---
    void ReadTitle();
    void ReadBase();
    void ReadMeta();
    void ReadLinkedStyleSheet();
    void ReadBgSound();
    void ReadScript();
    // readNext: the symbol after the map is read (not inside PRE).
    void ReadMap(bool readNext = true);
    void ReadSelectOptions(TFormControlObj* control);
    void ReadTextAreaContent(TFormControlObj* control);

    // --- tables (table_reader.cpp) ---
    void ReadTable();
    struct TTableState;
    void FinishCell(TTableState& table);

    TSectionList& doc_;
    TElementBuilder& build_;
    THtmlTokenizer& t_;
    TReaderEvents events_;

    TCellBasic* CurrentCell = nullptr;
    std::unique_ptr<TSection> CurrentSection;
    TBlock* CurrentBody = nullptr;
    // Whether the BODY tag has made its block yet.
    bool BodyRead = false;
    TUrlTarget CurrentLinkTarget;
    bool LinkOpen = false;
    int BaseFontSize = 3;
    int ListLevel = 0;
    int TableLevel = 0;
    // Tables opened beyond MaxTableLevel and not yet ended.
    int IgnoredTables = 0;
    // Open elements whose handlers are running.
    int Depth = 0;
};

} // namespace orvane
