/*
 * Wraps a table and its caption in one block that takes over the table's place in the flow. The
 * constructor copies alignment and vertical margins from the table, and SetCaption then strips the
 * table of what the wrapper now carries. During layout ResolveWidth sizes the wrapper to its
 * contents and aligns it, while the table is only centred inside. The ID map entry moves between
 * wrapper and table through TableId.
 */
#include "document/table_and_caption_block.h"

#include <algorithm>

#include "core/attributes.h"
#include "core/id_name_list.h"
#include "document/section_list.h"
#include "platform/base/numeric.h"

namespace orvane {

TTableAndCaptionBlock::TTableAndCaptionBlock(TSectionList* document, const TProperties& properties,
                                             TCellBasic* ownerCell, TAttributeList* attributes,
                                             TTableBlock* tableBlock)
    : TBlock(document, properties, ownerCell, attributes, TBlockRole::TableAndCaption),
      TableBlock(tableBlock) {
    // The table's alignment is the starting value; an align attribute read below can override it.
    if (tableBlock) Justify = tableBlock->Justify;
    if (attributes) {
        for (const auto& attribute : *attributes) {
            if (!attribute || attribute->Sym != symAlign) continue;
            const std::string align = LowerAsciiLetters(attribute->Value);
            if (align == "center")
                Justify = TTableBlock::JustifyCenter;
            else if (align == "left" && !IsFloated())
                FloatKind = acLeft;
            else if (align == "right" && !IsFloated())
                FloatKind = acRight;
        }
        TableId = attributes->IdValue();
    }
    if (tableBlock) {
        BoxValues[bxMarginTop] = tableBlock->BoxValues[bxMarginTop];
        BoxValues[bxMarginBottom] = tableBlock->BoxValues[bxMarginBottom];
    }
    ElemKey = "TableAndCaption.";
    // Floating in the table's place, it paints after the flow as the table
    // would.
    if (IsFloated() && ZOrderKey == 0) ZOrderKey = 1;
}

// The base class copies the content, so the pointers to table and caption are found again by
// position: with the caption on top the table is item 1 and the caption item 0, otherwise the
// reverse. TableId is not copied, so destroying a copy leaves the ID map alone.
TTableAndCaptionBlock::TTableAndCaptionBlock(TSectionList* document, const TTableAndCaptionBlock& source)
    : TBlock(document, source), CaptionOnTop(source.CaptionOnTop), Justify(source.Justify) {
    ElemKey = "TableAndCaption.";
    const int tableIndex = CaptionOnTop ? 1 : 0;
    if (ContentCell->Count() > tableIndex)
        TableBlock = dynamic_cast<TTableBlock*>(ContentCell->Items(tableIndex));
    if (ContentCell->Count() > 1 - tableIndex)
        CaptionBlock = dynamic_cast<TBlock*>(ContentCell->Items(1 - tableIndex));
}

// A wrapper freed while the ID map still names it (the reader frees it when
// the table has no caption) hands the name to the table block, or takes it
// out with itself.
TTableAndCaptionBlock::~TTableAndCaptionBlock() {
    if (TableId.empty() || !Document || !Document->IDMap) return;
    TIDNameList& map = *Document->IDMap;
    // The name may have been given to another object since, and that entry must stay.
    if (map.Lookup(TableId) != static_cast<TIDObject*>(this)) return;
    // A table that is not in ContentCell is not freed with this wrapper, so it can take over the
    // name. One still inside goes away too, and its name must not be left behind.
    if (TableBlock && ContentCell->IndexOf(TableBlock) < 0)
        map.AddEntry(TableId, TableBlock);
    else
        map.Remove(TableId);
}

std::unique_ptr<TSectionBase> TTableAndCaptionBlock::CloneFrom(TSectionList* document) const {
    return std::unique_ptr<TSectionBase>(new TTableAndCaptionBlock(document, *this));
}

void TTableAndCaptionBlock::SetCaption(TBlock* captionBlock) {
    CaptionBlock = captionBlock;
    // The table may be absent; the caption is still recorded.
    if (!TableBlock) return;
    TableBlock->HasCaption = true;
    // The wrapper holds the table's offsets, z-index and page-break flags;
    // the table inside keeps none of its own.
    TableBlock->PositionKind = posStatic;
    TableBlock->ZOrderKey = 0;
    TableBlock->BoxVariants[bxTop] = Variant();
    TableBlock->BoxVariants[bxLeft] = Variant();
    TableBlock->BreakBefore = false;
    TableBlock->BreakAfter = false;
    TableBlock->AvoidBreakInside = false;
}

void TTableAndCaptionBlock::RegisterTableId() {
    if (TableId.empty() || !TableBlock || !Document || !Document->IDMap) return;
    Document->IDMap->AddEntry(TableId, TableBlock);
}

// Forward asks the caption first and then the table, backward the other way round, and the first
// that knows the offset answers.
int32_t TTableAndCaptionBlock::SourceToDocPos(int32_t sourcePos, bool searchBackward) {
    TBlock* first = searchBackward ? static_cast<TBlock*>(TableBlock) : CaptionBlock;
    TBlock* second = searchBackward ? CaptionBlock : static_cast<TBlock*>(TableBlock);
    for (TBlock* block : {first, second}) {
        if (!block) continue;
        const int32_t pos = block->SourceToDocPos(sourcePos, searchBackward);
        if (pos >= 0) return pos;
    }
    return -1;
}

void TTableAndCaptionBlock::GetMinMaxWidth(TCanvas& canvas, int32_t& minWidth, int32_t& maxWidth) {
    int32_t tableMin = 0, tableMax = 0, captionMin = 0, captionMax = 0;
    if (TableBlock) TableBlock->GetMinMaxWidth(canvas, tableMin, tableMax);
    if (CaptionBlock) CaptionBlock->GetMinMaxWidth(canvas, captionMin, captionMax);
    minWidth = std::max(tableMin, captionMin);
    // The caption's minimum is used here on purpose of wrapping: a long caption breaks into lines
    // instead of widening the block. A table of 200 to 400 with a caption of 80 to 900 gives 200
    // to 400.
    maxWidth = std::max(tableMax, captionMin);
}

int32_t TTableAndCaptionBlock::ResolveWidth(TCanvas& canvas, int32_t availWidth, int32_t, int32_t) {
    // No border, padding or background of its own.
    BorderStyleCode = 0;
    // The loop relies on the padding and border width indexes being consecutive.
    for (int e = bxPaddingTop; e <= bxBorderLeftWidth; ++e) BoxValues[static_cast<size_t>(e)] = 0;
    BoxValues[bxBackgroundColor] = clNone;
    // margin: 0 auto is common: an auto margin counts 0 here, never as a
    // length, and the alignment below does the centring.
    int32_t& ml = BoxValues[bxMarginLeft];
    // Both are references, so the changes below go straight into BoxValues.
    int32_t& mr = BoxValues[bxMarginRight];
    if (ml == AutoValue) ml = 0;
    if (mr == AutoValue) mr = 0;

    // The wrapper does the floating, so the table inside must not float as well.
    if (TableBlock) TableBlock->FloatKind = acNone;
    int32_t captionMin = 0, captionMax = 0;
    if (CaptionBlock) CaptionBlock->GetMinMaxWidth(canvas, captionMin, captionMax);
    const int32_t tableWidth = TableBlock ? TableBlock->TableWidth(canvas, availWidth, SafeAdd(ml, mr)) : 0;
    // A caption whose narrowest form is wider than the table widens the wrapper.
    const int32_t width = std::max(tableWidth, captionMin);
    // Explicit side margins switch the alignment off. With 600 available and a width of 400,
    // centring gives a left margin of 100 and right alignment 200.
    if (width < availWidth && ml == 0 && mr == 0) {
        if (Justify == TTableBlock::JustifyCenter)
            ml = SafeSub(availWidth, width) / 2;
        else if (Justify == TTableBlock::JustifyRight)
            ml = SafeSub(availWidth, width);
    }
    // The wrapper keeps the real alignment in its own Justify. The table is centred in case the
    // caption made the wrapper wider than it.
    if (TableBlock) TableBlock->Justify = TTableBlock::JustifyCenter;
    return width;
}

} // namespace orvane
