// The reader on a document of fake elements, and a dump of what it built.
//
// TFakeBuilder makes small stand-ins for every element kind (text runs that
// record their text, font switches, links, images and controls; blocks that
// record their tag and key properties; tables with rows and cells), so a
// snippet of HTML reads into a tree that a test compares with an expected
// text:
//
//   BODY
//     P align=center
//       run indent "Hello {b}world{p}"
//     UL list
//       LI list=UL number=1 level=1
//         run indent "one"
//
// The dump goes through TDocumentDump's walk (tests/document), with the
// words of each fake in place of the layout boxes.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/attributes.h"
#include "core/property_stack.h"
#include "core/text_buffers.h"
#include "core/url_target.h"
#include "document/block.h"
#include "document/block_li.h"
#include "document/cell.h"
#include "document/document_dump.h"
#include "document/form_control_obj.h"
#include "document/html_form.h"
#include "document/preformatted.h"
#include "document/section.h"
#include "document/section_list.h"
#include "document/viewer_access.h"
#include "platform/base/code_page.h"
#include "platform/ui/component.h"
#include "reader/element_builder.h"
#include "reader/html_reader.h"
#include "reader/tag_tables.h"

namespace orvane::test {

// Converts one UTF-16 unit by itself, so the two halves of a surrogate pair are converted apart
// and do not come out as one character.
inline std::string Utf8Of(char16_t c) { return WideToUtf8(std::u16string(1, c)); }

// The %g form drops trailing zeros, so 12.0 prints as 12 and 13.5 as 13.5, which keeps expected
// texts short.
inline std::string PointsText(double points) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", points);
    return buffer;
}

// The font words of a property set: its tag, and its size where it differs
// from base.
inline std::string FontWords(const TProperties& props, double base) {
    std::string words = props.ElemTag;
    const double size = props.Values[piFontSize].AsDouble(0);
    // Sizes are doubles, so a tiny difference counts as equal. With base 12, a tag b at 12 points
    // gives "b" and at 18 points gives "b 18".
    if (std::fabs(size - base) > 1e-6) words += " " + PointsText(size);
    return words;
}

// Stands in for inputs, selects and text areas. The run that contains it keeps a pointer and calls
// Words() only when the tree is dumped, so options, text and resets that come after the control
// was appended still show.
class FakeControl : public TFormControlObj {
public:
    FakeControl(TSectionList* document, TAttributeList* attributes, int32_t pos, std::string kind)
        : TFormControlObj(document, attributes, pos), Kind(std::move(kind)) {}
    // Only counts the call; Words() needs to know whether there was one.
    void ResetToInitial() override { ++Resets; }

    // A select with the options A and B, of which B is selected, gives "[select options=A,B*]".
    std::string Words() const {
        std::string words = "[" + Kind;
        if (!Options.empty()) {
            words += " options=";
            for (size_t i = 0; i < Options.size(); ++i)
                words += (i ? "," : "") + Options[i].first + (Options[i].second ? "*" : "");
        }
        if (Kind == "textarea") {
            std::string shown;
            // Line breaks are spelled out so that the control stays on one line of the dump and a
            // CR can be told from an LF.
            for (char c : Text)
                shown += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n") : std::string(1, c);
            words += " \"" + shown + "\"";
        }
        // Shows up in the dump when the reader never reset a select or text area. Other kinds are
        // not marked, so a missing reset on an input goes unseen here.
        if (Resets == 0 && (Kind == "select" || Kind == "textarea")) words += " not-reset";
        return words + "]";
    }

    std::string Kind;
    // The caption of each option and whether it is selected.
    std::vector<std::pair<std::string, bool>> Options;
    std::string Text;
    int Resets = 0;
};

