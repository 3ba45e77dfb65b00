#include "document/section.h"

#include <algorithm>

#include "document/section_list.h"

namespace orvane {

TSection::TSection(TSectionList* document) : TSectionBase(document) {}

TSection::~TSection() = default;

void TSection::Unregister() {
    if (!Document) return;
    if (auto* links = Document->LinkFonts.get()) {
        // Refused runs are the last ones read, so their fonts sit at the end.
        for (const auto& run : Fonts) {
            auto it = std::find(links->rbegin(), links->rend(), run.get());
            if (it != links->rend()) links->erase(std::next(it).base());
        }
    }
    if (Document->IDMap && !IdName.empty() && Document->IDMap->Lookup(IdName) == this)
        Document->IDMap->Remove(IdName);
}

} // namespace orvane
