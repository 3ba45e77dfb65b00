#include "core/id_name_list.h"

namespace orvane {

int TChPosObj::AnchorY() {
    if (!Document) return 0;
    int pos = Document->SourceToDocPosClamped(ChPos, false);
    int x = 0;
    int y = 0;
    if (!Document->CaretPosToPointClamped(nullptr, pos, x, y)) return 0;
    return y;
}

TIDNameList::TIDNameList(TDocumentAccess* document) : document_(document) {
    SetSorted(true);
    SetDuplicates(TDuplicates::dupIgnore);
}

// Clear is virtual, but in a destructor only this class's version runs.
TIDNameList::~TIDNameList() {
    TIDNameList::Clear();
}

void TIDNameList::ClearEntries() {
    Clear();
}

void TIDNameList::Clear() {
    for (int i = 0; i < Count(); ++i) delete dynamic_cast<TChPosObj*>(Objects(i));
    TStringList::Clear();
}

void TIDNameList::Delete(int index) {
    delete dynamic_cast<TChPosObj*>(Objects(index));
    TStringList::Delete(index);
}

int TIDNameList::AddObject(const std::string& name, TObject* object) {
    int index = 0;
    if (Find(name, index)) Delete(index);
    return TStringList::AddObject(name, object);
}

void TIDNameList::AddCharPosition(const std::string& name, int32_t sourcePos) {
    auto* pos = new TChPosObj(document_, sourcePos);
    try {
        AddObject(name, pos);
    } catch (...) {
        delete pos;
        throw;
    }
}

TIDObject* TIDNameList::Lookup(const std::string& name) const {
    int index = 0;
    if (!Find(name, index)) return nullptr;
    return dynamic_cast<TIDObject*>(Objects(index));
}

} // namespace orvane
