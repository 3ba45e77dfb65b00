/*
 * Holds links and controls with a tab index until their order is asked for. Each entry and its
 * slot point at each other: the slot knows the list and its index, the entry knows the slot.
 * Leaving blanks the entry in place, and InTabOrder copies and sorts those still live.
 */
#include "document/tab_order_list.h"

#include <algorithm>

#include "document/font_obj.h"
#include "document/form_control_obj.h"

namespace orvane {

void TTabOrderSlot::Leave() {
    if (list_) list_->Vacate(index_);
}

void TTabOrderList::AddFontRun(int32_t tabIndex, TFontObj& run) {
    Add(tabIndex, run.LinkData().TabOrderSlot, &run, nullptr);
}

void TTabOrderList::AddControl(int32_t tabIndex, TFormControlObj& control) {
    Add(tabIndex, control.TabOrderSlot, nullptr, &control);
}

void TTabOrderList::Add(int32_t tabIndex, TTabOrderSlot& slot, TFontObj* run, TFormControlObj* control) {
    if (tabIndex < 1) return;
    // A slot has room for one index, so its earlier entry must be vacated before the new one is
    // stored.
    slot.Leave();
    Stored stored;
    stored.Item.TabIndex = tabIndex;
    stored.Item.Sequence = nextSequence_++;
    stored.Item.FontRun = run;
    stored.Item.Control = control;
    stored.Slot = &slot;
    slot.list_ = this;
    slot.index_ = entries_.size();
    entries_.push_back(stored);
    ++live_;
}

// The entry is not erased, since that would shift the indexes kept by later slots.
void TTabOrderList::Vacate(size_t index) {
    Stored& stored = entries_[index];
    if (stored.Slot) {
        stored.Slot->list_ = nullptr;
        stored.Slot = nullptr;
        --live_;
    }
    stored.Item.FontRun = nullptr;
    stored.Item.Control = nullptr;
}

std::vector<TTabOrderList::Entry> TTabOrderList::InTabOrder() const {
    std::vector<Entry> result;
    result.reserve(static_cast<size_t>(live_));
    for (const Stored& stored : entries_)
        if (stored.Slot) result.push_back(stored.Item);
    std::sort(result.begin(), result.end(), [](const Entry& a, const Entry& b) {
        return a.TabIndex != b.TabIndex ? a.TabIndex < b.TabIndex : a.Sequence < b.Sequence;
    });
    return result;
}

void TTabOrderList::Clear() {
    // Detached slots do nothing in Leave, so they cannot reach into the emptied vector.
    for (Stored& stored : entries_)
        if (stored.Slot) stored.Slot->list_ = nullptr;
    entries_.clear();
    live_ = 0;
    nextSequence_ = 0;
}

} // namespace orvane
