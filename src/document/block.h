// TBlock: the CSS block box of a block-level element (P, DIV, headings,
// lists and list items, BLOCKQUOTE, PRE, FORM, the wrappers of tables and
// horizontal rules, BODY), owning the cell with the element's content and
// wrapping it in margins, borders and padding.
//
// The block takes what it needs from the element's computed property set
// when it is made and keeps the box properties as the cascade left them
// (BoxVariants); every layout recomputes BoxValues from them for the width
// at hand, except the two vertical margins, which are computed and collapsed
// once, at construction.
//
// Geometry after layout, with X, Y the arguments of Layout (Y before
// clearance): the margin box starts at Y + ClearanceAdded; the content box's
// left is X + ContentOffsetX, its top LayoutTop, its width ContentWidth, its
// bottom ContentBoxBottom; the margin box ends at ContentBottom.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/css_values.h"
#include "core/property_set.h"
#include "document/background_tiling.h"
#include "document/block_cell.h"
#include "document/rare_string.h"
#include "document/section_base.h"
#include "document/shared_box_variants.h"
#include "platform/graphics/bitmap.h"

namespace orvane {

// An auto value left where a length is needed counts 0.
inline int32_t NotAuto(int32_t value) { return value == AutoValue ? 0 : value; }

class TAttributeList;
class TImageObj;

// Which kind of block a constructor builds, for the steps of construction,
// collapsing and paging that differ by kind (a base constructor cannot ask
// the subclass being built).
enum class TBlockRole : uint8_t {
    Plain,
    // BODY: its background goes to the document.
    Body,
    // The box around a table: no collapsing at construction (the table
    // block collapses after reading its attributes), the lower-third page
    // rule, and a floated one gives no default top margin to its follower.
    Table,
    // The box holding a table block and its caption: no collapsing, no
    // background picture.
    TableAndCaption,
};

// The background picture of a block (background-image, or a table's
// BACKGROUND).
using TBlockBackground = TBackgroundPicture;

class TBlock : public TSectionBase {
public:
    // A block for the element whose computed properties are given (read, not
    // kept), to be added to ownerCell by the caller right after. The top
    // margin is collapsed with the block's previous sibling in ownerCell,
    // and an ID among attributes names the block in the document's ID map.
    TBlock(TSectionList* document, const TProperties& properties, TCellBasic* ownerCell,
           TAttributeList* attributes);
    ~TBlock() override;

    // --- the element interface ---

    std::unique_ptr<TSectionBase> CloneFrom(TSectionList* document) const override;
    // The content's.
    void CopySelectedText() override;
    // Resolves the box for availWidth, places the block (clearance, floats,
    // offsets) and lays out its content inside it; answers the height taken
    // in the flow (0 for floats, absolute and undisplayed blocks).
    int32_t Layout(TCanvas& canvas, int32_t x, int32_t y, int32_t originX, int32_t originY,
                   int32_t availWidth, int32_t containerHeight, int32_t viewportHeight,
                   IndentManager& indents, int32_t& neededWidth, int32_t& charIndex) override;
    // The page rules while printing, then background, border and content
    // (block_paint.cpp). The Y below the block in the flow.
    int32_t Paint(TCanvas& canvas, const TRect& clipRect, IndentManager& indents, int32_t x, int32_t originX,
                  int32_t originY) override;
    // The content's answer; over the border box a non-empty Title comes back
    // as the hint.
    LinkHitSet LinkAtPoint(TCanvas& canvas, int32_t x, int32_t y, std::unique_ptr<TUrlTarget>& target,
                           TImageFormControlObj*& formControl, std::string& title) override;
    // The content in paint order from the topmost element down.
    bool ObjectAtPoint(int32_t x, int32_t y, TObject*& object, int32_t& xInObject,
                       int32_t& yInObject) override;
    int32_t CaretIndexAtPoint(TCanvas& canvas, int32_t x, int32_t y, int32_t& caretX, int32_t& caretY,
                              int32_t& caretHeight, bool& inText) override;
    // The content's.
    int32_t FindTextForward(int32_t startIndex, std::u16string_view text, bool matchCase) override;
    int32_t FindTextBackward(int32_t startIndex, std::u16string_view text, bool matchCase) override;
    int32_t DocToSourcePos(int32_t pos) override;
    int32_t SourceToDocPos(int32_t sourcePos, bool searchBackward) override;
    bool CaretPosToPoint(TCanvas* canvas, int32_t pos, int32_t& x, int32_t& y) override;
    bool CharAtPos(int32_t pos, char16_t& ch, TObject*& object) override;
    // Content widths plus margins, borders and paddings; percentages count
    // 0, a given width is both the minimum and the maximum.
    void GetMinMaxWidth(TCanvas& canvas, int32_t& minWidth, int32_t& maxWidth) override;
    // The content's elements (the block itself is no leaf).
    void AddToFlatList() override;

    // --- new slots after the element interface ---

    // The CSS border between the two boxes (block_paint.cpp).
    virtual void PaintBorder(TCanvas& canvas, const TRect& borderBox, const TRect& paddingBox);
    // The content width for availWidth; sets auto horizontal margins.
    // autoCount is the number of autos among margin-left, margin-right and
    // width, as ComputeBoxValues counted them.
    virtual int32_t ResolveWidth(TCanvas& canvas, int32_t availWidth, int32_t containerHeight,
                                 int32_t autoCount);

    // --- operations of blocks ---

