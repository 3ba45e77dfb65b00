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
    // One line per line of text, never broken, below the floats beside it
    // (an empty line takes one line of its font); the needed width is the
    // text's width.
    int32_t Layout(TCanvas& canvas, int32_t x, int32_t y, int32_t originX, int32_t originY,
                   int32_t availWidth, int32_t containerHeight, int32_t viewportHeight,
                   IndentManager& indents, int32_t& neededWidth, int32_t& charIndex) override;
    // The text's width, and as the minimum at most 2000.
    void GetMinMaxWidth(TCanvas& canvas, int32_t& minWidth, int32_t& maxWidth) override;

protected:
    TPreFormated(TSectionList* document, const TPreFormated& source) : TSection(document, source) {}
};

} // namespace orvane
