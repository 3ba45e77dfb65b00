/*
 * Yields one submission string at index 0; the false at index 1 ends the caller's loop.
 */
#include "document/hidden_form_control_obj.h"

namespace orvane {

bool THiddenFormControlObj::GetNameValue(int index, std::string& s) {
    if (index != 0) return false;
    s = Name + "=" + Value;
    return true;
}

void THiddenFormControlObj::RestoreValue(int, const std::string& s) { Value = s; }

} // namespace orvane