// A text run (or preformatted line) that records what the reader puts in.
template <class Base> class FakeRunOf : public Base {
public:
    // The font size at the start of the run is kept as the base, so later font marks name a size
    // only where it differs from this one.
    FakeRunOf(TSectionList* document, TProperties& props, bool indent) : Base(document), Indent(indent) {
        BaseSize = props.Values[piFontSize].AsDouble(0);
    }
    // The copy keeps only the indent flag; the recorded pieces stay behind.
    std::unique_ptr<TSectionBase> CloneFrom(TSectionList* document) const override {
        TProperties props;
        return std::make_unique<FakeRunOf>(document, props, Indent);
    }
    // The count has to be taken before the positions are cleared, or it would be 0. After this
    // call the number of characters is known but their source positions are gone.
    void FinishText() override {
        this->CharCount = static_cast<int32_t>(this->SourcePositions.size());
        this->SourcePositions.clear();
    }
    // Records one character: a source position, a piece and a no-break mark are added together.
    // Unit 8 stands for a line break and is shown as [br].
    void Put(char16_t ch, int32_t pos) {
        this->SourcePositions.push_back(pos);
        if (ch == 8)
            Pieces.push_back({"[br]", nullptr});
        else
            Pieces.push_back({Utf8Of(ch), nullptr});
        if (NoBreakMode) HasNoBreak = true;
        // One sign per character: "a" outside a no-break stretch followed by "bc" inside one gives
        // ".~~".
        NoBreak += NoBreakMode ? '~' : '.';
    }
    // Adds a piece with no position and no no-break sign, so font and link marks do not count as
    // characters of the run.
    void Mark(const std::string& text) { Pieces.push_back({text, nullptr}); }

    std::string Words() const {
        std::string words = std::is_same_v<Base, TPreFormated> ? "pre" : "run";
        if (Indent) words += " indent";
        if (this->ClearSide) words += " clear=" + std::to_string(this->ClearSide);
        if (this->HasAnchor) words += " anchor";
        std::string text;
        // A piece with a control is asked for its words now rather than when it was recorded,
        // since the reader fills the control later.
        for (const auto& p : Pieces) text += p.Control ? p.Control->Words() : p.Text;
        words += " \"" + text + "\"";
        // The signs are printed only if at least one character was put in no-break mode, which
        // keeps ordinary runs short.
        if (HasNoBreak) words += " nobr=" + NoBreak;
        return words;
    }

    struct Piece {
        std::string Text;
        // Null for plain pieces. The pointer does not own the control, which must still exist when
        // the run is dumped.
        FakeControl* Control;
    };
    std::vector<Piece> Pieces;
    std::string NoBreak;
    bool HasNoBreak = false;
    bool Indent;
    double BaseSize = 0;
};
using FakeRun = FakeRunOf<TSection>;
using FakePreRun = FakeRunOf<TPreFormated>;

// A block whose label is fixed when it is made, while the list flag and the bottom margin are
// looked up at the time of the dump. Changes the reader makes to those two after creating the
// block are therefore visible.
template <class Base> class FakeBlockOf : public Base {
public:
    FakeBlockOf(TSectionList* document, std::string words) : Base(document), Label(std::move(words)) {}
    std::unique_ptr<TSectionBase> CloneFrom(TSectionList* document) const override {
        return std::make_unique<FakeBlockOf>(document, Label);
    }
    void PaintBorder(TCanvas&, const TRect&, const TRect&) override {}
    // Takes the whole width on offer, since nothing is laid out here.
    int32_t ResolveWidth(TCanvas&, int32_t availWidth, int32_t, int32_t) override { return availWidth; }
    std::string Words() const {
        std::string words = Label;
        if (this->IsListBlock) words += " list";
        // The bottom margin, where the reader moved or dropped it.
        if (this->BottomMarginIsDefault != InitialDefaultMargin ||
            this->BoxValues[bxMarginBottom] != InitialBottomMargin)
            words += " mb=" + std::to_string(this->BoxValues[bxMarginBottom]);
        return words;
    }
    // Sets the block and the remembered start values alike, so an untouched paragraph prints no
    // margin. If the reader sets the margin to 0 the dump gains "mb=0"; if it only clears the
    // default flag, it gains "mb=14".
    void SetDefaultMargin() {
        this->BottomMarginIsDefault = InitialDefaultMargin = true;
        this->BoxValues[bxMarginBottom] = InitialBottomMargin = 14;
    }
    std::string Label;
    // The start values for a block that never calls SetDefaultMargin: no default margin and a
    // width of 0.
    bool InitialDefaultMargin = false;
    int32_t InitialBottomMargin = 0;
};
using FakeBlock = FakeBlockOf<TBlock>;
using FakeListItem = FakeBlockOf<TBlockLI>;

class FakePage : public TSectionBase {
public:
    using TSectionBase::TSectionBase;
    std::unique_ptr<TSectionBase> CloneFrom(TSectionList* document) const override {
        return std::make_unique<FakePage>(document);
    }
};

