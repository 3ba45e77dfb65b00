// THiddenFormControlObj: INPUT TYPE=hidden. No window and no placeholder in
// its text run: it takes no room and is never painted; it only submits
// NAME=VALUE.
#pragma once

#include <cstdint>
#include <string>

#include "document/form_control_obj.h"

namespace orvane {

class THiddenFormControlObj : public TFormControlObj {
public:
    THiddenFormControlObj(TSectionList* document, TAttributeList* attributes, int32_t textPos)
        : TFormControlObj(document, attributes, textPos) {}

    bool GetNameValue(int index, std::string& s) override;
    void RestoreValue(int index, const std::string& s) override;
};

} // namespace orvane
