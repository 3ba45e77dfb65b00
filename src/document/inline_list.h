// TInlineList: the inline elements that carry a border or a background, in
// the order they open, as ranges of document positions. The reader records
// them with source offsets (TSectionList.RegisterInlineBorder); the first
// painted line that asks converts every range to document indices, once per
// document, after layout has numbered the characters.
//
// A print copy shares its document's list; only the document that made it
// frees it.
#pragma once

#include <cstdint>
#include <limits>

#include "core/css_values.h"
#include "core/free_list.h"
#include "platform/base/object.h"

namespace orvane {

class TSectionList;

// The end of a range still open. It lies beyond any source offset, so an
// element never closed reaches the document's end (a fixed number such as
// 999999 would be a real offset in a source of a megabyte).
constexpr int32_t OpenInlineEnd = std::numeric_limits<int32_t>::max();
// StartOf and EndOf of an index outside the list.
constexpr int32_t NoInlinePosition = 99999999;

class InlineRec : public TObject {
public:
    // Source offsets until converted, then document indices.
    int32_t StartPos = 0;
    int32_t EndPos = OpenInlineEnd;
    // The element's TProperties serial: ties the end to the start.
    int32_t PropsID = 0;
    // Margins, borders and paddings (200 px the base of percentages both
    // ways), border colours and styles, background colour.
    TBoxValues Box{};
};

class TInlineList : public TFreeList<InlineRec> {
public:
    explicit TInlineList(TSectionList* document) : Document(document) {}

    // Frees the entries; the next ones hold source offsets again.
    void ClearAll();
    // Every range through TSectionList.SourceToDocPosClamped (forward); a
    // range that comes out empty starts one position earlier, so an element
    // holding only an image or a control still covers it.
    void ConvertToDocPositions();
    // The document index of entry i's start or end (converting first when
    // needed); NoInlinePosition outside the list.
    int32_t StartOf(int i);
    int32_t EndOf(int i);

    bool NeedsConverting = true;
    TSectionList* Document;
};

} // namespace orvane
