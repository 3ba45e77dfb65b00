/*
 * Fits a rule's box into the available width and aligns it by moving leftover room into the left
 * margin. The same pass gives the rule its thickness, so it has to precede the rule's layout.
 */
#include "document/hr_block.h"

#include <algorithm>

#include "document/horz_line.h"
#include "document/section_list.h"
#include "platform/base/numeric.h"

namespace orvane {

std::unique_ptr<TSectionBase> THRBlock::CloneFrom(TSectionList* document) const {
    return std::unique_ptr<TSectionBase>(new THRBlock(document, *this));
}

int32_t THRBlock::ResolveWidth(TCanvas&, int32_t availWidth, int32_t, int32_t) {
    // Left alignment skips the margin step below, so an absolute block gets no extra offset.
    if (IsAbsolute()) Align = 1;
    // margin: 0 auto is common on rules; an auto margin is no length here,
    // the alignment below does the centring.
    int32_t& ml = BoxValues[bxMarginLeft];
    int32_t& mr = BoxValues[bxMarginRight];
    if (ml == AutoValue) ml = 0;
    if (mr == AutoValue) mr = 0;
    const int64_t extra = int64_t{ml} + BoxValues[bxPaddingLeft] + BoxValues[bxBorderLeftWidth] + mr +
                          BoxValues[bxPaddingRight] + BoxValues[bxBorderRightWidth];
    const int64_t room = int64_t{availWidth} - extra;
    int64_t width = BoxValues[bxWidth];
    if (width == AutoValue || width < 1)
        width = std::max<int64_t>(15, room);
    else
        width = std::min(width, room);
    if (Align != 1) {
        // With room 500 and width 200 the rest is 300: centring adds 150 to the left margin, right
        // alignment all 300.
        const int64_t rest = room - width;
        if (rest > 0) {
            if (Align == 2)
                ml = ClampToInt32(int64_t{ml} + rest / 2);
            else if (Align == 3)
                ml = ClampToInt32(int64_t{ml} + rest);
        }
    }
    // A print copy keeps the thickness its rule was cloned with.
    if (Rule && Document && !Document->IsCopy) Rule->Thickness = std::max(0, BoxValues[bxHeight]);
    return ClampToInt32(width);
}

} // namespace orvane
