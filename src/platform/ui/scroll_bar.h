// Scroll bars: the TScrollBar control and the bars of a TScrollBox.
//
// The range rule is the classic one: with a page size P the largest
// position that can be reached is Max - P + 1 (Max itself without a page).
// A bar with nothing to scroll hides its thumb, or shows itself disabled
// when asked to (disable-no-scroll).
#pragma once

#include <functional>

#include "platform/ui/control.h"

namespace orvane {

enum TScrollBarKind { sbHorizontal, sbVertical };

// Scroll codes as the classic SB_ values: SB_LINEUP .. SB_ENDSCROLL.
using TScrollEvent = std::function<void(TObject* sender, int scrollCode, int32_t& scrollPos)>;

// The arithmetic of one bar: range, page, position and where its parts lie
// along a track of a given length.
struct TScrollRange {
    int32_t Min = 0;
    int32_t Max = 100;
    int32_t Page = 0;
    int32_t Position = 0;

    // The largest position that can be reached.
    int32_t MaxPosition() const;
    int32_t Clamp(int64_t pos) const;
    // There is something to scroll.
    bool Scrollable() const { return MaxPosition() > Min; }

    enum Part { None, LineUp, PageUp, Thumb, PageDown, LineDown };
    // Along a bar of length `length` and thickness `thickness` (arrows are
    // square): thumb start and size.
    void ThumbGeometry(int32_t length, int32_t thickness, int32_t& thumbStart, int32_t& thumbSize) const;
    Part HitPart(int32_t along, int32_t length, int32_t thickness) const;
    // The position whose thumb starts at thumbStart.
    int32_t PositionAt(int32_t thumbStart, int32_t length, int32_t thickness) const;
};

// Dragging the thumb of a bar that a control paints inside itself (list
// boxes, memos): Begin on a press on the thumb, then the position for each
// move.
struct TThumbDrag {
    bool Active = false;
    int32_t Offset = 0;
    bool Begin(const TScrollRange& r, int32_t along, int32_t length, int32_t thickness);
    int32_t PositionAt(const TScrollRange& r, int32_t along, int32_t length, int32_t thickness) const {
        return r.PositionAt(along - Offset, length, thickness);
    }
};

// Paints a bar (arrows, track and thumb) into rect.
void PaintScrollBar(TUiCanvas& canvas, const TRect& rect, bool vertical, const TScrollRange& range,
                    bool enabled, TScrollRange::Part pressed);

class TScrollBar : public TCustomControl {
public:
    explicit TScrollBar(TComponent* owner);
    const char* ClassName() const override { return "TScrollBar"; }

    TScrollBarKind Kind() const { return kind_; }
    void SetKind(TScrollBarKind kind);
    int32_t Min() const { return range_.Min; }
    int32_t Max() const { return range_.Max; }
    int32_t PageSize() const { return range_.Page; }
    int32_t Position() const { return range_.Position; }
    void SetMin(int32_t v) { SetParams(range_.Position, v, range_.Max); }
    void SetMax(int32_t v) { SetParams(range_.Position, range_.Min, v); }
    // Clamped into Min .. Max - PageSize + 1; fires OnChange when it moves.
    void SetPosition(int32_t v);
    // A page larger than the range is cut to the range.
    void SetPageSize(int32_t v);
    // Min > Max raises EInvalidOperation.
    void SetParams(int32_t position, int32_t min, int32_t max);
    int32_t SmallChange = 1;
    int32_t LargeChange = 1;
    // With nothing to scroll the bar shows disabled instead of only
    // dropping its thumb.
    bool DisableNoScroll = false;
    const TScrollRange& Range() const { return range_; }

    // The classic scroll-info calls (SIF_RANGE, SIF_PAGE, SIF_POS,
    // SIF_DISABLENOSCROLL); answers the new position. A call that sets the
    // range or the page also sets DisableNoScroll from its flag.
    int32_t SetScrollInfo(const SCROLLINFO& info, bool redraw = true);
    bool GetScrollInfo(SCROLLINFO& info) const;
    // The position while the thumb is dragged.
    int32_t TrackPosition() const { return trackPos_; }

    // Runs one scroll action as the user would: computes the new position
    // from the code, lets OnScroll change it, and moves there (also while
    // the thumb is tracked).
    void Scroll(int scrollCode, int32_t thumbPos = 0);

