/*
 * Seals a run without the base class's white-space clean-up, so no character is deleted and no
 * position needs remapping.
 */
#include "document/preformatted.h"

namespace orvane {

std::unique_ptr<TSectionBase> TPreFormated::CloneFrom(TSectionList* document) const {
    return std::unique_ptr<TPreFormated>(new TPreFormated(document, *this));
}

void TPreFormated::FinishText() {
    if (!Text.empty()) {
        const int32_t lastPos = SourcePositions.empty() ? 0 : SourcePositions.back();
        Text.push_back(u' ');
        // Brings the flags level with the text before the added space gets its own.
        BreakFlags.resize(Text.size() - 1, 'n');
        BreakFlags.push_back('n');
        if (!SourcePositions.empty()) SourcePositions.push_back(lastPos + 1);
    }
    BuildSourceMap();
}

} // namespace orvane
