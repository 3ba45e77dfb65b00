// Painting of TBlock: the block's page rules while printing, visibility and
// positioning, the border and padding boxes on the canvas, the background
// colour and picture (on screen and on paper, with transparency), the CSS
// border, and the content in paint order.
#include <algorithm>
#include <exception>

#include "core/border_painter.h"
#include "core/engine_basics.h"
#include "document/background_tiling.h"
#include "document/block.h"
#include "document/block_picture.h"
#include "document/image_obj.h"
#include "document/indent_manager.h"
#include "document/section_list.h"
#include "document/table_block.h"
#include "images/masked_print.h"
#include "platform/base/numeric.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/pixel_ops.h"

namespace orvane {

namespace {

int32_t Clamp32(int64_t v) { return ClampToInt32(v); }

} // namespace

int32_t TBlock::Paint(TCanvas& canvas, const TRect& clipRect, IndentManager& indents, int32_t x,
                      int32_t originX, int32_t originY) {
    if (DisplayNone) return 0;
    const int32_t y0 = PaintY;
    const int32_t result = SafeAdd(y0, LaidOutHeight);

    if (Document && Document->Printing() && !IsAbsolute()) {
        TSectionList& doc = *Document;
        const int64_t st = doc.ScrollTop;
        const int64_t mt = BoxValues[bxMarginTop];
        const int64_t pageHeight = int64_t{clipRect.Bottom} - clipRect.Top;
        const int64_t pageStart = clipRect.Top + st;
        auto breakAt = [&doc](int64_t v) {
            if (v < doc.PageBottom) doc.PageBottom = Clamp32(v);
        };
        if (BreakBefore && !doc.AtPageTop) {
            if (pageStart < y0 + mt) {
                breakAt(y0 + mt);
                return result;
            }
        } else if (AvoidBreakInside) {
            // Moved whole to the next page only when that page then starts
            // below this one's start: with a negative top margin the break
            // could land at or above it, and the page would never advance.
            if (clipRect.Top < y0 - st && int64_t{y0} + HangingHeight > doc.PageBottom &&
                pageHeight > int64_t{HangingHeight} - mt && pageStart < y0 + mt) {
                breakAt(y0 + mt);
                return result;
            }
        } else if (BreakAfter) {
            if (pageStart < result && result < doc.PageBottom) doc.PageBottom = result;
        } else if (TakesTablePageRule()) {
            if (clipRect.Top + pageHeight * 2 / 3 < y0 - st && int64_t{y0} + HangingHeight > doc.PageBottom &&
                pageHeight > HangingHeight) {
                breakAt(y0);
                return result;
            }
        }
    }

    if (VisibilityKind == visHidden) return result;

    if (IsRelative())
        PaintBlock(canvas, clipRect, indents, SafeAdd(x, LeftPos), SafeAdd(y0, TopPos), originX, originY);
    else if (IsAbsolute())
        PaintBlock(canvas, clipRect, indents, SafeAdd(originX, LeftPos), SafeAdd(originY, TopPos), originX,
                   originY);
    else
        PaintBlock(canvas, clipRect, indents, x, y0, originX, originY);
    return result;
}

// A table that starts in the lower third of a page and would be cut moves
// to the next one; a captioned table moves with its caption, so the wrapper
// takes the rule and the table inside it does not.
bool TBlock::TakesTablePageRule() const {
    if (Role == TBlockRole::TableAndCaption) return true;
    if (Role != TBlockRole::Table) return false;
    const auto* table = dynamic_cast<const TTableBlock*>(this);
    return !table || !table->HasCaption;
}

void TBlock::PaintBlock(TCanvas& canvas, const TRect& clipRect, IndentManager& indents, int32_t x, int32_t y,
                        int32_t originX, int32_t originY) {
    const int64_t st = Document ? Document->ScrollTop : 0;
    const int64_t ml = BoxValues[bxMarginLeft];
    const int64_t mt = BoxValues[bxMarginTop], mb = BoxValues[bxMarginBottom];
    const int64_t bl = BoxValues[bxBorderLeftWidth], br = BoxValues[bxBorderRightWidth];
    const int64_t bt = BoxValues[bxBorderTopWidth], bb = BoxValues[bxBorderBottomWidth];
    const int64_t pl = BoxValues[bxPaddingLeft], pr = BoxValues[bxPaddingRight];
    const int64_t pt = BoxValues[bxPaddingTop];

    const int64_t marginLeft = IsFloated() ? int64_t{x} + ContentOffsetX - ml - pl - bl : x;
    const int32_t contentLeft = Clamp32(int64_t{x} + ContentOffsetX);

    TRect border;
    border.Left = Clamp32(marginLeft + ml);
    border.Right = Clamp32(int64_t{border.Left} + bl + pl + ContentWidth + pr + br);
    border.Top = Clamp32(int64_t{y} + ClearanceAdded + mt - st);
    int64_t bottom;
    if (IsRelative())
        bottom = int64_t{ContentBottom} - st + TopPos;
    else if (IsFloated())
        bottom = int64_t{PaintBottom} + mb - st;
    else
        bottom = int64_t{ContentBottom} - st;
    border.Bottom = Clamp32(bottom - mb);
    const TRect padding{Clamp32(int64_t{border.Left} + bl), Clamp32(int64_t{border.Top} + bt),
                        Clamp32(int64_t{border.Right} - br), Clamp32(int64_t{border.Bottom} - bb)};
    BorderRect = border;

    if (clipRect.Bottom >= border.Top && border.Bottom >= clipRect.Top) {
        try {
            PaintBackground(canvas, clipRect, padding);
        } catch (const std::exception&) {
            // A background that cannot be painted leaves the box without it;
            // the border and the content still come.
        }
        try {
            PaintBorder(canvas, border, padding);
        } catch (const std::exception&) {
        }
    }

    // Always, since positioned content may lie outside the box.
    const void* savedOwner = indents.CurrentOwner;
    indents.CurrentOwner = this;
    int32_t childOriginX = originX, childOriginY = originY;
    if (IsRelative()) {
        // The content box, clearance included as at layout.
        childOriginX = contentLeft;
        childOriginY = Clamp32(int64_t{y} + ClearanceAdded + mt + bt + pt);
    } else if (IsAbsolute()) {
        childOriginX = Clamp32(marginLeft + ml + bl);
        childOriginY = Clamp32(int64_t{y} + mt + bt);
    }
    try {
        PaintContent(canvas, clipRect, contentLeft, childOriginX, childOriginY);
    } catch (...) {
        indents.CurrentOwner = savedOwner;
        throw;
    }
    indents.CurrentOwner = savedOwner;
}

void TBlock::PaintBackground(TCanvas& canvas, const TRect& clipRect, const TRect& padding) {
    if (!Document) return;
    TSectionList& doc = *Document;
    const TColor colour = BoxValues[bxBackgroundColor];
    const bool hasColor = colour != clNone;

    // The band of the padding box that meets the clip.
    const int32_t visTop = std::max<int32_t>(padding.Top, Clamp32(int64_t{clipRect.Top} - 2));
    const int32_t visH =
        Clamp32(std::min<int64_t>(int64_t{padding.Bottom} - visTop, int64_t{clipRect.Bottom} - visTop));
    const int32_t visLeft = std::max<int32_t>(padding.Left, Clamp32(int64_t{clipRect.Left} - 2));
    const int32_t visW = Clamp32(std::min<int64_t>(padding.Right, int64_t{clipRect.Right} + 2) - visLeft);
    if (visH <= 0 || visW <= 0) return;

    TBlockBackground* background = Background.get();
    if (background) background->Settle();
    const bool showPicture = background && background->Shows(doc.ShowImages);

    bool bufferHoldsColor = false;
    if (hasColor && (!doc.Printing() || doc.PrintBackgrounds)) {
        const TColor brushColour = colour | PaletteRelative;
        if (doc.IsCopy && showPicture) {
            EnsurePrintBuffer(visW, visH);
            TBitmap& buffer = *background->WorkBitmap;
            buffer.Canvas().Brush().SetColor(brushColour);
            buffer.Canvas().Brush().SetStyle(TBrushStyle::bsSolid);
            buffer.Canvas().FillRect(TRect{0, 0, buffer.Width(), buffer.Height()});
            bufferHoldsColor = true;
        } else {
            canvas.Brush().SetColor(brushColour);
            canvas.Brush().SetStyle(TBrushStyle::bsSolid);
            canvas.FillRect(TRect{padding.Left, visTop, padding.Right, Clamp32(int64_t{visTop} + visH)});
        }
    }
    if (!showPicture) return;

    // The tiles for the part of the padding box that is painted.
    const TRect needed{Clamp32(int64_t{visLeft} - padding.Left), Clamp32(int64_t{visTop} - padding.Top),
                       Clamp32(int64_t{visLeft} - padding.Left + visW),
                       Clamp32(int64_t{visTop} - padding.Top + visH)};
    switch (background->Tiles.Cover(canvas, padding.Width(), padding.Height(), needed, doc.IsCopy,
                                    *background->Image, background->Placement)) {
    case TBackgroundTiles::TCover::Shown: break;
    case TBackgroundTiles::TCover::Nothing: return;
    case TBackgroundTiles::TCover::Broken: background->Image.reset(); return;
    }
    background->Tiles.Show(
        canvas, visLeft, visTop, needed, doc.IsCopy,
        [&]() -> TBitmap& {
            if (!doc.IsCopy) EnsurePrintBuffer(visW, visH);
            return *background->WorkBitmap;
        },
        bufferHoldsColor);
}

void TBlock::PaintContent(TCanvas& canvas, const TRect& clipRect, int32_t x, int32_t originX,
                          int32_t originY) {
    IndentManager* indents = ContentCell ? ContentCell->Indents : nullptr;
    if (!indents) return; // never laid out: nothing placed to paint
    size_t first = 0, last = DrawOrder.size();
    if (Document && Document->Printing() && ReachBottomUpTo.size() == DrawOrder.size() &&
        ReachTopFrom.size() == DrawOrder.size()) {
        // A page can only concern the elements whose reach meets it: those
        // before first end above it, those from last on start below it.
        const int64_t st = Document->ScrollTop;
        const int64_t pageTop = clipRect.Top + st, pageBottom = clipRect.Bottom + st;
        first =
            static_cast<size_t>(std::partition_point(ReachBottomUpTo.begin(), ReachBottomUpTo.end(),
                                                     [pageTop](int32_t bottom) { return bottom < pageTop; }) -
                                ReachBottomUpTo.begin());
        last =
            static_cast<size_t>(std::partition_point(ReachTopFrom.begin(), ReachTopFrom.end(),
                                                     [pageBottom](int32_t top) { return top < pageBottom; }) -
                                ReachTopFrom.begin());
    }
    for (size_t i = first; i < last; ++i)
        DrawOrder[i]->Paint(canvas, clipRect, *indents, x, originX, originY);
}

void TBlock::PaintBorder(TCanvas& canvas, const TRect& borderBox, const TRect& paddingBox) {
    if (BorderStyleCode == 0) return;
    PaintCssBorder(canvas, borderBox, paddingBox,
                   PackSideColors(BoxValues[bxBorderLeftColor], BoxValues[bxBorderTopColor],
                                  BoxValues[bxBorderRightColor], BoxValues[bxBorderBottomColor]),
                   PackSideStyles(static_cast<uint8_t>(BoxValues[bxBorderLeftStyle]),
                                  static_cast<uint8_t>(BoxValues[bxBorderTopStyle]),
                                  static_cast<uint8_t>(BoxValues[bxBorderRightStyle]),
                                  static_cast<uint8_t>(BoxValues[bxBorderBottomStyle])),
                   BoxValues[bxBackgroundColor], Document && Document->Printing());
}

void TBlock::EnsurePrintBuffer(int32_t w, int32_t h) {
    EnsureScratchBitmap(EnsureBackground().WorkBitmap, Document && Document->IsCopy, w, h);
}

} // namespace orvane
