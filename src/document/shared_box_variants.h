// TSharedBoxVariants: a block's box properties as the cascade left them (a
// TVMarginArray of 26 Variants, over 400 bytes), shared by a block and its
// print copies and, once laid out, with the document's other blocks whose
// properties are the same (TBoxVariantsPool: a long document has thousands
// of blocks but a few dozen different boxes). They are set while the block
// is built and only read after that; writing through a shared value gives
// this holder a copy of its own first.
#pragma once

#include <cstddef>
#include <memory>
#include <unordered_set>
#include <utility>

#include "core/css_values.h"

namespace orvane {

// Box property arrays by value: equal values (same type and the same
// value, a double to the bit) are one array.
class TBoxVariantsPool {
public:
    std::shared_ptr<TVMarginArray> Share(std::shared_ptr<TVMarginArray> values);
    int Count() const { return static_cast<int>(values_.size()); }
    void Clear() { values_.clear(); }

private:
    struct Hash {
        size_t operator()(const std::shared_ptr<TVMarginArray>& values) const;
    };
    struct Same {
        bool operator()(const std::shared_ptr<TVMarginArray>& a,
                        const std::shared_ptr<TVMarginArray>& b) const;
    };
    std::unordered_set<std::shared_ptr<TVMarginArray>, Hash, Same> values_;
};

class TSharedBoxVariants {
public:
    TSharedBoxVariants() : values_(std::make_shared<TVMarginArray>()) {}

    const Variant& operator[](size_t i) const { return (*values_)[i]; }
    // For writing: reading a block's values in a non-const member goes
    // through Values(), which never copies.
    Variant& operator[](size_t i) { return Edit()[i]; }
    const TVMarginArray& Values() const { return *values_; }
    operator const TVMarginArray&() const { return *values_; }
    // The values to change, this holder's own.
    TVMarginArray& Edit() {
        if (values_.use_count() > 1) values_ = std::make_shared<TVMarginArray>(*values_);
        pooled_ = false;
        return *values_;
    }
    // Shares the values with pool's equal ones (once, until they change).
    void PoolIn(TBoxVariantsPool& pool) {
        if (pooled_) return;
        values_ = pool.Share(std::move(values_));
        pooled_ = true;
    }
    bool SharesWith(const TSharedBoxVariants& other) const { return values_ == other.values_; }

    friend bool operator==(const TSharedBoxVariants& a, const TSharedBoxVariants& b) {
        return *a.values_ == *b.values_;
    }

private:
    std::shared_ptr<TVMarginArray> values_;
    bool pooled_ = false;
};

} // namespace orvane
