// TABLE with its rows, cells, caption and column specifications.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/css_values.h"
#include "core/property_stack.h"
#include "document/block.h"
#include "document/section.h"
#include "platform/base/variant.h"
#include "reader/cell_manager.h"
#include "reader/element_builder.h"
#include "reader/html_reader.h"
#include "reader/nest_level.h"
#include "reader/tokenizer.h"

namespace orvane {

namespace {

// Where the content of a cell or a caption ends.
const SymbSet& CellEnds() {
    static const SymbSet set = {symEndTable, symTd,      symEndTd,      symTr,  symEndTr,   symTh,
                                symEndTh,    symCaption, symEndCaption, symCol, symColgroup};
    return set;
}

// What a cell takes over from its column. An empty AlignText or a VAlign of 0 means that the
// column sets nothing.
struct TColumnSpec {
    std::string AlignText;
    uint8_t VAlign = 0;
};

// The VALIGN of the tag: "top" or "baseline" 1, "middle" 2, "bottom" 4.
uint8_t ReadVAlign(const TAttributeList& attributes, uint8_t defaultValue) {
    const TAttribute* a = attributes.FindSymbol(symValign);
    if (!a) return defaultValue;
    // Nine letters are one more than "baseline" has, so a longer word that merely begins with it
    // does not match.
    const std::string value = LowerAsciiLetters(a->Value.substr(0, 9));
    if (value == "top" || value == "baseline") return 1;
    if (value == "middle") return 2;
    if (value == "bottom") return 4;
    return defaultValue;
}

// One COL or COLGROUP's attributes over the values it starts from.
void ReadColumnSpec(const TAttributeList& attributes, int32_t& width, bool& isPercent, uint8_t& vAlign,
                    int32_t& span, std::string& align) {
    // Attributes that are absent or not understood leave the passed values alone, which is how a
    // COL inherits from its COLGROUP.
    for (const auto& a : attributes) {
        switch (a->Sym) {
        case symAlign:
            switch (AlignFromKeyword(a->Value)) {
            case acMiddle:
            case acLeft:
            case acRight:
            // The keyword itself is kept, in lower case, because ReadTable later assigns it to the
            // cell as a text-align value.
            case acJustify: align = LowerAsciiLetters(a->Value); break;
            default: break;
            }
            break;
        case symValign: {
            const AlignCode code = AlignFromKeyword(a->Value);
            if (code >= acTop && code <= acBottom) vAlign = code;
            break;
        }
        case symWidth:
            if (a->Value.find('%') != std::string::npos) {
                isPercent = true;
                // Percentages are stored in tenths: 25 becomes 250.
                if (a->Number >= 1 && a->Number <= 100) width = a->Number * 10;
            } else {
                // A width in pixels replaces a percentage of the group.
                width = a->Number;
                isPercent = false;
            }
            break;
        // A SPAN of 0 or less counts as 1.
        case symSpan: span = std::max(a->Number, 1); break;
        default: break;
        }
    }
}

// Column specifications beyond this many are read and dropped: each row the
// cell manager keeps is as long as the specifications.
constexpr int32_t MaxColumnSpecs = 1000;

} // namespace

// Everything one ReadTable call knows about its table. A nested table has its own state, so the
// outer row and cell wait untouched. Block, row and cell are owned here until they are moved into
// their parents, and what is still here on a failure can be attached before reading ends.
struct THtmlReader::TTableState {
    TCellBasic* Outer = nullptr;
    bool SavedNoBreak = false;
    int SavedListLevel = 0;
    TSectionBase* Table = nullptr; // owned by TableBlock
    std::unique_ptr<TBlock> TableBlock;
    std::unique_ptr<TBlock> Wrapper;
    std::unique_ptr<TBlock> Caption;
    bool CaptionOnTop = true;
    std::unique_ptr<TReaderRow> Row;
    std::unique_ptr<TReaderCell> Cell;
    uint8_t RowVAlign = 2;
    // Stack indexes of the table's entry and of the entry below the row's.
    int TableTop = 0;
    int RowBase = 0;
    // Turned off by the first cell; column specifications after it are read but not used.
    bool AcceptColumns = true;
    std::vector<TColumnSpec> Columns;
    std::unique_ptr<TCellManager> Manager;
    // Also the index of the row being read, as the cell manager counts rows.
    int32_t RowsFinished = 0;
    // Pushed tells close whether there is a table entry to pop, and Closed makes sure that its
    // steps are done once.
    bool Pushed = false;
    bool Closed = false;
};

// Ends the cell being read and hands it to its row. It does nothing without a current cell, so an
// end tag, the next cell and the end of the row may all call it. A current cell that is not this
// table's open cell is just let go.
void THtmlReader::FinishCell(TTableState& table) {
    if (!CurrentCell) return;
    FinishRun();
    if (table.Cell && CurrentCell == &table.Cell->Content() && table.Row) {
        CurrentCell->DropLastAutoBottomMargin();
        // The reference is taken before table.Cell is moved from, as the manager needs the cell
        // after the row has taken it.
        TReaderCell& cell = *table.Cell;
        build_.AppendCell(*table.Row, std::move(table.Cell));
        if (table.Manager) table.Manager->AddCell(table.RowsFinished, cell);
    }
    CurrentCell = nullptr;
}

// Reads from the TABLE tag through its end. The loop acts on the current symbol, and
// ReadBodyContent reads the content of cells and captions until it meets one of CellEnds. End tags
// may be missing: a new cell, a new row or the end of the table finishes what is still open. The
// finished table joins the outer cell in close, on success and on failure alike.
void THtmlReader::ReadTable() {
    if (TableLevel >= MaxTableLevel || Depth >= MaxNestingDepth) {
        // Too deep: this table's own tags are passed over until its end
        // (Next), and its content goes to the cell being read.
        ++IgnoredTables;
        Next();
        return;
    }
    TNestLevel level(Depth);
    ++TableLevel;
    TTableState s;
    s.Outer = CurrentCell;
    s.SavedNoBreak = NoBreakMode;
    s.SavedListLevel = ListLevel;

    // Moving the row away leaves s.Row null, which is how the loop knows that no row is open. The
    // count goes up with it, so the manager places the next cell in the following row.
    auto addRow = [&] {
        build_.AddRow(*s.Table, std::move(s.Row));
        ++s.RowsFinished;
    };
    // Steps that end the table whether reading goes on or fails.
    auto close = [&] {
        // On the normal path close runs before the last Next. If that call throws, the handler
        // below comes here again, and without this check TableLevel would go down twice.
        if (s.Closed) return;
        s.Closed = true;
        CurrentCell = s.Outer;
        if (s.TableBlock && s.Outer) {
            if (s.Caption && s.Wrapper) {
                // The caption must be set while s.Caption and s.TableBlock are still here; the
                // moves below empty them. Their order in the wrapper decides whether the caption
                // stands above or below the table.
                build_.SetCaption(*s.Wrapper, *s.Caption, s.CaptionOnTop);
                TCellBasic& content = *s.Wrapper->ContentCell;
                if (s.CaptionOnTop) {
                    content.Add(std::move(s.Caption));
                    content.Add(std::move(s.TableBlock));
                } else {
                    content.Add(std::move(s.TableBlock));
                    content.Add(std::move(s.Caption));
                }
                s.Outer->Add(std::move(s.Wrapper));
            } else {
                // Without a caption the wrapper is not needed and the table block goes straight
                // into the outer cell, once RegisterTableId has seen both.
                if (s.Wrapper) build_.RegisterTableId(*s.Wrapper, *s.TableBlock);
                s.Wrapper.reset();
                s.Outer->Add(std::move(s.TableBlock));
            }
        }
        // If the failure came before the push, the top entry belongs to the surroundings and must
        // stay.
        if (s.Pushed) PopFor("table");
        NoBreakMode = s.SavedNoBreak;
        ListLevel = s.SavedListLevel;
        --TableLevel;
        s.Manager.reset();
    };

    try {
        if (LinkOpen) CloseAnchor();
        FinishRun();
        CurrentCell = nullptr;
        // Has to be read before PushFor, after which Top is the table's own entry. Centered
        // surroundings give 2, right-aligned ones 3, anything else 0.
        const std::string around = Top().Values[piTextAlign].AsString();
        const uint8_t justify = around == "center" ? 2 : around == "right" ? 3 : 0;

        PushFor("table");
        s.Pushed = true;
        // A reference to the attributes of the current tag, so the table and both blocks are built
        // before Next moves on to another tag.
        TAttributeList& tableAttributes = t_.TagAttributes;
        auto table = build_.NewTable(Top(), tableAttributes);
        // The plain pointer is taken before the table is moved into its block, since rows and
        // columns are still added through it.
        s.Table = table.get();
        TCellBasic& outer = s.Outer ? *s.Outer : Cell();
        s.TableBlock =
            build_.NewTableBlock(Top(), outer, std::move(table), tableAttributes, TableLevel, justify);
        s.Wrapper = build_.NewTableAndCaptionBlock(Top(), outer, tableAttributes, *s.TableBlock);
        // Taken after the push, so this is the index of the table's entry. With TableTop 3,
        // PopToHeight(4) keeps entries 0 to 3 and removes those of a row and its cell.
        s.TableTop = PropStackTopIndex();
        Next();

        // The caption case takes its own end tag, so one that turns up here has no open caption,
        // and it ends the table too.
        while (t_.CurrentSymbol != symEndTable && t_.CurrentSymbol != symEof &&
               t_.CurrentSymbol != symEndCaption) {
            const Symb sym = t_.CurrentSymbol;
            switch (sym) {
            case symTd:
            case symTh: {
                s.AcceptColumns = false;
                if (LinkOpen) CloseAnchor();
                ListLevel = 0;
                if (s.Row) {
                    FinishCell(s);
                    // Keeps the row's entry and removes that of the previous cell: with RowBase 3
                    // the row is entry 4 and the cell entry 5, and a height of 5 leaves 0 to 4.
                    PopToHeight(s.RowBase + 2);
                } else {
                    // A cell before any TR opens a row of its own.
                    s.RowVAlign = 2;
                    s.RowBase = PropStackTopIndex();
                    // There is no TR tag here, so the entry is pushed under that name with empty
                    // attributes, and style rules for rows can still apply.
                    PropStack().PushProperties(Styles(), "tr", "", "", "", "", nullptr);
                    s.Row = build_.NewRow(nullptr, Top());
                }
                PushFor(TagName(sym));
                TAttributeList& attributes = t_.TagAttributes;
                // The cell's own VALIGN comes first, then that of its column, then that of the
                // row, which is the default passed here.
                uint8_t vAlign = ReadVAlign(attributes, s.RowVAlign);
                std::string columnAlign;
                if (s.Manager) {
                    // The manager finds the column, as cells of earlier rows may reach into this
                    // one. A column outside the specifications gets nothing from them.
                    const int32_t column = s.Manager->FindColNum(s.RowsFinished);
                    if (column >= 0 && column < static_cast<int32_t>(s.Columns.size())) {
                        const TColumnSpec& spec = s.Columns[static_cast<size_t>(column)];
                        columnAlign = spec.AlignText;
                        if (spec.VAlign != 0 && !attributes.FindSymbol(symValign)) vAlign = spec.VAlign;
                    }
                }
                // The cell's own ALIGN wins over its column's.
                const std::string ownAlign = AlignFromAttribute();
                if (!ownAlign.empty())
                    Top().AssignFromAttribute(Variant(ownAlign), piTextAlign);
                else if (!columnAlign.empty())
                    Top().AssignFromAttribute(Variant(columnAlign), piTextAlign);
                // Neither the cell, its column nor anything inherited set an alignment, so header
                // cells are centered and data cells go left.
                if (Top().Values[piTextAlign].AsString() == "none")
                    Top().AssignFromAttribute(Variant(sym == symTh ? "center" : "left"), piTextAlign);
                s.Cell = build_.NewCell(Top(), attributes, vAlign);
                CurrentCell = &s.Cell->Content();
                const TAttribute* width = attributes.FindSymbol(symWidth);
                const bool pixelWidth = width && width->Value.find('%') == std::string::npos;
                // NOWRAP gives way to a width in pixels: with WIDTH=120 lines may still break,
                // with WIDTH=50% or no width they may not.
                NoBreakMode = attributes.FindSymbol(symNowrap) != nullptr && !pixelWidth;
                SkipSpaces();
                Next();
                // Returns with the tag that ended the content as the current symbol. The cell
                // stays open, and the loop finishes it when it handles that tag.
                ReadBodyContent(CellEnds());
                break;
            }
            case symEndTd:
            case symEndTh:
                FinishCell(s);
                Next();
                break;
            case symTr:
                if (LinkOpen) CloseAnchor();
                // The previous row had no end tag, so it is finished here and its entries are
                // popped before RowBase is taken for the new one.
                if (s.Row) {
                    FinishCell(s);
                    addRow();
                    PopToHeight(s.TableTop + 1);
                }
                s.RowBase = PropStackTopIndex();
                PushFor("tr");
                ApplyAlignAttribute();
                s.Row = build_.NewRow(&t_.TagAttributes, Top());
                s.RowVAlign = ReadVAlign(t_.TagAttributes, 2);
                Next();
                break;
            case symEndTr:
                if (LinkOpen) CloseAnchor();
                if (s.Row) {
                    FinishCell(s);
                    addRow();
                    PopToHeight(s.TableTop + 1);
                }
                Next();
                break;
            case symCaption: {
                if (LinkOpen) CloseAnchor();
                NoBreakMode = false;
                // Ends an open cell but not its row, so cells after the caption go on in the same
                // row.
                FinishCell(s);
                if (const TAttribute* align = t_.TagAttributes.FindSymbol(symAlign))
                    s.CaptionOnTop = LowerAsciiLetters(align->Value) != "bottom";
                PushFor("caption");
                // A second CAPTION adds its content to the first one's block, while its ALIGN can
                // still move the whole caption.
                if (!s.Caption) s.Caption = build_.NewBlock(Top(), outer, &t_.TagAttributes, false);
                CurrentCell = s.Caption->ContentCell.get();
                Next();
                ReadBodyContent(CellEnds());
                FinishRun();
                PopFor("caption");
                CurrentCell = nullptr;
                if (t_.CurrentSymbol == symEndCaption) Next();
                break;
            }
            case symCol:
            case symColgroup: {
                // The tags must be passed over even when they come too late, so the loops below
                // run either way and just store nothing.
                const bool accept = s.AcceptColumns;
                int32_t groupWidth = 0, groupSpan = 1;
                bool groupPercent = false;
                uint8_t groupVAlign = 0;
                std::string groupAlign;
                if (t_.CurrentSymbol == symColgroup) {
                    // The group's SPAN is read but not used.
                    if (accept)
                        ReadColumnSpec(t_.TagAttributes, groupWidth, groupPercent, groupVAlign, groupSpan,
                                       groupAlign);
                    SkipSpaces();
                    Next();
                }
                while (t_.CurrentSymbol == symCol) {
                    if (accept) {
                        // A COL starts from the group's values: after COLGROUP WIDTH=50 a COL
                        // without WIDTH gets 50, and one with WIDTH=20% gets 200 as a percentage.
                        int32_t width = groupWidth, span = 1;
                        bool percent = groupPercent;
                        uint8_t vAlign = groupVAlign;
                        std::string align = groupAlign;
                        ReadColumnSpec(t_.TagAttributes, width, percent, vAlign, span, align);
                        // One COL stands for at most 100 columns, whatever its SPAN says.
                        for (int32_t i = 0; i < std::min(span, 100); ++i) {
                            if (static_cast<int32_t>(s.Columns.size()) >= MaxColumnSpecs) break;
                            build_.AddColumnSpec(*s.Table, width, percent, align, vAlign);
                            // Kept in step with the table's own specifications, so the column
                            // number from the manager can be used as an index here.
                            s.Columns.push_back(TColumnSpec{align, vAlign});
                        }
                    }
                    SkipSpaces();
                    Next();
                }
                if (t_.CurrentSymbol == symEndColgroup) Next();
                if (!s.Manager && !s.Columns.empty())
                    s.Manager = std::make_unique<TCellManager>(static_cast<int32_t>(s.Columns.size()));
                break;
            }
            case symUnknownTag: Next(); break;
            default: {
                // A lone space between tags is dropped; as content it would end up in front of the
                // table.
                if (sym == symText && t_.SharedToken.Count() == 1 && t_.SharedToken.CharAt(0) == u' ') {
                    Next();
                    break;
                }
                // Content between cells goes in front of the table.
                TCellBasic* current = CurrentCell;
                // The table block joins the outer cell in close, so whatever is added to that cell
                // now comes before it.
                CurrentCell = &outer;
                ReadBodyContent(CellEnds());
                FinishRun();
                CurrentCell = current;
                break;
            }
            }
        }

        // A table may end without end tags for its last cell and row, so both are finished here
        // before close puts the table in place.
        if (LinkOpen) CloseAnchor();
        FinishCell(s);
        if (s.Row) {
            addRow();
            PopToHeight(s.TableTop + 1);
        }
        close();
        Next();
    } catch (...) {
        // What was read of the table stays, the cell and row being read
        // included, and the failure ends reading.
        try {
            // A second failure in here is swallowed so that close still restores the outer state
            // and the first failure is the one passed on. Without a table there is nothing to add
            // a row to.
            FinishCell(s);
            if (s.Row && s.Table) addRow();
        } catch (const std::exception&) {
        }
        close();
        throw;
    }
}

} // namespace orvane
