/*
 * Stores the source offset of each character as stretches in which offset and index rise together.
 * Characters are added at the end, where each either extends the last stretch or opens a new one.
 * Lookups work back from the stretch's start, and TakeStretches finally moves the entries out and
 * empties the list.
 */
#include "document/source_position_list.h"

#include <algorithm>

namespace orvane {

void TSourcePositionList::clear() { data_.reset(); }

const std::vector<IndexObj>& TSourcePositionList::Stretches() const {
    static const std::vector<IndexObj> none;
    return data_ ? data_->Stretches : none;
}

int32_t TSourcePositionList::operator[](size_t i) const {
    // The last stretch that starts at or before i.
    const std::vector<IndexObj>& stretches = data_->Stretches;
    // upper_bound finds the first stretch starting after i, so the one before it holds i. With (0,
    // 100) and (5, 120), index 7 lands in the second and gives 120 + 7 - 5 = 122.
    auto it = std::upper_bound(stretches.begin(), stretches.end(), i, [](size_t index, const IndexObj& s) {
        return index < static_cast<size_t>(s.CharPos);
    });
    const IndexObj& s = *std::prev(it);
    return static_cast<int32_t>(int64_t{s.SourcePos} + static_cast<int64_t>(i) - s.CharPos);
}

int32_t TSourcePositionList::back() const {
    const IndexObj& s = data_->Stretches.back();
    return static_cast<int32_t>(int64_t{s.SourcePos} + static_cast<int64_t>(data_->Size) - 1 - s.CharPos);
}

void TSourcePositionList::push_back(int32_t position) {
    if (!data_) data_ = std::make_unique<TData>();
    // The test reads the size before it grows, so Size is still the new character's index.
    if (!Continues(position))
        data_->Stretches.push_back(IndexObj{static_cast<int32_t>(data_->Size), position});
    ++data_->Size;
}

void TSourcePositionList::append(const int32_t* positions, size_t n) {
    if (n == 0) return;
    if (!data_) data_ = std::make_unique<TData>();
    TData& d = *data_;
    for (size_t i = 0; i < n; ++i) {
        const int32_t position = positions[i];
        if (!Continues(position)) d.Stretches.push_back(IndexObj{static_cast<int32_t>(d.Size), position});
        ++d.Size;
    }
}

void TSourcePositionList::assign(size_t n, int32_t position) {
    clear();
    // Repeated offsets never continue each other, so this makes one stretch per character.
    for (size_t i = 0; i < n; ++i) push_back(position);
}

// Rebuilding through push_back splits stretches where characters drop out: offsets 100, 101, 102
// without the middle one become (0, 100) and (1, 102).
void TSourcePositionList::Filter(const std::vector<uint8_t>& keep) {
    TSourcePositionList kept;
    const std::vector<IndexObj>& stretches = Stretches();
    size_t stretch = 0;
    for (size_t i = 0; i < size(); ++i) {
        while (stretch + 1 < stretches.size() && static_cast<size_t>(stretches[stretch + 1].CharPos) <= i)
            ++stretch;
        if (!keep[i]) continue;
        const IndexObj& s = stretches[stretch];
        kept.push_back(static_cast<int32_t>(int64_t{s.SourcePos} + static_cast<int64_t>(i) - s.CharPos));
    }
    *this = std::move(kept);
}

std::vector<IndexObj> TSourcePositionList::TakeStretches(size_t count) {
    if (!data_) return {};
    std::vector<IndexObj> taken = std::move(data_->Stretches);
    // Stretches starting at count or later are dropped.
    auto end = std::lower_bound(taken.begin(), taken.end(), count, [](const IndexObj& s, size_t index) {
        return static_cast<size_t>(s.CharPos) < index;
    });
    taken.erase(end, taken.end());
    taken.shrink_to_fit();
    clear();
    return taken;
}

} // namespace orvane
