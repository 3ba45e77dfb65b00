// TTabOrderList: the links and form controls that asked for a TABINDEX
// (1 or more), waiting for the document's first layout to hand out their
// tab order: lower TABINDEX first, equal ones in the order they arrived,
// ahead of every control without TABINDEX.
//
// An entry never outlives what it names: a font run or control holds a
// TTabOrderSlot, and freeing it (a white-space-only link run is freed when
// its text is finished or when its cell refuses it) takes its entry out.
// Entries are only appended until the list is emptied, so leaving the list
// costs nothing; the order is taken as numbers, not as formatted text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace orvane {

class TFontObj;
class TFormControlObj;
class TTabOrderList;

// A registered run's or control's ticket; it leaves the list when freed.
class TTabOrderSlot {
public:
    TTabOrderSlot() = default;
    ~TTabOrderSlot() { Leave(); }
    TTabOrderSlot(const TTabOrderSlot&) = delete;
    TTabOrderSlot& operator=(const TTabOrderSlot&) = delete;

    bool Registered() const { return list_ != nullptr; }
    void Leave();

private:
    friend class TTabOrderList;
    TTabOrderList* list_ = nullptr;
    size_t index_ = 0;
};

class TTabOrderList {
public:
    struct Entry {
        int32_t TabIndex = 0;
        // Arrival order.
        int32_t Sequence = 0;
        // One of the two is set on a live entry.
        TFontObj* FontRun = nullptr;
        TFormControlObj* Control = nullptr;
    };

    TTabOrderList() = default;
    ~TTabOrderList() { Clear(); }
    TTabOrderList(const TTabOrderList&) = delete;
    TTabOrderList& operator=(const TTabOrderList&) = delete;

    // A TABINDEX below 1 is not entered. Registering again moves the run or
    // control to the end of the arrival order.
    void AddFontRun(int32_t tabIndex, TFontObj& run);
    void AddControl(int32_t tabIndex, TFormControlObj& control);

    // Live entries.
    int Count() const { return live_; }
    bool Empty() const { return live_ == 0; }
    // The live entries by (TabIndex, Sequence).
    std::vector<Entry> InTabOrder() const;
    // Forgets every entry; the slots become free again.
    void Clear();

private:
    friend class TTabOrderSlot;
    struct Stored {
        Entry Item;
        TTabOrderSlot* Slot = nullptr; // null once vacated
    };
    void Add(int32_t tabIndex, TTabOrderSlot& slot, TFontObj* run, TFormControlObj* control);
    void Vacate(size_t index);

    std::vector<Stored> entries_;
    int live_ = 0;
    int32_t nextSequence_ = 0;
};

} // namespace orvane
