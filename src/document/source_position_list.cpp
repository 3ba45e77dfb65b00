#include "document/source_position_list.h"

#include <algorithm>

namespace orvane {

void TSourcePositionList::clear() {
    std::vector<IndexObj>().swap(stretches_);
    size_ = 0;
}

int32_t TSourcePositionList::operator[](size_t i) const {
    // The last stretch that starts at or before i.
    auto it = std::upper_bound(stretches_.begin(), stretches_.end(), i, [](size_t index, const IndexObj& s) {
        return index < static_cast<size_t>(s.CharPos);
    });
    const IndexObj& s = *std::prev(it);
    return static_cast<int32_t>(int64_t{s.SourcePos} + static_cast<int64_t>(i) - s.CharPos);
}

int32_t TSourcePositionList::back() const {
    const IndexObj& s = stretches_.back();
    return static_cast<int32_t>(int64_t{s.SourcePos} + static_cast<int64_t>(size_) - 1 - s.CharPos);
}

void TSourcePositionList::push_back(int32_t position) {
    if (!Continues(position)) stretches_.push_back(IndexObj{static_cast<int32_t>(size_), position});
    ++size_;
}

void TSourcePositionList::append(const int32_t* positions, size_t n) {
    for (size_t i = 0; i < n; ++i) push_back(positions[i]);
}

void TSourcePositionList::assign(size_t n, int32_t position) {
    clear();
    for (size_t i = 0; i < n; ++i) push_back(position);
}

void TSourcePositionList::Filter(const std::vector<uint8_t>& keep) {
    TSourcePositionList kept;
    size_t stretch = 0;
    for (size_t i = 0; i < size_; ++i) {
        while (stretch + 1 < stretches_.size() && static_cast<size_t>(stretches_[stretch + 1].CharPos) <= i)
            ++stretch;
        if (!keep[i]) continue;
        const IndexObj& s = stretches_[stretch];
        kept.push_back(static_cast<int32_t>(int64_t{s.SourcePos} + static_cast<int64_t>(i) - s.CharPos));
    }
    *this = std::move(kept);
}

std::vector<IndexObj> TSourcePositionList::TakeStretches(size_t count) {
    std::vector<IndexObj> taken = std::move(stretches_);
    auto end = std::lower_bound(taken.begin(), taken.end(), count, [](const IndexObj& s, size_t index) {
        return static_cast<size_t>(s.CharPos) < index;
    });
    taken.erase(end, taken.end());
    taken.shrink_to_fit();
    clear();
    return taken;
}

} // namespace orvane