// Joins a real TCell, which the reader fills through Content(), with the label and spans that the
// dump prints.
class FakeCell : public TReaderCell {
public:
    FakeCell(TSectionList* document, std::string words, int32_t rowSpan, int32_t colSpan)
        : Cell(document), Label(std::move(words)), Rows(rowSpan), Cols(colSpan) {}
    TCellBasic& Content() override { return Cell; }
    int32_t RowSpan() const override { return Rows; }
    int32_t ColSpan() const override { return Cols; }
    // The reader can change the column span after the cell was made, so the dump shows the final
    // value and not the one from the attribute.
    void SetColSpan(int32_t span) override { Cols = span; }
    TCell Cell;
    std::string Label;
    int32_t Rows;
    int32_t Cols;
};

class FakeRow : public TReaderRow {
public:
    explicit FakeRow(std::string words) : Label(std::move(words)) {}
    std::string Label;
    std::vector<std::unique_ptr<FakeCell>> Cells;
};

// Owns its rows, which own their cells. Column specs are kept as finished text, one entry per
// column spec, so their number is also the answer of ColumnSpecCount.
class FakeTable : public TSectionBase {
public:
    using TSectionBase::TSectionBase;
    // The copy is an empty table without label, specs or rows.
    std::unique_ptr<TSectionBase> CloneFrom(TSectionList* document) const override {
        return std::make_unique<FakeTable>(document);
    }
    std::string Label;
    std::vector<std::string> Specs;
    std::vector<std::unique_ptr<FakeRow>> Rows;
};

// Words of the attributes a test names, as NAME=value.
inline std::string AttributeWords(const TAttributeList* attributes, std::initializer_list<Symb> syms) {
    std::string words;
    // Elements the reader makes without a tag can come with no attribute list; they simply get no
    // words.
    if (!attributes) return words;
    // The words follow the order of syms and not the order in the source, so an expected text does
    // not depend on how the tag was written.
    for (Symb sym : syms)
        if (const TAttribute* a = attributes->FindSymbol(sym)) words += " " + a->Name + "=" + a->Value;
    return words;
}

inline std::string Upper(std::string text) {
    // Changes ASCII letters only; 32 is the distance between the two cases. Other bytes, such as
    // parts of UTF-8 characters, pass unchanged.
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return text;
}

// Text-align and colours the element itself set (a rule, STYLE or an
// attribute), as words.
inline std::string OwnPropertyWords(const TProperties& props) {
    std::string words;
    // The flag is asked first because Values can also hold an alignment the element did not set
    // itself, and that should not appear in its line.
    if (props.SetByRule[piTextAlign]) words += " align=" + props.Values[piTextAlign].AsString();
    return words;
}

// The reader calls these methods while it builds, and each answers with a fake that notes its
// arguments. Since this class makes every run, control, block, cell and row it later gets back, it
// can cast them to the fake types. It keeps a reference to the document and so must be destroyed
// before it.
class TFakeBuilder : public TElementBuilder {
public:
    explicit TFakeBuilder(TSectionList& document) : doc_(document) {}

