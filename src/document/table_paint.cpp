// Table painting and hit tests: rows in order with the page rules of rows
// while printing, each cell's background, its content clipped to the cell,
// its CSS border or 3-D frame; and the cell under a point for the hit tests.
#include <algorithm>
#include <cmath>

#include "core/border_painter.h"
#include "document/html_table.h"
#include "document/section_list.h"
#include "platform/base/numeric.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/region.h"

namespace orvane {

namespace {

// Content is painted only for cells that reach this close to the clip.
constexpr int32_t ContentPaintMargin = 200;
// The vertical reach of a cell's clip rectangle, in device units.
constexpr int32_t CellClipLimit = 32000;

// The page end moves up to v (never down); a row that moves it says so.
void BreakAt(TSectionList& document, int32_t v) {
    if (v < document.PageBottom) {
        document.PageBottom = v;
        document.PageShortened = true;
    }
}

// Clips the context to a cell while its content paints, and puts the clip
// back as it was found whatever happens.
class CellClip {
public:
    CellClip(TDeviceContext& dc, const TRect& device) : dc_(dc) {
        had_ = dc_.GetClipRgn(&saved_) == 1;
        RegionObject cell(device);
        if (had_) CombineRgn(&cell, &cell, &saved_, RGN_AND);
        dc_.SelectClipRgn(&cell);
    }
    ~CellClip() { dc_.SelectClipRgn(had_ ? &saved_ : nullptr); }
    CellClip(const CellClip&) = delete;
    CellClip& operator=(const CellClip&) = delete;

private:
    TDeviceContext& dc_;
    RegionObject saved_;
    bool had_ = false;
};

// The cell box in device units: less the window origin, scaled by the
// viewport over the window extent while printing (left and top one lower,
// right one higher, for the rounding), and only then the top and bottom
// kept within the clip limit, so that a long printed page cannot push them
// past what the drawing calls take.
TRect CellClipRect(const TDeviceContext& dc, bool printing, int32_t left, int32_t top, int32_t right,
                   int32_t bottom) {
    TPoint origin;
    dc.GetWindowOrgEx(&origin);
    int64_t l = int64_t{left} - origin.X;
    int64_t t = int64_t{top} - origin.Y;
    int64_t r = int64_t{right} - origin.X;
    int64_t b = int64_t{bottom} - origin.Y;
    if (printing) {
        TSize window{1, 1};
        TSize viewport{1, 1};
        dc.GetWindowExtEx(&window);
        dc.GetViewportExtEx(&viewport);
        if (window.cx != 0 && window.cy != 0) {
            const double sx = static_cast<double>(viewport.cx) / window.cx;
            const double sy = static_cast<double>(viewport.cy) / window.cy;
            l = Round64(static_cast<double>(l) * sx) - 1;
            t = Round64(static_cast<double>(t) * sy) - 1;
            r = Round64(static_cast<double>(r) * sx) + 1;
            b = Round64(static_cast<double>(b) * sy);
        }
    }
    t = std::max<int64_t>(t, -CellClipLimit);
    b = std::min<int64_t>(b, CellClipLimit);
    return TRect{ClampToInt32(l), ClampToInt32(t), ClampToInt32(r), ClampToInt32(b)};
}

bool SolidOnePixelFrame(const TCellObj& cell, TColor& colour) {
    const TBoxValues& v = cell.BoxValues;
    for (int side = 0; side < 4; ++side) {
        if (v[static_cast<size_t>(bxBorderTopWidth + side)] != 1) return false;
        if (v[static_cast<size_t>(bxBorderTopStyle + side)] != bssSolid) return false;
        if (v[static_cast<size_t>(bxBorderTopColor + side)] != v[bxBorderTopColor]) return false;
    }
    colour = v[bxBorderTopColor];
    return true;
}

} // namespace

void TCellObj::Paint(TCanvas& canvas, const TRect& clipRect, int32_t x, int32_t y, int32_t spacing,
                     bool hasBorder, TColor light, TColor dark) {
    TSectionList& document = *Content->Document;
    const int32_t screenY = SafeSub(y, document.ScrollTop);
    const int32_t left = SafeAdd(x, spacing);
    const int32_t right = SafeAdd(x, CellWidth);
    const int32_t top = SafeAdd(screenY, spacing);
    const int32_t bottom = SafeAdd(screenY, SpanHeight);
    if (clipRect.Bottom < top) return;
    const int32_t innerLeft = SafeAdd(left, Border.Left);
    const int32_t innerTop = SafeAdd(top, Border.Top);
    const int32_t innerRight = SafeSub(right, Border.Right);
    const int32_t innerBottom = SafeSub(bottom, Border.Bottom);
    const int32_t fillTop = std::max(innerTop, SafeSub(clipRect.Top, 2));
    const int32_t fillBottom =
        SafeAdd(fillTop, std::min(SafeSub(innerBottom, fillTop), SafeSub(clipRect.Bottom, fillTop)));

    // A failure in the background leaves the content to be painted.
    try {
        if (Content->HasBackground || BgImage()) {
            const TRect band{innerLeft, fillTop, innerRight, fillBottom};
            TRect fill = band;
            if (HasCssBorder) {
                if (Border.Right > 0) ++fill.Right;
                if (Border.Bottom > 0) ++fill.Bottom;
            } else if (hasBorder) {
                --fill.Left;
                --fill.Top;
            }
            const int32_t srcY = std::max(0, SafeSub(SafeSub(clipRect.Top, 2), innerTop));
            PaintBackground(canvas, fill, band, srcY, SafeSub(CellWidth, spacing),
                            SafeSub(SpanHeight, spacing));
        }
    } catch (const std::exception&) {
    }

    // A failure in the content or the border ends this cell's painting.
    try {
        if (!Content->Empty() && screenY < SafeAdd(clipRect.Bottom, ContentPaintMargin) &&
            SafeAdd(screenY, SpanHeight) > SafeSub(clipRect.Top, ContentPaintMargin)) {
            TDeviceContext& dc = canvas.Handle();
            CellClip clip(dc, CellClipRect(dc, document.Printing(), left, top, right, bottom));
            Content->PaintItems(canvas, clipRect, SafeSub(SafeSub(CellWidth, HorzExtra), spacing),
                                ClampToInt32(int64_t{x} + spacing + Padding.Left + Border.Left),
                                ClampToInt32(int64_t{y} + Padding.Top + Border.Top + VAlignOffset), 1000,
                                1000);
        }
        Content->PaintY = y;

        if (HasCssBorder) {
            TColor colour = clNone;
            if (SolidOnePixelFrame(*this, colour)) {
                DrawRaisedSunkenRect(canvas, left, top, right - 1, bottom - 1, colour, colour, false, 1);
            } else {
                const TBoxValues& v = BoxValues;
                PaintCssBorder(canvas, TRect{left, top, right, bottom},
                               TRect{innerLeft, innerTop, innerRight, innerBottom},
                               PackSideColors(v[bxBorderLeftColor], v[bxBorderTopColor],
                                              v[bxBorderRightColor], v[bxBorderBottomColor]),
                               PackSideStyles(static_cast<uint8_t>(v[bxBorderLeftStyle]),
                                              static_cast<uint8_t>(v[bxBorderTopStyle]),
                                              static_cast<uint8_t>(v[bxBorderRightStyle]),
                                              static_cast<uint8_t>(v[bxBorderBottomStyle])),
                               v[bxBackgroundColor], document.Printing());
            }
        } else if (hasBorder && !Content->Empty()) {
            if (light == clBtnHighlight && dark == clBtnShadow)
                DrawRaisedSunkenBorder(document, canvas, left, top, right - 1, bottom - 1, false, 1);
            else
                DrawRaisedSunkenRect(canvas, left, top, right - 1, bottom - 1, light, dark, false, 1);
        }
    } catch (const std::exception&) {
    }
}

int32_t TCellList::Paint(TCanvas& canvas, TSectionList& document, const TRect& clipRect,
                         const std::vector<int32_t>& widths, int32_t x, int32_t y, int32_t scrollTop,
                         int32_t spacing, bool hasBorder, TColor light, TColor dark, int32_t rowIndex) {
    const int32_t next = SafeAdd(y, RowHeight);
    const int32_t screenY = SafeSub(y, scrollTop);
    if (document.Printing()) {
        const int32_t pageHeight = SafeSub(clipRect.Bottom, clipRect.Top);
        const int32_t half = spacing / 2;
        const int32_t pageTop = SafeAdd(clipRect.Top, scrollTop);
        if (BreakBefore) {
            // A row at or above the page top starts this page.
            if (screenY > clipRect.Top) {
                BreakAt(document, SafeAdd(y, half));
                return next;
            }
        } else if (KeepIntact) {
            if (screenY > clipRect.Top && SafeAdd(y, RowSpanHeight) > document.PageBottom &&
                pageHeight > RowSpanHeight) {
                BreakAt(document, SafeAdd(y, half));
                return next;
            }
            if (screenY > clipRect.Top && SafeAdd(y, RowHeight) > document.PageBottom &&
                pageHeight > RowHeight) {
                BreakAt(document, SafeAdd(y, half));
                return next;
            }
        } else if (BreakAfter) {
            if (pageTop < next) BreakAt(document, SafeAdd(next, half));
        }
        // A row that starts in the lower third of the page, would be cut
        // and fits on a page goes to the next page.
        const int32_t lowerThird = ClampToInt32(int64_t{clipRect.Top} + int64_t{pageHeight} * 2 / 3);
        if (screenY > lowerThird && SafeAdd(y, RowSpanHeight) > document.PageBottom &&
            pageHeight > RowSpanHeight) {
            BreakAt(document, rowIndex == 0 ? y : SafeAdd(y, half));
            return next;
        }
    }
    if (SafeAdd(screenY, RowSpanHeight) < clipRect.Top || screenY >= clipRect.Bottom) return next;
    if (document.Printing() && document.PageBottom <= y) return next;
    int64_t cellX = x;
    for (int32_t j = 0; j < Count(); ++j) {
        TCellObj* cell = Items(j);
        if (cell) cell->Paint(canvas, clipRect, ClampToInt32(cellX), y, spacing, hasBorder, light, dark);
        if (static_cast<size_t>(j) < widths.size()) cellX += widths[static_cast<size_t>(j)];
    }
    return next;
}

int32_t ThtmlTable::Paint(TCanvas& canvas, const TRect& clipRect, IndentManager&, int32_t x, int32_t,
                          int32_t) {
    const int32_t topY = PaintY;
    const int32_t screenTop = SafeSub(topY, Document->ScrollTop);
    if (SafeAdd(screenTop, HangingHeight) >= clipRect.Top && screenTop < clipRect.Bottom &&
        (!Document->Printing() || topY < Document->PageBottom))
        PaintRows(canvas, clipRect, x, topY);
    return SafeAdd(PaintY, LaidOutHeight);
}

int32_t ThtmlTable::FirstRowToPaint(const TRect& clipRect, int32_t y, int64_t& passedBelow) const {
    if (RowReach.empty() || RowReach.size() != static_cast<size_t>(Rows.Count())) return -1;
    // Far from the limits the rows' own saturating sums are plain sums.
    constexpr int64_t kRange = int64_t{1} << 30;
    const int64_t scrollTop = Document->ScrollTop;
    const auto near = [](int64_t v) { return v <= -kRange || v >= kRange; };
    if (near(y) || near(RowReach.back().ReachMax) || near(scrollTop) || near(clipRect.Top) ||
        near(clipRect.Bottom))
        return -1;
    int64_t limit = clipRect.Top;
    if (Document->Printing()) {
        // A row that starts in the page's lower third may end the page.
        const int64_t pageHeight = int64_t{clipRect.Bottom} - clipRect.Top;
        limit = std::min(limit, int64_t{clipRect.Top} + pageHeight * 2 / 3);
    }
    // A row is passed over when its reach below the table's top stays
    // under this.
    passedBelow = limit + scrollTop - y;
    const auto first = std::partition_point(RowReach.begin(), RowReach.end(),
                                            [&](const TRowReach& r) { return r.ReachMax < passedBelow; });
    return static_cast<int32_t>(first - RowReach.begin());
}

void ThtmlTable::PaintRows(TCanvas& canvas, const TRect& clipRect, int32_t x, int32_t y) {
    PaintX = x;
    const bool hasBorder = BorderWidth > 0;
    int64_t passedBelow = 0;
    const int32_t first = FirstRowToPaint(clipRect, y, passedBelow);
    if (first < 0) {
        for (int32_t i = 0; i < Rows.Count(); ++i) {
            TCellList* row = Rows[i];
            if (!row) continue;
            y = row->Paint(canvas, *Document, clipRect, Widths, x, y, Document->ScrollTop, CellSpacing,
                           hasBorder, BorderColorLight, BorderColorDark, i);
        }
        return;
    }
    // Tops never go back up here, so once a row starts past the clip (on
    // paper: at or past the page end, where a break can no longer move it)
    // so do all after it.
    const int64_t tableTop = y;
    const int64_t breakSlack = std::min(CellSpacing / 2, 0);
    for (int32_t i = first; i < Rows.Count(); ++i) {
        TCellList* row = Rows[i];
        if (!row) continue;
        const TRowReach& at = RowReach[static_cast<size_t>(i)];
        const int64_t rowY = tableTop + at.Top;
        if (Document->Printing() ? rowY + breakSlack >= Document->PageBottom
                                 : rowY - Document->ScrollTop >= clipRect.Bottom)
            break;
        if (at.Top + std::max(row->RowHeight, row->RowSpanHeight) < passedBelow) continue;
        row->Paint(canvas, *Document, clipRect, Widths, x, static_cast<int32_t>(rowY), Document->ScrollTop,
                   CellSpacing, hasBorder, BorderColorLight, BorderColorDark, i);
    }
}

namespace {

// The cell under (x, y), with the table's last paint X and each cell's last
// paint Y; null outside the table or between cells.
TCellObj* CellAtPoint(const ThtmlTable& table, int32_t x, int32_t y) {
    if (y < table.LayoutTop || y >= table.ContentBottom) return nullptr;
    if (x < table.PaintX || int64_t{x} > int64_t{table.PaintX} + table.TableWidth) return nullptr;
    for (const auto& row : table.Rows) {
        if (!row) continue;
        int64_t cellX = table.PaintX;
        for (int32_t j = 0; j < row->Count(); ++j) {
            TCellObj* cell = (*row)[j];
            if (cell && cellX <= x && x < cellX + cell->CellWidth && cell->Content->PaintY <= y &&
                int64_t{y} < int64_t{cell->Content->PaintY} + cell->SpanHeight)
                return cell;
            if (static_cast<size_t>(j) < table.Widths.size()) cellX += table.Widths[static_cast<size_t>(j)];
        }
    }
    return nullptr;
}

} // namespace

LinkHitSet ThtmlTable::LinkAtPoint(TCanvas& canvas, int32_t x, int32_t y, std::unique_ptr<TUrlTarget>& target,
                                   TImageFormControlObj*& formControl, std::string& title) {
    TCellObj* cell = CellAtPoint(*this, x, y);
    if (!cell) return 0;
    return cell->Content->LinkAtPoint(canvas, x, y, target, formControl, title);
}

bool ThtmlTable::ObjectAtPoint(int32_t x, int32_t y, TObject*& object, int32_t& xInObject,
                               int32_t& yInObject) {
    TCellObj* cell = CellAtPoint(*this, x, y);
    if (!cell) return false;
    return cell->Content->ObjectAtPoint(x, y, object, xInObject, yInObject);
}

int32_t ThtmlTable::CaretIndexAtPoint(TCanvas& canvas, int32_t x, int32_t y, int32_t& caretX, int32_t& caretY,
                                      int32_t& caretHeight, bool& inText) {
    TCellObj* cell = CellAtPoint(*this, x, y);
    if (!cell) return -1;
    return cell->Content->CaretIndexAtPoint(canvas, x, y, caretX, caretY, caretHeight, inText);
}

} // namespace orvane
