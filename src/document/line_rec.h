// LineRec: one laid-out line of a text run; BorderRec: one line's piece of
// the background and border of an inline element.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/css_values.h"
#include "core/free_list.h"
#include "platform/base/object.h"
#include "platform/graphics/types.h"

namespace orvane {

class TCanvas;
class TSectionList;

class BorderRec : public TObject {
public:
    // Paints the piece for a line whose first character is at window X
    // lineX (the rectangle keeps X relative to it, so horizontal scrolling
    // and page-finding passes paint it where the text is), moved up by
    // yOffset (document to window Y): the background, then the border
    // without the sides that an open start or end leave out.
    void Paint(TCanvas& canvas, int32_t lineX, int32_t yOffset, bool printing) const;

    // The piece's first character and the one after its last, as indices
    // in the run.
    int32_t StartChar = 0;
    int32_t EndChar = 0;
    // The element began on an earlier line (no left border) and goes on on
    // a later one (no right border).
    bool OpenStart = false;
    bool OpenEnd = false;
    // The content rectangle: X relative to the line's first character, Y in
    // document coordinates; computed at the line's first paint.
    TRect Rect{};
    // The element's box values (background colour, border widths, colours
    // and styles).
    TBoxValues Box{};
    // While the rectangle is computed: its sides have been found.
    bool HasLeft = false;
    bool HasRight = false;
};

// The inline border pieces of a line: a list that most lines never fill,
// in the room of one pointer (a long document has a line record for every
// line it lays out). The operations are those of TFreeList.
class TBorderSegments {
public:
    using Items = std::vector<std::unique_ptr<BorderRec>>;

    int Count() const { return items_ ? static_cast<int>(items_->size()) : 0; }
    bool Empty() const { return Count() == 0; }
    // The piece at index (0 <= index < Count()).
    BorderRec* operator[](int index) const { return (*items_)[static_cast<size_t>(index)].get(); }
    void Add(std::unique_ptr<BorderRec> item) {
        if (!items_) items_ = std::make_unique<Items>();
        items_->push_back(std::move(item));
    }
    // Frees the piece at index (0 <= index < Count()).
    void Delete(int index) { items_->erase(items_->begin() + index); }
    void ClearAndFree() { items_.reset(); }
    Items::const_iterator begin() const { return items_ ? items_->cbegin() : Items::const_iterator(); }
    Items::const_iterator end() const { return items_ ? items_->cend() : Items::const_iterator(); }

private:
    std::unique_ptr<Items> items_;
};

class LineRec : public TObject {
public:
    // HasInlineBorders when the document's inline list holds any entry.
    explicit LineRec(TSectionList* document);

    // The line's first character (a position in the run's text).
    int32_t Start = 0;
    // Space above the line's text: half the leading, raised for objects
    // that reach above the text.
    int32_t SpaceBefore = 0;
    int32_t SpaceAfter = 0;
    // The largest font line height on the line (0 without text); for a
    // blank line the height it skips.
    int32_t LineHeight = 0;
    // The height the line covers, floats placed with it included.
    int32_t DrawHeight = 0;
    // Characters on the line; 0 for a blank line.
    int32_t Count = 0;
    int32_t Descent = 0;
    // X of the line's first character from the run's X.
    int32_t LineIndent = 0;
    // Where the line was last painted: X of its first character, document
    // Y of the top of its text.
    int32_t DrawX = 0;
    int32_t DrawY = 0;
    // Right edge minus left edge at the line's Y.
    int32_t LineWidth = 0;
    // Justification: Spaces share Extra pixels (both 0 unless justified).
    int32_t Spaces = 0;
    int32_t Extra = 0;
    // The border pieces are still to be made (at the line's first paint).
    bool HasInlineBorders = false;
    TBorderSegments BorderSegments;
};

} // namespace orvane
