// TCellBasic: an ordered list of elements that it owns, laid out one below
// the other, with painting and hit tests forwarded to them. The document is
// one (through TCell), so is the content of every block (TBlockCell) and of
// every table cell (TCell).
//
// Elements are freed with the cell, from the first to the last.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/free_list.h"
#include "document/section_base.h"
#include "platform/graphics/color.h"

namespace orvane {

class IndentManager;
class TBlock;

class TCellBasic : public TFreeList<TSectionBase> {
public:
    explicit TCellBasic(TSectionList* document);
    // A copy for another document: OwnerTag and the elements (CloneFrom).
    TCellBasic(TSectionList* document, const TCellBasic& source);
    ~TCellBasic() override;

    // Appends a copy of every element of source for this cell's document
    // (TSectionBase.CloneFrom), in order, through Add.
    void CloneFrom(const TCellBasic& source);

    // Takes the element: a freshly read text run is finished first, and an
    // empty run without anchor or clear value (not preformatted) is refused,
    // unregistered and freed. Answers the element kept, or null (also for a
    // null element).
    TSectionBase* Add(std::unique_ptr<TSectionBase> element);

    // The last block that is not absolutely positioned (anything else is
    // passed over): when its bottom margin is the default paragraph margin
    // it becomes 0 and the answer is true; for a list item the answer is
    // that of its own content. False without such a block.
    bool DropLastAutoBottomMargin();

    // --- virtual operations ---

    // Lays the elements out one below the other from y; the total height.
    virtual int32_t LayoutItems(TCanvas& canvas, int32_t y, int32_t availWidth, int32_t containerHeight,
                                int32_t viewportHeight, int32_t& neededWidth, int32_t& charIndex);
    // The largest minimum and maximum of the elements.
    virtual void GetMinMaxWidth(TCanvas& canvas, int32_t& minWidth, int32_t& maxWidth);
    // Paints every element (each at its own PaintY); the last one's result,
    // or y for an empty cell.
    virtual int32_t PaintItems(TCanvas& canvas, const TRect& clipRect, int32_t clipWidth, int32_t x,
                               int32_t y, int32_t originX, int32_t originY);
    // Target and control start empty (the title is left alone); the first
    // element whose painted extent holds y and answers something wins.
    virtual LinkHitSet LinkAtPoint(TCanvas& canvas, int32_t x, int32_t y, std::unique_ptr<TUrlTarget>& target,
                                   TImageFormControlObj*& formControl, std::string& title);

    // --- forwarding: the element operations asked of the elements ---

    // Elements whose painted extent holds y, in order; first true wins.
    bool ObjectAtPoint(int32_t x, int32_t y, TObject*& object, int32_t& xInObject, int32_t& yInObject);
    int32_t CaretIndexAtPoint(TCanvas& canvas, int32_t x, int32_t y, int32_t& caretX, int32_t& caretY,
                              int32_t& caretHeight, bool& inText);
    // Every element in order (FindTextBackward: from the last); the first
    // answer >= 0 (or true) wins.
    int32_t FindTextForward(int32_t startIndex, std::u16string_view text, bool matchCase);
    int32_t FindTextBackward(int32_t startIndex, std::u16string_view text, bool matchCase);
    int32_t DocToSourcePos(int32_t pos);
    int32_t SourceToDocPos(int32_t sourcePos, bool searchBackward);
    bool CaretPosToPoint(TCanvas* canvas, int32_t pos, int32_t& x, int32_t& y);
    // False unless FirstCharIndex <= pos <= FirstCharIndex + CharCount.
    bool CharAtPos(int32_t pos, char16_t& ch, TObject*& object);
    // The elements that the document's selection reaches.
    void CopySelectedText();
    void AddToFlatList();

    // --- fields ---

    // The whole document's (a document is its own).
    TSectionList* Document;
    // The Y given to the last layout.
    int32_t LayoutY = 0;
    // Owned by a TCell; a block cell borrows its block's while laid out.
    IndentManager* Indents = nullptr;
    int32_t FirstCharIndex = 0;
    int32_t CharCount = 0;
    // Set and painted by table cells.
    bool HasBackground = false;
    TColor BackgroundColor = clNone;
    // Extents gathered by TBlockCell.LayoutWithExtents.
    int32_t ContentBottom = 0;
    int32_t PaintBottom = 0;
    // Lower-case tag of the element whose content the cell is ("default"
    // for the body made before any BODY tag, empty for the document).
    std::string OwnerTag;
    // The block whose content the cell is; none for table cells and the
    // document.
    TBlock* OwnerBlock = nullptr;
};

} // namespace orvane
