// TSection: a text run, one paragraph's worth of inline content.
//
// Only what the cells and the document rely on is here: the source offsets
// that mark a freshly read run, finishing (which seals the text and numbers
// the run), the flags that keep an empty run in its cell, the font runs, and
// unregistering a run that its cell refuses. Building the text, line
// breaking, painting and the hit tests are built with the text runs; until
// then FinishText has no body and a run cannot be made.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "document/font_list.h"
#include "document/section_base.h"

namespace orvane {

class TSection : public TSectionBase {
public:
    explicit TSection(TSectionList* document);
    ~TSection() override;

    // --- new slots after the element interface ---

    // White-space clean-up and sealing: CharCount becomes the text length,
    // the source offsets are compressed and released, and a run with text
    // takes the next TSectionList.SectionCount as its SectionNumber. Called
    // by TCellBasic.Add for a run that still holds source offsets.
    virtual void FinishText() = 0;

    // Takes the run's font runs out of the document's LinkFonts and the run
    // out of the ID map (before a refused run is freed). A run or document
    // without those lists does nothing.
    void Unregister();

    // Running number among the document's finished runs with text, for
    // layout progress (TSectionList.ReportLayoutProgress).
    int32_t SectionNumber = 0;
    // The document's CycleNumber of the last layout that ran the progress
    // check.
    int32_t LastProgressCycle = 0;
    // The source offset of every character while the run is read; empty
    // once the text is finished, and in copies.
    std::vector<int32_t> SourcePositions;
    TFontList Fonts;
    // 0 none, 1 left, 2 right, 3 both.
    uint8_t ClearSide = 0;
    // A named character position (A NAME) lies in the run.
    bool HasAnchor = false;
    // The ID the run is entered under in the ID map, empty when none; kept
    // so that unregistering finds the entry without a scan.
    std::string IdName;
};

} // namespace orvane
