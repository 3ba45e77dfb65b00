/*
 * Keeps an ordered list of texts, each paired with an object pointer that the list deletes only
 * when it owns its objects. Find is the centre: it answers whether a text is present and also
 * where it belongs, and AddObject and SetValues insert at that place to keep a sorted list in
 * order. While the sorted flag is set, the items must stay ordered by CompareStrings, since Find
 * then searches by halving. Names and values are cut from the texts on demand at the first equals
 * sign.
 */
#include "platform/base/string_list.h"

#include <algorithm>
#include <utility>

#include "platform/base/strings.h"

namespace orvane {

namespace {

[[noreturn]] void RaiseIndexError(int index) {
    throw EListError(Format("List index out of bounds (%d)", index));
}

// Raised where a caller picks the position or text itself, which could break the order that Find's
// binary search relies on.
[[noreturn]] void RaiseSortedError() { throw EListError("Operation not allowed on sorted list"); }

} // namespace

TStringList::~TStringList() {
    if (ownsObjects_)
        for (Item& item : items_) delete item.object;
}

// Object pointers are shared with the source, not cloned, and the ownership setting is not carried
// over.
TStringList::TStringList(const TStringList& other)
    : items_(other.items_), sorted_(other.sorted_), caseSensitive_(other.caseSensitive_),
      duplicates_(other.duplicates_) {}

TStringList& TStringList::operator=(const TStringList& other) {
    // Without this exit, Clear would empty the very items about to be copied.
    if (this == &other) return *this;
    Touch();
    Clear();
    items_ = other.items_;
    sorted_ = other.sorted_;
    caseSensitive_ = other.caseSensitive_;
    duplicates_ = other.duplicates_;
    // OwnsObjects stays this list's own setting.
    return *this;
}

void TStringList::CheckIndex(int index) const {
    if (index < 0 || index >= Count()) RaiseIndexError(index);
}

const std::string& TStringList::Strings(int index) const {
    CheckIndex(index);
    return items_[static_cast<size_t>(index)].text;
}

void TStringList::SetStrings(int index, const std::string& s) {
    if (sorted_) RaiseSortedError();
    CheckIndex(index);
    Touch();
    items_[static_cast<size_t>(index)].text = s;
}

TObject* TStringList::Objects(int index) const {
    CheckIndex(index);
    return items_[static_cast<size_t>(index)].object;
}

void TStringList::SetObjects(int index, TObject* object) {
    CheckIndex(index);
    Touch();
    TObject*& slot = items_[static_cast<size_t>(index)].object;
    // Storing the pointer already held must not delete it, or the slot would dangle.
    if (ownsObjects_ && slot != object) delete slot;
    slot = object;
}

int TStringList::AddObject(const std::string& s, TObject* object) {
    // Unsorted lists append here and never look at the duplicates setting. In a sorted list Find
    // replaces the index even on a miss: adding "b" to "a", "c" gives 1.
    int index = Count();
    if (sorted_ && Find(s, index)) {
        switch (duplicates_) {
        case TDuplicates::dupIgnore:
            // The object is not taken, even by an owning list: the caller
            // still holds it.
            return index;
        case TDuplicates::dupError: throw EListError("String list does not allow duplicates");
        // The index is that of the first equal item, so an accepted duplicate goes in front of its
        // equals.
        case TDuplicates::dupAccept: break;
        }
    }
    InsertItem(index, s, object);
    return index;
}

void TStringList::InsertObject(int index, const std::string& s, TObject* object) {
    if (sorted_) RaiseSortedError();
    // An index equal to Count() is valid here and appends.
    if (index < 0 || index > Count()) RaiseIndexError(index);
    InsertItem(index, s, object);
}

// Checks neither range nor order; callers must pass an index from 0 to Count() that suits a sorted
// list.
void TStringList::InsertItem(int index, const std::string& s, TObject* object) {
    Touch();
    items_.insert(items_.begin() + index, Item{s, object});
}

void TStringList::Delete(int index) {
    CheckIndex(index);
    Touch();
    TObject* object = items_[static_cast<size_t>(index)].object;
    // The item leaves the list before its object is destroyed, so the list never holds a dangling
    // pointer.
    items_.erase(items_.begin() + index);
    if (ownsObjects_) delete object;
}

void TStringList::Clear() {
    Touch();
    std::vector<Item> old;
    // The list is already empty when the owned objects' destructors run.
    old.swap(items_);
    if (ownsObjects_)
        for (Item& item : old) delete item.object;
}

void TStringList::ExchangeItems(int index1, int index2) {
    Touch();
    std::swap(items_[static_cast<size_t>(index1)], items_[static_cast<size_t>(index2)]);
}

void TStringList::Exchange(int index1, int index2) {
    CheckIndex(index1);
    CheckIndex(index2);
    ExchangeItems(index1, index2);
}

void TStringList::Move(int curIndex, int newIndex) {
    if (curIndex == newIndex) return;
    // Checked before anything changes, so a refused move loses nothing.
    if (sorted_) RaiseSortedError();
    CheckIndex(curIndex);
    CheckIndex(newIndex);
    Touch();
    Item item = std::move(items_[static_cast<size_t>(curIndex)]);
    items_.erase(items_.begin() + curIndex);
    // The new index counts positions after the removal: moving 0 to 2 in a, b, c leaves b, c, then
    // gives b, c, a.
    items_.insert(items_.begin() + newIndex, std::move(item));
}

// Sets index on a miss too: to Count() when unsorted, to the insertion point when sorted. With
// equal items, the first one is found.
bool TStringList::Find(const std::string& s, int& index) const {
    if (!sorted_) {
        for (int i = 0; i < Count(); ++i)
            if (CompareStrings(items_[static_cast<size_t>(i)].text, s) == 0) {
                index = i;
                return true;
            }
        index = Count();
        return false;
    }
    // Lower bound: the first item not before s.
    int low = 0;
    int high = Count();
    // Looking for "d" in b, d, d, f narrows high from 4 to 2 to 1, then low becomes 1, the first
    // "d".
    while (low < high) {
        const int mid = low + (high - low) / 2;
        if (CompareStrings(items_[static_cast<size_t>(mid)].text, s) < 0)
            low = mid + 1;
        else
            high = mid;
    }
    index = low;
    // When every item sorts before s, low equals Count() and must not be used as an index.
    return low < Count() && CompareStrings(items_[static_cast<size_t>(low)].text, s) == 0;
}

int TStringList::IndexOf(const std::string& s) const {
    int index = -1;
    return Find(s, index) ? index : -1;
}

int TStringList::IndexOfObject(const TObject* object) const {
    for (int i = 0; i < Count(); ++i)
        if (items_[static_cast<size_t>(i)].object == object) return i;
    return -1;
}

void TStringList::Sort() {
    Touch();
    // A stable merge sort stays within bounds even if an overridden
    // CompareStrings is not a strict order.
    std::stable_sort(items_.begin(), items_.end(),
                     [this](const Item& a, const Item& b) { return CompareStrings(a.text, b.text) < 0; });
}

void TStringList::CustomSort(const TStringListSortCompare& compare) {
    // The compare function sees indexes into the list as it is, so the sort
    // works in place by exchanges: a heap sort, O(n log n) whatever compare
    // answers, and never outside the list.
    const int n = Count();
    if (n < 2 || !compare) return;
    // Sinks root within the first end items by swapping it with its larger child until neither
    // child is larger.
    auto siftDown = [&](int root, int end) {
        while (true) {
            int child = 2 * root + 1;
            if (child >= end) return;
            if (child + 1 < end && compare(*this, child, child + 1) < 0) ++child;
            if (compare(*this, root, child) >= 0) return;
            ExchangeItems(root, child);
            root = child;
        }
    };
    // Starts at the last item that has a child; with five items that is index 1, whose children
    // are 3 and 4.
    for (int start = n / 2 - 1; start >= 0; --start) siftDown(start, n);
    for (int end = n - 1; end > 0; --end) {
        // The heap's largest item moves to its final place at end, and the remaining heap shrinks
        // by one.
        ExchangeItems(0, end);
        siftDown(0, end);
    }
}

void TStringList::SetSorted(bool value) {
    if (value == sorted_) return;
    Touch();
    // Sorting comes before the flag is set, so Find never halves an unordered list. Clearing the
    // flag leaves the order as it is.
    if (value) Sort();
    sorted_ = value;
}

void TStringList::SetCaseSensitive(bool value) {
    if (value == caseSensitive_) return;
    Touch();
    caseSensitive_ = value;
    // The order depends on case handling, and CompareStrings must already see the new setting.
    if (sorted_) Sort();
}

int TStringList::CompareStrings(const std::string& a, const std::string& b) const {
    return caseSensitive_ ? CompareStr(a, b) : CompareText(a, b);
}

std::string TStringList::Names(int index) const {
    const std::string& s = Strings(index);
    const size_t eq = s.find('=');
    // "a=b=c" has the name "a" and the value "b=c"; a line without an equals sign has neither.
    return eq == std::string::npos ? std::string() : s.substr(0, eq);
}

std::string TStringList::ValueFromIndex(int index) const {
    const std::string& s = Strings(index);
    const size_t eq = s.find('=');
    return eq == std::string::npos ? std::string() : s.substr(eq + 1);
}

// Scans linearly even when sorted, because the order is by whole line: "a-b=1" comes before "a=1"
// by bytes.
int TStringList::IndexOfName(const std::string& name) const {
    for (int i = 0; i < Count(); ++i) {
        const std::string& s = items_[static_cast<size_t>(i)].text;
        const size_t eq = s.find('=');
        if (eq != std::string::npos && CompareStrings(s.substr(0, eq), name) == 0) return i;
    }
    return -1;
}

std::string TStringList::Values(const std::string& name) const {
    const int index = IndexOfName(name);
    return index < 0 ? std::string() : ValueFromIndex(index);
}

void TStringList::SetValues(const std::string& name, const std::string& value) {
    const int index = IndexOfName(name);
    if (value.empty()) {
        // An empty value removes the line, along with its object if owned.
        if (index >= 0) Delete(index);
        return;
    }
    const std::string line = name + "=" + value;
    if (index < 0) {
        Add(line);
    } else if (sorted_) {
        // The new line may sort elsewhere; re-add it with its object.
        TObject* object = items_[static_cast<size_t>(index)].object;
        // Erased directly because Delete would free an owned object that the new line still needs.
        items_.erase(items_.begin() + index);
        Touch();
        int at = Count();
        // Only the position matters, so an equal line already present does not stop the insertion,
        // whatever the duplicates setting.
        Find(line, at);
        InsertItem(at, line, object);
    } else {
        items_[static_cast<size_t>(index)].text = line;
        Touch();
    }
}

std::string TStringList::Text() const {
    size_t length = 0;
    // The two extra bytes are for the CR LF that follows each line, the last included.
    for (const Item& item : items_) length += item.text.size() + 2;
    std::string text;
    text.reserve(length);
    for (const Item& item : items_) {
        text += item.text;
        text += "\r\n";
    }
    return text;
}

void TStringList::SetText(const std::string& text) {
    Clear();
    size_t start = 0;
    const size_t n = text.size();
    // A final break adds no empty line, but a blank line between breaks is kept: "a", LF, LF, "b",
    // LF gives "a", "", "b".
    while (start < n) {
        size_t end = start;
        while (end < n && text[end] != '\r' && text[end] != '\n') ++end;
        Add(text.substr(start, end - start));
        // One break: CR LF, CR or LF.
        if (end < n && text[end] == '\r') {
            ++end;
            if (end < n && text[end] == '\n') ++end;
        } else if (end < n) {
            ++end;
        }
        start = end;
    }
}

void TStringList::AddStrings(const TStringList& other) {
    if (&other == this) {
        // Adding to items_ while looping over it would invalidate the loop's iterators, so a list
        // added to itself is copied first.
        const TStringList copy(other);
        AddStrings(copy);
        return;
    }
    for (const Item& item : other.items_) AddObject(item.text, item.object);
}

} // namespace orvane
