// The document's map from ID and NAME values to what they name, for scrolling
// to an anchor. Names compare without regard to case (CompareText, as the
// platform's sorted string lists compare): element IDs are stored
// lower-cased, A NAME values upper-cased, and the viewer looks up upper-cased.
//
// Ownership is mixed: named text positions (TChPosObj) belong to the map;
// every other entry is a document element owned by its container.
//
// A generated report can carry an ID on every cell, so adding, replacing and
// looking up a name each take logarithmic time (a sorted array would move
// half of its entries on every insertion).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "core/document_access.h"
#include "platform/base/object.h"

namespace orvane {

// Anything an ID or NAME can name.
class TIDObject : public TObject {
public:
    // The document Y to scroll to.
    virtual int AnchorY() = 0;
};

// A named position in the source text.
class TChPosObj : public TIDObject {
public:
    TChPosObj(TDocumentAccess* document, int32_t chPos) : ChPos(chPos), Document(document) {}
    // The Y of the position's point in the document; 0 when it cannot be placed.
    int AnchorY() override;

    int32_t ChPos;
    TDocumentAccess* Document;
};

class TIDNameList {
public:
    explicit TIDNameList(TDocumentAccess* document);
    ~TIDNameList();
    TIDNameList(const TIDNameList&) = delete;
    TIDNameList& operator=(const TIDNameList&) = delete;

    int Count() const { return static_cast<int>(entries_.size()); }

    // Frees the named positions, then empties the map. Clear, Delete and
    // Remove free named positions too, so no path through the map leaks them.
    void ClearEntries();
    void Clear() { ClearEntries(); }
    // The index-th entry in name order (names compared without case).
    void Delete(int index);
    // The entry of that name, if any; false when there is none.
    bool Remove(std::string_view name);
    // The last definition of a name wins: an existing entry is removed first
    // (and freed when it is a named position).
    void AddEntry(const std::string& name, TIDObject* object);
    void AddCharPosition(const std::string& name, int32_t sourcePos);

    // The object named, or null.
    TIDObject* Lookup(std::string_view name) const;
    // The entries in name order.
    template <class F> void ForEach(F&& visit) const {
        for (const auto& [name, object] : entries_) visit(name, object);
    }

    TDocumentAccess* Document() const { return document_; }

private:
    struct NoCaseLess {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const;
    };
    using Map = std::map<std::string, TIDObject*, NoCaseLess>;
    void Erase(Map::iterator it);

    Map entries_;
    TDocumentAccess* document_;
};

} // namespace orvane
