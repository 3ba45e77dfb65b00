// ThtmlTable: a table of the document, the only element of its TTableBlock.
// It holds its rows (TCellList) of cells (TCellObj), each cell owning a
// TCell with its elements, and the column specifications read from COL and
// COLGROUP (TColObj) until the grid is normalized.
//
// The work is split over four files: html_table.cpp (construction, copies,
// position questions), table_widths.cpp (grid normalization, column minima
// and maxima, the three width distributions), table_layout.cpp (row heights,
// placing the cells) and table_paint.cpp (painting, the page rules of rows,
// hit tests).
//
// Percentages of widths are tenths of a percent (1000 is the whole width).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/free_list.h"
#include "document/cell_list.h"
#include "document/col_obj.h"
#include "document/section_base.h"
#include "platform/graphics/color.h"

namespace orvane {

class TAttributeList;
class TProperties;

// Span fillers one document may make: spans of HTML's own limits over many
// rows would otherwise multiply a few bytes of a document into millions of
// grid positions. Past it, spans are cut to what is left.
constexpr int32_t MaxSpanFillersPerDocument = 1 << 18;

class ThtmlTable : public TSectionBase {
public:
    // A new table without rows, reading BORDER, CELLPADDING, CELLSPACING
    // and the border colours from attributes (either may be null), then
    // border-collapse from properties.
    ThtmlTable(TSectionList* document, const TProperties* properties, const TAttributeList* attributes);
    ~ThtmlTable() override;

    // Appends a column specification (COL or COLGROUP).
    void AddColumnSpec(int32_t width, bool widthIsPercent, const std::string& alignText, uint8_t vAlign);

    // --- the element interface ---

    std::unique_ptr<TSectionBase> CloneFrom(TSectionList* document) const override;
    void CopySelectedText() override;
    int32_t Layout(TCanvas& canvas, int32_t x, int32_t y, int32_t originX, int32_t originY,
                   int32_t availWidth, int32_t containerHeight, int32_t viewportHeight,
                   IndentManager& indents, int32_t& neededWidth, int32_t& charIndex) override;
    int32_t Paint(TCanvas& canvas, const TRect& clipRect, IndentManager& indents, int32_t x, int32_t originX,
                  int32_t originY) override;
    LinkHitSet LinkAtPoint(TCanvas& canvas, int32_t x, int32_t y, std::unique_ptr<TUrlTarget>& target,
                           TImageFormControlObj*& formControl, std::string& title) override;
    bool ObjectAtPoint(int32_t x, int32_t y, TObject*& object, int32_t& xInObject,
                       int32_t& yInObject) override;
    int32_t CaretIndexAtPoint(TCanvas& canvas, int32_t x, int32_t y, int32_t& caretX, int32_t& caretY,
                              int32_t& caretHeight, bool& inText) override;
    int32_t FindTextForward(int32_t startIndex, std::u16string_view text, bool matchCase) override;
    int32_t FindTextBackward(int32_t startIndex, std::u16string_view text, bool matchCase) override;
    int32_t DocToSourcePos(int32_t pos) override;
    int32_t SourceToDocPos(int32_t sourcePos, bool searchBackward) override;
    bool CaretPosToPoint(TCanvas* canvas, int32_t pos, int32_t& x, int32_t& y) override;
    bool CharAtPos(int32_t pos, char16_t& ch, TObject*& object) override;
    void GetMinMaxWidth(TCanvas& canvas, int32_t& minWidth, int32_t& maxWidth) override;

    // --- width distribution (table_widths.cpp) ---

