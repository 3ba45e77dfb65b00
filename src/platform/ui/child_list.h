// The children of a control in their order: a vector that also takes its
// first entry out at once. A page of thousands of controls lets them go
// first to last (or last to first); each is found from the nearer end and
// taken out without moving the others.
#pragma once

#include <cstddef>
#include <vector>

namespace orvane {

template <class T> class TChildList {
public:
    using iterator = typename std::vector<T*>::iterator;
    using const_iterator = typename std::vector<T*>::const_iterator;
    using const_reverse_iterator = typename std::vector<T*>::const_reverse_iterator;

    size_t size() const { return items_.size() - head_; }
    bool empty() const { return size() == 0; }
    T* operator[](size_t i) const { return items_[head_ + i]; }
    iterator begin() { return items_.begin() + static_cast<std::ptrdiff_t>(head_); }
    iterator end() { return items_.end(); }
    const_iterator begin() const { return items_.begin() + static_cast<std::ptrdiff_t>(head_); }
    const_iterator end() const { return items_.end(); }
    const_reverse_iterator rbegin() const { return items_.rbegin(); }
    const_reverse_iterator rend() const { return items_.rend() - static_cast<std::ptrdiff_t>(head_); }
    std::vector<T*> ToVector() const { return {begin(), end()}; }

    void push_back(T* item) { items_.push_back(item); }
    void insert(size_t at, T* item) {
        if (at == 0 && head_ > 0) {
            items_[--head_] = item;
            return;
        }
        items_.insert(begin() + static_cast<std::ptrdiff_t>(at), item);
    }
    void erase_at(size_t at) {
        if (at == 0) {
            items_[head_++] = nullptr;
            // The room left in front is given back once it is half the list.
            if (head_ == items_.size()) {
                clear();
            } else if (head_ * 2 > items_.size()) {
                items_.erase(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(head_));
                head_ = 0;
            }
            return;
        }
        items_.erase(begin() + static_cast<std::ptrdiff_t>(at));
    }
    // Takes the first entry equal to item out, looking from both ends at
    // once; false when there is none.
    template <class U> bool Remove(const U* item) {
        size_t low = 0;
        size_t high = size();
        while (low < high) {
            if ((*this)[low] == item) {
                erase_at(low);
                return true;
            }
            --high;
            if ((*this)[high] == item) {
                erase_at(high);
                return true;
            }
            ++low;
        }
        return false;
    }
    void clear() {
        items_.clear();
        head_ = 0;
    }

private:
    std::vector<T*> items_;
    size_t head_ = 0;
};

} // namespace orvane
