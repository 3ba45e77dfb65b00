// Table widths: normalizing the span grid, the column minima and maxima
// (with and without percentages), the table's own minimum and maximum, and
// the three ways of distributing a width over the columns.
//
// Every proportional step is a MulDiv (rounded, halves away from zero);
// sums of column widths are taken in 64 bits and clamped.
#include <algorithm>
#include <numeric>

#include "document/html_table.h"
#include "document/indent_manager.h"
#include "document/section_list.h"
#include "platform/base/numeric.h"

namespace orvane {

namespace {

// The squeezing of percentage columns converges in a few passes for any
// width a page has; a document's absurd widths could make it creep down one
// pixel per pass, so it gives up after this many and interpolates.
constexpr int MaxSqueezePasses = 1000;
// What a table without room for its free columns asks when the
// percentages already take the whole width.
constexpr int32_t FullPercentNaturalWidth = 30000;

// The range is half open: last is not included, and an empty range gives zero. Neither index is
// checked, so a caller has to keep last within the vector, as the span loops do by cutting it to
// MinWidths.size().
int32_t Sum(const std::vector<int32_t>& values, size_t first, size_t last) {
    int64_t sum = 0;
    for (size_t k = first; k < last; ++k) sum += values[k];
    return ClampToInt32(sum);
}

int32_t Sum(const std::vector<int32_t>& values) { return Sum(values, 0, values.size()); }

// Every entry of a row, taken out in order (from the back: each take is
// then constant time).
std::vector<std::unique_ptr<TCellObj>> TakeAll(TCellList& row) {
    // The vector is sized first and filled by index, so taking entries from the back still leaves
    // them in column order. An entry may be null here; Normalize replaces those before it reads
    // any cell.
    std::vector<std::unique_ptr<TCellObj>> entries(static_cast<size_t>(row.Count()));
    for (size_t k = entries.size(); k-- > 0;) entries[k] = row.Extract(static_cast<int>(k));
    return entries;
}

// The counterpart of TakeAll: the row has been emptied by then, so adding from the front restores
// the column order. Ownership moves back to the row and the vector is left empty for reuse.
void PutBack(TCellList& row, std::vector<std::unique_ptr<TCellObj>>& entries) {
    for (auto& entry : entries) row.Add(std::move(entry));
    entries.clear();
}

} // namespace

// The key for the stored column figures: while MinMaxCycle equals it, the two ColumnMinMax methods
// skip measuring the cells and just sum what the vectors hold. Without a document it is 0.
int32_t ThtmlTable::MinMaxCurrentCycle() const { return Document ? Document->CycleNumber : 0; }

// Turns the rows into a grid where an index in a row is a column number, which all width code
// below relies on. It runs once, since a second run would add fillers for the same spans again.
// The order matters: column spans, then row spans, then the column count, the column specs by grid
// position, and last the width vectors.
void ThtmlTable::Normalize() {
    if (Normalized) return;
    const int32_t rowCount = Rows.Count();
    // The counter is a reference into the document, so fillers made here also use up what later
    // tables of that document may make. Without a document the count starts at zero for this
    // table.
    int32_t withoutDocument = 0;
    int32_t& fillersMade = Document ? Document->SpanFillersMade : withoutDocument;
    auto fillersLeft = [&] { return std::max(0, MaxSpanFillersPerDocument - fillersMade); };

    // Column spans: every cell gets its fillers to its right, carrying its
    // (clamped) row span so that a cell spanning both ways covers its whole
    // block. Rows are rebuilt rather than inserted into, so wide spans cost
    // what they make and no more.
    bool pixelFlag = false;
    // Each row's length once its column spans are filled, before any row span pushes entries to
    // the right. The row span pass needs it to predict how many fillers a row below will take.
    std::vector<int32_t> lengthAfterColSpans(static_cast<size_t>(rowCount), 0);
    size_t columnsBeforeRowSpans = 0;
    for (int32_t r = 0; r < rowCount; ++r) {
        TCellList* row = Rows[r];
        if (!row) continue;
        row->ApplyRowBackground();
        auto entries = TakeAll(*row);
        std::vector<std::unique_ptr<TCellObj>> built;
        built.reserve(entries.size());
        for (auto& entry : entries) {
            // A null entry becomes a filler, so the code from here on can dereference every entry
            // of a row that exists.
            if (!entry) entry = MakeSpanFiller(Document, 0);
            TCellObj& cell = *entry;
            cell.ApplyTablePadding(CellPadding, row->BgImageUrl, row->BgPlacement, BorderWidth > 0);
            if (cell.SpecWidth > 0 && !cell.WidthIsPercent) pixelFlag = true;
            if (HasBgColor && !cell.Content->HasBackground) {
                cell.Content->HasBackground = true;
                cell.Content->BackgroundColor = BgColor;
            }
            // A row span may not run past the last row: in row 3 of 5 rows, counted from 0, a span
            // of 10 becomes 2.
            cell.RowSpan = std::min(cell.RowSpan, rowCount - r);
            // A span of 4 needs 3 fillers. If the budget has just 1 left, the span is cut to 2, so
            // that ColSpan still matches the entries really present to its right.
            int32_t fillers = std::max(0, cell.ColSpan - 1);
            if (fillers > fillersLeft()) {
                fillers = fillersLeft();
                cell.ColSpan = 1 + fillers;
            }
            fillersMade += fillers;
            const int32_t rowSpan = cell.RowSpan;
            built.push_back(std::move(entry));
            for (int32_t k = 0; k < fillers; ++k) built.push_back(MakeSpanFiller(Document, rowSpan));
        }
        lengthAfterColSpans[static_cast<size_t>(r)] = static_cast<int32_t>(built.size());
        columnsBeforeRowSpans = std::max(columnsBeforeRowSpans, built.size());
        PutBack(*row, built);
    }
    // Set from the cells' own widths for now; column specs, if there are any, replace it further
    // down.
    HasPixelWidthCell = pixelFlag;

    // Row spans. Taken column by column over the first columnsBeforeRowSpans
    // columns, a spanning entry puts a filler at its column into each row it
    // covers (after fillers that bring a shorter row up to that column),
    // shifting that row's later entries right. The same result is built
    // here row by row: when a row is reached, every row above it is done for
    // all columns, and its entry at a column is final once the rows above
    // have covered (or not) that column. An entry pushed to a column at or
    // beyond columnsBeforeRowSpans is never looked at, so it gets no fillers
    // below it.
    std::vector<int32_t> coveredUntil(columnsBeforeRowSpans, 0);
    // The columns with a row span running into the current row or below, in no particular order.
    // coveredUntil holds the first row that is free again: a span of 3 in row 2 stores 5 and
    // covers rows 3 and 4.
    std::vector<int32_t> coveredColumns;
    // Per row below: how many of its columns are covered and the highest of
    // them, which tell how many fillers it will hold: the covered columns,
    // or as many as bring its own entries up to the highest, whichever is
    // more.
    std::vector<int32_t> coverCount(static_cast<size_t>(rowCount), 0);
    // It starts at -1, so that the highest covered column is right from the first cover on, even
    // when that is column 0.
    std::vector<int32_t> highestCovered(static_cast<size_t>(rowCount), -1);
    // A row with 2 entries of its own, covered at column 4 alone, takes 3 fillers: two to reach
    // column 4 and one in it. A row with 5 entries covered at columns 0 and 1 takes just those 2.
    auto fillersOfRow = [&](size_t k, int32_t count, int32_t highest) {
        return count == 0 ? 0 : std::max(count, highest + 1 - lengthAfterColSpans[k]);
    };
    // A null row is walked as well. It has no entries and what is built for it is dropped, but the
    // covers running through it are still counted, so the spans above keep their reach.
    for (int32_t r = 0; r < rowCount; ++r) {
        TCellList* row = Rows[r];
        std::vector<std::unique_ptr<TCellObj>> rest;
        if (row) rest = TakeAll(*row);
        int32_t lastCovered = -1;
        size_t kept = 0;
        // Columns whose cover has ended are dropped by compacting the list in place. The highest
        // one left has to be searched for, because columns were added in the order their spans
        // were met.
        for (int32_t c : coveredColumns) {
            if (coveredUntil[static_cast<size_t>(c)] <= r) continue;
            coveredColumns[kept++] = c;
            lastCovered = std::max(lastCovered, c);
        }
        coveredColumns.resize(kept);

        std::vector<std::unique_ptr<TCellObj>> built;
        built.reserve(std::max(rest.size(), static_cast<size_t>(lastCovered + 1)));
        size_t next = 0;
        // The walk goes on while the row has entries to place or a covered column still lies
        // ahead. With entries A and B and column 1 covered, A lands in column 0, a filler in
        // column 1 and B in column 2.
        for (size_t c = 0;
             c < columnsBeforeRowSpans && (next < rest.size() || static_cast<int32_t>(c) <= lastCovered);
             ++c) {
            // The padding is needed when the row's own entries ran out before this column; without
            // it the filler would land too far left and cover the wrong column.
            if (coveredUntil[c] > r) {
                while (built.size() < c) built.push_back(MakeSpanFiller(Document, 0));
                built.push_back(MakeSpanFiller(Document, 0));
            } else if (next < rest.size()) {
                built.push_back(std::move(rest[next++]));
            }
            // The row is short here and a covered column comes later, so there is no entry at this
            // column yet to extend downward.
            if (built.size() <= c) continue;
            TCellObj& entry = *built[c];
            entry.RowSpan = std::min(entry.RowSpan, rowCount - r);
            if (entry.RowSpan <= 1) continue;
            const auto column = static_cast<int32_t>(c);
            int32_t rowsCovered = 0;
            // Only the extra fillers are charged for each row below, and that can be none: if a
            // row with 2 entries is covered at column 4, it already takes 3 fillers, and a cover
            // at column 3 merely stands in for one of the pads.
            for (int32_t k = r + 1; k < r + entry.RowSpan; ++k) {
                const auto below = static_cast<size_t>(k);
                const int32_t count = coverCount[below] + 1;
                const int32_t highest = std::max(highestCovered[below], column);
                const int32_t cost = fillersOfRow(below, count, highest) -
                                     fillersOfRow(below, coverCount[below], highestCovered[below]);
                if (cost > fillersLeft()) break;
                fillersMade += cost;
                coverCount[below] = count;
                highestCovered[below] = highest;
                ++rowsCovered;
            }
            // The span shrinks to what the budget allowed. A span of 4 whose budget ends after two
            // rows becomes 3, so no row is claimed that has no filler for it.
            entry.RowSpan = 1 + rowsCovered;
            if (rowsCovered > 0) {
                coveredUntil[c] = r + entry.RowSpan;
                coveredColumns.push_back(column);
            }
        }
        // Entries pushed past the examined columns keep their order and are appended unchanged.
        for (; next < rest.size(); ++next) built.push_back(std::move(rest[next]));
        if (row) PutBack(*row, built);
    }

    // Counted after the row spans, because the shifting can make a row longer than any was after
    // the column spans.
    NumCols = 0;
    for (const auto& row : Rows)
        if (row) NumCols = std::max(NumCols, row->Count());

    // A spec applies to a grid column, so it has to wait until the fillers are in place. A
    // positive spec width overrides the cell's own, and columns beyond the spec list keep theirs.
    // The flag is worked out afresh, and here any entry not marked as a percentage sets it, even
    // one without a width.
    if (ColSpecs) {
        pixelFlag = false;
        const int32_t specCount = static_cast<int32_t>(ColSpecs->size());
        for (const auto& row : Rows) {
            if (!row) continue;
            const int32_t columns = std::min(row->Count(), NumCols);
            for (int32_t i = 0; i < columns; ++i) {
                TCellObj& entry = *(*row)[i];
                if (i < specCount) {
                    const TColObj& spec = (*ColSpecs)[static_cast<size_t>(i)];
                    if (spec.ColumnWidth > 0) {
                        entry.SpecWidth = spec.ColumnWidth;
                        entry.WidthIsPercent = spec.ColumnWidthIsPercent;
                    }
                }
                pixelFlag = pixelFlag || !entry.WidthIsPercent;
            }
        }
        HasPixelWidthCell = pixelFlag;
        ColSpecs.reset();
    }

    // All four vectors get the same length, so the methods below index them with one column number
    // without checking.
    const auto columns = static_cast<size_t>(NumCols);
    Widths.assign(columns, 0);
    MaxWidths.assign(columns, 0);
    MinWidths.assign(columns, 0);
    Percents.assign(columns, 0);
    Normalized = true;
}

// Lists the cells by ascending span, so that single columns have their widths before a wider cell
// asks whether its columns suffice. The sort is stable: equal spans stay in row and column order,
// which keeps the result repeatable.
const std::vector<ThtmlTable::SpanEntry>& ThtmlTable::EntriesBySpan() {
    if (spanEntriesBuilt_) return spanEntries_;
    std::vector<SpanEntry>& entries = spanEntries_;
    entries.clear();
    for (int32_t r = 0; r < Rows.Count(); ++r) {
        const TCellList* row = Rows[r];
        if (!row) continue;
        for (int32_t i = 0; i < row->Count() && i < NumCols; ++i) {
            const TCellObj* cell = (*row)[i];
            if (cell && cell->ColSpan >= 1) entries.push_back({cell->ColSpan, r, i});
        }
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const SpanEntry& a, const SpanEntry& b) { return a.Span < b.Span; });
    // The list is kept only if the grid is final. Built earlier, it would hold positions that
    // Normalize can still shift.
    spanEntriesBuilt_ = Normalized;
    return entries;
}

