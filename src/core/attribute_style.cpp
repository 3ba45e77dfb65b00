// TAttributeList::StyleProperties lives with the style side: it needs the
// property sets and the CSS reader, which the rest of the attribute list
// does not.
#include "core/attributes.h"
#include "core/css_reader.h"
#include "core/property_set.h"

namespace orvane {

std::shared_ptr<TProperties> TAttributeList::StyleProperties() {
    // The previous tag's set goes; entries that took it keep their share.
    styleProperties_.reset();
    TAttribute* style = FindSymbol(symStyle);
    if (!style) return nullptr;
    styleProperties_ = std::make_shared<TProperties>();
    ReadStyleAttribute(style->Value, *styleProperties_);
    return styleProperties_;
}

} // namespace orvane