    std::unique_ptr<TSection> NewSection(TAttributeList* attributes, TProperties& props, const TUrlTarget&,
                                         TCellBasic*, bool applyTextIndent, bool preformatted) override {
        std::unique_ptr<TSection> run;
        uint8_t clear = 0;
        if (attributes)
            if (const TAttribute* a = attributes->FindSymbol(symClear)) {
                const std::string v = LowerAsciiLetters(a->Value);
                // CLEAR=left gives 1 and right gives 2; any other value, such as all, counts as
                // both sides and gives 3. Without the attribute the run keeps 0 and prints
                // nothing.
                clear = v == "left" ? 1 : v == "right" ? 2 : 3;
            }
        if (preformatted)
            run = std::make_unique<FakePreRun>(&doc_, props, applyTextIndent);
        else
            run = std::make_unique<FakeRun>(&doc_, props, applyTextIndent);
        run->ClearSide = clear;
        ++Runs;
        return run;
    }
    void AppendChar(TSection& run, char16_t ch, int32_t sourcePos) override { Put(run, ch, sourcePos); }
    void AppendToken(TSection& run, const TokenObj& token) override {
        // Each character brings its own position, because characters of one token need not be
        // neighbours in the source: included text, for instance, shares one position.
        for (int i = 0; i < token.Count(); ++i) Put(run, token.CharAt(i), token.PositionAt(i));
    }
    void SwitchFont(TSection& run, TProperties& props) override {
        // The size is measured against the start of this run, not against the previous font mark.
        Mark(run, "{" + FontWords(props, Base(run)) + "}");
    }
    // A link to x.htm with the target top opens as "{a x.htm >top}", without a target as "{a
    // x.htm}", and closes as "{/a}".
    void SwitchLinkFont(TSection& run, bool starting, TProperties&, TAttributeList*,
                        const TUrlTarget& target) override {
        Mark(run, starting ? "{a " + target.Url + (target.Target.empty() ? "" : " >" + target.Target) + "}"
                           : "{/a}");
    }
    void AppendImage(TSection& run, TAttributeList& attributes, TCellBasic*, int32_t sourcePos,
                     TProperties&) override {
        // The image first goes in as one placeholder character, which gives it a position and a
        // no-break sign like any other; then the text of that piece is replaced. The order
        // matters, as ReplaceLast changes whatever piece is last.
        Put(run, 4, sourcePos);
        ReplaceLast(run, "[img" + AttributeWords(&attributes, {symSrc}) + "]");
    }
    void AppendPanel(TSection& run, TAttributeList&, int32_t sourcePos, TCellBasic*) override {
        Put(run, 4, sourcePos);
        ReplaceLast(run, "[panel]");
    }
    TFormControlObj* AppendFormControl(TSection& run, Symb element, TProperties&, int32_t sourcePos,
                                       TCellBasic*, TAttributeList& attributes) override {
        std::string kind = element == symSelect ? "select" : element == symTextarea ? "textarea" : "input";
        // An input with TYPE=CheckBox gets the kind "input checkbox"; without TYPE it is just
        // "input".
        if (element == symInput)
            if (const TAttribute* type = attributes.FindSymbol(symType))
                kind += " " + LowerAsciiLetters(type->Value);
        FakeControl* control = CreateFormControl<FakeControl>(&doc_, &attributes, sourcePos, kind);
        Put(run, 2, sourcePos);
        // The run is of one of the two kinds, so one of these casts succeeds. The placeholder
        // piece gives way to one that points to the control and has no text of its own.
        if (auto* r = dynamic_cast<FakeRun*>(&run)) r->Pieces.back() = {"", control};
        if (auto* r = dynamic_cast<FakePreRun*>(&run)) r->Pieces.back() = {"", control};
        return control;
    }
    void ApplyControlStyle(TFormControlObj&, TProperties&) override {}
    void AddOption(TFormControlObj& control, const std::u16string& caption, bool selected, int32_t,
                   std::unique_ptr<TStringList>) override {
        // The cast holds because AppendFormControl makes nothing but FakeControl objects.
        static_cast<FakeControl&>(control).Options.emplace_back(WideToUtf8(caption), selected);
    }
    void AppendTextAreaText(TFormControlObj& control, const std::string& text) override {
        // Text is added to what is there, so the content may arrive in several parts.
        static_cast<FakeControl&>(control).Text += text;
    }