// Finds the column widths when pixel widths count and percentages do not. Each cell raises its
// columns where they are too narrow and never lowers them.
void ThtmlTable::ColumnMinMaxPlain(TCanvas& canvas, int32_t& minTotal, int32_t& maxTotal) {
    if (MinMaxCycle != MinMaxCurrentCycle()) {
        std::fill(MinWidths.begin(), MinWidths.end(), 0);
        std::fill(MaxWidths.begin(), MaxWidths.end(), 0);
        Heights.clear();
        for (const SpanEntry& e : EntriesBySpan()) {
            const TCellObj& cell = *(*Rows[e.Row])[e.Column];
            int32_t mn = 0;
            int32_t mx = 0;
            cell.Content->GetMinMaxWidth(canvas, mn, mx);
            // Each column includes one CellSpacing. The extra one that closes the table is added
            // by GetMinMaxWidth and ChooseColumnWidths.
            const int32_t add = SafeAdd(cell.HorzExtra, CellSpacing);
            mn = SafeAdd(mn, add);
            mx = SafeAdd(mx, add);
            const bool pixelWidth = cell.SpecWidth > 0 && !cell.WidthIsPercent;
            const auto i = static_cast<size_t>(e.Column);
            if (e.Span == 1) {
                // A pixel width sets the column's maximum but cannot go below the content's
                // minimum. With a width of 100 and 6 to add, a minimum of 40 gives 106, while a
                // minimum of 120 gives 120.
                if (pixelWidth) mx = std::max(mn, SafeAdd(cell.SpecWidth, add));
                MinWidths[i] = std::max(MinWidths[i], mn);
                MaxWidths[i] = std::max(MaxWidths[i], mx);
                continue;
            }
            const size_t last = std::min(i + static_cast<size_t>(e.Span), MinWidths.size());
            const int32_t sumMin = Sum(MinWidths, i, last);
            const int32_t sumMax = Sum(MaxWidths, i, last);
            // For a spanning cell the pixel width raises the minimum too, and the maximum is made
            // equal to it.
            if (pixelWidth) {
                mn = std::max(mn, cell.SpecWidth);
                mx = mn;
            }
            // What is lacking is shared in proportion to the present minima: columns of 30 and 60
            // under a cell needing 120 become 40 and 80. With nothing to proportion by, the first
            // column takes it all, which also avoids dividing by zero.
            if (sumMin < mn) {
                if (sumMin <= 0)
                    MinWidths[i] = mn;
                else
                    for (size_t k = i; k < last; ++k)
                        MinWidths[k] =
                            SafeAdd(MinWidths[k], MulDiv(MinWidths[k], SafeSub(mn, sumMin), sumMin));
            }
            if (sumMax < mx) {
                if (sumMax <= 0)
                    MaxWidths[i] = mx;
                else
                    for (size_t k = i; k < last; ++k)
                        MaxWidths[k] =
                            SafeAdd(MaxWidths[k], MulDiv(MaxWidths[k], SafeSub(mx, sumMax), sumMax));
            }
        }
    }
    minTotal = Sum(MinWidths);
    maxTotal = Sum(MaxWidths);
}

