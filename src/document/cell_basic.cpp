/*
 * Keeps a vertical stack of document elements and answers questions about it by asking them in
 * turn. Add filters and adopts elements; LayoutItems then stacks them, threading one running
 * character index through the list and recording FirstCharIndex and CharCount, which CharAtPos and
 * CopySelectedText later rely on. Point queries first narrow the elements by PaintTop and
 * PaintBottom, so they depend on those extents being current. Indents must be set before layout,
 * and before painting a cell that has elements. Null entries in the list are tolerated and
 * skipped.
 */
#include "document/cell_basic.h"

#include <algorithm>

#include "core/url_target.h"
#include "document/block.h"
#include "document/block_li.h"
#include "document/indent_manager.h"
#include "document/preformatted.h"
#include "document/section.h"
#include "document/section_list.h"
#include "platform/base/exceptions.h"
#include "platform/base/numeric.h"

namespace orvane {

namespace {

// The extent is half-open: with PaintTop 10 and PaintBottom 20, y 10 and 19 are inside and 20 is
// not. Two elements that abut therefore never both claim the same row.
bool Holds(const TSectionBase& element, int32_t y) {
    return element.PaintTop <= y && y < element.PaintBottom;
}

IndentManager& IndentsOf(IndentManager* indents) {
    // A block cell borrows its block's manager; laying one out without it is
    // a fault of the caller, not of the document.
    if (!indents) throw Exception("A cell was laid out without its float edges");
    return *indents;
}

} // namespace

TCellBasic::TCellBasic(TSectionList* document) : Document(document) {}

TCellBasic::TCellBasic(TSectionList* document, const TCellBasic& source)
    : Document(document), OwnerTag(source.OwnerTag) {
    // Document is already set by the initializer list, which CloneFrom needs because it clones the
    // elements for that document.
    CloneFrom(source);
}

void TCellBasic::CloneFrom(const TCellBasic& source) {
    for (const auto& element : source)
        if (element) Add(element->CloneFrom(Document));
}

TCellBasic::~TCellBasic() = default;

TSectionBase* TCellBasic::Add(std::unique_ptr<TSectionBase> element) {
    if (!element) return nullptr;
    if (auto* run = dynamic_cast<TSection*>(element.get())) {
        // Recorded source positions mark a run whose text is still to be finished; this has to
        // precede the CharCount test below.
        if (!run->SourcePositions.empty()) run->FinishText();
        // These runs matter even without characters: preformatted ones, those carrying an anchor,
        // and those with a clear value.
        const bool keepsEmpty = dynamic_cast<TPreFormated*>(run) || run->HasAnchor || run->ClearSide != 0;
        if (run->CharCount == 0 && !keepsEmpty) {
            // Must happen while the run is still alive, since returning destroys it.
            run->Unregister();
            return nullptr; // freed here, with its font runs and their tab stops
        }
    }
    element->SetDocument(Document);
    // Taken before the move, which leaves element null. From then on the list owns the object and
    // callers hold a plain pointer.
    TSectionBase* kept = element.get();
    TFreeList<TSectionBase>::Add(std::move(element));
    return kept;
}

// Walks back from the end to the first block that is not absolute and stops there, whether or not
// its margin could be dropped.
bool TCellBasic::DropLastAutoBottomMargin() {
    for (int i = Count() - 1; i >= 0; --i) {
        auto* block = dynamic_cast<TBlock*>(Items(i));
        if (!block || block->IsAbsolute()) continue;
        bool result = false;
        if (block->BottomMarginIsDefault) {
            block->BoxValues[bxMarginBottom] = 0;
            result = true;
        }
        // A list item's own margin may just have been zeroed, yet result is discarded: the
        // recursion into its content decides the answer.
        if (dynamic_cast<TBlockLI*>(block) && block->ContentCell)
            return block->ContentCell->DropLastAutoBottomMargin();
        return result;
    }
    return false;
}

int32_t TCellBasic::LayoutItems(TCanvas& canvas, int32_t y, int32_t availWidth, int32_t containerHeight,
                                int32_t viewportHeight, int32_t& neededWidth, int32_t& charIndex) {
    // Checked before anything is changed, so a missing manager throws even for a cell without
    // elements.
    IndentManager& indents = IndentsOf(Indents);
    LayoutY = y;
    FirstCharIndex = charIndex;
    neededWidth = 0;
    int64_t height = 0;
    for (const auto& element : *this) {
        if (!element) continue;
        int32_t needed = 0;
        // Heights add up in 64 bits and are clamped when used as a position. With y 100 and
        // elements 30 and 20 high, the second is laid out at 130 and the cell answers 50.
        height += element->Layout(canvas, 0, ClampToInt32(int64_t{y} + height), 1000, 1000, availWidth,
                                  containerHeight, viewportHeight, indents, needed, charIndex);
        neededWidth = std::max(neededWidth, needed);
    }
    // Each element advances charIndex by reference, so the difference is the number of positions
    // the whole cell takes: from 40 to 65 gives 25.
    CharCount = SafeSub(charIndex, FirstCharIndex);
    return ClampToInt32(height);
}

void TCellBasic::GetMinMaxWidth(TCanvas& canvas, int32_t& minWidth, int32_t& maxWidth) {
    minWidth = 0;
    maxWidth = 0;
    for (const auto& element : *this) {
        if (!element) continue;
        int32_t mn = 0, mx = 0;
        // Elements are stacked, not set side by side, so widths combine by maximum: minimums 50
        // and 80 give 80, not 130.
        element->GetMinMaxWidth(canvas, mn, mx);
        minWidth = std::max(minWidth, mn);
        maxWidth = std::max(maxWidth, mx);
    }
}

int32_t TCellBasic::PaintItems(TCanvas& canvas, const TRect& clipRect, int32_t, int32_t x, int32_t y,
                               int32_t originX, int32_t originY) {
    int32_t result = y;
    // Y is not passed on, and each result replaces the previous one instead of being added to it.
    for (const auto& element : *this)
        if (element) result = element->Paint(canvas, clipRect, IndentsOf(Indents), x, originX, originY);
    return result;
}

LinkHitSet TCellBasic::LinkAtPoint(TCanvas& canvas, int32_t x, int32_t y, std::unique_ptr<TUrlTarget>& target,
                                   TImageFormControlObj*& formControl, std::string& title) {
    target.reset();
    formControl = nullptr;
    for (const auto& element : *this) {
        if (!element || !Holds(*element, y)) continue;
        // Target, control and title are handed on by reference, so the element that answers fills
        // them in directly. A zero answer lets the search go on to the next element holding y.
        const LinkHitSet hit = element->LinkAtPoint(canvas, x, y, target, formControl, title);
        if (hit != 0) return hit;
    }
    return 0;
}

bool TCellBasic::ObjectAtPoint(int32_t x, int32_t y, TObject*& object, int32_t& xInObject,
                               int32_t& yInObject) {
    object = nullptr;
    for (const auto& element : *this)
        if (element && Holds(*element, y) && element->ObjectAtPoint(x, y, object, xInObject, yInObject))
            return true;
    return false;
}

int32_t TCellBasic::CaretIndexAtPoint(TCanvas& canvas, int32_t x, int32_t y, int32_t& caretX, int32_t& caretY,
                                      int32_t& caretHeight, bool& inText) {
    for (const auto& element : *this) {
        if (!element || !Holds(*element, y)) continue;
        const int32_t index = element->CaretIndexAtPoint(canvas, x, y, caretX, caretY, caretHeight, inText);
        // Index 0 is a valid caret position, which is why a miss is negative.
        if (index >= 0) return index;
    }
    return -1;
}

int32_t TCellBasic::FindTextForward(int32_t startIndex, std::u16string_view text, bool matchCase) {
    for (const auto& element : *this) {
        if (!element) continue;
        const int32_t found = element->FindTextForward(startIndex, text, matchCase);
        if (found >= 0) return found;
    }
    return -1;
}

int32_t TCellBasic::FindTextBackward(int32_t startIndex, std::u16string_view text, bool matchCase) {
    // The reverse order makes the match nearest the end of the cell win, provided elements stand
    // in text order.
    for (int i = Count() - 1; i >= 0; --i) {
        TSectionBase* element = Items(i);
        if (!element) continue;
        const int32_t found = element->FindTextBackward(startIndex, text, matchCase);
        if (found >= 0) return found;
    }
    return -1;
}

int32_t TCellBasic::DocToSourcePos(int32_t pos) {
    for (const auto& element : *this) {
        if (!element) continue;
        const int32_t found = element->DocToSourcePos(pos);
        if (found >= 0) return found;
    }
    return -1;
}

int32_t TCellBasic::SourceToDocPos(int32_t sourcePos, bool searchBackward) {
    const int count = Count();
    for (int k = 0; k < count; ++k) {
        // With three elements, a backward search visits 2, 1, 0 and a forward one 0, 1, 2. The
        // flag is also passed on so that nested elements search in the same direction.
        TSectionBase* element = Items(searchBackward ? count - 1 - k : k);
        if (!element) continue;
        const int32_t found = element->SourceToDocPos(sourcePos, searchBackward);
        if (found >= 0) return found;
    }
    return -1;
}

bool TCellBasic::CaretPosToPoint(TCanvas* canvas, int32_t pos, int32_t& x, int32_t& y) {
    for (const auto& element : *this)
        if (element && element->CaretPosToPoint(canvas, pos, x, y)) return true;
    return false;
}

bool TCellBasic::CharAtPos(int32_t pos, char16_t& ch, TObject*& object) {
    // The end is included: the position after the last character is asked.
    if (pos < FirstCharIndex || int64_t{pos} > int64_t{FirstCharIndex} + CharCount) return false;
    for (const auto& element : *this)
        if (element && element->CharAtPos(pos, ch, object)) return true;
    return false;
}

void TCellBasic::CopySelectedText() {
    if (!Document) return;
    const int32_t start = Document->SelStart;
    const int32_t end = Document->SelEnd;
    // An empty or reversed range copies nothing.
    if (start >= end) return;
    for (const auto& element : *this) {
        if (!element) continue;
        // Stopping here relies on layout having numbered the elements in ascending order: once one
        // starts at or after the end, so do those that follow.
        if (element->FirstCharIndex >= end) break;
        // An element with FirstCharIndex 10 and CharCount 5 covers 10 to 14, so a selection
        // starting at 14 reaches it and one starting at 15 does not.
        if (int64_t{element->FirstCharIndex} + element->CharCount > start) element->CopySelectedText();
    }
}

void TCellBasic::AddToFlatList() {
    for (const auto& element : *this)
        if (element) element->AddToFlatList();
}

} // namespace orvane