    std::unique_ptr<TBlock> NewBlock(TProperties& props, TCellBasic&, TAttributeList* attributes,
                                     bool listBlock) override {
        // The label is the tag in capitals, then the id if there is one, then the element's own
        // alignment, as in "P align=center".
        auto block = std::make_unique<FakeBlock>(
            &doc_, Upper(props.ElemTag) + AttributeWords(attributes, {symId}) + OwnPropertyWords(props));
        block->IsListBlock = listBlock;
        // Paragraphs have the default bottom margin, as the real blocks
        // take it from the built-in sheet.
        if (props.ElemTag == "p") block->SetDefaultMargin();
        return block;
    }
    std::unique_ptr<TBlock> NewListItem(TProperties& props, TCellBasic&, Symb listSym, char typeChar,
                                        bool plain, int32_t number, int32_t level, TAttributeList*) override {
        // An item outside any list has a symbol that stands for no tag, so it is named here
        // instead of being looked up.
        std::string list = listSym == symImplicitList ? "none" : Upper(TagNameOfSymbol(listSym));
        std::string words = Upper(props.ElemTag) + " list=" + list + " number=" + std::to_string(number) +
                            " level=" + std::to_string(level);
        // The type is printed only where it differs from '1', so an ordinary numbered or bulleted
        // item stays short.
        if (typeChar != '1') words += std::string(" type=") + typeChar;
        if (plain) words += " plain";
        return std::make_unique<FakeListItem>(&doc_, words);
    }
    std::unique_ptr<TBlock> NewBody(TProperties& props, TCellBasic&, TAttributeList* attributes) override {
        std::string words = "BODY";
        // A body that was only implied comes without attributes and prints as plain BODY. With a
        // tag, even one without margin attributes, the four margins are printed as left, right,
        // top, bottom.
        if (attributes) {
            words += " margins=" + props.Values[piMarginLeft].AsString() + "," +
                     props.Values[piMarginRight].AsString() + "," + props.Values[piMarginTop].AsString() +
                     "," + props.Values[piMarginBottom].AsString();
            // Colours come before the background image and attachment, in a fixed order, and each
            // appears only if the body itself set it.
            for (int index : {piColor, piBackgroundColor})
                if (props.SetByRule[static_cast<size_t>(index)])
                    words += std::string(" ") + PropertyNames[index] + "=" +
                             props.Values[static_cast<size_t>(index)].AsString();
            for (int index : {piBackgroundImage, piBackgroundAttachment})
                if (props.SetByRule[static_cast<size_t>(index)])
                    words += std::string(" ") + PropertyNames[index] + "=" +
                             props.Values[static_cast<size_t>(index)].AsString();
        }
        return std::make_unique<FakeBlock>(&doc_, words);
    }
    std::unique_ptr<TBlock> NewRule(TProperties&, TCellBasic&, TAttributeList& attributes) override {
        return std::make_unique<FakeBlock>(&doc_, "HR" + AttributeWords(&attributes, {symWidth}));
    }
    std::unique_ptr<TSectionBase> NewPage() override { return std::make_unique<FakePage>(&doc_); }

    ThtmlForm* NewForm(TAttributeList* attributes) override {
        ThtmlForm* form = ThtmlForm::Create(&doc_, attributes);
        // CurrentForm is shared state outside the builder; the fixture clears it in TearDown so
        // that it does not point to a form of a destroyed document.
        CurrentForm = form;
        return form;
    }
    void SetCurrentForm(ThtmlForm* form) override { CurrentForm = form; }

    std::unique_ptr<TSectionBase> NewTable(TProperties&, TAttributeList& attributes) override {
        auto table = std::make_unique<FakeTable>(&doc_);
        table->Label = "TABLE" + AttributeWords(&attributes, {symId, symBorder});
        ++Tables;
        return table;
    }
    void AddColumnSpec(TSectionBase& table, int32_t width, bool widthIsPercent, const std::string& alignText,
                       uint8_t vAlign) override {
        // A column of 50 percent with the alignment left and the vertical alignment 2 is kept as
        // "50%/left/2".
        static_cast<FakeTable&>(table).Specs.push_back(std::to_string(width) + (widthIsPercent ? "%" : "") +
                                                       "/" + alignText + "/" + std::to_string(vAlign));
    }
    int32_t ColumnSpecCount(const TSectionBase& table) const override {
        return static_cast<int32_t>(static_cast<const FakeTable&>(table).Specs.size());
    }
    std::unique_ptr<TReaderRow> NewRow(TAttributeList* attributes, TProperties& props) override {
        // A row that the reader had to supply has no attributes and is marked as implicit, which
        // tells it from a written TR.
        return std::make_unique<FakeRow>(std::string(attributes ? "TR" : "TR implicit") +
                                         OwnPropertyWords(props));
    }
    std::unique_ptr<TReaderCell> NewCell(TProperties& props, TAttributeList& attributes,
                                         uint8_t vAlign) override {
        const TAttribute* rows = attributes.FindSymbol(symRowspan);
        const TAttribute* cols = attributes.FindSymbol(symColspan);
        std::string words = Upper(props.ElemTag) + " valign=" + std::to_string(vAlign) +
                            " align=" + props.Values[piTextAlign].AsString();
        // A missing ROWSPAN or COLSPAN counts as 1, the value for which the dump prints no span.
        return std::make_unique<FakeCell>(&doc_, words, rows ? rows->Number : 1, cols ? cols->Number : 1);
    }
    void AppendCell(TReaderRow& row, std::unique_ptr<TReaderCell> cell) override {
        // Ownership passes from the reader's pointer to the row. The cast is valid since NewCell
        // is where cells come from.
        static_cast<FakeRow&>(row).Cells.emplace_back(static_cast<FakeCell*>(cell.release()));
    }
    void AddRow(TSectionBase& table, std::unique_ptr<TReaderRow> row) override {
        static_cast<FakeTable&>(table).Rows.emplace_back(static_cast<FakeRow*>(row.release()));
    }
    std::unique_ptr<TBlock> NewTableBlock(TProperties&, TCellBasic&, std::unique_ptr<TSectionBase> table,
                                          TAttributeList&, int32_t nestingLevel, uint8_t justify) override {
        auto block = std::make_unique<FakeBlock>(&doc_, "TABLEBLOCK level=" + std::to_string(nestingLevel) +
                                                            " justify=" + std::to_string(justify));
        // The table moves into the block's content cell, so it is owned there and the dump shows
        // TABLE one level below TABLEBLOCK.
        block->ContentCell->Add(std::move(table));
        return block;
    }
    std::unique_ptr<TBlock> NewTableAndCaptionBlock(TProperties&, TCellBasic&, TAttributeList&,
                                                    TBlock&) override {
        // The wrapper starts out empty; the table block passed in is not put into it here.
        return std::make_unique<FakeBlock>(&doc_, "CAPTIONED");
    }
    void SetCaption(TBlock& wrapper, TBlock&, bool captionOnTop) override {
        // Extends the label made above, giving "CAPTIONED top" or "CAPTIONED bottom".
        static_cast<FakeBlock&>(wrapper).Label += captionOnTop ? " top" : " bottom";
    }
    void RegisterTableId(TBlock&, TBlock&) override { ++TableIds; }

