/*
 * Supplies the behaviour of an element that overrides nothing: it takes up LaidOutHeight in the
 * flow, draws nothing and answers every hit test, search and position query with a miss. Layout
 * stores the vertical positions that Paint later reads, so it has to run first. The query defaults
 * leave their output parameters untouched, so callers must check the result before reading them.
 */
#include "document/section_base.h"

#include "core/url_target.h"
#include "document/indent_manager.h"
#include "document/section_list.h"
#include "platform/base/numeric.h"

namespace orvane {

TSectionBase::TSectionBase(TSectionList* document) : Document(document) {}

// Positions are not copied: LayoutTop stays NotLaidOutTop until the copy has its own layout.
TSectionBase::TSectionBase(TSectionList* document, const TSectionBase& source)
    : Document(document), LaidOutHeight(source.LaidOutHeight), ZOrderKey(source.ZOrderKey) {}

TSectionBase::~TSectionBase() = default;

int TSectionBase::AnchorY() { return LayoutTop; }

void TSectionBase::CopySelectedText() {}

int32_t TSectionBase::Layout(TCanvas&, int32_t, int32_t y, int32_t, int32_t, int32_t, int32_t, int32_t,
                             IndentManager& indents, int32_t& neededWidth, int32_t& charIndex) {
    // charIndex is not advanced, so the next element starts at the same index.
    FirstCharIndex = charIndex;
    // Must precede PaintBottom, which reads it; with y 100 and LaidOutHeight 20, both bottoms
    // become 120.
    HangingHeight = LaidOutHeight;
    LayoutTop = y;
    PaintTop = y;
    PaintY = y;
    ContentBottom = SafeAdd(y, LaidOutHeight);
    PaintBottom = SafeAdd(y, HangingHeight);
    neededWidth = indents.Width;
    return LaidOutHeight;
}

int32_t TSectionBase::Paint(TCanvas&, const TRect&, IndentManager&, int32_t, int32_t, int32_t) {
    return SafeAdd(PaintY, LaidOutHeight);
}

LinkHitSet TSectionBase::LinkAtPoint(TCanvas&, int32_t, int32_t, std::unique_ptr<TUrlTarget>&,
                                     TImageFormControlObj*&, std::string&) {
    return 0;
}

bool TSectionBase::ObjectAtPoint(int32_t, int32_t, TObject*&, int32_t&, int32_t&) { return false; }

int32_t TSectionBase::CaretIndexAtPoint(TCanvas&, int32_t, int32_t, int32_t&, int32_t&, int32_t&, bool&) {
    return -1;
}

int32_t TSectionBase::FindTextForward(int32_t, std::u16string_view, bool) { return -1; }

int32_t TSectionBase::FindTextBackward(int32_t, std::u16string_view, bool) { return -1; }

int32_t TSectionBase::DocToSourcePos(int32_t) { return -1; }

int32_t TSectionBase::SourceToDocPos(int32_t, bool) { return -1; }

bool TSectionBase::CaretPosToPoint(TCanvas*, int32_t, int32_t&, int32_t&) { return false; }

bool TSectionBase::CharAtPos(int32_t, char16_t&, TObject*&) { return false; }

void TSectionBase::GetMinMaxWidth(TCanvas&, int32_t& minWidth, int32_t& maxWidth) {
    minWidth = 0;
    maxWidth = 0;
}

void TSectionBase::AddToFlatList() {
    // The list gets a plain pointer without ownership, and a second call would enter the element
    // twice.
    if (Document && Document->FlatList) Document->FlatList->push_back(this);
}

} // namespace orvane
