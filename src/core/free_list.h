// TFreeList: an ordered list that owns its items. The element lists, the
// reader's property stack, the attribute list and the font, image, row, draw
// and inline lists derive from it.
//
// Items are freed from index 0 upward, both when the list is cleared and when
// it is destroyed: items of a document may look at their later siblings while
// they go, never at earlier ones. A null item is allowed and skipped.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/exceptions.h"

namespace orvane {

template <class T> class TFreeList {
public:
    TFreeList() = default;
    virtual ~TFreeList() { FreeAll(); }
    TFreeList(const TFreeList&) = delete;
    TFreeList& operator=(const TFreeList&) = delete;

    int Count() const { return static_cast<int>(items_.size()); }
    bool Empty() const { return items_.empty(); }

    // Out-of-range indexes raise EListError "List index out of bounds (%d)".
    T* Items(int index) const {
        CheckIndex(index);
        return items_[static_cast<size_t>(index)].get();
    }
    T* operator[](int index) const { return Items(index); }
    T* First() const { return Items(0); }
    T* Last() const { return Items(Count() - 1); }

    // Takes ownership; answers the new item's index.
    int Add(std::unique_ptr<T> item) {
        items_.push_back(std::move(item));
        return Count() - 1;
    }
    // index may be Count().
    void Insert(int index, std::unique_ptr<T> item) {
        if (index != Count()) CheckIndex(index);
        items_.insert(items_.begin() + index, std::move(item));
    }
    // Frees the item and removes it.
    void Delete(int index) {
        CheckIndex(index);
        std::unique_ptr<T> gone = std::move(items_[static_cast<size_t>(index)]);
        items_.erase(items_.begin() + index);
    }
    // Removes the item without freeing it; the caller takes it over.
    std::unique_ptr<T> Extract(int index) {
        CheckIndex(index);
        std::unique_ptr<T> taken = std::move(items_[static_cast<size_t>(index)]);
        items_.erase(items_.begin() + index);
        return taken;
    }
    int IndexOf(const T* item) const {
        for (size_t i = 0; i < items_.size(); ++i)
            if (items_[i].get() == item) return static_cast<int>(i);
        return -1;
    }

    // Frees every item from index 0 upward, then empties the list; the list
    // stays usable.
    void ClearAndFree() { FreeAll(); }

    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

protected:
    void CheckIndex(int index) const {
        if (index < 0 || index >= Count())
            throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    }

private:
    void FreeAll() {
        // Freeing may not touch this list; each item goes before its successors.
        for (auto& item : items_) item.reset();
        items_.clear();
    }

    std::vector<std::unique_ptr<T>> items_;
};

} // namespace orvane
