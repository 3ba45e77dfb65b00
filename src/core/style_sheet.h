// TStyleList: a document's style sheet, selector keys mapped to property
// sets. Sorted ignoring case with duplicates accepted; it owns its sets.
//
// Selector keys (lower case): "p", ".note", "#top", ":hover", combinations in
// the order tag, ".class", "#id", ":pseudo" ("a.menu:visited"), the link
// states "::link", "::visited", "::hover", and descendant keys. For a
// selector A1 ... An S the descendant key is S, a space, n in decimal, a
// sequence number in decimal (NextSequenceText), then An " " ... A1 " ",
// nearest ancestor first: "div p a" gives "a 210p div " when the counter
// stood at 10. The sequence number keeps every descendant rule its own
// entry and fixes the order in which such rules merge.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/property_set.h"
#include "platform/base/string_list.h"
#include "platform/graphics/color.h"

namespace orvane {

class TDocumentAccess;

// One simple selector of a key: tag, class, ID and pseudo-class (empty when
// absent).
struct TSelectorPart {
    std::string Tag;
    std::string Class;
    std::string Id;
    std::string Pseudo;
    // The part was all digits once the count and sequence number were
    // stripped: it matches nothing.
    bool Dead = false;
};

// What the cascade merges for one element's tag, class, ID and pseudo-class,
// as far as it does not depend on the element's ancestors.
struct TCascadePlan {
    // The rules of the simple keys, in merge order.
    std::vector<const TProperties*> Rules;
    // A descendant rule whose subject fits the element; its ancestors are
    // matched against the stack at each use.
    struct TDescendant {
        const TProperties* Rule = nullptr;
        int64_t Sequence = 0;
        std::vector<TSelectorPart> Parts;
    };
    // The descendant rules under each of the three key prefixes (tag,
    // ".class", ":pseudo"), in key order; each group merges on its own.
    std::array<std::vector<TDescendant>, 3> Descendants;
};

class TStyleList : public TStringList {
public:
    // document may be null (tests, sheets read on their own); it receives the
    // links-active flag when a :hover rule is stored.
    explicit TStyleList(TDocumentAccess* document = nullptr);
    ~TStyleList() override;
    TStyleList(const TStyleList&) = delete;
    TStyleList& operator=(const TStyleList&) = delete;

    TDocumentAccess* Document() const { return document_; }
    void SetDocument(TDocumentAccess* document) { document_ = document; }

    // The sheet's "default" entry (null until the built-in sheet is loaded).
    TProperties* DefaultEntry() const { return defaultEntry_; }

    // Frees every entry, sets the sequence counter back to 10, then clears.
    void Clear() override;
    void Delete(int index) override;
    // Inserts in sorted position, takes ownership of object (a TProperties)
    // and stores the key in its ElemTag.
    int AddObject(const std::string& key, TObject* object) override;
    int AddEntry(const std::string& key, std::unique_ptr<TProperties> entry);

    // The property set at index.
    TProperties* Entry(int index) const;
    // The first entry with the key (ignoring case), or null.
    TProperties* FindEntry(std::string_view key) const;

    // Stores one declaration of a rule under key (the CSS reader calls it
    // for each selector of a rule). Unknown names store nothing; a colour
    // that does not parse stores nothing for color. A rule for "a" also
    // reaches "::link"; a key with ":hover" makes the document's links
    // active.
    void StoreDeclaration(const std::string& key, std::string_view propertyName, const std::string& value);

    // A new entry under key holding a copy of the values of properties.
    TProperties* AddCopy(const std::string& key, const TProperties& properties);

    // color of the entry "::" + state, when it exists.
    void SetStateColor(std::string_view state, TColor colour);

    // While a whole sheet is read, new keys wait outside the sorted list
    // and join it in one sort at the end: inserting each in place would
    // move the whole list once per key. Meanwhile FindEntry and
    // StoreDeclaration see the waiting entries, while Count, Strings and
    // the cascade see only the list. Calls nest; the outermost end sorts.
    void BeginBulkStore();
    void EndBulkStore();

    // The counter's value in decimal; the counter then grows by 1.
    std::string NextSequenceText();
    int32_t SequenceCounter() const { return sequenceCounter_; }

    // The built-in sheet (default_style_sheet.cpp): clears the list and
    // fills it from the viewer's settings.
    void LoadDefaultSheet(const std::string& fontName, const std::string& preFontName, int32_t pointSize,
                          TColor textColor, TColor linkColor, TColor visitedColor, TColor hoverColor,
                          bool underlineLinks, uint8_t charset, int32_t marginHeight, int32_t marginWidth);

    // The plan of the cascade for an element (exact, case-sensitive fields).
    // Plans are kept while the list is unchanged (entries' values may
    // change: a plan holds the entries, not their values); the reference
    // lasts until the next call.
    const TCascadePlan& CascadePlanFor(const std::string& tag, const std::string& cls, const std::string& id,
                                       const std::string& pseudo);

private:
    void StoreByIndex(TProperties& entry, const std::string& key, int index, const std::string& value);
    // The plan for exact fields (id already dropped when no key holds '#').
    TCascadePlan BuildCascadePlan(const std::string& tag, const std::string& cls, const std::string& id,
                                  const std::string& pseudo) const;

    TDocumentAccess* document_ = nullptr;
    int32_t sequenceCounter_ = 10;
    TProperties* defaultEntry_ = nullptr;
    // Entries created during a bulk store, in creation order, and their
    // index by case-folded key (the list's own comparison ignores case).
    int bulkDepth_ = 0;
    std::vector<std::pair<std::string, std::unique_ptr<TProperties>>> pending_;
    std::unordered_map<std::string, size_t> pendingIndex_;
    // Plans by element key and whether a key's subject holds '#', both
    // valid for the list's revision planRevision_; the plans are emptied
    // when they reach MaxPlans or would hold more than MaxPlanCandidates
    // rules and candidates (planCandidates_ so far). Element keys longer
    // than MaxPlanKeyText, and plans of more candidates than that, are not
    // kept: their plan is built into uncachedPlan_ at each call.
    static constexpr size_t MaxPlans = 4096;
    static constexpr size_t MaxPlanKeyText = 256;
    static constexpr size_t MaxPlanCandidates = 1 << 14;
    std::unordered_map<std::string, TCascadePlan> plans_;
    size_t planCandidates_ = 0;
    uint64_t planRevision_ = UINT64_MAX;
    bool hasIdKeys_ = false;
    std::string planKey_;
    TCascadePlan uncachedPlan_;
};

// Splits a key into at most 10 parts (subject first, then the ancestors
// nearest first), strips the count and sequence digits of the second part.
std::vector<TSelectorPart> SplitSelectorKey(std::string_view key);

// The sequence number of a descendant key (0 for a simple key).
int64_t DescendantSequence(std::string_view key);

} // namespace orvane