    // Normalizes the span grid the first time; later calls do nothing.
    void Normalize();
    // MinWidths and MaxWidths without percentages; their sums.
    void ColumnMinMaxPlain(TCanvas& canvas, int32_t& minTotal, int32_t& maxTotal);
    // MinWidths, MaxWidths and Percents (pixel widths as percentages of
    // percentBase); cached for the document's layout cycle.
    void ColumnMinMaxWithPercents(TCanvas& canvas, int32_t& minTotal, int32_t& maxTotal, int32_t percentBase);
    // Widths for width (the room of the columns, CellSpacing already taken
    // off): between the minima and maxima, ...
    void DistributePlain(TCanvas& canvas, int32_t width);
    // ... for a specified table width, ...
    void FitToSpecifiedWidth(int32_t width);
    // ... or for an automatic width honouring percentages.
    void FitAutoWidth(int32_t minTotal, int32_t maxTotal, int32_t width);
    // Normalizes, chooses a distribution for the room at y and sets
    // TableWidth.
    void ChooseColumnWidths(TCanvas& canvas, const IndentManager& indents, int32_t y);

    // --- layout (table_layout.cpp) ---

    // Fills Heights for the height the table is given.
    void DistributeRowHeights(TCanvas& canvas, int32_t containerHeight);
    // Fills RowReach from the rows' heights.
    void IndexRowReach();

    // --- painting (table_paint.cpp) ---

    void PaintRows(TCanvas& canvas, const TRect& clipRect, int32_t x, int32_t y);
    // The first row a paint at y into clipRect must visit, from RowReach:
    // every row before it ends, spans included, above the clip (and, on
    // paper, above the page's lower third), so it neither paints nor moves
    // the page end. -1 when the table keeps no RowReach or the figures come
    // near the limits of int32_t; then every row is visited.
    int32_t FirstRowToPaint(const TRect& clipRect, int32_t y, int64_t& passedBelow) const;

    // --- fields ---

    TFreeList<TCellList> Rows;
    bool Normalized = false;
    // BORDER, 0..100.
    int32_t BorderWidth = 0;
    int32_t NumCols = 0;
    // CellSpacing plus the sum of the column widths.
    int32_t TableWidth = 0;
    // The width the table block gives the columns and spacing; 0 or less:
    // none for layout (the min/max question counts only 0 as none).
    int32_t SpecWidth = 0;
    bool HasPixelWidthCell = false;
    int32_t CellPadding = 1;
    int32_t CellSpacing = 2;
    TColor BorderColorLight = clBtnHighlight;
    TColor BorderColorDark = clBtnShadow;
    // X of the last paint (hit tests).
    int32_t PaintX = 0;
    // The table block's background colour, when it has no picture.
    bool HasBgColor = false;
    TColor BgColor = clNone;
    // While the table is read; freed by normalization.
    std::unique_ptr<std::vector<TColObj>> ColSpecs;
    // The document's CycleNumber of the last min/max with percentages; -1
    // until the first (a document's cycles start at 0, before its first
    // layout).
    int32_t MinMaxCycle = -1;
    std::vector<int32_t> Widths;
    std::vector<int32_t> MaxWidths;
    std::vector<int32_t> MinWidths;
    // One entry per row; emptied whenever the column minima are computed.
    std::vector<int32_t> Heights;
    std::vector<int32_t> Percents;
    // For a long table, per row: its top below the table's top as painting
    // counts it, and the furthest any row up to it reaches below that top
    // (its height or its cells' spans). Made by the layout; empty for short
    // tables and for rows of no height.
    struct TRowReach {
        int64_t Top = 0;
        int64_t ReachMax = 0;
    };
    std::vector<TRowReach> RowReach;

protected:
    ThtmlTable(TSectionList* document, const ThtmlTable& source);

private:
    // The entries with ColSpan 1 or more, grouped by ColSpan (ascending),
    // in row and column order inside a group: the span passes of the
    // column minima go through it once instead of once per span.
    struct SpanEntry {
        int32_t Span;
        int32_t Row;
        int32_t Column;
    };
    // Built at the first need after normalization; the grid does not
    // change from then on.
    const std::vector<SpanEntry>& EntriesBySpan();
    std::vector<SpanEntry> spanEntries_;
    bool spanEntriesBuilt_ = false;
    int32_t MinMaxCurrentCycle() const;
};

} // namespace orvane
