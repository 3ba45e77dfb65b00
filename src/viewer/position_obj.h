// Scroll positions that survive a re-layout, and the history entry that keeps
// one per page.
//
// A position is kept relative to the element at the top of the view: the
// element's index in the document's flat list plus 1 in the upper half and
// the offset inside the element in the lower half; an upper half of 0 means
// the lower half is a plain position. The halves are 32 bits each, so that
// elements taller than 65,535 pixels and documents of more than 65,535
// elements keep their places.
#pragma once

#include <cstdint>
#include <memory>

#include "core/free_list.h"
#include "platform/base/string_list.h"

namespace orvane {

using TScrollAnchor = int64_t;

constexpr TScrollAnchor EncodeScrollAnchor(int32_t flatIndex, int32_t offset) {
    return static_cast<TScrollAnchor>((static_cast<uint64_t>(static_cast<uint32_t>(flatIndex) + 1u) << 32) |
                                      static_cast<uint32_t>(offset));
}
constexpr TScrollAnchor PlainScrollAnchor(int32_t y) {
    return static_cast<TScrollAnchor>(static_cast<uint32_t>(y < 0 ? 0 : y));
}
// The flat-list index plus 1 (0: a plain position).
constexpr uint32_t ScrollAnchorUpper(TScrollAnchor anchor) {
    return static_cast<uint32_t>(static_cast<uint64_t>(anchor) >> 32);
}
constexpr int32_t ScrollAnchorLower(TScrollAnchor anchor) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(anchor) & 0xFFFFFFFFu));
}

// One page of the history.
class PositionObj {
public:
    PositionObj() = default;
    PositionObj(TScrollAnchor anchor, uint8_t docType) : ScrollAnchor(anchor), DocType(docType) {}
    PositionObj(const PositionObj&) = delete;
    PositionObj& operator=(const PositionObj&) = delete;

    TScrollAnchor ScrollAnchor = 0;
    // 0 HTML, 1 plain text, 2 image page.
    uint8_t DocType = 0;
    // The page's form data, one list per form; none without forms.
    std::unique_ptr<TFreeList<TStringList>> SavedFormState;
};

} // namespace orvane