    int Runs = 0;
    int Tables = 0;
    int TableIds = 0;

private:
    // The two kinds of run share no base class with Pieces, so the action is written once as a
    // generic lambda and applied to whichever type the run has. For a run of neither type nothing
    // happens.
    template <class F> static void OnRun(TSection& run, F&& f) {
        if (auto* r = dynamic_cast<FakeRun*>(&run)) f(*r);
        if (auto* r = dynamic_cast<FakePreRun*>(&run)) f(*r);
    }
    static void Put(TSection& run, char16_t ch, int32_t pos) {
        OnRun(run, [&](auto& r) { r.Put(ch, pos); });
    }
    static void Mark(TSection& run, const std::string& text) {
        OnRun(run, [&](auto& r) { r.Mark(text); });
    }
    static void ReplaceLast(TSection& run, const std::string& text) {
        // Needs at least one piece in the run, so callers use Put first.
        OnRun(run, [&](auto& r) { r.Pieces.back().Text = text; });
    }
    static double Base(TSection& run) {
        double base = 0;
        OnRun(run, [&](auto& r) { base = r.BaseSize; });
        return base;
    }

    TSectionList& doc_;
};

// The tree of fakes, one line per element (and per row and cell of a table).
class TReaderDump : public TDocumentDump {
protected:
    void DumpElement(const TSectionBase& element, int depth) override {
        // The fakes are separate instances of their templates, so an element matches no more than
        // one branch. Blocks and list items print their own line and then their content one level
        // deeper.
        if (const auto* run = dynamic_cast<const FakeRun*>(&element)) {
            Line(depth, run->Words());
        } else if (const auto* pre = dynamic_cast<const FakePreRun*>(&element)) {
            Line(depth, pre->Words());
        } else if (const auto* li = dynamic_cast<const FakeListItem*>(&element)) {
            Line(depth, li->Words());
            DumpBlockContent(*li, depth + 1);
        } else if (const auto* block = dynamic_cast<const FakeBlock*>(&element)) {
            Line(depth, block->Words());
            DumpBlockContent(*block, depth + 1);
        } else if (const auto* table = dynamic_cast<const FakeTable*>(&element)) {
            std::string words = table->Label;
            if (!table->Specs.empty()) {
                words += " cols=";
                for (size_t i = 0; i < table->Specs.size(); ++i) words += (i ? " " : "") + table->Specs[i];
            }
            Line(depth, words);
            for (const auto& row : table->Rows) {
                // Rows are one level below the table, cells two and the cell content three,
                // although rows and cells are no elements of the document.
                Line(depth + 1, row->Label);
                for (const auto& cell : row->Cells) {
                    std::string cellWords = cell->Label;
                    // Rows come first: a cell with COLSPAN=2 prints "span=1x2".
                    if (cell->Rows != 1 || cell->Cols != 1)
                        cellWords += " span=" + std::to_string(cell->Rows) + "x" + std::to_string(cell->Cols);
                    Line(depth + 2, cellWords);
                    DumpCell(cell->Cell, depth + 3);
                }
            }
        } else if (dynamic_cast<const FakePage*>(&element)) {
            Line(depth, "PAGE");
        } else {
            // Elements that are not fakes are left to the general dump.
            TDocumentDump::DumpElement(element, depth);
        }
    }
};

