/*
 * Keeps the column grid as one string per row: AddCell finds a row's first free column and writes
 * 'x' over the cell's span in each row it covers, and FindColNum reads the same strings.
 */
#include "reader/cell_manager.h"

#include <algorithm>

#include "reader/element_builder.h"

namespace orvane {

void TCellManager::EnsureRows(int64_t count) {
    while (static_cast<int64_t>(rows_.size()) < count) rows_.emplace_back(static_cast<size_t>(columns_), 'o');
}

int32_t TCellManager::FindColNum(int32_t row) {
    if (row < 0) return -1;
    EnsureRows(int64_t{row} + 1);
    const size_t p = rows_[static_cast<size_t>(row)].find('o');
    return p == std::string::npos ? -1 : static_cast<int32_t>(p);
}

void TCellManager::AddCell(int32_t row, TReaderCell& cell) {
    if (row < 0) return;
    const int64_t rowSpan = std::clamp<int64_t>(cell.RowSpan(), 1, MaxRowSpan);
    EnsureRows(row + rowSpan);
    const size_t p = rows_[static_cast<size_t>(row)].find('o');
    if (p == std::string::npos) return;
    for (int64_t r = row; r < row + rowSpan; ++r) {
        std::string& s = rows_[static_cast<size_t>(r)];
        // The span is read again in each row, so a narrowing holds further down: a span of 3 at
        // column 0 of "ooxo" becomes 2, and later rows take at most 2.
        const int64_t wanted = cell.ColSpan();
        int64_t taken = 0;
        for (size_t c = p; c < s.size() && taken < wanted && s[c] == 'o'; ++c, ++taken) s[c] = 'x';
        // A cell keeps at least its own column, even where a span from an
        // earlier row took it.
        if (taken < wanted) cell.SetColSpan(static_cast<int32_t>(std::max<int64_t>(taken, 1)));
    }
}

} // namespace orvane
