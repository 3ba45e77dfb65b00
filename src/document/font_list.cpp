/*
 * Keeps the font runs of one text in order of their start and finds them by binary search.
 * Deletions first move the starts, then DropEmptyRuns removes the runs whose range has closed up.
 * A run that goes leaves the document's link list before it is freed, because that list holds
 * plain pointers.
 */
#include "document/font_list.h"

#include <algorithm>
#include <vector>

#include "document/section_list.h"

namespace orvane {

void LeaveLinkFonts(TFontObj& run, TSectionList* document) {
    if (!run.InLinkFonts) return;
    // Cleared before the list is touched, so the later call from the run's destructor finds
    // nothing left to do.
    run.InLinkFonts = false;
    if (!document || !document->LinkFonts) return;
    const int index = run.IndexInLinkFonts();
    if (index >= 0) document->LinkFonts->erase(document->LinkFonts->begin() + index);
}

void TFontList::CloneFrom(TSection* section, const TFontList& source) {
    for (const auto& run : source)
        if (run) Add(std::make_unique<TFontObj>(section, *run));
}

TFontObj* TFontList::RunAt(int32_t pos, int& index) const {
    // The last run whose start is not after pos.
    auto it = std::upper_bound(begin(), end(), pos,
                               [](int32_t p, const std::unique_ptr<TFontObj>& run) { return p < run->Pos; });
    if (it == begin()) {
        index = -1;
        return nullptr;
    }
    --it;
    index = static_cast<int>(it - begin());
    return it->get();
}

TMyFont* TFontList::FontAt(int32_t pos, int32_t& overhang) const {
    TFontObj* run = RunAt(pos);
    overhang = run ? run->Overhang() : 0;
    return run ? run->Font.get() : nullptr;
}

// With runs at 0, 5 and 9 and len 12, pos 5 gives 4 and pos 10 gives 2.
int32_t TFontList::RunLengthAt(int32_t pos, int32_t len) const {
    auto it = std::upper_bound(begin(), end(), pos,
                               [](int32_t p, const std::unique_ptr<TFontObj>& run) { return p < run->Pos; });
    return it == end() ? len - pos : (*it)->Pos - pos;
}

void TFontList::RemoveCharAt(int32_t index, TSectionList* document) {
    for (const auto& run : *this)
        if (run->Pos > index) --run->Pos;
    DropEmptyRuns(document);
}

void TFontList::RemapPositions(const int32_t* newPos, int32_t oldLength, TSectionList* document) {
    for (const auto& run : *this) run->Pos = newPos[std::clamp(run->Pos, 0, oldLength)];
    DropEmptyRuns(document);
}

// Deleting character 3 from runs at 0, 3 and 4 leaves 0, 3 and 3, and the middle run goes. The
// last run has no successor to compare with, so it is kept even when no characters follow it.
void TFontList::DropEmptyRuns(TSectionList* document) {
    // An empty run starts where its successor does; the later one holds the
    // characters and stays.
    bool any = false;
    for (int i = 0; i + 1 < Count() && !any; ++i) any = Items(i)->Pos >= Items(i + 1)->Pos;
    if (!any) return;
    // Taken out from the end (cheap) and put back without the empty ones,
    // so that many empty runs cost one pass.
    std::vector<std::unique_ptr<TFontObj>> runs;
    runs.reserve(static_cast<size_t>(Count()));
    while (!Empty()) runs.push_back(Extract(Count() - 1));
    std::reverse(runs.begin(), runs.end());
    for (size_t i = 0; i < runs.size(); ++i) {
        if (i + 1 < runs.size() && runs[i]->Pos >= runs[i + 1]->Pos) {
            LeaveLinkFonts(*runs[i], document);
            runs[i].reset();
            continue;
        }
        Add(std::move(runs[i]));
    }
}

} // namespace orvane
