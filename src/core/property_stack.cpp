/*
 * Keeps the stack of computed property sets as elements open and close, with free functions that
 * forward to one shared stack. A push takes an entry that has inherited from the current top, adds
 * it and then runs the cascade on it. A removed entry goes to a small spare pool, from which the
 * next push draws before allocating. StartWith has to come first, since the pops treat index 0 as
 * the root and never remove it.
 */
#include "core/property_stack.h"

#include "core/style_sheet.h"

namespace orvane {

std::string ReaderTitle;
std::string ReaderBase;
std::string ReaderBaseTarget;
bool NoBreakMode = false;
// Both tables start with the values SetFontSizeTables gives for a base of 12.
std::array<double, 8> FontSizeTable = {0, 8, 10, 12, 14, 18, 24, 36};
std::array<double, 8> PreFontSizeTable = {0, 7, 8, 10, 12, 15, 20, 30};

void TPropStack::StartWith(const TStyleList* styles) {
    ClearAndFree();
    auto root = std::make_unique<TProperties>();
    if (styles && styles->DefaultEntry())
        root->ResetToDefault(*styles->DefaultEntry());
    else
        root->ElemTag = "default";
    Add(std::move(root));
}

void TPropStack::PushProperties(TStyleList* styles, const std::string& tag, const std::string& cls,
                                const std::string& id, const std::string& pseudo, const std::string& title,
                                const std::shared_ptr<TProperties>& style) {
    // Taken before Add, while the top is still the parent to inherit from.
    std::unique_ptr<TProperties> entry = TakeEntry(Empty() ? nullptr : TopItem());
    TProperties* raw = entry.get();
    Add(std::move(entry));
    const int self = TopIndex();
    // The entry must already be on the stack: for a "link" element the cascade expects it at
    // ancestorTop + 1, which is self.
    raw->ApplyCascade(styles, *this, self - 1, tag, cls, id, pseudo, title, style);
}

std::unique_ptr<TProperties> TPropStack::TakeEntry(const TProperties* parent, bool withLinkFonts) {
    if (spare_.empty()) {
        auto entry = std::make_unique<TProperties>();
        if (parent) entry->InheritFrom(*parent, withLinkFonts);
        return entry;
    }
    std::unique_ptr<TProperties> entry = std::move(spare_.back());
    spare_.pop_back();
    // RestartFrom leaves Serial alone, so a reused entry would otherwise keep its old number.
    entry->Serial = NextPropertySerial();
    entry->RestartFrom(parent, withLinkFonts);
    return entry;
}

void TPropStack::GiveBackEntry(std::unique_ptr<TProperties> entry) {
    // When the pool is full, the entry is destroyed on return.
    if (!entry || spare_.size() >= MaxSpareEntries) return;
    entry->ReleaseForReuse();
    spare_.push_back(std::move(entry));
}

void TPropStack::PopTopProperties() {
    if (TopIndex() > 0) GiveBackEntry(Extract(TopIndex()));
}

void TPropStack::PopPropertiesFor(TStyleList* styles, const std::string& tag) {
    int found = -1;
    for (int i = TopIndex(); i >= 1; --i)
        if (ItemAt(i)->ElemTag == tag) {
            found = i;
            break;
        }
    // An end tag with no open element changes nothing.
    if (found < 0) return;
    TProperties& entry = *ItemAt(found);
    // Runs before GiveBackEntry, whose release clears the entry.
    if (entry.BorderStyleKind() != 0 && OnCloseBorder) OnCloseBorder(entry);
    // Extract moves the entries above down by one. With root, p, b, i, closing b leaves i at index
    // 2, refreshed from p at 1. Going upwards, each parent is up to date before its child reads
    // it.
    GiveBackEntry(Extract(found));
    // Entries above an element that closed out of order now inherit from a
    // new parent; above the root's first child they keep their values.
    if (found >= 2)
        for (int i = found; i <= TopIndex(); ++i)
            ItemAt(i)->RefreshFromParent(*ItemAt(i - 1), styles, *this, i);
}

TPropStack& PropStack() {
    static TPropStack stack;
    return stack;
}

int PropStackTopIndex() { return PropStack().TopIndex(); }

bool PushProperties(TStyleList* styles, const std::string& tag, const std::string& cls, const std::string& id,
                    const std::string& pseudo, const std::string& title,
                    const std::shared_ptr<TProperties>& style) {
    PropStack().PushProperties(styles, tag, cls, id, pseudo, title, style);
    return true;
}

void PopTopProperties() { PropStack().PopTopProperties(); }

void PopPropertiesFor(TStyleList* styles, const std::string& tag) {
    PropStack().PopPropertiesFor(styles, tag);
}

void SetFontSizeTables(int32_t basePoints) {
    static constexpr int kSizes[] = {8, 10, 12, 14, 18, 24, 36};
    static constexpr int kPreSizes[] = {7, 8, 10, 12, 15, 20, 30};
    const long double base = basePoints;
    for (int n = 1; n <= 7; ++n) {
        // Multiplying in long double keeps fractions: base 10 gives 10 * 8 / 12, about 6.67, for
        // size 1.
        FontSizeTable[static_cast<size_t>(n)] = static_cast<double>(base * kSizes[n - 1] / 12.0L);
        PreFontSizeTable[static_cast<size_t>(n)] = static_cast<double>(base * kPreSizes[n - 1] / 12.0L);
    }
}

} // namespace orvane
