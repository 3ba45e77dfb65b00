/*
 * Keeps the name map and its mixed ownership: a dynamic_cast to TChPosObj tells the entries to
 * free from the elements that are only pointed to. Removal goes through Erase or ClearEntries,
 * which both make that test, so an element must still be alive when its entry is removed.
 */
#include "core/id_name_list.h"

#include <iterator>
#include <memory>

#include "platform/base/exceptions.h"
#include "platform/base/strings.h"

namespace orvane {

int TChPosObj::AnchorY() {
    if (!Document) return 0;
    int pos = Document->SourceToDocPosClamped(ChPos, false);
    int x = 0;
    int y = 0;
    // The source offset has already become a document offset; this turns it into a point, of which
    // only y is used.
    if (!Document->CaretPosToPointClamped(nullptr, pos, x, y)) return 0;
    return y;
}

bool TIDNameList::NoCaseLess::operator()(std::string_view a, std::string_view b) const {
    return CompareText(a, b) < 0;
}

TIDNameList::TIDNameList(TDocumentAccess* document) : document_(document) {}

TIDNameList::~TIDNameList() { ClearEntries(); }

void TIDNameList::Erase(Map::iterator it) {
    // Only named positions belong to the map; elements belong to their
    // containers.
    std::unique_ptr<TChPosObj> owned(dynamic_cast<TChPosObj*>(it->second));
    entries_.erase(it);
}

void TIDNameList::ClearEntries() {
    Map old;
    // The map is already empty when the first object is freed. For an element the cast gives null,
    // and deleting null does nothing.
    old.swap(entries_);
    for (auto& [name, object] : old) delete dynamic_cast<TChPosObj*>(object);
}

void TIDNameList::Delete(int index) {
    if (index < 0 || index >= Count())
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    // Map iterators move one step at a time, so this takes time in proportion to index.
    Erase(std::next(entries_.begin(), index));
}

bool TIDNameList::Remove(std::string_view name) {
    auto it = entries_.find(name);
    if (it == entries_.end()) return false;
    Erase(it);
    return true;
}

void TIDNameList::AddEntry(const std::string& name, TIDObject* object) {
    auto it = entries_.find(name);
    if (it != entries_.end()) {
        // The new name's spelling replaces the old one's, as a remove and
        // add would.
        Erase(it);
    }
    entries_.emplace(name, object);
}

void TIDNameList::AddCharPosition(const std::string& name, int32_t sourcePos) {
    auto pos = std::make_unique<TChPosObj>(document_, sourcePos);
    AddEntry(name, pos.get());
    // Released only after AddEntry has returned, so that an exception there still frees the
    // position.
    pos.release(); // the map owns it now
}

TIDObject* TIDNameList::Lookup(std::string_view name) const {
    auto it = entries_.find(name);
    return it == entries_.end() ? nullptr : it->second;
}

} // namespace orvane
