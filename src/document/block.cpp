#include "document/block.h"

#include <algorithm>

#include "core/attributes.h"
#include "core/id_name_list.h"
#include "document/block_picture.h"
#include "document/image_obj.h"
#include "document/section_list.h"
#include "platform/base/numeric.h"

namespace orvane {

namespace {

bool IsTableRole(const TBlock& block) {
    return block.Role == TBlockRole::Table || block.Role == TBlockRole::TableAndCaption;
}

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// Two adjoining vertical margins as one: the larger of two positive ones, the
// more negative of two negative ones, and the sum when the signs differ.
int32_t CollapsedMargin(int32_t own, int32_t previous) {
    if (own >= 0 && previous >= 0) return std::max(own, previous);
    if (own < 0 && previous < 0) return std::min(own, previous);
    return SafeAdd(own, previous);
}

} // namespace

TBlock::TBlock(TSectionList* document) : TSectionBase(document) { InitEmpty(); }

TBlock::TBlock(TSectionList* document, const TProperties& properties, TCellBasic* ownerCell,
               TAttributeList* attributes)
    : TBlock(document, properties, ownerCell, attributes, TBlockRole::Plain) {}

TBlock::TBlock(TSectionList* document, const TProperties& properties, TCellBasic* ownerCell,
               TAttributeList* attributes, TBlockRole role)
    : TSectionBase(document), OwnerCell(ownerCell), Role(role) {
    InitEmpty();
    ContentCell->OwnerTag = properties.ElemTag;
    properties.GetBoxVariants(BoxVariants);

    TClearSide clear = clrNone;
    if (properties.ClearSide(clear)) ClearKind = clear;
    AlignCode side = acNone;
    if (properties.FloatSide(side)) FloatKind = side;
    BorderStyleCode = properties.BorderStyleKind();
    EmSize = properties.EmPixels;
    ExSize = properties.ExPixels;
    DisplayNone = properties.IsDisplayNone();
    Title = properties.ElemTitle;

    // BODY hands its background to the document, and the caption wrapper
    // leaves it to the table block inside it.
    if (role != TBlockRole::Body && role != TBlockRole::TableAndCaption) {
        std::string url;
        if (properties.BackgroundImageUrl(url) && !url.empty()) {
            if (TPictureAccess* access = PictureAccess())
                BackgroundImage = access->CreateSimple(document, url);
            properties.BackgroundPlacement(EmSize, ExSize, BackgroundPlacement);
        }
    }

    PositionKind = properties.PositionKind();
    VisibilityKind = properties.VisibilityKind();
    properties.PageBreakFlags(BreakBefore, BreakAfter, AvoidBreakInside);

    // Absolute and floated blocks of z-index 0 paint after the flow content;
    // relative ones of z-index 0 paint with it.
    if (PositionKind == posAbsolute || PositionKind == posRelative) {
        const int64_t key = int64_t{properties.ZIndexValue()} * 10;
        ZOrderKey = ClampToInt32(key);
        if (PositionKind == posAbsolute && ZOrderKey == 0) ZOrderKey = 1;
    }
    if (IsFloated() && ZOrderKey == 0) ZOrderKey = 1;

    ElemKey = properties.ElemTag + "." + properties.ElemClass;

    if (!IsTableRole(*this)) CollapseTopMargin();

    if (attributes && document && document->IDMap) {
        const std::string id = attributes->IdValue();
        if (!id.empty()) document->IDMap->AddEntry(id, this);
    }
}

TBlock::TBlock(TSectionList* document, const TBlock& source)
    : TSectionBase(document, source), BoxValues(source.BoxValues), EmSize(source.EmSize),
      ExSize(source.ExSize), BorderStyleCode(source.BorderStyleCode), FloatKind(source.FloatKind),
      ClearKind(source.ClearKind), IsListBlock(source.IsListBlock), PositionKind(source.PositionKind),
      VisibilityKind(source.VisibilityKind), BottomMarginIsDefault(source.BottomMarginIsDefault),
      BreakBefore(source.BreakBefore), BreakAfter(source.BreakAfter),
      AvoidBreakInside(source.AvoidBreakInside), DisplayNone(source.DisplayNone),
      BoxVariants(source.BoxVariants), ElemKey(source.ElemKey), Role(source.Role) {
    BackgroundPlacement[0] = source.BackgroundPlacement[0];
    BackgroundPlacement[1] = source.BackgroundPlacement[1];
    // The copy's own content: the copy is laid out and painted on its own,
    // so it must never share a cell (or its elements) with the source.
    ContentCell = source.ContentCell ? std::make_unique<TBlockCell>(document, *source.ContentCell)
                                     : std::make_unique<TBlockCell>(document);
    ContentCell->OwnerBlock = this;
    if (source.BackgroundImage && document && document->PrintBackgrounds)
        if (TPictureAccess* access = PictureAccess())
            BackgroundImage = access->Clone(document, *source.BackgroundImage);
}

TBlock::~TBlock() = default;

void TBlock::InitEmpty() {
    if (!ContentCell) ContentCell = std::make_unique<TBlockCell>(Document);
    ContentCell->OwnerBlock = this;
    BoxValues[bxBackgroundColor] = clNone;
    BoxValues[bxBorderColor] = clNone;
}

void TBlock::CollapseTopMargin() {
    bool topIsDefault = false;
    ComputeVerticalMargins(BoxVariants, 400, EmSize, ExSize, BoxValues, topIsDefault, BottomMarginIsDefault);
    int32_t& top = BoxValues[bxMarginTop];
    if (IsAbsolute()) {
        if (topIsDefault) top = 0;
        return;
    }
    if (IsFloated()) return;

    // The previous sibling: absolutely positioned blocks take no room, and a
    // block that is not displayed has no margins to meet.
    TSectionBase* previous = nullptr;
    if (OwnerCell) {
        for (int i = OwnerCell->Count() - 1; i >= 0; --i) {
            TSectionBase* element = OwnerCell->Items(i);
            if (!element) continue;
            const auto* block = dynamic_cast<const TBlock*>(element);
            if (block && (block->IsAbsolute() || block->DisplayNone)) continue;
            previous = element;
            break;
        }
    }

    const std::string ownerTag = OwnerCell ? OwnerCell->OwnerTag : std::string();
    if (previous) {
        auto* block = dynamic_cast<TBlock*>(previous);
        if (block && IsTableRole(*block) && block->IsFloated() && topIsDefault) {
            top = 0;
        } else if (block) {
            const int32_t previousBottom = block->BoxValues[bxMarginBottom];
            block->BoxValues[bxMarginBottom] = 0;
            top = CollapsedMargin(top, previousBottom);
        } else if (ownerTag == "li" && topIsDefault &&
                   (StartsWith(ElemKey, "ul.") || StartsWith(ElemKey, "ol."))) {
            // A nested list right after the text of a list item.
            top = 0;
        }
    } else if (topIsDefault) {
        top = 0;
    } else if ((ownerTag == "default" || ownerTag == "body") && OwnerCell->OwnerBlock) {
        // The first block of BODY: the body's own top margin is already
        // above it.
        top = std::max(0, SafeSub(top, OwnerCell->OwnerBlock->BoxValues[bxMarginTop]));
    }
}

} // namespace orvane
