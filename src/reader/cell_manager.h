// TCellManager: which columns of each row of a table with column
// specifications (COL, COLGROUP) are taken, so that a cell gets the
// alignment of its column and spans no more columns than the specifications
// give. One string per row in the order rows are finished, one character per
// column specification: "o" free, "x" taken.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orvane {

class TReaderCell;

class TCellManager {
public:
    // A cell's row span takes at most this many rows here: the rows are
    // strings the manager allocates, and ROWSPAN comes from the document.
    static constexpr int32_t MaxRowSpan = 1000;

    explicit TCellManager(int32_t columnCount) : columns_(columnCount < 0 ? 0 : columnCount) {}

    // The first free column of row (from 0), -1 when none is free.
    int32_t FindColNum(int32_t row);
    // Takes the columns the cell occupies in the rows it spans and shortens
    // its column span by the columns that were not free.
    void AddCell(int32_t row, TReaderCell& cell);

    int32_t RowCount() const { return static_cast<int32_t>(rows_.size()); }
    const std::string& Row(int32_t row) const { return rows_.at(static_cast<size_t>(row)); }

private:
    void EnsureRows(int64_t count);

    int32_t columns_;
    std::vector<std::string> rows_;
};

} // namespace orvane