// Besides the minima and maxima this fills Percents, in thousandths of the width. Once a cycle has
// been measured, a further call in it returns the stored columns' totals and percentBase has no
// effect.
void ThtmlTable::ColumnMinMaxWithPercents(TCanvas& canvas, int32_t& minTotal, int32_t& maxTotal,
                                          int32_t percentBase) {
    if (MinMaxCycle != MinMaxCurrentCycle()) {
        std::fill(MaxWidths.begin(), MaxWidths.end(), 0);
        std::fill(MinWidths.begin(), MinWidths.end(), 0);
        std::fill(Percents.begin(), Percents.end(), 0);
        Heights.clear();
        for (const SpanEntry& e : EntriesBySpan()) {
            const TCellObj& cell = *(*Rows[e.Row])[e.Column];
            // A pixel width is turned into a share of the base: 150 out of 600 becomes 250. It is
            // capped at 1000, and without a positive base it counts as no percentage.
            int32_t pct = 0;
            if (cell.WidthIsPercent && cell.SpecWidth > 0)
                pct = cell.SpecWidth;
            else if (cell.SpecWidth > 0 && !cell.WidthIsPercent)
                pct = percentBase > 0 ? std::min(1000, MulDiv(cell.SpecWidth, 1000, percentBase)) : 0;
            int32_t mn = 0;
            int32_t mx = 0;
            cell.Content->GetMinMaxWidth(canvas, mn, mx);
            const int32_t add = SafeAdd(cell.HorzExtra, CellSpacing);
            mn = SafeAdd(mn, add);
            mx = SafeAdd(mx, add);
            const auto i = static_cast<size_t>(e.Column);
            if (e.Span == 1) {
                MaxWidths[i] = std::max(MaxWidths[i], mx);
                MinWidths[i] = std::max(MinWidths[i], mn);
                Percents[i] = std::max(Percents[i], pct);
                continue;
            }
            const size_t last = std::min(i + static_cast<size_t>(e.Span), MinWidths.size());
            const auto covered = static_cast<int32_t>(last - i);
            const int32_t sumMin = Sum(MinWidths, i, last);
            const int32_t sumMax = Sum(MaxWidths, i, last);
            int32_t sumPct = 0;
            int32_t unset = 0;
            for (size_t k = i; k < last; ++k) {
                if (Percents[k] > 0)
                    sumPct = SafeAdd(sumPct, Percents[k]);
                else
                    ++unset;
            }
            const int32_t dMin = SafeSub(mn, sumMin);
            const int32_t dMax = SafeSub(mx, sumMax);
            if (pct > 0 || sumPct > 0) {
                // The part of the cell's percentage its columns do not cover goes to those without
                // one: 600 over columns of 200, 0 and 0 gives the last two 200 each. If every
                // column has one, all are scaled up instead: 200 and 300 under 750 become 300 and
                // 450.
                const int32_t share = unset > 0 ? std::max(0, (pct - sumPct) / unset) : 0;
                if (unset == 0 && sumPct < pct) {
                    for (size_t k = i; k < last; ++k) Percents[k] = MulDiv(Percents[k], pct, sumPct);
                } else if (share > 0) {
                    for (size_t k = i; k < last; ++k)
                        if (Percents[k] == 0) Percents[k] = share;
                }
                // Apart from rounding, this is what the columns' percentages now add up to. It is
                // above zero in this branch, so it can serve as the divisor.
                const int32_t total = std::max(sumPct, pct);
                // Where some column came without a percentage, the maxima are the measure for
                // sharing, because a column still at zero percent would otherwise get nothing.
                if (dMin > 0) {
                    if (unset <= 0 || sumMax <= 0)
                        for (size_t k = i; k < last; ++k)
                            MinWidths[k] = SafeAdd(MinWidths[k], MulDiv(dMin, Percents[k], total));
                    else
                        for (size_t k = i; k < last; ++k)
                            MinWidths[k] = SafeAdd(MinWidths[k], MulDiv(dMin, MaxWidths[k], sumMax));
                }
                if (dMax > 0)
                    for (size_t k = i; k < last; ++k)
                        MaxWidths[k] = SafeAdd(MaxWidths[k], MulDiv(dMax, Percents[k], total));
            } else {
                // No percentages in play: the span's width is shared in
                // proportion to what the columns have, the first column
                // taking what rounding leaves.
                auto spread = [&](std::vector<int32_t>& widths, int32_t need, int32_t have) {
                    // The new widths replace the old ones and are not added to them. For a need of
                    // 100 over three empty columns each gets 33, and the first then becomes 34.
                    for (size_t k = i; k < last; ++k)
                        widths[k] = have == 0 ? need / covered : MulDiv(need, widths[k], have);
                    const int32_t now = Sum(widths, i, last);
                    if (now < need) widths[i] = SafeAdd(widths[i], SafeSub(need, now));
                };
                if (dMin > 0) spread(MinWidths, mn, sumMin);
                if (dMax > 0) spread(MaxWidths, mx, sumMax);
            }
        }
    }
    MinMaxCycle = MinMaxCurrentCycle();
    minTotal = Sum(MinWidths);
    maxTotal = Sum(MaxWidths);
}