    TScrollEvent OnScroll;
    TNotifyEvent OnChange;

protected:
    void Paint(TUiCanvas& canvas) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void KeyDown(uint16_t& key, TShiftState shift) override;
    uint32_t GetDialogCode() const override { return DLGC_WANTARROWS; }
    bool TakesFocusOnClick() const override { return true; }
    // User actions reach the bar as the reflected notification CN_VSCROLL
    // or CN_HSCROLL (WParam: code, 16-bit position; LParam: the handle), so
    // a handler installed for it takes them over; the default runs Scroll
    // with the full 32-bit track position.
    void Dispatch(TMessage& message) override;

private:
    void Notify(int scrollCode);
    int32_t Along(int x, int y) const { return kind_ == sbVertical ? y : x; }
    int32_t Length() const { return kind_ == sbVertical ? Height() : Width(); }
    int32_t Thickness() const { return kind_ == sbVertical ? Width() : Height(); }
    TScrollBarKind kind_ = sbHorizontal;
    TScrollRange range_;
    int32_t trackPos_ = 0;
    TScrollRange::Part pressed_ = TScrollRange::None;
    int32_t dragOffset_ = 0;
};

// The classic calls by handle, for scroll-bar controls (SB_CTL) only: a
// window's own standard bars do not exist here (they are TScrollBar children
// or a TScrollBox's bars). SetScrollInfo answers the new position, 0 when the
// handle names no scroll bar; GetScrollInfo answers false then.
int32_t SetScrollInfo(HWND window, int bar, const SCROLLINFO& info, bool redraw = true);
bool GetScrollInfo(HWND window, int bar, SCROLLINFO& info);

enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

class TScrollBox;

// One bar of a scroll box: its range comes from the box's children (or is
// set), it shows only when the range exceeds the visible extent.
class TControlScrollBar {
public:
    TControlScrollBar(TScrollBox& box, TScrollBarKind kind) : box_(box), kind_(kind) {}
    TScrollBarKind Kind() const { return kind_; }
    int32_t Range() const;
    // A fixed range (turns the automatic range off); -1 turns it back on.
    void SetRange(int32_t range);
    int32_t Position() const { return position_; }
    // Clamped into 0 .. Range - visible extent; moves the children.
    void SetPosition(int32_t pos);
    bool Visible() const { return visible_; }
    void SetVisible(bool v);
    // Shown now (Visible and the range exceeds the visible extent).
    bool IsScrollBarVisible() const;
    int32_t Increment = 8;
    // With Tracking the box scrolls while the thumb is dragged.
    bool Tracking = false;
    int32_t Margin = 0;
    TScrollRange RangeInfo() const;

private:
    friend class TScrollBox;
    TScrollBox& box_;
    TScrollBarKind kind_;
    int32_t position_ = 0;
    int32_t fixedRange_ = -1;
    bool visible_ = true;
};

class TScrollBox : public TCustomControl {
public:
    static constexpr int32_t BarSize = 16;
    explicit TScrollBox(TComponent* owner);
    const char* ClassName() const override { return "TScrollBox"; }

    TControlScrollBar& HorzScrollBar() { return horz_; }
    TControlScrollBar& VertScrollBar() { return vert_; }
    TFormBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TFormBorderStyle s);

    TRect ClientRect() const override;
    TPoint ClientOffset() const override;
    // Scrolls so that the control lies inside the visible area.
    void ScrollInView(TControl* control);
    // Recomputes ranges, bar visibility and clamps positions.
    void UpdateScrollBars();

protected:
    void Paint(TUiCanvas& canvas) override;
    void Resize() override;
    void ControlsChanged() override { UpdateScrollBars(); }
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    bool DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) override;

private:
    friend class TControlScrollBar;
    int32_t Border() const { return borderStyle_ == bsSingle ? 2 : 0; }
    // The extent of the children in unscrolled coordinates.
    int32_t ChildrenExtent(TScrollBarKind kind) const;
    int32_t VisibleExtent(TScrollBarKind kind) const;
    TRect BarRect(TScrollBarKind kind) const; // client coordinates
    TControlScrollBar horz_;
    TControlScrollBar vert_;
    TFormBorderStyle borderStyle_ = bsSingle;
    bool updating_ = false;
    bool showHorz_ = false;
    bool showVert_ = false;
    // Thumb drag on one of the bars.
    TControlScrollBar* dragBar_ = nullptr;
    int32_t dragOffset_ = 0;
    int32_t dragPos_ = 0;
};

} // namespace orvane
