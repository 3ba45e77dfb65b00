// TTableBlock: the block box around a table. It takes from the TABLE the
// alignment (centred, or floated left or right), WIDTH, HEIGHT, BGCOLOR,
// BACKGROUND, HSPACE and VSPACE as far as they concern the box, gives the
// table the width its columns and spacing get, places a table that does not
// float between the floats beside it, and draws the HTML BORDER as a raised
// 3-D frame. The table is the only element of its content cell.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "document/block.h"
#include "document/html_table.h"
#include "platform/graphics/color.h"

namespace orvane {

class TAttributeList;

class TTableBlock : public TBlock {
public:
    // The box of table (which it takes into its content cell) for the
    // TABLE's properties and attributes; nestingLevel is the table nesting
    // depth, 1 for a table inside no other. The reader sets Justify after
    // it unless the table is centred by its own ALIGN or floats.
    TTableBlock(TSectionList* document, const TProperties& properties, TCellBasic* ownerCell,
                std::unique_ptr<ThtmlTable> table, TAttributeList* attributes, int32_t nestingLevel);
    ~TTableBlock() override;

    // --- the element interface ---

    std::unique_ptr<TSectionBase> CloneFrom(TSectionList* document) const override;
    // A table that does not float is placed between the floats at its Y
    // (TableOffsetX tells how far it moved right), then laid out as a block.
    int32_t Layout(TCanvas& canvas, int32_t x, int32_t y, int32_t originX, int32_t originY,
                   int32_t availWidth, int32_t containerHeight, int32_t viewportHeight,
                   IndentManager& indents, int32_t& neededWidth, int32_t& charIndex) override;
    int32_t Paint(TCanvas& canvas, const TRect& clipRect, IndentManager& indents, int32_t x, int32_t originX,
                  int32_t originY) override;
    // The block's, raised to a specified pixel width.
    void GetMinMaxWidth(TCanvas& canvas, int32_t& minWidth, int32_t& maxWidth) override;
    // The table itself is the leaf.
    void AddToFlatList() override;

    // --- the block slots ---

    // The HTML BORDER as a raised frame around the padding box, else the CSS
    // border.
    void PaintBorder(TCanvas& canvas, const TRect& borderBox, const TRect& paddingBox) override;
    // The table's width for availWidth: natural, a percentage of the room or
    // pixels, never below the table's minimum; centres or right-aligns a
    // narrower table by its left margin.
    int32_t ResolveWidth(TCanvas& canvas, int32_t availWidth, int32_t containerHeight,
                         int32_t autoCount) override;

    // The width the table block takes in a caption wrapper of availWidth
    // (marginSum: the wrapper's horizontal margins), borders and paddings
    // included; its margins become 0.
    int32_t TableWidth(TCanvas& canvas, int32_t availWidth, int32_t marginSum);

    // --- fields ---

    // The table; owned by the content cell.
    ThtmlTable* Table = nullptr;
    // Pixels, or tenths of a percent when WidthIsPercent; 0 or less: none.
    int32_t SpecWidth = 0;
    bool WidthIsPercent = false;
    TColor AttrBgColor = clNone;
    bool HasAttrBgColor = false;
    // HSPACE (at most 40) and VSPACE (at most 200), as absolute values.
    int32_t HSpace = 0;
    int32_t VSpace = 0;
    // The table sits in a TTableAndCaptionBlock with a caption.
    bool HasCaption = false;
    // The border is the table's BORDER drawn as a 3-D frame.
    bool UsesHtmlBorder = false;
    // Placement of a table narrower than its room: JustifyCenter,
    // JustifyRight, anything else left.
    static constexpr uint8_t JustifyCenter = 2;
    static constexpr uint8_t JustifyRight = 3;
    uint8_t Justify = 0;
    // How far a table that does not float moved right to clear a left float.
    int32_t TableOffsetX = 0;

protected:
    TTableBlock(TSectionList* document, const TTableBlock& source);

private:
    // The box's background colour (BGCOLOR unless CSS gives one) goes to
    // the table, for cells without their own, unless the box has a
    // picture.
    void PassBackgroundToTable();
};

} // namespace orvane
