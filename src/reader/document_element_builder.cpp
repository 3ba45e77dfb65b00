/*
 * Makes the document's elements for the reader and passes later operations on to them. Many
 * methods are one constructor or one forwarded call; the table methods carry the state. A cell is
 * made inside a handle that owns it, AppendCell moves the cell into its row and stores the handle
 * beside it, and AddRow moves the row into the table. The casts down to the document's kinds are
 * unchecked except for OPTION and TEXTAREA contents, so what the reader passes back must come from
 * the matching method here.
 */
#include "reader/document_element_builder.h"

#include <vector>

#include "core/attributes.h"
#include "core/property_set.h"
#include "document/block.h"
#include "document/block_li.h"
#include "document/body_block.h"
#include "document/cell_list.h"
#include "document/cell_obj.h"
#include "document/form_control_obj.h"
#include "document/horz_line.h"
#include "document/hr_block.h"
#include "document/html_form.h"
#include "document/html_table.h"
#include "document/image_obj.h"
#include "document/list_box_form_control_obj.h"
#include "document/page.h"
#include "document/preformatted.h"
#include "document/section.h"
#include "document/section_list.h"
#include "document/table_and_caption_block.h"
#include "document/table_block.h"
#include "document/text_area_form_control_obj.h"

namespace orvane {

namespace {

class TDocumentCell : public TReaderCell {
public:
    // Owned is declared before Cell and so is initialised first, which lets Cell take its pointer.
    // Swapping the two members would read Owned before it exists.
    explicit TDocumentCell(std::unique_ptr<TCellObj> cell) : Owned(std::move(cell)), Cell(Owned.get()) {}
    TCellBasic& Content() override { return *Cell->Content; }
    int32_t RowSpan() const override { return Cell->RowSpan; }
    int32_t ColSpan() const override { return Cell->ColSpan; }
    void SetColSpan(int32_t span) override { Cell->ColSpan = span; }

