// The document's map from ID and NAME values to what they name, for scrolling
// to an anchor. Names compare without regard to case: element IDs are stored
// lower-cased, A NAME values upper-cased, and the viewer looks up upper-cased.
//
// Ownership is mixed: named text positions (TChPosObj) belong to the map;
// every other entry is a document element owned by its container.
#pragma once

#include <cstdint>
#include <string>

#include "core/document_access.h"
#include "platform/base/object.h"
#include "platform/base/string_list.h"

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

class TIDNameList : public TStringList {
public:
    explicit TIDNameList(TDocumentAccess* document);
    ~TIDNameList() override;

    // Frees the named positions, then empties the map. Clear and Delete
    // free named positions too, so no path through the list leaks them.
    void ClearEntries();
    void Clear() override;
    void Delete(int index) override;
    // The last definition of a name wins: an existing entry is removed first
    // (and freed when it is a named position).
    int AddObject(const std::string& name, TObject* object) override;
    int AddEntry(const std::string& name, TIDObject* object) { return AddObject(name, object); }
    void AddCharPosition(const std::string& name, int32_t sourcePos);

    // The object named, or null.
    TIDObject* Lookup(const std::string& name) const;

    TDocumentAccess* Document() const { return document_; }

private:
    TDocumentAccess* document_;
};

} // namespace orvane
