// One level of element nesting for the handlers that recurse (blocks, lists,
// list items, headings, tables). The handlers pass over an element that would
// nest too deep (THtmlReader::SkipTooDeep) before they enter a level; should
// one ever get here beyond MaxNestingDepth all the same, EReaderNesting ends
// reading like any other reading failure, so hostile nesting can never
// exhaust the stack.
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
