/*
 * Lowers the document's PageBottom to the element's Y while printing, and otherwise paints as its
 * base class does.
 */
#include "document/page.h"

#include "document/section_list.h"

namespace orvane {

std::unique_ptr<TSectionBase> TPage::CloneFrom(TSectionList* document) const {
    return std::unique_ptr<TSectionBase>(new TPage(document, *this));
}

int32_t TPage::Paint(TCanvas& canvas, const TRect& clipRect, IndentManager& indents, int32_t x,
                     int32_t originX, int32_t originY) {
    const int32_t result = TSectionBase::Paint(canvas, clipRect, indents, x, originX, originY);
    if (Document && Document->Printing()) {
        // With clipRect.Top 0, a d of 5 is ignored and 6 counts. Among several breaks the highest
        // wins, since PageBottom only decreases here.
        const int64_t d = int64_t{PaintY} - Document->ScrollTop;
        if (int64_t{clipRect.Top} + 5 < d && d < clipRect.Bottom && PaintY < Document->PageBottom)
            Document->PageBottom = PaintY;
    }
    return result;
}

} // namespace orvane