// A viewer for the reader: margins, expanded names, and the host's stream
// for linked sheets.
class ReaderTestViewer : public TViewerAccess {
public:
    void NotifyProgress(int32_t percent) override { progress.push_back(percent); }
    std::string ExpandLinkFileName(const std::string& name) override {
        return ExpandLinkFileNameWithBase(name, "");
    }
    std::string ExpandLinkFileNameWithBase(const std::string& name, const std::string& base) override {
        // Recorded before the name is looked at, so names that begin with a slash appear here as
        // well.
        expanded.emplace_back(name, base);
        if (!name.empty() && name[0] == '/') return name;
        // Plain joining, so a base has to end with a slash: a.css becomes "/docs/a.css" with an
        // empty base and "/css/a.css" with the base "/css/".
        return (base.empty() ? folder : base) + name;
    }
    bool RequestLinkedSheet(const std::string& href, std::string& content) override {
        // Failed requests are recorded too, so a test can tell a sheet that was not found from one
        // that was never asked for.
        requested.push_back(href);
        auto it = streams.find(href);
        // An unknown name returns false and leaves content untouched.
        if (it == streams.end()) return false;
        content = it->second;
        return true;
    }
    // The width 10 and the height 5 are the margins seen in the dump of a BODY tag without margin
    // attributes.
    int32_t MarginWidth() const override { return 10; }
    int32_t MarginHeight() const override { return 5; }
    void PostFollowLink(const std::string&, const std::string&) override {}
    void FormControlMouseMove(TFormControlObj*, TShiftState, int32_t, int32_t) override {}
    void ViewerKeyDown(uint16_t&, TShiftState) override {}
    bool ViewerAndParentsVisible() const override { return false; }
    TWinControl* PaintPanel() const override { return nullptr; }
    TComponent* TimerOwner() override { return &owner; }
    TObject* EventSender() override { return &owner; }

    std::vector<int32_t> progress;
    std::vector<std::pair<std::string, std::string>> expanded;
    std::vector<std::string> requested;
    std::map<std::string, std::string> streams;
    std::string folder = "/docs/";
    TComponent owner{nullptr};
};

class ReaderTest : public ::testing::Test {
protected:
    void SetUp() override { Fresh(); }
    void TearDown() override {
        // The builder goes first because it refers to the document.
        builder.reset();
        document.reset();
        CurrentForm = nullptr;
    }

    // A new document with the built-in sheet.
    void Fresh() {
        builder.reset();
        // The old document is destroyed before the new one is made, so the two never exist side by
        // side.
        document.reset();
        document = std::make_unique<TSectionList>(&viewer);
        document->SetDefaults("Times New Roman", "Courier New", 12, clBlack, clBlue, clPurple, clBlue,
                              clWhite, false, true, 0, 5, 10);
        builder = std::make_unique<TFakeBuilder>(*document);
    }

    // The tree read from html.
    std::string Read(const std::string& html, const TReaderEvents& events = {}) {
        // Anything a test set on the document beforehand is lost here; such tests call
        // ReadHtmlDocument directly. The viewer is kept, and its records go on growing from one
        // reading to the next.
        Fresh();
        ReadHtmlDocument(html, *document, *builder, events);
        return Dump();
    }
    std::string Dump() const {
        TReaderDump dump;
        return dump.Dump(*document);
    }

    // Declared before the document, which is given a pointer to it, and therefore destroyed after
    // it.
    ReaderTestViewer viewer;
    std::unique_ptr<TSectionList> document;
    std::unique_ptr<TFakeBuilder> builder;
};

} // namespace orvane::test
