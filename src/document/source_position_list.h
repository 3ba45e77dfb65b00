// TSourcePositionList: the source byte offset of every character of a text
// run while it is read, kept as stretches of consecutive offsets. Text
// usually comes from consecutive source bytes, so a run of megabytes takes
// a handful of entries instead of four bytes per character; every
// character's offset is still answered exactly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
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
    TSourcePositionList() = default;
    TSourcePositionList(const TSourcePositionList& other)
        : data_(other.data_ ? std::make_unique<TData>(*other.data_) : nullptr) {}
    TSourcePositionList(TSourcePositionList&&) noexcept = default;
    TSourcePositionList& operator=(const TSourcePositionList& other) {
        if (this != &other) data_ = other.data_ ? std::make_unique<TData>(*other.data_) : nullptr;
        return *this;
    }
    TSourcePositionList& operator=(TSourcePositionList&&) noexcept = default;

    // Characters held.
    size_t size() const { return data_ ? data_->Size : 0; }
    bool empty() const { return size() == 0; }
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
    const std::vector<IndexObj>& Stretches() const;

private:
    // Whether a character from position continues the last stretch.
    bool Continues(int32_t position) const { return size() > 0 && int64_t{back()} + 1 == int64_t{position}; }

    // Made at the first character and released with the last: a list is a
    // run's only while the run is read, and every run of a document keeps
    // one.
    struct TData {
        std::vector<IndexObj> Stretches;
        size_t Size = 0;
    };
    std::unique_ptr<TData> data_;
};

} // namespace orvane