// The choice between the two methods matches the one in ChooseColumnWidths. A specified width is a
// floor for both results, so the table never reports less than it.
void ThtmlTable::GetMinMaxWidth(TCanvas& canvas, int32_t& minWidth, int32_t& maxWidth) {
    Normalize();
    int32_t minTotal = 0;
    int32_t maxTotal = 0;
    if (!HasPixelWidthCell || SpecWidth != 0)
        ColumnMinMaxWithPercents(canvas, minTotal, maxTotal, SpecWidth);
    else
        ColumnMinMaxPlain(canvas, minTotal, maxTotal);
    minWidth = std::max(SafeAdd(minTotal, CellSpacing), SpecWidth);
    maxWidth = std::max(SafeAdd(maxTotal, CellSpacing), SpecWidth);
}

// Below the minima the columns stay at their minima, and the table comes out wider than asked.
// From the maxima up they stay at their maxima, and it does not stretch.
void ThtmlTable::DistributePlain(TCanvas& canvas, int32_t width) {
    int32_t minTotal = 0;
    int32_t maxTotal = 0;
    ColumnMinMaxPlain(canvas, minTotal, maxTotal);
    if (width < minTotal) {
        Widths = MinWidths;
        return;
    }
    if (width >= maxTotal) {
        Widths = MaxWidths;
        return;
    }
    // Here minTotal <= width < maxTotal, so the divisor is positive. Minima of 50 and 100 with
    // maxima of 150 and 200 at a width of 250 give 100 and 150.
    for (size_t i = 0; i < Widths.size(); ++i)
        Widths[i] =
            SafeAdd(MinWidths[i], MulDiv(MaxWidths[i] - MinWidths[i], width - minTotal, maxTotal - minTotal));
    // Rounding errors are settled one pixel per column from the left. A pixel is taken only from a
    // column whose range is not empty, so fixed columns keep their width.
    int64_t diff = int64_t{Sum(Widths)} - width;
    for (size_t j = 0; j < Widths.size() && diff != 0; ++j) {
        if (diff < 0) {
            ++Widths[j];
            ++diff;
        } else if (MinWidths[j] < MaxWidths[j]) {
            --Widths[j];
            --diff;
        }
    }
}