    // Until the cell joins its row.
    std::unique_ptr<TCellObj> Owned;
    // Still points at the cell after Owned was moved into the row, so the content and the spans
    // stay reachable through the handle. It deletes nothing.
    TCellObj* Cell;
};

// The row under construction together with the handles of its cells. The handles point into cells
// that Row owns, so they are of use only until AddRow lets this object go.
class TDocumentRow : public TReaderRow {
public:
    explicit TDocumentRow(std::unique_ptr<TCellList> row) : Row(std::move(row)) {}
    std::unique_ptr<TCellList> Row;
    // The reader's handles of the row's cells stay valid while the row is read.
    std::vector<std::unique_ptr<TReaderCell>> Cells;
};

} // namespace

// ---- text runs

std::unique_ptr<TSection> TDocumentElementBuilder::NewSection(TAttributeList* attributes, TProperties& props,
                                                              const TUrlTarget& target, TCellBasic* cell,
                                                              bool applyTextIndent, bool preformatted) {
    // Both kinds take the same arguments; a preformatted run differs in its class alone, so
    // callers treat the two alike from here on.
    if (preformatted)
        return std::make_unique<TPreFormated>(&doc_, attributes, props, &target, cell, applyTextIndent);
    return std::make_unique<TSection>(&doc_, attributes, props, &target, cell, applyTextIndent);
}

void TDocumentElementBuilder::AppendChar(TSection& run, char16_t ch, int32_t sourcePos) {
    run.AppendChar(ch, sourcePos);
}

void TDocumentElementBuilder::AppendToken(TSection& run, const TokenObj& token) { run.AppendToken(token); }

void TDocumentElementBuilder::SwitchFont(TSection& run, TProperties& props) { run.SwitchFont(props); }

void TDocumentElementBuilder::SwitchLinkFont(TSection& run, bool starting, TProperties& props,
                                             TAttributeList* attributes, const TUrlTarget& target) {
    run.SwitchLinkFont(starting, &doc_, props, attributes, target);
}

void TDocumentElementBuilder::AppendImage(TSection& run, TAttributeList& attributes, TCellBasic* cell,
                                          int32_t sourcePos, TProperties& props) {
    // The run may give back no image; the style is applied only to one that was made.
    if (TImageObj* image = run.AppendImageObject(attributes, cell, sourcePos)) image->ApplyStyle(props);
}

void TDocumentElementBuilder::AppendPanel(TSection& run, TAttributeList& attributes, int32_t sourcePos,
                                          TCellBasic* cell) {
    run.AppendPanelObject(&doc_, attributes, sourcePos, cell);
}

TFormControlObj* TDocumentElementBuilder::AppendFormControl(TSection& run, Symb element, TProperties& props,
                                                            int32_t sourcePos, TCellBasic* cell,
                                                            TAttributeList& attributes) {
    return run.AppendFormControl(element, &doc_, props, sourcePos, cell, &attributes);
}

void TDocumentElementBuilder::ApplyControlStyle(TFormControlObj& control, TProperties& props) {
    control.ApplyStyle(props);
}

void TDocumentElementBuilder::AddOption(TFormControlObj& control, const std::u16string& caption,
                                        bool selected, int32_t codePage,
                                        std::unique_ptr<TStringList> attributes) {
    // A control of another kind, such as a SELECT that is not shown as a list box, takes no
    // options here: the option is dropped and its attributes are freed with the argument.
    if (auto* list = dynamic_cast<TListBoxFormControlObj*>(&control))
        list->AddOption(caption, selected, codePage, std::move(attributes));
}

void TDocumentElementBuilder::AppendTextAreaText(TFormControlObj& control, const std::string& text) {
    if (auto* area = dynamic_cast<TTextAreaFormControlObj*>(&control)) area->AppendText(text);
}

// ---- blocks

std::unique_ptr<TBlock> TDocumentElementBuilder::NewBlock(TProperties& props, TCellBasic& ownerCell,
                                                          TAttributeList* attributes, bool listBlock) {
    auto block = std::make_unique<TBlock>(&doc_, props, &ownerCell, attributes);
    block->IsListBlock = listBlock;
    return block;
}

std::unique_ptr<TBlock> TDocumentElementBuilder::NewListItem(TProperties& props, TCellBasic& ownerCell,
                                                             Symb listSym, char typeChar, bool plain,
                                                             int32_t number, int32_t level,
                                                             TAttributeList* attributes) {
    // The list type goes on as a string of one character, so 'a' becomes "a".
    return std::make_unique<TBlockLI>(&doc_, props, &ownerCell, listSym, std::string(1, typeChar), plain,
                                      number, level, attributes);
}

std::unique_ptr<TBlock> TDocumentElementBuilder::NewBody(TProperties& props, TCellBasic& ownerCell,
                                                         TAttributeList* attributes) {
    return std::make_unique<TBodyBlock>(&doc_, props, &ownerCell, attributes);
}

std::unique_ptr<TBlock> TDocumentElementBuilder::NewRule(TProperties& props, TCellBasic& ownerCell,
                                                         TAttributeList& attributes) {
    // The rule writes its attributes into props first, so the block's box sees them.
    auto rule = std::make_unique<THorzLine>(&doc_, props, &attributes);
    auto block = std::make_unique<THRBlock>(&doc_, props, &ownerCell, &attributes);
    // The plain pointer and the alignment are taken while rule still holds the line. After the
    // move into the content cell rule is null, and the cell keeps the line alive.
    block->Rule = rule.get();
    block->Align = rule->Align;
    block->ContentCell->Add(std::move(rule));
    return block;
}

std::unique_ptr<TSectionBase> TDocumentElementBuilder::NewPage() { return std::make_unique<TPage>(&doc_); }

// ---- forms

ThtmlForm* TDocumentElementBuilder::NewForm(TAttributeList* attributes) {
    ThtmlForm* form = ThtmlForm::Create(&doc_, attributes);
    // CurrentForm is shared state outside this object. Setting it here means that the controls
    // read next find the new form without being told of it.
    CurrentForm = form;
    return form;
}

void TDocumentElementBuilder::SetCurrentForm(ThtmlForm* form) { CurrentForm = form; }

// ---- tables

std::unique_ptr<TSectionBase> TDocumentElementBuilder::NewTable(TProperties& props,
                                                                TAttributeList& attributes) {
    return std::make_unique<ThtmlTable>(&doc_, &props, &attributes);
}

void TDocumentElementBuilder::AddColumnSpec(TSectionBase& table, int32_t width, bool widthIsPercent,
                                            const std::string& alignText, uint8_t vAlign) {
    // The cast is unchecked: table must be one that NewTable made.
    static_cast<ThtmlTable&>(table).AddColumnSpec(width, widthIsPercent, alignText, vAlign);
}

int32_t TDocumentElementBuilder::ColumnSpecCount(const TSectionBase& table) const {
    const auto& specs = static_cast<const ThtmlTable&>(table).ColSpecs;
    // A table without any specification may have no list at all, which counts as 0.
    return specs ? static_cast<int32_t>(specs->size()) : 0;
}

std::unique_ptr<TReaderRow> TDocumentElementBuilder::NewRow(TAttributeList* attributes, TProperties& props) {
    // A null attributes pointer is passed through for a row the source leaves out.
    return std::make_unique<TDocumentRow>(std::make_unique<TCellList>(attributes, &props));
}

std::unique_ptr<TReaderCell> TDocumentElementBuilder::NewCell(TProperties& props, TAttributeList& attributes,
                                                              uint8_t vAlign) {
    return std::make_unique<TDocumentCell>(std::make_unique<TCellObj>(&doc_, &props, &attributes, vAlign));
}

void TDocumentElementBuilder::AppendCell(TReaderRow& row, std::unique_ptr<TReaderCell> cell) {
    auto& r = static_cast<TDocumentRow&>(row);
    auto& c = static_cast<TDocumentCell&>(*cell);
    // The cell itself moves to the row, and the handle is kept in Cells. Moving the handle's
    // pointer does not move the handle, so the reader's own pointer to it stays good. A cell can
    // be appended once, as Owned is empty afterwards.
    r.Row->AppendCell(std::move(c.Owned));
    r.Cells.push_back(std::move(cell));
}

void TDocumentElementBuilder::AddRow(TSectionBase& table, std::unique_ptr<TReaderRow> row) {
    // The table takes over the row's cells. What is left of the reader's row, with its handles, is
    // destroyed with the argument, so no handle of this row may be used after the call.
    static_cast<ThtmlTable&>(table).Rows.Add(std::move(static_cast<TDocumentRow&>(*row).Row));
}

std::unique_ptr<TBlock> TDocumentElementBuilder::NewTableBlock(TProperties& props, TCellBasic& ownerCell,
                                                               std::unique_ptr<TSectionBase> table,
                                                               TAttributeList& attributes,
                                                               int32_t nestingLevel, uint8_t justify) {
    // A pointer to the base class does not convert to one of the derived class, so ownership is
    // released and taken up again at once, before anything else can throw.
    std::unique_ptr<ThtmlTable> t(static_cast<ThtmlTable*>(table.release()));
    auto block =
        std::make_unique<TTableBlock>(&doc_, props, &ownerCell, std::move(t), &attributes, nestingLevel);
    // A table centred by its own ALIGN, or floating, keeps its placement;
    // any other takes the alignment of the text around it.
    const TAttribute* align = attributes.FindSymbol(symAlign);
    // The comparison ignores case: ALIGN=CENTER gives "center" and keeps its placement whatever
    // justify is. Without ALIGN the value is empty, and a table that does not float gets justify,
    // 3 for instance.
    const std::string value = align ? LowerAsciiLetters(align->Value) : "";
    if (value != "center" && value != "middle" && !block->IsFloated()) block->Justify = justify;
    return block;
}

std::unique_ptr<TBlock> TDocumentElementBuilder::NewTableAndCaptionBlock(TProperties& props,
                                                                         TCellBasic& ownerCell,
                                                                         TAttributeList& attributes,
                                                                         TBlock& tableBlock) {
    // The wrapper gets a plain pointer to the table block, which must come from NewTableBlock;
    // ownership is not passed here.
    return std::make_unique<TTableAndCaptionBlock>(&doc_, props, &ownerCell, &attributes,
                                                   static_cast<TTableBlock*>(&tableBlock));
}

void TDocumentElementBuilder::SetCaption(TBlock& wrapper, TBlock& captionBlock, bool captionOnTop) {
    auto& w = static_cast<TTableAndCaptionBlock&>(wrapper);
    // The flag is set before the caption is handed over, so the wrapper knows the side when
    // SetCaption runs.
    w.CaptionOnTop = captionOnTop ? 1 : 0;
    w.SetCaption(&captionBlock);
    // Both blocks end up in the wrapper's content.
    captionBlock.OwnerCell = w.ContentCell.get();
    // The table block was made for the cell around the wrapper, so its owner has to be changed as
    // well. A wrapper without a table block has nothing to change.
    if (w.TableBlock) w.TableBlock->OwnerCell = w.ContentCell.get();
}

void TDocumentElementBuilder::RegisterTableId(TBlock& wrapper, TBlock&) {
    // The wrapper is all that is needed here, so the table block passed along has no name.
    static_cast<TTableAndCaptionBlock&>(wrapper).RegisterTableId();
}

} // namespace orvane
