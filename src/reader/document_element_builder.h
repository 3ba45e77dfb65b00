// TDocumentElementBuilder: the reader's element builder for the document's
// own kinds: text runs (TSection, TPreFormated), blocks (TBlock, TBlockLI,
// TBodyBlock, THRBlock with its THorzLine), page breaks (TPage), tables
// (ThtmlTable, TCellList, TCellObj, TTableBlock, TTableAndCaptionBlock),
// forms (ThtmlForm, CurrentForm) and the controls' OPTION and TEXTAREA
// contents.
#pragma once

#include "reader/element_builder.h"

namespace orvane {

// The class keeps no more than a reference to the document, so this declaration is enough and the
// header does not need the full type.
class TSectionList;

// The document is the one thing the builder itself remembers. The form that new controls join is
// kept in CurrentForm, outside the class, so builders used side by side would share it.
class TDocumentElementBuilder : public TElementBuilder {
public:
    // The document is neither copied nor owned: it must outlive the builder.
    explicit TDocumentElementBuilder(TSectionList& document) : doc_(document) {}

    std::unique_ptr<TSection> NewSection(TAttributeList* attributes, TProperties& props,
                                         const TUrlTarget& target, TCellBasic* cell, bool applyTextIndent,
                                         bool preformatted) override;
    void AppendChar(TSection& run, char16_t ch, int32_t sourcePos) override;
    void AppendToken(TSection& run, const TokenObj& token) override;
    void SwitchFont(TSection& run, TProperties& props) override;
    void SwitchLinkFont(TSection& run, bool starting, TProperties& props, TAttributeList* attributes,
                        const TUrlTarget& target) override;
    void AppendImage(TSection& run, TAttributeList& attributes, TCellBasic* cell, int32_t sourcePos,
                     TProperties& props) override;
    void AppendPanel(TSection& run, TAttributeList& attributes, int32_t sourcePos, TCellBasic* cell) override;
    // The result may be null, and the caller must still read past the control's contents in the
    // source then.
    TFormControlObj* AppendFormControl(TSection& run, Symb element, TProperties& props, int32_t sourcePos,
                                       TCellBasic* cell, TAttributeList& attributes) override;
    void ApplyControlStyle(TFormControlObj& control, TProperties& props) override;
    // Takes the attributes in every case; when the control is no list box they are freed and the
    // option is lost without an error.
    void AddOption(TFormControlObj& control, const std::u16string& caption, bool selected, int32_t codePage,
                   std::unique_ptr<TStringList> attributes) override;
    // Does nothing for a control that is not a text area.
    void AppendTextAreaText(TFormControlObj& control, const std::string& text) override;

    std::unique_ptr<TBlock> NewBlock(TProperties& props, TCellBasic& ownerCell, TAttributeList* attributes,
                                     bool listBlock) override;
    std::unique_ptr<TBlock> NewListItem(TProperties& props, TCellBasic& ownerCell, Symb listSym,
                                        char typeChar, bool plain, int32_t number, int32_t level,
                                        TAttributeList* attributes) override;
    std::unique_ptr<TBlock> NewBody(TProperties& props, TCellBasic& ownerCell,
                                    TAttributeList* attributes) override;
    // The call changes props, as the rule writes its attributes into it. The caller should pass a
    // stack entry that it pops afterwards, not one that later elements inherit.
    std::unique_ptr<TBlock> NewRule(TProperties& props, TCellBasic& ownerCell,
                                    TAttributeList& attributes) override;
    std::unique_ptr<TSectionBase> NewPage() override;

    // Takes the place of the form set before, even if that one was not closed. The pointer must
    // not be deleted by the caller.
    ThtmlForm* NewForm(TAttributeList* attributes) override;
    void SetCurrentForm(ThtmlForm* form) override;

    std::unique_ptr<TSectionBase> NewTable(TProperties& props, TAttributeList& attributes) override;
    void AddColumnSpec(TSectionBase& table, int32_t width, bool widthIsPercent, const std::string& alignText,
                       uint8_t vAlign) override;
    // Gives 0 for a table that has no specifications.
    int32_t ColumnSpecCount(const TSectionBase& table) const override;
    std::unique_ptr<TReaderRow> NewRow(TAttributeList* attributes, TProperties& props) override;
    std::unique_ptr<TReaderCell> NewCell(TProperties& props, TAttributeList& attributes,
                                         uint8_t vAlign) override;
    // Expects a cell from NewCell that has not been appended before.
    void AppendCell(TReaderRow& row, std::unique_ptr<TReaderCell> cell) override;
    // Ends the use of the row and of its cells' handles; the cells themselves live on in the
    // table.
    void AddRow(TSectionBase& table, std::unique_ptr<TReaderRow> row) override;
    // The table must come from NewTable, and the returned block owns it from then on.
    std::unique_ptr<TBlock> NewTableBlock(TProperties& props, TCellBasic& ownerCell,
                                          std::unique_ptr<TSectionBase> table, TAttributeList& attributes,
                                          int32_t nestingLevel, uint8_t justify) override;
    std::unique_ptr<TBlock> NewTableAndCaptionBlock(TProperties& props, TCellBasic& ownerCell,
                                                    TAttributeList& attributes, TBlock& tableBlock) override;
    // Expects the wrapper from NewTableAndCaptionBlock. It also changes the owner cell of both
    // blocks, so neither may be placed by its old owner cell afterwards.
    void SetCaption(TBlock& wrapper, TBlock& captionBlock, bool captionOnTop) override;
    void RegisterTableId(TBlock& wrapper, TBlock& tableBlock) override;

private:
    // Passed by address to the constructors of the elements, so all that one builder makes belongs
    // to the same document.
    TSectionList& doc_;
};

} // namespace orvane