// Makes the columns add up to the specified width. The caller comes here only when that is more
// than the sum of the minima. A pinned column is a percentage column held at its minimum; pctSum
// covers just those not pinned.
void ThtmlTable::FitToSpecifiedWidth(int32_t width) {
    const size_t columns = Widths.size();
    std::vector<char> pinned(columns, 0);
    int32_t freeColumns = 0;
    int32_t slack = 0;
    int32_t pctSum = 0;
    for (size_t j = 0; j < columns; ++j) {
        if (Percents[j] <= 0) {
            Widths[j] = MinWidths[j];
            ++freeColumns;
            slack = SafeAdd(slack, std::max(0, MaxWidths[j] - MinWidths[j]));
            continue;
        }
        // At a width of 500, a percentage of 300 asks for 150. A column with a minimum of 180 is
        // pinned at 180 instead, and the others have to make up for the 30.
        const int32_t want = MulDiv(width, Percents[j], 1000);
        if (MinWidths[j] < want) {
            Widths[j] = want;
            pctSum = SafeAdd(pctSum, Percents[j]);
        } else {
            Widths[j] = MinWidths[j];
            pinned[j] = 1;
        }
    }
    int32_t excess = SafeSub(Sum(Widths), width);
    if (excess < 0) {
        const int32_t room = SafeSub(0, excess);
        if (freeColumns == 0) {
            for (size_t k = 0; k < columns; ++k)
                if (!pinned[k] && Percents[k] > 0)
                    Widths[k] = SafeAdd(Widths[k], MulDiv(room, Percents[k], pctSum));
        } else if (slack > 0 && slack >= room / 4) {
            // Room is shared by slack only if the slack is at least a quarter of it. For a room of
            // 200, a slack of 60 is used as the measure, while with 40 the free columns share
            // evenly.
            for (size_t k = 0; k < columns; ++k)
                if (Percents[k] <= 0)
                    Widths[k] =
                        SafeAdd(Widths[k], MulDiv(room, std::max(0, MaxWidths[k] - MinWidths[k]), slack));
        } else {
            for (size_t k = 0; k < columns; ++k)
                if (Percents[k] <= 0) Widths[k] = SafeAdd(Widths[k], room / freeColumns);
        }
    } else if (excess > 0) {
        // Pinning a column leaves more for the others to give up, so the check is repeated. With
        // an excess of 80, columns of 300 and 180 at 500 and 300 thousandths and minima of 290 and
        // 100: the first gives 10 and is pinned, the second gives the remaining 70 and ends at
        // 110.
        for (int pass = 0; pass < 4; ++pass) {
            bool pinnedAny = false;
            for (size_t k = 0; k < columns; ++k) {
                if (pinned[k] || Percents[k] <= 0) continue;
                const int32_t cut = MulDiv(excess, Percents[k], pctSum);
                if (SafeSub(Widths[k], cut) < MinWidths[k]) {
                    pinned[k] = 1;
                    pinnedAny = true;
                    pctSum -= Percents[k];
                    excess = SafeSub(excess, Widths[k] - MinWidths[k]);
                    Widths[k] = MinWidths[k];
                }
            }
            if (!pinnedAny) break;
        }
        for (size_t k = 0; k < columns; ++k)
            if (!pinned[k] && Percents[k] > 0)
                Widths[k] = SafeSub(Widths[k], MulDiv(excess, Percents[k], pctSum));
    }
    if (columns == 0) return;
    // Rounding leftovers: too much is taken from the first column not pinned, while too little
    // goes to column 0, where subtracting the negative difference widens it.
    const int32_t diff = SafeSub(Sum(Widths), width);
    if (diff > 0) {
        for (size_t k = 0; k < columns; ++k) {
            if (pinned[k]) continue;
            Widths[k] = SafeSub(Widths[k], diff);
            break;
        }
    } else {
        Widths[0] = SafeSub(Widths[0], diff);
    }
}

