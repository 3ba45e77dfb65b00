#include "core/text_buffers.h"

#include <limits>

#include "platform/base/code_page.h"
#include "platform/base/exceptions.h"

namespace orvane {

namespace {

constexpr int InitialCapacity = 300;
constexpr int GrowthStep = 50;

// Counts are 32-bit; a text that would pass that is refused rather than
// wrapped.
void CheckRoom(int64_t needed) {
    if (needed > std::numeric_limits<int32_t>::max() - GrowthStep)
        throw EOutOfResources("Text buffer too large");
}

// Capacity in steps, as many as single additions would have taken, up to
// needed.
void GrowInSteps(int& capacity, int64_t needed) {
    CheckRoom(needed);
    if (capacity < needed)
        capacity += static_cast<int>((needed - capacity + GrowthStep - 1) / GrowthStep * GrowthStep);
}

} // namespace

TCharCollection::TCharCollection() : capacity_(InitialCapacity) {
    bytes_.reserve(InitialCapacity);
    positions_.reserve(InitialCapacity);
}

void TCharCollection::AddChar(char byte, int32_t position) {
    int64_t count = CharCount();
    if (count == capacity_) {
        CheckRoom(count + 1);
        capacity_ = static_cast<int>(count) + GrowthStep;
    }
    bytes_.push_back(byte);
    positions_.push_back(position);
}

void TCharCollection::AppendCollection(const TCharCollection& other) {
    int64_t sum = int64_t{CharCount()} + other.CharCount();
    if (sum >= capacity_) {
        CheckRoom(sum);
        capacity_ = static_cast<int>(sum) + GrowthStep;
    }
    // other may be this collection: the string append copes with that, and
    // the positions are read by index after the one reservation.
    const size_t n = other.positions_.size();
    bytes_.append(other.bytes_);
    positions_.reserve(positions_.size() + n);
    for (size_t i = 0; i < n; ++i) positions_.push_back(other.positions_[i]);
}

void TCharCollection::AddBytes(std::string_view bytes, int32_t firstPosition) {
    const int64_t sum = int64_t{CharCount()} + static_cast<int64_t>(bytes.size());
    if (sum > capacity_) GrowInSteps(capacity_, sum);
    bytes_.append(bytes);
    for (size_t i = 0; i < bytes.size(); ++i) positions_.push_back(firstPosition + static_cast<int32_t>(i));
}

void TCharCollection::Clear() {
    bytes_.clear();
    positions_.clear();
}

void TCharCollection::Reset() {
    std::string().swap(bytes_);
    std::vector<int32_t>().swap(positions_);
    capacity_ = 0;
}

TokenObj::TokenObj() : capacity_(InitialCapacity) {
    chars_.reserve(InitialCapacity);
    positions_.reserve(InitialCapacity);
}

void TokenObj::Grow(int64_t needed) { GrowInSteps(capacity_, needed); }

void TokenObj::AddWideChar(char16_t unit, int32_t position) {
    if (Count() == capacity_) Grow(int64_t{Count()} + 1);
    chars_.push_back(unit);
    positions_.push_back(position);
}

void TokenObj::Reset() {
    chars_.clear();
    positions_.clear();
}

void TokenObj::AddCollection(const TCharCollection& collection, int codePage) {
    const std::string& bytes = collection.Bytes();
    if (bytes.empty()) return;
    // The decoder reports the first byte of each unit's character, so no walk
    // over the bytes is needed afterwards and none can run past them.
    const size_t before = chars_.size();
    AppendWideWithPositions(codePage, bytes, collection.Positions().data(), chars_, positions_);
    const int64_t count = static_cast<int64_t>(chars_.size());
    // The capacity grows as if each unit had been added on its own.
    if (count > capacity_) {
        try {
            Grow(count);
        } catch (...) {
            chars_.resize(before);
            positions_.resize(before);
            throw;
        }
    }
}

} // namespace orvane
