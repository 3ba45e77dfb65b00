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

TIDNameList::~TIDNameList() { ClearEntries(); }

void TIDNameList::ClearEntries() {
    for (int i = 0; i < Count(); ++i) {
        delete dynamic_cast<TChPosObj*>(Objects(i));
    }
    Clear();
}

int TIDNameList::AddObject(const std::string& name, TObject* object) {
    int index = 0;
    if (Find(name, index)) {
        delete dynamic_cast<TChPosObj*>(Objects(index));
        Delete(index);
    }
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