// Fits a table without a specified width. Percentages adding up to between 1 and 1000 are tried
// first; any other sum goes straight to the interpolation at the end.
void ThtmlTable::FitAutoWidth(int32_t minTotal, int32_t maxTotal, int32_t width) {
    const size_t columns = Widths.size();
    const int32_t sumPct = Sum(Percents);
    if (sumPct > 0 && sumPct <= 1000) {
        // The natural width: what the widest percentage column asks for the
        // whole, and what the free columns ask for the rest.
        int32_t needed = 0;
        // A percentage column with a maximum of 200 at 250 asks for a whole of 800. Free columns
        // with maxima of 300 in the other 750 ask for 400. The larger, 800, is the natural width,
        // giving 200 and 600.
        int32_t freeMax = 0;
        for (size_t i = 0; i < columns; ++i) {
            if (Percents[i] >= 1)
                needed = std::max(needed, MulDiv(MaxWidths[i], 1000, Percents[i]));
            else
                freeMax = SafeAdd(freeMax, MaxWidths[i]);
        }
        const int32_t other = sumPct < 1000 ? MulDiv(freeMax, 1000, 1000 - sumPct)
                                            : (freeMax > 0 ? FullPercentNaturalWidth : 0);
        const int32_t natural = std::max(needed, other);
        if (natural <= width) {
            const int32_t rest = MulDiv(natural, 1000 - sumPct, 1000);
            for (size_t i = 0; i < columns; ++i) {
                if (Percents[i] >= 1)
                    Widths[i] = MulDiv(natural, Percents[i], 1000);
                else
                    Widths[i] = freeMax == 0 ? 0 : MulDiv(MaxWidths[i], rest, freeMax);
            }
            return;
        }
        // Too wide: squeeze the percentages until they and the fixed
        // columns fit.
        int32_t previous = (1 << 28) - 1;
        // With a width of 500, a share of 800 asks for 400 beside 200 of fixed columns. That
        // leaves 300 available, so the share drops to 600 and the next pass fits exactly.
        for (int pass = 0; pass < MaxSqueezePasses; ++pass) {
            int32_t pctWidths = 0;
            int32_t fixed = 0;
            bool any = false;
            for (size_t i = 0; i < columns; ++i) {
                if (Percents[i] <= 0) {
                    fixed = SafeAdd(fixed, MinWidths[i]);
                    continue;
                }
                const int32_t want = MulDiv(width, Percents[i], 1000);
                // A column that cannot shrink to its share loses its percentage for good and
                // counts with its minimum from now on.
                if (MinWidths[i] > want) {
                    Percents[i] = 0;
                    fixed = SafeAdd(fixed, MinWidths[i]);
                } else {
                    any = true;
                    pctWidths = SafeAdd(pctWidths, want);
                }
            }
            if (!any) break;
            if (SafeAdd(pctWidths, fixed) <= width) {
                // Minimum and maximum are made equal, so the interpolation below leaves these
                // columns as they are and gives the remaining width to the others. The totals have
                // to be renewed to match.
                for (size_t i = 0; i < columns; ++i)
                    if (Percents[i] > 0) MinWidths[i] = MaxWidths[i] = MulDiv(width, Percents[i], 1000);
                minTotal = Sum(MinWidths);
                maxTotal = Sum(MaxWidths);
                break;
            }
            int32_t avail = SafeSub(width, fixed);
            // The available width must fall with every pass; otherwise rounding could leave the
            // percentages unchanged and the loop would not advance.
            if (avail >= previous) avail = previous - 1;
            previous = avail;
            for (size_t i = 0; i < columns; ++i)
                if (Percents[i] > 0) Percents[i] = MulDiv(Percents[i], avail, pctWidths);
        }
    }
    // Interpolation between the minima and maxima; the column with the most
    // room to grow takes the rounding.
    if (columns == 0) return;
    // Rooms of 100 and 300 with 200 to hand out grow by 50 and 150. Nothing caps the growth at the
    // maxima: a width above maxTotal stretches the columns past them in the same proportion.
    const int32_t d = SafeSub(maxTotal, minTotal);
    const int32_t e = SafeSub(width, minTotal);
    size_t best = 0;
    // Without any room the surplus is split evenly, and the remainder of the division goes to
    // column 0.
    if (d == 0) {
        for (size_t i = 0; i < columns; ++i)
            Widths[i] = SafeAdd(MinWidths[i], e / static_cast<int32_t>(columns));
    } else {
        int32_t bestRoom = 0;
        for (size_t i = 0; i < columns; ++i) {
            const int32_t room = SafeSub(MaxWidths[i], MinWidths[i]);
            Widths[i] = SafeAdd(MinWidths[i], MulDiv(room, e, d));
            if (room > bestRoom) {
                bestRoom = room;
                best = i;
            }
        }
    }
    const int32_t sum = Sum(Widths);
    if (sum != width) Widths[best] = SafeAdd(Widths[best], SafeSub(width, sum));
}

