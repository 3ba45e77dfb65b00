/*
 * Lays out, paints and hit-tests the page body as a thin frame around ContentCell. Layout turns
 * the style into BoxValues, opens a left and a right edge in the shared indent manager, lays the
 * content out between them and derives the heights from where it ended. Paint reads the stored
 * BoxValues, PaintY and LaidOutHeight, so it needs a finished layout. Both make this block the
 * manager's CurrentOwner while the content runs and put the former owner back, even when an
 * exception passes through.
 */
#include "document/body_block.h"

#include <algorithm>

#include "document/indent_manager.h"
#include "document/section_list.h"
#include "platform/base/numeric.h"

namespace orvane {

TBodyBlock::TBodyBlock(TSectionList* document, const TProperties& properties, TCellBasic* ownerCell,
                       TAttributeList* attributes)
    : TBlock(document, properties, ownerCell, attributes, TBlockRole::Body) {
    if (!document) return;
    BackgroundPosition placement[2];
    properties.BackgroundPlacement(0, 0, placement);
    std::string url;
    if (properties.BackgroundImageUrl(url) && !url.empty()) document->SetBackgroundImage(url, placement);
    const TColor colour = properties.ExplicitBackgroundColor();
    if (colour != clNone) document->SetBackgroundColor(colour | PaletteRelative);
}

// The copy goes through the protected constructor, so cloning does not hand the background to the
// new document a second time.
std::unique_ptr<TSectionBase> TBodyBlock::CloneFrom(TSectionList* document) const {
    return std::unique_ptr<TSectionBase>(new TBodyBlock(document, *this));
}

int32_t TBodyBlock::Layout(TCanvas& canvas, int32_t, int32_t y, int32_t, int32_t, int32_t availWidth,
                           int32_t containerHeight, int32_t viewportHeight, IndentManager& indents,
                           int32_t& neededWidth, int32_t& charIndex) {
    PaintY = y;
    FirstCharIndex = charIndex;
    int32_t autoCount = 0;
    ComputeBoxValues(BoxVariants, availWidth, containerHeight, EmSize, ExSize, autoCount, BoxValues);
    // Auto margins are not resolved for the body: they are no length.
    int32_t& ml = BoxValues[bxMarginLeft];
    int32_t& mr = BoxValues[bxMarginRight];
    ml = NotAuto(ml);
    mr = NotAuto(mr);
    const int32_t mt = BoxValues[bxMarginTop], mb = BoxValues[bxMarginBottom];
    // Summed in 64 bits and then clamped, so huge lengths cannot wrap. With indents.Width 800,
    // both margins 8 and no padding or border, leftX is 8 and ContentWidth 784; margins wider than
    // the area give 0, not a negative width.
    const int64_t leftX = int64_t{ml} + BoxValues[bxPaddingLeft] + BoxValues[bxBorderLeftWidth];
    ContentOffsetX = ClampToInt32(leftX);
    ContentWidth =
        std::max<int32_t>(0, ClampToInt32(int64_t{indents.Width} - leftX - mr - BoxValues[bxPaddingRight] -
                                          BoxValues[bxBorderRightWidth]));
    PaintTop = mt;

    ContentCell->Indents = &indents;
    const void* savedOwner = indents.CurrentOwner;
    indents.CurrentOwner = this;
    const int left = indents.AddLeftEdge(SafeSub(ContentOffsetX, indents.LeftOrigin), y);
    const int right =
        indents.AddRightEdge(SafeSub(SafeAdd(ContentOffsetX, ContentWidth), indents.LeftOrigin), y);
    auto close = [&] {
        indents.DeleteRightEdge(right);
        indents.DeleteLeftEdge(left);
        indents.CurrentOwner = savedOwner;
    };

    LayoutTop = ClampToInt32(int64_t{y} + mt + BoxValues[bxPaddingTop] + BoxValues[bxBorderTopWidth]);
    int32_t contentNeeded = 0;
    try {
        ContentCell->LayoutWithExtents(canvas, ContentOffsetX, LayoutTop, 0, 0, ContentWidth,
                                       ClampToInt32(int64_t{containerHeight} - mt - mb), viewportHeight,
                                       contentNeeded, charIndex);
    } catch (...) {
        close();
        throw;
    }
    CharCount = SafeSub(charIndex, FirstCharIndex);

    const int32_t pb = BoxValues[bxPaddingBottom], bb = BoxValues[bxBorderBottomWidth];
    ContentBoxBottom = std::max(LayoutTop, ContentCell->ContentBottom);
    ContentBottom = ClampToInt32(int64_t{ContentBoxBottom} + pb + bb + mb);
    PaintBottom = ClampToInt32(int64_t{std::max(ContentBoxBottom, ContentCell->PaintBottom)} + pb + bb);
    // Measured from y to below the bottom margin, using the painted bottom, which may lie under
    // the content's own. With y 0, content ending at 500 but painting to 520, and a bottom margin
    // of 8 alone, the result is 528.
    const int32_t result = ClampToInt32(int64_t{PaintBottom} + mb - y);
    LaidOutHeight = result;
    close();
    HangingHeight = std::max(LaidOutHeight, SafeSub(indents.LowestFloatBottom(), y));
    // Content that needs more than the area widens it: 900 needed with margins of 8 gives 916,
    // while 700 in an area of 800 stays 800.
    neededWidth = std::max<int32_t>(indents.Width,
                                    ClampToInt32(int64_t{std::max(contentNeeded, ContentWidth)} + ml + mr));
    if (DrawOrder.empty()) BuildDrawList();
    NotePaintReach();
    return result;
}

int32_t TBodyBlock::Paint(TCanvas& canvas, const TRect& clipRect, IndentManager& indents, int32_t, int32_t,
                          int32_t) {
    const void* savedOwner = indents.CurrentOwner;
    indents.CurrentOwner = this;
    // The x argument is ignored: the left side comes from the manager's LeftOrigin, which must
    // therefore be set for this paint beforehand.
    const int64_t x = int64_t{indents.LeftOrigin} + BoxValues[bxMarginLeft] + BoxValues[bxBorderLeftWidth] +
                      BoxValues[bxPaddingLeft];
    try {
        PaintContent(canvas, clipRect, ClampToInt32(x), indents.LeftOrigin, 0);
    } catch (...) {
        indents.CurrentOwner = savedOwner;
        throw;
    }
    indents.CurrentOwner = savedOwner;
    return SafeAdd(PaintY, LaidOutHeight);
}

LinkHitSet TBodyBlock::LinkAtPoint(TCanvas& canvas, int32_t x, int32_t y, std::unique_ptr<TUrlTarget>& target,
                                   TImageFormControlObj*& formControl, std::string& title) {
    // Set before the content is asked, so that the content can still replace it with a nearer
    // hint.
    if (!Title.empty()) title = Title;
    return ContentCell->LinkAtPoint(canvas, x, y, target, formControl, title);
}

} // namespace orvane
