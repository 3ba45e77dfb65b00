// TPreFormated: a text run that keeps its spaces, one per source line of a
// PRE element (or of a plain-text document). Every character has the
// no-break permission; a line is never broken but moves below floats
// beside it. A cell keeps it even when it is empty: an empty line still
// takes one line of its font.
#pragma once

#include "document/section.h"

namespace orvane {

class TPreFormated : public TSection {
public:
    using TSection::TSection;

    std::unique_ptr<TSectionBase> CloneFrom(TSectionList* document) const override;
    // Appends one space (no white space is removed), then seals the text.
    void FinishText() override;
    bool IsPreformatted() const override { return true; }

protected:
    TPreFormated(TSectionList* document, const TPreFormated& source) : TSection(document, source) {}
};

} // namespace orvane
