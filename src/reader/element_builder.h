// What the reader asks of the element kinds it creates: the constructors of
// text runs, blocks, list items, the body, rules, page breaks, tables with
// their rows, cells and wrapper blocks, forms and form controls, and the few
// operations the handlers run on them afterwards.
//
// The handlers decide what is made, where it goes and in which order; the
// builder only makes it. The document's own kinds stand behind
// TDocumentElementBuilder (document_element_builder.h); the reader's tests
// build trees of fakes through the same interface, so every handler is
// tested without laying anything out.
//
// Elements come back owned by the caller, who adds them to a cell
// (TCellBasic.Add) at the moment the handler says.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/symbols.h"

namespace orvane {

class ThtmlForm;
class TAttributeList;
class TBlock;
class TCellBasic;
class TFormControlObj;
class TokenObj;
class TProperties;
class TSection;
class TSectionBase;
class TStringList;
class TUrlTarget;

// A table row being read (a TCellList), owned by the reader until it is
// added to its table.
class TReaderRow {
public:
    virtual ~TReaderRow() = default;
};

// A table cell being read (a TCellObj): its content cell, which the body
// loop fills, and its spans, which the cell manager may shorten.
class TReaderCell {
public:
    virtual ~TReaderCell() = default;
    virtual TCellBasic& Content() = 0;
    virtual int32_t RowSpan() const = 0;
    virtual int32_t ColSpan() const = 0;
    virtual void SetColSpan(int32_t span) = 0;
};

class TElementBuilder {
public:
    virtual ~TElementBuilder() = default;

    // --- text runs ---

    // A text run (preformatted: one line of PRE or of a text document) for
    // the link being read; applyTextIndent for the first run of a block.
    // attributes may be null; cell may be null (runs do not use it).
    virtual std::unique_ptr<TSection> NewSection(TAttributeList* attributes, TProperties& props,
                                                 const TUrlTarget& target, TCellBasic* cell,
                                                 bool applyTextIndent, bool preformatted) = 0;
    virtual void AppendChar(TSection& run, char16_t ch, int32_t sourcePos) = 0;
    virtual void AppendToken(TSection& run, const TokenObj& token) = 0;
    virtual void SwitchFont(TSection& run, TProperties& props) = 0;
    // A font change where an A element starts (starting) or ends.
    virtual void SwitchLinkFont(TSection& run, bool starting, TProperties& props, TAttributeList* attributes,
                                const TUrlTarget& target) = 0;
    // An IMG at sourcePos, styled with props.
    virtual void AppendImage(TSection& run, TAttributeList& attributes, TCellBasic* cell, int32_t sourcePos,
                             TProperties& props) = 0;
    virtual void AppendPanel(TSection& run, TAttributeList& attributes, int32_t sourcePos,
                             TCellBasic* cell) = 0;
    // An INPUT, SELECT or TEXTAREA control in the run (null when the kind
    // makes none, as for some INPUT types).
    virtual TFormControlObj* AppendFormControl(TSection& run, Symb element, TProperties& props,
                                               int32_t sourcePos, TCellBasic* cell,
                                               TAttributeList& attributes) = 0;
    virtual void ApplyControlStyle(TFormControlObj& control, TProperties& props) = 0;
    // One OPTION of a SELECT control (attribute lines owned by the option).
    virtual void AddOption(TFormControlObj& control, const std::u16string& caption, bool selected,
                           int32_t codePage, std::unique_ptr<TStringList> attributes) = 0;
    // TEXTAREA content, line by line with its line breaks.
    virtual void AppendTextAreaText(TFormControlObj& control, const std::string& text) = 0;

    // --- blocks ---

    // A block of a block-level element; listBlock for OL, UL, DIR and MENU.
    virtual std::unique_ptr<TBlock> NewBlock(TProperties& props, TCellBasic& ownerCell,
                                             TAttributeList* attributes, bool listBlock) = 0;
    // listSym: OL, UL, DIR, MENU, DL or symImplicitList; typeChar: the OL's
    // TYPE ('1' when none); level: the number of lists open.
    virtual std::unique_ptr<TBlock> NewListItem(TProperties& props, TCellBasic& ownerCell, Symb listSym,
                                                char typeChar, bool plain, int32_t number, int32_t level,
                                                TAttributeList* attributes) = 0;
    virtual std::unique_ptr<TBlock> NewBody(TProperties& props, TCellBasic& ownerCell,
                                            TAttributeList* attributes) = 0;
    // The block of an HR with its rule in the content cell.
    virtual std::unique_ptr<TBlock> NewRule(TProperties& props, TCellBasic& ownerCell,
                                            TAttributeList& attributes) = 0;
    virtual std::unique_ptr<TSectionBase> NewPage() = 0;

    // --- forms ---

    // A form of the document (which owns it); it becomes the current form
    // that new controls join.
    virtual ThtmlForm* NewForm(TAttributeList* attributes) = 0;
    // The form new controls join (null: the next control makes one).
    virtual void SetCurrentForm(ThtmlForm* form) = 0;

    // --- tables ---

    virtual std::unique_ptr<TSectionBase> NewTable(TProperties& props, TAttributeList& attributes) = 0;
    virtual void AddColumnSpec(TSectionBase& table, int32_t width, bool widthIsPercent,
                               const std::string& alignText, uint8_t vAlign) = 0;
    virtual int32_t ColumnSpecCount(const TSectionBase& table) const = 0;
    // attributes null for a row the source leaves out.
    virtual std::unique_ptr<TReaderRow> NewRow(TAttributeList* attributes, TProperties& props) = 0;
    virtual std::unique_ptr<TReaderCell> NewCell(TProperties& props, TAttributeList& attributes,
                                                 uint8_t vAlign) = 0;
    // The cell joins the row (which merges its data into it); the reader's
    // pointer stays valid, the row owns it.
    virtual void AppendCell(TReaderRow& row, std::unique_ptr<TReaderCell> cell) = 0;
    virtual void AddRow(TSectionBase& table, std::unique_ptr<TReaderRow> row) = 0;
    // The table block holding the table; justify (0 none, 2 centre, 3
    // right: the alignment around the table) applies unless the table is
    // centred by its own ALIGN or floats.
    virtual std::unique_ptr<TBlock> NewTableBlock(TProperties& props, TCellBasic& ownerCell,
                                                  std::unique_ptr<TSectionBase> table,
                                                  TAttributeList& attributes, int32_t nestingLevel,
                                                  uint8_t justify) = 0;
    // The wrapper of a table block and its caption.
    virtual std::unique_ptr<TBlock> NewTableAndCaptionBlock(TProperties& props, TCellBasic& ownerCell,
                                                            TAttributeList& attributes,
                                                            TBlock& tableBlock) = 0;
    virtual void SetCaption(TBlock& wrapper, TBlock& captionBlock, bool captionOnTop) = 0;
    // A table without caption: its ID names the table block.
    virtual void RegisterTableId(TBlock& wrapper, TBlock& tableBlock) = 0;
};

} // namespace orvane
