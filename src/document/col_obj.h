// TColObj: one column specification of a table, from a COL or COLGROUP
// element. The table keeps them while it is read and gives their widths to
// the cells of their columns when its grid is normalized; the reader uses
// the alignments as the default alignments of the cells it reads.
#pragma once

#include <cstdint>
#include <string>

namespace orvane {

class TColObj {
public:
    // Pixels, or tenths of a percent when ColumnWidthIsPercent; 0 or less
    // means none.
    int32_t ColumnWidth = 0;
    bool ColumnWidthIsPercent = false;
    // The ALIGN text, lower case (the cells' text-align).
    std::string ColumnAlign;
    // The VALIGN code (1 top, 2 middle, 3 baseline, 4 bottom); 0 none.
    uint8_t ColumnVAlign = 0;
};

} // namespace orvane
