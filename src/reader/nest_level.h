// One level of element nesting for the handlers that recurse (blocks, lists,
// list items, headings, tables): entering a level beyond MaxNestingDepth
// raises EReaderNesting, which ends reading like any other reading failure,
// so hostile nesting can never exhaust the stack.
#pragma once

#include "reader/html_reader.h"

namespace orvane {

class TNestLevel {
public:
    explicit TNestLevel(int& depth) : depth_(depth) {
        if (depth_ >= MaxNestingDepth) throw EReaderNesting();
        ++depth_;
    }
    ~TNestLevel() { --depth_; }
    TNestLevel(const TNestLevel&) = delete;
    TNestLevel& operator=(const TNestLevel&) = delete;

private:
    int& depth_;
};

} // namespace orvane
