#include "document/form_control_obj.h"

#include <algorithm>

#include "document/section_list.h"

namespace orvane {

TFormControlObj::TFormControlObj(TSectionList* document, ThtmlForm* form) : Document(document), Form(form) {}

TFormControlObj::~TFormControlObj() {
    TabOrderSlot.Leave();
    if (Document && Document->FormControls) {
        auto& list = *Document->FormControls;
        auto it = std::find(list.begin(), list.end(), this);
        if (it != list.end()) list.erase(it);
    }
}

} // namespace orvane
