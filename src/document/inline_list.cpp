/*
 * Keeps inline ranges whose ends are turned from source into document positions at the first
 * query, all in one pass; the flag keeps them from being converted twice.
 */
#include "document/inline_list.h"

#include "document/section_list.h"
#include "platform/base/numeric.h"

namespace orvane {

void TInlineList::ClearAll() {
    ClearAndFree();
    NeedsConverting = true;
}

void TInlineList::ConvertToDocPositions() {
    for (const auto& rec : *this) {
        if (!rec || !Document) continue;
        rec->StartPos = Document->SourceToDocPosClamped(rec->StartPos, false);
        rec->EndPos = Document->SourceToDocPosClamped(rec->EndPos, false);
        // A range that shrinks to nothing is widened back by one position: 40 to 40 becomes 39 to
        // 40.
        if (rec->StartPos == rec->EndPos) rec->StartPos = SafeSub(rec->StartPos, 1);
    }
    NeedsConverting = false;
}

int32_t TInlineList::StartOf(int i) {
    if (NeedsConverting) ConvertToDocPositions();
    if (i < 0 || i >= Count() || !Items(i)) return NoInlinePosition;
    return Items(i)->StartPos;
}

int32_t TInlineList::EndOf(int i) {
    if (NeedsConverting) ConvertToDocPositions();
    if (i < 0 || i >= Count() || !Items(i)) return NoInlinePosition;
    return Items(i)->EndPos;
}

} // namespace orvane
