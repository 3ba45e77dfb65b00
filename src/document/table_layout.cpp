// Table layout: row heights from the cells' contents, their row spans and
// specified heights and the height given to the table; then every cell's
// content placed at its row with its vertical alignment.
//
// The outermost table lays each row's cells out twice: once to measure the
// row heights (at Y 0, counting no document positions) and once to place
// them (TableSecondPass), which is when nested tables place their own cells
// and document positions are counted.
#include <algorithm>
#include <utility>

#include "document/html_table.h"
#include "document/section_list.h"
#include "platform/base/numeric.h"

namespace orvane {

namespace {

// Takes the nesting level back, and at the outermost level the second-pass
// flag, however the layout ends.
class TableNesting {
public:
    explicit TableNesting(TSectionList* document) : document_(document) {
        if (document_) ++document_->TableNestLevel;
    }
    ~TableNesting() {
        if (!document_) return;
        if (document_->TableNestLevel == 1) document_->TableSecondPass = false;
        --document_->TableNestLevel;
    }
    TableNesting(const TableNesting&) = delete;
    TableNesting& operator=(const TableNesting&) = delete;

private:
    TSectionList* document_;
};

int32_t SumWidths(const std::vector<int32_t>& widths, int32_t first, int32_t count) {
    const auto begin = static_cast<size_t>(std::max(0, first));
    const size_t end = std::min(widths.size(), begin + static_cast<size_t>(std::max(0, count)));
    int64_t sum = 0;
    for (size_t k = begin; k < end; ++k) sum += widths[k];
    return ClampToInt32(sum);
}

// Shares extra over rows first .. first + count - 1 of values, the last of
// them taking the remainder.
void ShareOver(std::vector<int32_t>& values, int32_t first, int32_t count, int32_t extra) {
    const int32_t each = extra / count;
    for (int32_t k = first; k < first + count; ++k)
        values[static_cast<size_t>(k)] = SafeAdd(values[static_cast<size_t>(k)], each);
    const auto last = static_cast<size_t>(first + count - 1);
    values[last] = SafeAdd(values[last], extra - each * count);
}

} // namespace

int32_t TCellList::LayoutCells(TCanvas& canvas, const std::vector<int32_t>& widths, int32_t level,
                               int32_t spacing, int32_t percentBase, int32_t& specDemand, bool& hasSpec,
                               bool& more) {
    specDemand = 0;
    hasSpec = false;
    more = false;
    int32_t acc = 0;
    for (int32_t j = 0; j < Count(); ++j) {
        TCellObj* cell = Items(j);
        if (!cell || cell->ColSpan <= 0) continue;
        cell->CellWidth = SumWidths(widths, j, cell->ColSpan);
        if (cell->RowSpan == level) {
            int32_t spec = 0;
            if (cell->SpecHeight > 0)
                spec = cell->SpecHeight;
            else if (const int32_t share = MulDiv(cell->SpecHeightPercent, percentBase, 100); share > 0)
                spec = share;
            int32_t needed = 0;
            int32_t chars = 0;
            cell->ContentHeight = cell->Content->LayoutItems(
                canvas, 0, SafeSub(SafeSub(cell->CellWidth, cell->HorzExtra), spacing),
                std::max(0, SafeSub(spec, cell->VertExtra)), 0, needed, chars);
            acc = std::max(acc, SafeAdd(cell->ContentHeight, cell->VertExtra));
            if (cell->SpecHeight > 0) {
                acc = std::max(acc, cell->SpecHeight);
                hasSpec = true;
            } else if (cell->SpecHeightPercent > 0) {
                specDemand = std::max(specDemand, spec);
                hasSpec = true;
            }
        } else if (cell->RowSpan > level) {
            more = true;
        }
    }
    specDemand = std::max(specDemand, acc);
    return acc;
}

void TCellList::PlaceCells(TCanvas& canvas, int32_t y, int32_t spacing, int32_t& charIndex) {
    for (const auto& cell : *this)
        if (cell) cell->LayoutContent(canvas, y, spacing, charIndex);
}

void TCellObj::LayoutContent(TCanvas& canvas, int32_t y, int32_t spacing, int32_t& charIndex) {
    FetchBackground(canvas);
    if (Content->Empty()) return;
    const int32_t free = SafeSub(SafeSub(SpanHeight, ContentHeight), SafeAdd(VertExtra, spacing));
    switch (VAlign) {
    case 2: VAlignOffset = free / 2; break;
    case 3:
    case 4: VAlignOffset = free; break; // baseline is laid out like bottom
    default: VAlignOffset = 0; break;
    }
    const int32_t top = ClampToInt32(int64_t{y} + spacing + Padding.Top + Border.Top + VAlignOffset);
    int32_t needed = 0;
    Content->LayoutItems(canvas, top, SafeSub(SafeSub(CellWidth, HorzExtra), spacing),
                         SafeSub(SafeSub(SpanHeight, VertExtra), spacing), 0, needed, charIndex);
}

void ThtmlTable::DistributeRowHeights(TCanvas& canvas, int32_t containerHeight) {
    const int32_t rowCount = Rows.Count();
    if (rowCount == 0) return;
    const auto rows = static_cast<size_t>(rowCount);
    const int32_t target = SafeSub(containerHeight, CellSpacing);
    Heights.assign(rows, 0);
    std::vector<int32_t> natural(rows, 0);
    std::vector<int32_t> spec(rows, 0);
    std::vector<char> flagged(rows, 0);
    const int32_t percentBase =
        std::max<int32_t>(0, ClampToInt32(int64_t{target} - int64_t{rowCount} * CellSpacing));

    // Level 1 for every row; the cells spanning more rows wait for their
    // level, which only the rows where such a cell starts take part in.
    std::vector<std::pair<int32_t, int32_t>> spanned; // (level, row)
    for (int32_t i = 0; i < rowCount; ++i) {
        TCellList* row = Rows[i];
        int32_t demand = 0;
        bool hasSpec = false;
        bool more = false;
        const int32_t h =
            row ? row->LayoutCells(canvas, Widths, 1, CellSpacing, percentBase, demand, hasSpec, more) : 0;
        natural[static_cast<size_t>(i)] = SafeAdd(h, CellSpacing);
        spec[static_cast<size_t>(i)] = SafeAdd(demand, CellSpacing);
        flagged[static_cast<size_t>(i)] = hasSpec;
        if (!more) continue;
        for (const auto& cell : *row)
            if (cell && cell->ColSpan > 0 && cell->RowSpan > 1) spanned.emplace_back(cell->RowSpan, i);
    }
    std::sort(spanned.begin(), spanned.end());
    spanned.erase(std::unique(spanned.begin(), spanned.end()), spanned.end());
    for (const auto& [level, i] : spanned) {
        if (i + level > rowCount) continue;
        int32_t demand = 0;
        bool hasSpec = false;
        bool more = false;
        const int32_t h = SafeAdd(
            Rows[i]->LayoutCells(canvas, Widths, level, CellSpacing, percentBase, demand, hasSpec, more),
            CellSpacing);
        demand = SafeAdd(demand, CellSpacing);
        if (h <= CellSpacing) continue;
        int64_t sumN = 0;
        int64_t sumS = 0;
        for (int32_t k = i; k < i + level; ++k) {
            sumN += natural[static_cast<size_t>(k)];
            sumS += spec[static_cast<size_t>(k)];
            flagged[static_cast<size_t>(k)] = flagged[static_cast<size_t>(k)] || hasSpec;
        }
        if (h > sumN) ShareOver(natural, i, level, ClampToInt32(h - sumN));
        if (demand > sumS) ShareOver(spec, i, level, ClampToInt32(demand - sumS));
    }

    int64_t totalN = 0;
    int64_t totalS = 0;
    int32_t freeRows = 0;
    for (size_t i = 0; i < rows; ++i) {
        totalN += natural[i];
        totalS += spec[i];
        if (!flagged[i]) ++freeRows;
    }
    // Every row but the last gets its share rounded; the last takes what is
    // left of the target.
    auto scaled = [&](auto&& heightOf) {
        int64_t sum = 0;
        for (size_t i = 0; i + 1 < rows; ++i) {
            Heights[i] = ClampToInt32(heightOf(i));
            sum += Heights[i];
        }
        Heights[rows - 1] = ClampToInt32(target - sum);
    };
    if (totalN >= target) {
        Heights = natural;
    } else if (totalS >= target) {
        const double f = static_cast<double>(target - totalN) / static_cast<double>(totalS - totalN);
        scaled([&](size_t i) {
            return int64_t{natural[i]} + Round(static_cast<double>(int64_t{spec[i]} - natural[i]) * f);
        });
    } else if (freeRows > 0) {
        Heights = spec;
        const int64_t extra = target - totalS;
        const int64_t each = extra / freeRows;
        int64_t given = 0;
        int32_t seen = 0;
        for (size_t i = 0; i < rows; ++i) {
            if (flagged[i]) continue;
            ++seen;
            const int64_t share = seen == freeRows ? extra - given : each;
            Heights[i] = ClampToInt32(Heights[i] + share);
            given += share;
        }
    } else if (totalS <= 0) {
        // Nothing to scale by: the rows keep their natural heights.
        Heights = natural;
    } else {
        const double f = static_cast<double>(target) / static_cast<double>(totalS);
        scaled([&](size_t i) { return int64_t{Round(static_cast<double>(spec[i]) * f)}; });
    }
}

// A page's paint of a long table starts at its first row on the page
// rather than at the table's first row: printing a table of many pages
// visits each row about once instead of once per page.
void ThtmlTable::IndexRowReach() {
    constexpr int32_t kShortTable = 64;
    RowReach.clear();
    const int32_t rowCount = Rows.Count();
    if (rowCount < kShortTable) return;
    std::vector<TRowReach> reach(static_cast<size_t>(rowCount));
    int64_t top = 0;
    int64_t reachMax = 0;
    for (int32_t i = 0; i < rowCount; ++i) {
        const TCellList* row = Rows[i];
        reach[static_cast<size_t>(i)].Top = top;
        if (row) {
            // The skip relies on tops that never go back up.
            if (row->RowHeight < 0 || row->RowSpanHeight < 0) return;
            reachMax = std::max(reachMax, top + std::max(row->RowHeight, row->RowSpanHeight));
            top += row->RowHeight; // a missing row takes no room when painted
        }
        reach[static_cast<size_t>(i)].ReachMax = reachMax;
    }
    RowReach = std::move(reach);
}

int32_t ThtmlTable::Layout(TCanvas& canvas, int32_t, int32_t y, int32_t, int32_t, int32_t,
                           int32_t containerHeight, int32_t, IndentManager& indents, int32_t& neededWidth,
                           int32_t& charIndex) {
    TableNesting nesting(Document);
    PaintY = LayoutTop = PaintTop = y;
    FirstCharIndex = charIndex;
    int32_t* firstBaseline = nullptr;
    if (Document && Document->FirstBaselineTarget && *Document->FirstBaselineTarget == 0)
        firstBaseline = Document->FirstBaselineTarget;

    ChooseColumnWidths(canvas, indents, y);

    const int32_t rowCount = Rows.Count();
    const bool secondPass = Document && Document->TableSecondPass && Document->TableNestLevel <= 4;
    if (Heights.size() != static_cast<size_t>(rowCount) || secondPass)
        DistributeRowHeights(canvas, containerHeight);

    // The height of rows i .. j - 1 is top[j] - top[i].
    std::vector<int64_t> top(static_cast<size_t>(rowCount) + 1, 0);
    for (int32_t i = 0; i < rowCount; ++i)
        top[static_cast<size_t>(i) + 1] = top[static_cast<size_t>(i)] + Heights[static_cast<size_t>(i)];

    int64_t height = 0;
    int32_t rowY = y;
    const bool outermost = Document && Document->TableNestLevel == 1;
    for (int32_t i = 0; i < rowCount; ++i) {
        TCellList* row = Rows[i];
        const int32_t rowHeight = Heights[static_cast<size_t>(i)];
        height += rowHeight;
        if (!row) {
            rowY = SafeAdd(rowY, rowHeight);
            continue;
        }
        row->RowHeight = rowHeight;
        row->RowSpanHeight = 0;
        for (const auto& cell : *row) {
            if (!cell) continue;
            const int32_t last = std::min(i + std::max(0, cell->RowSpan), rowCount);
            cell->SpanHeight =
                last > i ? ClampToInt32(top[static_cast<size_t>(last)] - top[static_cast<size_t>(i)]) : 0;
            row->RowSpanHeight = std::max(row->RowSpanHeight, cell->SpanHeight);
        }
        if (outermost) Document->TableSecondPass = true;
        if (Document && Document->TableSecondPass) row->PlaceCells(canvas, rowY, CellSpacing, charIndex);
        if (outermost) Document->TableSecondPass = false;
        rowY = SafeAdd(rowY, row->RowHeight);
    }

    IndexRowReach();

    LaidOutHeight = ClampToInt32(height + CellSpacing);
    CharCount = charIndex - FirstCharIndex;
    neededWidth = TableWidth;
    HangingHeight = LaidOutHeight;
    ContentBottom = SafeAdd(y, LaidOutHeight);
    PaintBottom = SafeAdd(y, HangingHeight);
    if (firstBaseline) *firstBaseline = SafeAdd(PaintY, LaidOutHeight);
    return LaidOutHeight;
}

} // namespace orvane
