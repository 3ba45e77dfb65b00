/*
 * Answers how far the left and right edges reach in at a given y, and where floats end. Beside its
 * records, each side's list keeps an index: the running maximum of float bottoms, and the
 * positions of the records that have an owner, the open edges. Every change to a list updates the
 * index from the changed position on, and the queries use it to skip the leading floats that end
 * at or above y.
 */
#include "core/indent_manager_basic.h"

#include <algorithm>
#include <string>

#include "platform/base/exceptions.h"
#include "platform/base/numeric.h"

namespace orvane {

namespace {

// A reach before the first float.
constexpr int64_t kNoFloat = INT64_MIN;

// The smallest float bottom below y among the first count records of one
// side; y when there is none.
int32_t SmallestFloatBottomBelow(const TEdgeList& list, int32_t y, int count) {
    bool found = false;
    int32_t best = y;
    const int end = std::min(count, list.Count());
    for (int i = list.FirstReaching(y); i < end; ++i) {
        const IndentRec* rec = list.Items(i);
        // The start index only skips a leading stretch; later records can still be open edges or
        // end at or above y, so each is tested.
        if (!rec || rec->Owner || rec->Bottom <= y) continue;
        if (!found || rec->Bottom < best) best = rec->Bottom;
        found = true;
    }
    return best;
}

int32_t EarlierEnd(int32_t l, int32_t r, int32_t y) {
    // A value equal to y means that side has no float end below. With y 100, l 100 and r 140 the
    // answer is 140, where a plain minimum would give 100.
    if (l == y) return r;
    if (r == y) return l;
    return std::min(l, r);
}

} // namespace

// --- TEdgeList ---

const IndentRec* TEdgeList::Items(int index) const {
    if (index < 0 || index >= Count())
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    return items_[static_cast<size_t>(index)].get();
}

int TEdgeList::Add(std::unique_ptr<IndentRec> rec) {
    items_.push_back(std::move(rec));
    IndexFrom(items_.size() - 1);
    return Count() - 1;
}

void TEdgeList::Delete(int index) {
    if (index < 0 || index >= Count())
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    std::unique_ptr<IndentRec> gone = std::move(items_[static_cast<size_t>(index)]);
    items_.erase(items_.begin() + index);
    // The records behind the gap have moved down by one, so their positions in the index must be
    // worked out again.
    IndexFrom(static_cast<size_t>(index));
}

void TEdgeList::ClearAndFree() {
    items_.clear();
    index_.reset();
}

void TEdgeList::IndexFrom(size_t first) {
    // Everything before first must be unchanged since the last call, because its part of the index
    // is kept. An empty list holds no index at all.
    if (items_.empty()) {
        index_.reset();
        return;
    }
    if (!index_) index_ = std::make_unique<TIndex>();
    std::vector<int64_t>& reach = index_->Reach;
    std::vector<int>& open = index_->Open;
    reach.resize(first);
    // Open is in ascending order, so one binary search finds where the outdated positions begin.
    open.erase(std::lower_bound(open.begin(), open.end(), static_cast<int>(first)), open.end());
    int64_t upTo = first == 0 ? kNoFloat : reach[first - 1];
    for (size_t i = first; i < items_.size(); ++i) {
        if (const IndentRec* rec = items_[i].get()) {
            if (rec->Owner)
                open.push_back(static_cast<int>(i));
            else
                upTo = std::max<int64_t>(upTo, rec->Bottom);
        }
        // Null records and open edges also push a value, which keeps Reach aligned with the items.
        // Float bottoms 50, 30, 80 give 50, 50, 80.
        reach.push_back(upTo);
    }
}

int TEdgeList::FirstReaching(int32_t y) const {
    if (!index_) return 0;
    const std::vector<int64_t>& reach = index_->Reach;
    // Reach never decreases, so it can be searched by halves. With 50, 50, 80, y 40 gives 0, y 50
    // gives 2, and y 90 gives 3, which is past the end.
    const auto first = std::partition_point(reach.begin(), reach.end(), [y](int64_t r) { return r <= y; });
    return static_cast<int>(first - reach.begin());
}

const std::vector<int>& TEdgeList::OpenEdges() const {
    static const std::vector<int> none;
    // The reference holds only until the list changes, since a change can drop or rewrite the
    // index.
    return index_ ? index_->Open : none;
}

bool TEdgeList::LargestFloatBottom(int32_t& bottom) const {
    // The last running maximum covers the whole list; kNoFloat there means that it holds no
    // floats.
    if (!index_ || index_->Reach.empty() || index_->Reach.back() == kNoFloat) return false;
    bottom = static_cast<int32_t>(index_->Reach.back());
    return true;
}

// --- IndentManagerBasic ---

void IndentManagerBasic::ResetEdges() {
    L.ClearAndFree();
    R.ClearAndFree();
    CurrentOwner = nullptr;
}

void IndentManagerBasic::SetFrame(int32_t leftOrigin, int32_t rightLimit) {
    LeftOrigin = leftOrigin;
    RightLimit = rightLimit;
    // Edges already in L and R stay; only ResetEdges removes them.
    CurrentOwner = nullptr;
}

// A question at y looks at the open edges and at the records from the first
// float that reaches below y on: every float before that ends above y.
template <class Better>
void IndentManagerBasic::EdgeAt(const TEdgeList& list, int32_t y, int32_t& x, Better better) const {
    auto consider = [&](const IndentRec* rec) {
        if (rec && Counts(*rec, y) && better(rec->X, x)) x = rec->X;
    };
    const int first = list.FirstReaching(y);
    for (int i : list.OpenEdges()) {
        // The second loop visits everything from first on, so stopping here keeps an open edge
        // from being considered twice.
        if (i >= first) break;
        consider(list.Items(i));
    }
    for (int i = first; i < list.Count(); ++i) consider(list.Items(i));
}

int32_t IndentManagerBasic::LeftEdgeAt(int32_t y) const {
    int32_t x = -99999;
    // The innermost edge wins, which on the left is the largest X. With LeftOrigin 10 and edges at
    // 20 and 35 the result is 45.
    EdgeAt(L, y, x, [](int32_t a, int32_t b) { return a > b; });
    if (x == -99999) return LeftOrigin;
    return SafeAdd(LeftOrigin, x);
}

int32_t IndentManagerBasic::RightEdgeAt(int32_t y) const {
    int32_t x = 99999;
    EdgeAt(R, y, x, [](int32_t a, int32_t b) { return a < b; });
    // Where no edge applies the answer is the area's right side itself, not
    // an offset from the left origin.
    if (x == 99999) return RightLimit;
    return SafeAdd(LeftOrigin, x);
}

int32_t IndentManagerBasic::LowestFloatBottom() const {
    int32_t result = 0;
    int32_t b = 0;
    if (L.LargestFloatBottom(b)) result = std::max(result, b);
    if (R.LargestFloatBottom(b)) result = std::max(result, b);
    return result;
}

void IndentManagerBasic::ClearLevels(int32_t& leftY, int32_t& rightY) const {
    int32_t b = 0;
    // The level is one past the lowest float bottom, so 120 gives 121; a side without floats gives
    // 0.
    leftY = L.LargestFloatBottom(b) ? SafeAdd(b, 1) : 0;
    rightY = R.LargestFloatBottom(b) ? SafeAdd(b, 1) : 0;
}

int32_t IndentManagerBasic::NextEdgeChangeBelow(int32_t y) const {
    return NextFloatEndAmong(y, L.Count(), R.Count());
}

int32_t IndentManagerBasic::NextFloatEndAmong(int32_t y, int lCount, int rCount) const {
    // The counts limit the search to the first records of each side, and y is passed on as the
    // mark for "none".
    return EarlierEnd(SmallestFloatBottomBelow(L, y, lCount), SmallestFloatBottomBelow(R, y, rCount), y);
}

int IndentManagerBasic::AddLeftEdge(int32_t x, int32_t top) {
    // CurrentOwner must be set beforehand: IndexFrom files a record without an owner as a float.
    return L.Add(std::make_unique<IndentRec>(x, top, OpenEdgeBottom, CurrentOwner));
}

int IndentManagerBasic::AddRightEdge(int32_t x, int32_t top) {
    return R.Add(std::make_unique<IndentRec>(x, top, OpenEdgeBottom, CurrentOwner));
}

} // namespace orvane