    // Computes the vertical margins (percentages of 400 px) and collapses
    // the top margin with the previous sibling in OwnerCell (whose bottom
    // margin becomes 0), or with the enclosing body when the block is the
    // first of its cell.
    void CollapseTopMargin();
    // The room to add above a block at y so that it clears the floats of
    // the sides ClearKind names.
    int32_t Clearance(const IndentManager& indents, int32_t y) const;
    // Fills DrawOrder from the content (text runs learn their owner block).
    void BuildDrawList();
    // Background, border and content with the margin box at x, y (document
    // Y).
    // Whether the lower-third page rule of tables is this block's.
    bool TakesTablePageRule() const;
    void PaintBlock(TCanvas& canvas, const TRect& clipRect, IndentManager& indents, int32_t x, int32_t y,
                    int32_t originX, int32_t originY);
    // Fills the paint reaches below from the layout just done.
    void NotePaintReach();
    // DrawOrder, lowest z first; while printing, only the elements whose
    // reach meets the page.
    void PaintContent(TCanvas& canvas, const TRect& clipRect, int32_t x, int32_t originX, int32_t originY);
    // The background's WorkBitmap ready for at least w x h (at least
    // 2 x 2).
    void EnsurePrintBuffer(int32_t w, int32_t h);

    bool IsAbsolute() const { return PositionKind == posAbsolute; }
    bool IsRelative() const { return PositionKind == posRelative; }
    bool IsFloated() const { return FloatKind == acLeft || FloatKind == acRight; }

    // --- fields (ordered to leave no padding: a long document has many
    // thousand blocks) ---

    // The box properties in pixels, indexed by BoxEntry (bxMarginBottom...).
    TBoxValues BoxValues{};
    std::unique_ptr<TBlockCell> ContentCell;
    // Em and ex of the element's font, in pixels.
    int32_t EmSize = 0;
    int32_t ExSize = 0;
    // The element's border-style code; 0 paints no CSS border.
    uint8_t BorderStyleCode = 0;
    // acNone, acLeft (5) or acRight (6).
    uint8_t FloatKind = acNone;
    // TClearSide.
    uint8_t ClearKind = clrNone;
    // UL, OL, DIR and MENU: the content keeps 35 px clear of the left side
    // for bullets and numbers. Set by the reader before the first layout.
    bool IsListBlock = false;
    // TPositionKind: 0 static, 1 absolute, 2 relative.
    uint8_t PositionKind = posStatic;
    // TVisibilityKind: 1 hidden, 2 visible.
    uint8_t VisibilityKind = visVisible;
    // The bottom margin is the default paragraph margin (14 px).
    bool BottomMarginIsDefault = false;
    // page-break-before: always, page-break-after: always,
    // page-break-inside: avoid.
    bool BreakBefore = false;
    bool BreakAfter = false;
    bool AvoidBreakInside = false;
    bool DisplayNone = false;
    TBlockRole Role = TBlockRole::Plain;
    // The box properties as the cascade left them, border styles as codes.
    TSharedBoxVariants BoxVariants;
    // The cell that holds the block; null in a print copy.
    TCellBasic* OwnerCell = nullptr;
    // Tag, ".", class ("ul." for a UL without class).
    std::string ElemKey;
    int32_t ContentWidth = 0;
    // Room added above the block to clear floats.
    int32_t ClearanceAdded = 0;
    // Left of the content box relative to the X given to Layout.
    int32_t ContentOffsetX = 0;
    // Document Y of the content box's bottom after layout.
    int32_t ContentBoxBottom = 0;
    // The background picture with its placement and painting caches; null
    // for a block without one (most blocks).
    std::unique_ptr<TBlockBackground> Background;
    // The top and left offsets taken at each layout (0 for an auto offset of
    // a positioned block).
    int32_t TopPos = 0;
    int32_t LeftPos = 0;
    // The content's elements in paint order (negative z first, then 0 in
    // document order, then positive); not owned. Built at the first layout.
    std::vector<TSectionBase*> DrawOrder;
    // TITLE of the element, shown as a hint over the border box.
    TRareString Title;
    // The border box as last painted, in view coordinates.
    TRect BorderRect{};

    // --- of this implementation ---

    // Where painting the block can draw or move a page end, document Y
    // (its own box, its margins and the page rules' lines, and all of its
    // content, with room for the text runs' own margins). Unbounded until a
    // layout has noted it, and for positioned blocks and whatever holds one.
    int32_t ReachTop = INT32_MIN;
    int32_t ReachBottom = INT32_MAX;
    // For DrawOrder[i]: the largest reach bottom of the elements up to i and
    // the smallest reach top from i on. Both grow with i, so the elements a
    // page can concern are found by two binary searches instead of a walk
    // over the whole document for every page. Empty until noted.
    std::vector<int32_t> ReachBottomUpTo;
    std::vector<int32_t> ReachTopFrom;

    // The picture of background-image, or null.
    TImageObj* BackgroundImage() const { return Background ? Background->Image.get() : nullptr; }
    // The background record, made when missing.
    TBlockBackground& EnsureBackground();

protected:
    // The background colour and picture over the padding box (view
    // coordinates), for the band that meets the clip.
    void PaintBackground(TCanvas& canvas, const TRect& clipRect, const TRect& padding);

    // A block of the given role.
    TBlock(TSectionList* document, const TProperties& properties, TCellBasic* ownerCell,
           TAttributeList* attributes, TBlockRole role);
    // A block with no properties: an empty box with its content cell, for
    // stand-ins in tests and for subclasses that set their fields themselves.
    explicit TBlock(TSectionList* document);
    // The block's part of a print copy: the layout height and z-order key,
    // every field from BoxValues through Role, ElemKey and
    // BoxVariants, a copy of the content (never the same cell), and a copy
    // of the background picture when the new document prints backgrounds.
    TBlock(TSectionList* document, const TBlock& source);

private:
    void InitEmpty();
};

} // namespace orvane
