// The reader's stack of computed property sets, one per open element, and
// the reader state that the document also reads (no-break state, title,
// base, FONT size tables). Entry 0 is the root, the document's defaults;
// the top entry is the innermost open element. The cascade walks the stack
// to match descendant selectors.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/free_list.h"
#include "core/property_set.h"

namespace orvane {

class TStyleList;

class TPropStack : public TFreeList<TProperties> {
public:
    // Count - 1: 0 when only the root is there (-1 when empty).
    int TopIndex() const { return Count() - 1; }
    TProperties* ItemAt(int index) const { return Items(index); }
    TProperties* TopItem() const { return Last(); }
    void DeleteAt(int index) { Delete(index); }

    // Empties the stack and appends a root filled from the sheet's default
    // entry (a plain fresh set when the sheet has none).
    void StartWith(const TStyleList* styles);

    // Appends an entry that inherits from the one below and takes the
    // cascade of styles (which may be null: then inheritance only).
    void PushProperties(TStyleList* styles, const std::string& tag, const std::string& cls,
                        const std::string& id, const std::string& pseudo, const std::string& title,
                        const std::shared_ptr<TProperties>& style);
    // Removes the top entry unless it is the root.
    void PopTopProperties();
    // Removes the nearest open entry pushed under tag (never the root) and
    // re-derives the entries above it from their new parents.
    void PopPropertiesFor(TStyleList* styles, const std::string& tag);

    // A new entry that inherited from parent (null: a plain new one), as a
    // new TProperties and InheritFrom(*parent, withLinkFonts) give, with a
    // new Serial; made from one handed back when there is one: elements open
    // and close by the thousand, and so do the link-state entries.
    std::unique_ptr<TProperties> TakeEntry(const TProperties* parent, bool withLinkFonts = true);
    // Hands an entry no longer used back for TakeEntry; its font, link fonts
    // and STYLE set are freed at once. At most MaxSpareEntries wait; others
    // are freed.
    void GiveBackEntry(std::unique_ptr<TProperties> entry);
    static constexpr size_t MaxSpareEntries = 32;
    size_t SpareCount() const { return spare_.size(); }

    // Called before an entry with a border style is removed by
    // PopPropertiesFor, so the document can close its inline-border range.
    std::function<void(TProperties&)> OnCloseBorder;

private:
    std::vector<std::unique_ptr<TProperties>> spare_;
};

// The reader's one stack (created at first use).
TPropStack& PropStack();
int PropStackTopIndex();
// The same operations on PropStack(); Style is the STYLE attribute's set
// or null. Always true.
bool PushProperties(TStyleList* styles, const std::string& tag, const std::string& cls = "",
                    const std::string& id = "", const std::string& pseudo = "", const std::string& title = "",
                    const std::shared_ptr<TProperties>& style = nullptr);
void PopTopProperties();
void PopPropertiesFor(TStyleList* styles, const std::string& tag);

// Reader values shared with the document and the viewer.
extern std::string ReaderTitle;
extern std::string ReaderBase;
extern std::string ReaderBaseTarget;
extern bool NoBreakMode;
// Point sizes of FONT SIZE=1..7 (index 1..7; index 0 unused), outside and
// inside PRE.
extern std::array<double, 8> FontSizeTable;
extern std::array<double, 8> PreFontSizeTable;
void SetFontSizeTables(int32_t basePoints);

} // namespace orvane