// Sets Widths and TableWidth from the specified width or, without one, from the space between the
// indents at y. Normalize has to come first, because it sizes the vectors and settles
// HasPixelWidthCell.
void ThtmlTable::ChooseColumnWidths(TCanvas& canvas, const IndentManager& indents, int32_t y) {
    Normalize();
    int32_t width = SpecWidth > 0 ? SpecWidth : SafeSub(indents.RightEdgeAt(y), indents.LeftEdgeAt(y));
    // The closing spacing is taken off before the columns share the width, and the last line adds
    // it back into TableWidth.
    width = SafeSub(width, CellSpacing);
    if (HasPixelWidthCell && SpecWidth <= 0) {
        DistributePlain(canvas, width);
    } else {
        int32_t minTotal = 0;
        int32_t maxTotal = 0;
        ColumnMinMaxWithPercents(canvas, minTotal, maxTotal, width);
        if (width <= minTotal)
            Widths = MinWidths;
        else if (SpecWidth > 0)
            FitToSpecifiedWidth(width);
        else
            FitAutoWidth(minTotal, maxTotal, width);
    }
    // Taken from the final columns and not from the width asked for, as the two differ when the
    // columns stop at their minima or maxima.
    TableWidth = SafeAdd(CellSpacing, Sum(Widths));
}

} // namespace orvane
