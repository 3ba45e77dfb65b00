// Freeing drawing objects, with the deferral for objects still selected.
#include "platform/graphics/gdi_object.h"

namespace orvane {

bool DeleteObject(HGDIOBJ object) {
    if (!object || object->Stock) return false;
    // Fonts are never held by a context (it keeps its own description and
    // realised font), so they go at once.
    if (object->Kind() != GdiObjectKind::Font && object->SelectCount > 0) {
        object->DeletePending = true;
        return true;
    }
    delete object;
    return true;
}

} // namespace orvane
