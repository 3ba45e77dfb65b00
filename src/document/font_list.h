// TFontList: the font runs of one text run, ordered by Pos; the first starts
// at 0. It owns them. Lookups by position are binary searches, so a run with
// many font changes is still measured in linear time.
#pragma once

#include <cstdint>

#include "core/free_list.h"
#include "document/font_obj.h"

namespace orvane {

class TMyFont;
class TSection;
class TSectionList;

class TFontList : public TFreeList<TFontObj> {
public:
    // A copy of every run of source for section (TFontObj's copy).
    void CloneFrom(TSection* section, const TFontList& source);
    // The last run with Pos <= pos and its index; null (index -1) for an
    // empty list or a position before the first run.
    TFontObj* RunAt(int32_t pos, int& index) const;
    TFontObj* RunAt(int32_t pos) const {
        int index = 0;
        return RunAt(pos, index);
    }
    // That run's font and its italic overhang (null and 0 without a run).
    TMyFont* FontAt(int32_t pos, int32_t& overhang) const;
    // Characters from pos to the start of the next run after pos; len - pos
    // when no run starts after it.
    int32_t RunLengthAt(int32_t pos, int32_t len) const;
    // The character at index was deleted: every run that starts after it
    // moves back by one; a run left empty by that (it now starts where
    // the next one does) leaves document's LinkFonts and is freed.
    void RemoveCharAt(int32_t index, TSectionList* document);
    // The same for many deletions at once: newPos maps every old position to
    // the new one (an array one longer than the old text). Linear in the
    // number of runs.
    void RemapPositions(const int32_t* newPos, int32_t oldLength, TSectionList* document);

private:
    void DropEmptyRuns(TSectionList* document);
};

// Takes run out of document's LinkFonts when it stands there.
void LeaveLinkFonts(TFontObj& run, TSectionList* document);

} // namespace orvane
