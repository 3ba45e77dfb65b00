// TStringList: a list of byte strings, each with an attached object.
//
// A sorted list keeps its strings in CompareStrings order and finds them by
// binary search; Find answers the first of equal keys. The duplicates policy
// applies to sorted lists only. Comparison is ASCII case-insensitive unless
// CaseSensitive is set. An owning list (OwnsObjects) deletes its objects when
// they are deleted, replaced, cleared or when the list is destroyed.
//
// Subclasses may change how strings compare, how items are inserted and
// what happens on deletion by overriding CompareStrings, InsertItem,
// AddObject, Delete and Clear.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/exceptions.h"
#include "platform/base/object.h"

namespace orvane {

enum class TDuplicates { dupIgnore, dupAccept, dupError };

class TStringList;

// Answers < 0, 0 or > 0 as the item at index1 sorts before, with or after
// the item at index2.
using TStringListSortCompare = std::function<int(TStringList& list, int index1, int index2)>;

class TStringList {
public:
    TStringList() = default;
    explicit TStringList(bool ownsObjects) : ownsObjects_(ownsObjects) {}
    virtual ~TStringList();
    // Copies strings and object pointers and the sorted, duplicates and case
    // settings. OwnsObjects is not copied: a copy made by construction never
    // owns, and an owning list that is assigned to owns what it receives, so
    // assign to an owning list only from one that does not own.
    TStringList(const TStringList& other);
    TStringList& operator=(const TStringList& other);

    int Count() const { return static_cast<int>(items_.size()); }

    // Out-of-range indexes raise EListError "List index out of bounds (%d)".
    const std::string& Strings(int index) const;
    const std::string& operator[](int index) const { return Strings(index); }
    // Refused on a sorted list (EListError "Operation not allowed on sorted list").
    void SetStrings(int index, const std::string& s);
    TObject* Objects(int index) const;
    // An owning list deletes the object that is replaced.
    void SetObjects(int index, TObject* object);

    // Add answers the index of the new (or, with dupIgnore, the existing)
    // item; an object refused by dupIgnore is not taken over. With dupAccept
    // a new item goes before its equals.
    int Add(const std::string& s) { return AddObject(s, nullptr); }
    virtual int AddObject(const std::string& s, TObject* object);
    // Insert is refused on a sorted list; index may be Count().
    void Insert(int index, const std::string& s) { InsertObject(index, s, nullptr); }
    void InsertObject(int index, const std::string& s, TObject* object);
    // Virtual so that lists which own their objects in their own way (a
    // cache, a style list) can free them first, whoever calls Clear.
    virtual void Delete(int index);
    virtual void Clear();
    void Exchange(int index1, int index2);
    // Refused on a sorted list, before anything moves.
    void Move(int curIndex, int newIndex);

    // On a sorted list: binary search; true when found, index = the first
    // equal item, else the insertion point. On an unsorted list: a linear
    // search, index = the match or Count().
    virtual bool Find(const std::string& s, int& index) const;
    // The index of s or -1.
    virtual int IndexOf(const std::string& s) const;
    int IndexOfObject(const TObject* object) const;

    virtual void Sort();
    // Sorts with compare; compare may be inconsistent without harming the list.
    virtual void CustomSort(const TStringListSortCompare& compare);

    bool Sorted() const { return sorted_; }
    void SetSorted(bool value);
    TDuplicates Duplicates() const { return duplicates_; }
    void SetDuplicates(TDuplicates value) { duplicates_ = value; }
    bool CaseSensitive() const { return caseSensitive_; }
    void SetCaseSensitive(bool value);
    bool OwnsObjects() const { return ownsObjects_; }
    void SetOwnsObjects(bool value) { ownsObjects_ = value; }

    // Name=Value lines. Names(i) is the text before the first '=' ("" when
    // there is none); names compare with CompareStrings.
    std::string Names(int index) const;
    std::string ValueFromIndex(int index) const;
    int IndexOfName(const std::string& name) const;
    // "" when the name is absent.
    std::string Values(const std::string& name) const;
    // Replaces the value of name, adds "name=value" when absent; an empty
    // value deletes the line.
    void SetValues(const std::string& name, const std::string& value);

    // Lines joined by CR LF, each line terminated. SetText splits at CR,
    // LF or CR LF; a final line without a break is kept.
    std::string Text() const;
    void SetText(const std::string& text);

    void Assign(const TStringList& other) { *this = other; }
    void AddStrings(const TStringList& other);

    // < 0, 0 or > 0 as a sorts before, with or after b.
    virtual int CompareStrings(const std::string& a, const std::string& b) const;

    // Changes whenever a string, an object, the order or the way strings
    // compare changes (never goes back), so a caller may keep what it looked
    // up for as long as the revision stays the same.
    uint64_t Revision() const { return revision_; }

protected:
    struct Item {
        std::string text;
        TObject* object = nullptr;
    };

    // Puts an item at index (0..Count()) without any checks on sorting.
    virtual void InsertItem(int index, const std::string& s, TObject* object);
    void CheckIndex(int index) const;
    void ExchangeItems(int index1, int index2);

    std::vector<Item> items_;
    // Subclasses that change items_ themselves call this.
    void Touch() { ++revision_; }

private:
    uint64_t revision_ = 0;
    bool sorted_ = false;
    bool caseSensitive_ = false;
    bool ownsObjects_ = false;
    TDuplicates duplicates_ = TDuplicates::dupIgnore;
};

} // namespace orvane
