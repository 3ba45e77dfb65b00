// TSourcePositionList: the source byte offset of every character of a text
// run while it is read, kept as stretches of consecutive offsets. Text
// usually comes from consecutive source bytes, so a run of megabytes takes
// a handful of entries instead of four bytes per character; every
// character's offset is still answered exactly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace orvane {

// One stretch of consecutive source offsets: character CharPos came from
// SourcePos, and the characters after it from the offsets after it, up to
// the next entry.
struct IndexObj {
    int32_t CharPos = 0;
    int32_t SourcePos = 0;
};

class TSourcePositionList {
public:
    // Characters held.
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    // No characters, the storage released.
    void clear();
    // Offset of character i (i < size()); a search among the stretches.
    int32_t operator[](size_t i) const;
    // Offset of the last character (the list is not empty).
    int32_t back() const;
    void push_back(int32_t position);
    // Appends the offsets of n characters.
    void append(const int32_t* positions, size_t n);
    // n characters, every one from position.
    void assign(size_t n, int32_t position);
    // Keeps the characters whose keep entry is not 0 (keep holds at least
    // size() entries), in order: one pass over the characters.
    void Filter(const std::vector<uint8_t>& keep);
    // The stretches of the first count characters (count <= size()): an
    // entry for the first character and for every one whose offset is not
    // its predecessor's plus one. The list is left empty.
    std::vector<IndexObj> TakeStretches(size_t count);
    // The stretches as they stand.
    const std::vector<IndexObj>& Stretches() const { return stretches_; }

private:
    // Whether a character from position continues the last stretch.
    bool Continues(int32_t position) const { return size_ > 0 && int64_t{back()} + 1 == int64_t{position}; }

    std::vector<IndexObj> stretches_;
    size_t size_ = 0;
};

} // namespace orvane
