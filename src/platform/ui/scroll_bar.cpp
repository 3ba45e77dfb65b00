/*
 * Does the arithmetic, painting and input of scroll bars, both as a control of its own and inside
 * a scrolling container. TScrollRange turns a position into thumb pixels and back, and painting
 * and hit tests share that geometry, so a press lands on the part that is drawn. TScrollBar sends
 * mouse and key actions to itself as notifications; Dispatch hands them to Scroll, which asks
 * OnScroll and then moves through SetPosition. TScrollBox creates no TScrollBar: it paints two
 * bars itself and moves its children by the change in position. Its client area depends on which
 * bars show, so UpdateScrollBars has to run whenever content, border or size changes.
 */
#include "platform/ui/scroll_bar.h"

#include <algorithm>
#include <cstdint>

#include "platform/ui/application.h"

namespace orvane {

// --- TScrollRange ---

int32_t TScrollRange::MaxPosition() const {
    // With Max 100 and Page 10 the top is 91, where the last page ends exactly at Max. The sum is
    // 64-bit so that extreme limits cannot overflow.
    int64_t top = Page > 0 ? int64_t{Max} - Page + 1 : int64_t{Max};
    // A page larger than the range would put the top below Min (Max 5, Page 20 gives -14), so it
    // is raised to Min and the bar counts as not scrollable.
    return static_cast<int32_t>(std::max<int64_t>(top, Min));
}

// Takes 64 bits so that callers can add a step to a position near the 32-bit limits and clamp
// afterwards. std::clamp needs its low bound not above the high one, which MaxPosition guarantees.
int32_t TScrollRange::Clamp(int64_t pos) const {
    return static_cast<int32_t>(std::clamp<int64_t>(pos, Min, MaxPosition()));
}

// The thumb takes the share of the track that the page has of the range, and its start is scaled
// over the track left free. Length 121, thickness 16, range 0 to 99, page 10, position 45: arrows
// 16, track 89, thumb 89 * 10 / 100 = 8, free 81, start 16 + 45 * 81 / 90 = 56.
void TScrollRange::ThumbGeometry(int32_t length, int32_t thickness, int32_t& thumbStart,
                                 int32_t& thumbSize) const {
    // On a short bar the arrows share the length: length 20 with thickness 16 gives two arrows of
    // 10 and no track.
    int32_t arrow = std::min(thickness, length / 2);
    int32_t track = std::max(0, length - 2 * arrow);
    int64_t span = int64_t{Max} - Min + 1;
    // The thumb stays at least 8 pixels long to remain grabbable, but never longer than the track,
    // which also keeps the clamp bounds below in order.
    int32_t minThumb = std::min(8, track);
    if (Page > 0 && span > 0)
        thumbSize = static_cast<int32_t>(std::clamp<int64_t>(int64_t{track} * Page / span, minThumb, track));
    else
        thumbSize = std::min(thickness, track);
    // Zero travel means that nothing can scroll; the thumb then rests against the first arrow and
    // the division is skipped.
    int64_t travel = int64_t{MaxPosition()} - Min;
    int32_t free = track - thumbSize;
    thumbStart = arrow + (travel > 0 ? static_cast<int32_t>((int64_t{Position} - Min) * free / travel) : 0);
}

// The arrows are tested before Scrollable, so they answer even when there is nothing to scroll;
// the track and thumb do not.
TScrollRange::Part TScrollRange::HitPart(int32_t along, int32_t length, int32_t thickness) const {
    int32_t arrow = std::min(thickness, length / 2);
    if (along < 0 || along >= length) return None;
    if (along < arrow) return LineUp;
    if (along >= length - arrow) return LineDown;
    if (!Scrollable()) return None;
    int32_t start, size;
    ThumbGeometry(length, thickness, start, size);
    if (along < start) return PageUp;
    if (along >= start + size) return PageDown;
    return Thumb;
}

// The inverse of ThumbGeometry, rounded to the nearest position. Since pixels are coarser than
// positions, a round trip may be off slightly: with length 121, range 0 to 99 and page 10,
// position 45 draws at 56, and 56 gives (40 * 90 + 40) / 81 = 44.
int32_t TScrollRange::PositionAt(int32_t thumbStart, int32_t length, int32_t thickness) const {
    int32_t start, size;
    ThumbGeometry(length, thickness, start, size);
    int32_t arrow = std::min(thickness, length / 2);
    int32_t free = std::max(0, length - 2 * arrow) - size;
    // The thumb fills the track, so no pixel offset can select a position; this also keeps the
    // division below from dividing by zero.
    if (free <= 0) return Min;
    int64_t travel = int64_t{MaxPosition()} - Min;
    int64_t offset = std::clamp<int64_t>(int64_t{thumbStart} - arrow, 0, free);
    // Nearest position, so that a drag back to the start reaches Min exactly.
    return Clamp(Min + (offset * travel + free / 2) / free);
}

// Remembers how far into the thumb the press fell, so that the thumb keeps that distance to the
// pointer and does not jump on the first move. A press elsewhere only clears Active.
bool TThumbDrag::Begin(const TScrollRange& r, int32_t along, int32_t length, int32_t thickness) {
    Active = r.HitPart(along, length, thickness) == TScrollRange::Thumb;
    if (!Active) return false;
    int32_t start, size;
    r.ThumbGeometry(length, thickness, start, size);
    Offset = along - start;
    return true;
}

namespace {

// Draws a triangle from four lines with half-widths 0 to 3. For a horizontal bar, up means the
// left arrow.
void PaintArrow(TUiCanvas& c, const TRect& r, bool vertical, bool up, bool enabled, bool pressed) {
    c.FillRect(r, clBtnFace);
    if (pressed)
        c.FrameRect(r, clBtnShadow);
    else
        c.RaisedEdge(r);
    // A pressed arrow moves one pixel right and down to look pushed in.
    int32_t cx = (r.Left + r.Right) / 2 + (pressed ? 1 : 0), cy = (r.Top + r.Bottom) / 2 + (pressed ? 1 : 0);
    TColor color = enabled ? clBtnText : clGrayText;
    for (int32_t i = 0; i < 4; ++i) {
        // The half-width grows away from the tip for up and left, and shrinks toward it for down
        // and right.
        int32_t d = up ? i : 3 - i;
        if (vertical)
            c.HLine(cx - d, cx + d + 1, cy - 2 + i, color);
        else
            c.VLine(cx - 2 + i, cy - d, cy + d + 1, color);
    }
}

} // namespace

// The same arrow size and ThumbGeometry as in HitPart are used here; a change to one must be made
// in the other, or presses would miss the drawn parts.
void PaintScrollBar(TUiCanvas& canvas, const TRect& rect, bool vertical, const TScrollRange& range,
                    bool enabled, TScrollRange::Part pressed) {
    if (rect.IsEmpty()) return;
    int32_t length = vertical ? rect.Height() : rect.Width();
    int32_t thickness = vertical ? rect.Width() : rect.Height();
    int32_t arrow = std::min(thickness, length / 2);
    canvas.FillRect(rect, cl3DLight);
    TRect a1 = vertical ? TRect{rect.Left, rect.Top, rect.Right, rect.Top + arrow}
                        : TRect{rect.Left, rect.Top, rect.Left + arrow, rect.Bottom};
    TRect a2 = vertical ? TRect{rect.Left, rect.Bottom - arrow, rect.Right, rect.Bottom}
                        : TRect{rect.Right - arrow, rect.Top, rect.Right, rect.Bottom};
    bool active = enabled && range.Scrollable();
    PaintArrow(canvas, a1, vertical, true, active, pressed == TScrollRange::LineUp);
    PaintArrow(canvas, a2, vertical, false, active, pressed == TScrollRange::LineDown);
    // A disabled bar, or one with nothing to scroll, ends here with gray arrows and no thumb.
    if (!active) return;
    int32_t start, size;
    range.ThumbGeometry(length, thickness, start, size);
    TRect thumb = vertical ? TRect{rect.Left, rect.Top + start, rect.Right, rect.Top + start + size}
                           : TRect{rect.Left + start, rect.Top, rect.Left + start + size, rect.Bottom};
    canvas.FillRect(thumb, clBtnFace);
    canvas.RaisedEdge(thumb);
}

// --- TScrollBar ---

TScrollBar::TScrollBar(TComponent* owner) : TCustomControl(owner) {
    SetBounds(0, 0, 121, 16);
    SetTabStop(true);
    // The bar can be opaque because PaintScrollBar fills its whole rectangle first.
    SetControlStyle((ControlStyle() | csOpaque) & ~(csDoubleClicks | csClickEvents));
}

// Turning the bar swaps its sides, so 121 x 16 becomes 16 x 121. Setting the same kind again must
// return early, or it would flip the size back.
void TScrollBar::SetKind(TScrollBarKind kind) {
    if (kind == kind_) return;
    kind_ = kind;
    SetBounds(Left(), Top(), Height(), Width());
}

// The common path of the Min, Max, Position and PageSize setters. It throws before anything is
// changed, and fires OnChange last, when the state is consistent, and only if the clamped position
// differs from the old one.
void TScrollBar::SetParams(int32_t position, int32_t min, int32_t max) {
    if (min > max) throw EInvalidOperation("Scroll bar property out of range");
    range_.Min = min;
    range_.Max = max;
    int64_t span = int64_t{max} - min + 1;
    // Range 0 to 9 with page 20 cuts the page to 10, which leaves 0 as the only position.
    if (range_.Page > span) range_.Page = static_cast<int32_t>(span);
    int32_t old = range_.Position;
    range_.Position = range_.Clamp(position);
    trackPos_ = range_.Position;
    Invalidate();
    if (range_.Position != old && OnChange) OnChange(this);
}

void TScrollBar::SetPosition(int32_t v) { SetParams(v, range_.Min, range_.Max); }

// A negative page becomes 0, which means no page. Going through SetParams pulls the position back
// if the larger page lowers the top: Max 99 and position 95 with a new page of 10 ends at 90 and
// fires OnChange.
void TScrollBar::SetPageSize(int32_t v) {
    int64_t span = int64_t{range_.Max} - range_.Min + 1;
    range_.Page = static_cast<int32_t>(std::clamp<int64_t>(v, 0, span));
    SetParams(range_.Position, range_.Min, range_.Max);
}

// Changes only the fields named in fMask. Unlike SetParams it does not throw on a reversed range
// but collapses it to the single value nMin.
int32_t TScrollBar::SetScrollInfo(const SCROLLINFO& info, bool redraw) {
    int32_t min = range_.Min, max = range_.Max;
    if (info.fMask & SIF_RANGE) {
        min = info.nMin;
        max = std::max(info.nMin, info.nMax);
    }
    range_.Min = min;
    range_.Max = max;
    if (info.fMask & SIF_PAGE) {
        int64_t span = int64_t{max} - min + 1;
        // nPage is unsigned; comparing in 64 bits keeps a large value from turning negative before
        // it is cut to the span.
        range_.Page = static_cast<int32_t>(std::clamp<int64_t>(info.nPage, 0, span));
    }
    // The flag belongs to the call that sets the range or page: a later call
    // without it lets the bar drop only its thumb again.
    if (info.fMask & (SIF_RANGE | SIF_PAGE))
        DisableNoScroll = (info.fMask & SIF_DISABLENOSCROLL) != 0;
    else if (info.fMask & SIF_DISABLENOSCROLL)
        DisableNoScroll = true;
    // Without SIF_POS the current position is still clamped again, so a new range or page alone
    // can move the bar and fire OnChange.
    int32_t pos = (info.fMask & SIF_POS) ? info.nPos : range_.Position;
    int32_t old = range_.Position;
    range_.Position = range_.Clamp(pos);
    trackPos_ = range_.Position;
    if (redraw) Invalidate();
    if (old != range_.Position && OnChange) OnChange(this);
    return range_.Position;
}

// Fills only the fields asked for in fMask and leaves the others as the caller set them.
bool TScrollBar::GetScrollInfo(SCROLLINFO& info) const {
    if (info.fMask & SIF_RANGE) {
        info.nMin = range_.Min;
        info.nMax = range_.Max;
    }
    if (info.fMask & SIF_PAGE) info.nPage = static_cast<UINT>(range_.Page);
    if (info.fMask & SIF_POS) info.nPos = range_.Position;
    if (info.fMask & SIF_TRACKPOS) info.nTrackPos = trackPos_;
    return true;
}

// Steps are added in 64 bits and then clamped: position 5 with a LargeChange of 10 and SB_PAGEUP
// gives -5, which becomes 0. thumbPos counts only for the two thumb codes, and an unknown code
// does nothing.
void TScrollBar::Scroll(int scrollCode, int32_t thumbPos) {
    int64_t pos = range_.Position;
    switch (scrollCode) {
    case SB_LINEUP: pos -= SmallChange; break;
    case SB_LINEDOWN: pos += SmallChange; break;
    case SB_PAGEUP: pos -= LargeChange; break;
    case SB_PAGEDOWN: pos += LargeChange; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: pos = thumbPos; break;
    case SB_TOP: pos = range_.Min; break;
    // Max may lie beyond the last reachable position when there is a page; the clamp below brings
    // it back.
    case SB_BOTTOM: pos = range_.Max; break;
    case SB_ENDSCROLL: break;
    default: return;
    }
    int32_t scrollPos = range_.Clamp(pos);
    // Stored before OnScroll runs, so a handler that reads TrackPosition sees the new value.
    if (scrollCode == SB_THUMBTRACK) trackPos_ = scrollPos;
    if (OnScroll) OnScroll(this, scrollCode, scrollPos);
    // OnScroll may have put any value into scrollPos; SetPosition clamps it again. SB_ENDSCROLL
    // only reports the end of an action, so a change made there is dropped.
    if (scrollCode != SB_ENDSCROLL) SetPosition(scrollPos);
}

// The message has 16 bits for the position, so 70000 is sent as 65535 and a negative one as 0.
// Handlers that need the exact value read TrackPosition or nTrackPos.
void TScrollBar::Notify(int scrollCode) {
    int32_t pos16 = std::clamp<int32_t>(trackPos_, 0, 0xFFFF);
    Perform(kind_ == sbVertical ? CN_VSCROLL : CN_HSCROLL, MakeWParam(scrollCode, pos16),
            static_cast<LPARAM>(reinterpret_cast<uintptr_t>(Handle())));
}

void TScrollBar::Dispatch(TMessage& message) {
    if (message.Msg == CN_VSCROLL || message.Msg == CN_HSCROLL) {
        int code = LoWord(message.WParam);
        // The position inside the message is ignored in favour of trackPos_, so trackPos_ must be
        // set before a thumb code is notified.
        Scroll(code, trackPos_);
        return;
    }
    TCustomControl::Dispatch(message);
}

void TScrollBar::Paint(TUiCanvas& canvas) {
    bool enabled = EnabledChain() && !(DisableNoScroll && !range_.Scrollable());
    // Paints from a copy, so the thumb follows the pointer even if a handler keeps the real
    // position where it is.
    TScrollRange shown = range_;
    if (pressed_ == TScrollRange::Thumb) shown.Position = trackPos_;
    PaintScrollBar(canvas, ClientRect(), kind_ == sbVertical, shown, enabled, pressed_);
}

void TScrollBar::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomControl::MouseDown(button, shift, x, y);
    if (button != mbLeft) return;
    // Returning before pressed_ is set also keeps MouseUp from sending SB_ENDSCROLL for this
    // press.
    if (DisableNoScroll && !range_.Scrollable()) return;
    pressed_ = range_.HitPart(Along(x, y), Length(), Thickness());
    switch (pressed_) {
    case TScrollRange::LineUp: Notify(SB_LINEUP); break;
    case TScrollRange::LineDown: Notify(SB_LINEDOWN); break;
    case TScrollRange::PageUp: Notify(SB_PAGEUP); break;
    case TScrollRange::PageDown: Notify(SB_PAGEDOWN); break;
    // Grabbing the thumb sends nothing yet. trackPos_ starts at the current position, so a release
    // without a move reports that position.
    case TScrollRange::Thumb: {
        int32_t start, size;
        range_.ThumbGeometry(Length(), Thickness(), start, size);
        dragOffset_ = Along(x, y) - start;
        trackPos_ = range_.Position;
        break;
    }
    default: break;
    }
    Invalidate();
}

void TScrollBar::MouseMove(TShiftState shift, int x, int y) {
    TCustomControl::MouseMove(shift, x, y);
    if (pressed_ != TScrollRange::Thumb) return;
    // The drag offset is taken off first, because PositionAt expects the start of the thumb and
    // not the pointer.
    int32_t pos = range_.PositionAt(Along(x, y) - dragOffset_, Length(), Thickness());
    if (pos != trackPos_) {
        trackPos_ = pos;
        Notify(SB_THUMBTRACK);
        Invalidate();
    }
}

// A thumb drag ends with SB_THUMBPOSITION and then SB_ENDSCROLL; the other parts acted on the
// press and send only SB_ENDSCROLL. pressed_ is cleared first, so handlers already see the bar
// released.
void TScrollBar::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomControl::MouseUp(button, shift, x, y);
    if (button != mbLeft || pressed_ == TScrollRange::None) return;
    TScrollRange::Part part = pressed_;
    pressed_ = TScrollRange::None;
    if (part == TScrollRange::Thumb) Notify(SB_THUMBPOSITION);
    Notify(SB_ENDSCROLL);
    Invalidate();
}

// Both arrow pairs work for either kind of bar. Keys not listed return without sending
// SB_ENDSCROLL.
void TScrollBar::KeyDown(uint16_t& key, TShiftState shift) {
    TCustomControl::KeyDown(key, shift);
    bool vertical = kind_ == sbVertical;
    switch (key) {
    case VK_UP:
    case VK_LEFT: Notify(SB_LINEUP); break;
    case VK_DOWN:
    case VK_RIGHT: Notify(SB_LINEDOWN); break;
    case VK_PRIOR: Notify(SB_PAGEUP); break;
    case VK_NEXT: Notify(SB_PAGEDOWN); break;
    case VK_HOME: Notify(SB_TOP); break;
    case VK_END: Notify(SB_BOTTOM); break;
    default: return;
    }
    (void)vertical;
    Notify(SB_ENDSCROLL);
}

int32_t SetScrollInfo(HWND window, int bar, const SCROLLINFO& info, bool redraw) {
    // The dynamic_cast gives null for a control of another class, so one test covers a wrong bar
    // code and a wrong control.
    auto* sb = bar == SB_CTL ? dynamic_cast<TScrollBar*>(FindControl(window)) : nullptr;
    return sb ? sb->SetScrollInfo(info, redraw) : 0;
}

bool GetScrollInfo(HWND window, int bar, SCROLLINFO& info) {
    auto* sb = bar == SB_CTL ? dynamic_cast<TScrollBar*>(FindControl(window)) : nullptr;
    return sb && sb->GetScrollInfo(info);
}

// --- TControlScrollBar ---

int32_t TControlScrollBar::Range() const {
    // A fixed range of 0 is valid and keeps the bar hidden. Margin is added only to the automatic
    // range: children ending at 300 with Margin 10 give 310.
    if (fixedRange_ >= 0) return fixedRange_;
    return box_.ChildrenExtent(kind_) + Margin;
}

// Every negative value is stored as -1, the mark for the automatic range.
void TControlScrollBar::SetRange(int32_t range) {
    fixedRange_ = range < 0 ? -1 : range;
    box_.UpdateScrollBars();
}

// Hiding a bar also scrolls its direction back to 0, through UpdateScrollBars and SetPosition.
void TControlScrollBar::SetVisible(bool v) {
    visible_ = v;
    box_.UpdateScrollBars();
}

bool TControlScrollBar::IsScrollBarVisible() const {
    return kind_ == sbHorizontal ? box_.showHorz_ : box_.showVert_;
}

// Max is Range - 1 so that TScrollRange reaches the same top as SetPosition: range 300 with 100
// visible gives Max 299 and Page 100, hence 299 - 100 + 1 = 200.
TScrollRange TControlScrollBar::RangeInfo() const {
    TScrollRange r;
    r.Min = 0;
    int32_t visible = box_.VisibleExtent(kind_);
    r.Max = std::max(0, Range() - 1);
    r.Page = std::max(0, std::min(visible, Range()));
    r.Position = position_;
    return r;
}

void TControlScrollBar::SetPosition(int32_t pos) {
    int32_t maxPos = std::max(0, Range() - box_.VisibleExtent(kind_));
    int32_t p = std::clamp(pos, 0, maxPos);
    // Without a bar the user could not bring scrolled content back, so a hidden bar forces the
    // start.
    if (!IsScrollBarVisible()) p = 0;
    if (p == position_) return;
    // Children move against the position: going from 0 to 50 shifts them by -50.
    int32_t delta = position_ - p;
    position_ = p;
    if (kind_ == sbHorizontal)
        box_.ScrollBy(delta, 0);
    else
        box_.ScrollBy(0, delta);
    box_.Invalidate();
}

// --- TScrollBox ---

TScrollBox::TScrollBox(TComponent* owner)
    : TCustomControl(owner), horz_(*this, sbHorizontal), vert_(*this, sbVertical) {
    SetBounds(0, 0, 185, 41);
    SetControlStyle(ControlStyle() | csAcceptsControls | csOpaque);
    SetTabStop(false);
}

// Any style other than bsSingle is stored as bsNone. The border takes room from the client area,
// so the bars are worked out again.
void TScrollBox::SetBorderStyle(TFormBorderStyle s) {
    borderStyle_ = s == bsSingle ? bsSingle : bsNone;
    UpdateScrollBars();
    Invalidate();
}

TPoint TScrollBox::ClientOffset() const { return TPoint{Border(), Border()}; }

// With the initial 185 x 41 and a 2-pixel border the client area is 181 x 37; a vertical bar
// narrows it to 165.
TRect TScrollBox::ClientRect() const {
    int32_t w = Width() - 2 * Border() - (showVert_ ? BarSize : 0);
    int32_t h = Height() - 2 * Border() - (showHorz_ ? BarSize : 0);
    return TRect{0, 0, std::max(0, w), std::max(0, h)};
}

// Child coordinates are already shifted by scrolling, so the position is added back: a child of
// width 200 at Left -50 with position 50 still ends at 200. Hidden children do not count, and the
// cap leaves headroom for later 32-bit sums.
int32_t TScrollBox::ChildrenExtent(TScrollBarKind kind) const {
    int64_t extent = 0;
    for (int i = 0; i < ControlCount(); ++i) {
        TControl* c = Controls(i);
        if (!c->Visible()) continue;
        if (kind == sbHorizontal)
            extent = std::max<int64_t>(extent, int64_t{c->Left()} + c->Width() + horz_.position_);
        else
            extent = std::max<int64_t>(extent, int64_t{c->Top()} + c->Height() + vert_.position_);
    }
    return static_cast<int32_t>(std::min<int64_t>(extent, 1 << 24));
}

int32_t TScrollBox::VisibleExtent(TScrollBarKind kind) const {
    TRect r = ClientRect();
    return kind == sbHorizontal ? r.Width() : r.Height();
}

void TScrollBox::UpdateScrollBars() {
    if (updating_) return;
    updating_ = true;
    bool oldH = showHorz_, oldV = showVert_;
    // Showing one bar narrows the other direction: settle in two rounds.
    showHorz_ = showVert_ = false;
    // The first round tests the width before the vertical bar is known. With 100 x 100 of room and
    // content of 95 x 150, round one shows only the vertical bar; that leaves a width of 84, so
    // round two shows the horizontal one too.
    for (int round = 0; round < 2; ++round) {
        showHorz_ = horz_.visible_ && horz_.Range() > VisibleExtent(sbHorizontal);
        showVert_ = vert_.visible_ && vert_.Range() > VisibleExtent(sbVertical);
    }
    // SetPosition reads the visibility flags and the visible extent, so the positions can be
    // corrected only after both flags have settled.
    updating_ = false;
    // Positions that no longer fit are pulled back.
    horz_.SetPosition(horz_.position_);
    vert_.SetPosition(vert_.position_);
    if (oldH != showHorz_ || oldV != showVert_) {
        Invalidate();
        Realign();
    }
}

// The bars are settled first, so that the base class works with the new client area.
void TScrollBox::Resize() {
    UpdateScrollBars();
    TCustomControl::Resize();
}

// Accepts direct children only. An overshoot on the right scrolls by no more than Left, so a
// control too wide for the view shows its left edge: at 20 to 180 in a view of 100 it scrolls by
// 20, not 80.
void TScrollBox::ScrollInView(TControl* control) {
    if (!control || control->Parent() != this) return;
    TRect r = control->BoundsRect();
    TRect client = ClientRect();
    if (r.Left < 0)
        horz_.SetPosition(horz_.position_ + r.Left);
    else if (r.Right > client.Right)
        horz_.SetPosition(horz_.position_ + std::min(r.Right - client.Right, r.Left));
    // Read again because the horizontal step may have moved the control.
    r = control->BoundsRect();
    if (r.Top < 0)
        vert_.SetPosition(vert_.position_ + r.Top);
    else if (r.Bottom > client.Bottom)
        vert_.SetPosition(vert_.position_ + std::min(r.Bottom - client.Bottom, r.Top));
}

// The bars lie just outside the client rectangle and stop short of the corner when both show.
TRect TScrollBox::BarRect(TScrollBarKind kind) const {
    TRect c = ClientRect();
    if (kind == sbVertical) return TRect{c.Right, 0, c.Right + BarSize, c.Bottom};
    return TRect{0, c.Bottom, c.Right, c.Bottom + BarSize};
}

void TScrollBox::Paint(TUiCanvas& canvas) {
    TRect c = ClientRect();
    // Client coordinates start inside the border, so the outer edge of the box has negative ones.
    canvas.FillRect(TRect{-Border(), -Border(), Width() - Border(), Height() - Border()}, Color());
    if (Border() > 0) canvas.SunkenEdge(TRect{-2, -2, Width() - 2, Height() - 2});
    bool enabled = EnabledChain();
    if (showVert_) {
        TScrollRange r = vert_.RangeInfo();
        // During a drag the thumb shows the dragged position, which without Tracking differs from
        // where the children are.
        if (dragBar_ == &vert_) r.Position = dragPos_;
        PaintScrollBar(canvas, BarRect(sbVertical), true, r, enabled, TScrollRange::None);
    }
    if (showHorz_) {
        TScrollRange r = horz_.RangeInfo();
        if (dragBar_ == &horz_) r.Position = dragPos_;
        PaintScrollBar(canvas, BarRect(sbHorizontal), false, r, enabled, TScrollRange::None);
    }
    if (showVert_ && showHorz_)
        canvas.FillRect(TRect{c.Right, c.Bottom, c.Right + BarSize, c.Bottom + BarSize}, clBtnFace);
}

void TScrollBox::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomControl::MouseDown(button, shift, x, y);
    if (button != mbLeft) return;
    for (TControlScrollBar* bar : {&vert_, &horz_}) {
        if (!bar->IsScrollBarVisible()) continue;
        TRect br = BarRect(bar->kind_);
        if (!PtInRect(br, TPoint{x, y})) continue;
        bool vertical = bar->kind_ == sbVertical;
        int32_t along = vertical ? y - br.Top : x - br.Left;
        int32_t length = vertical ? br.Height() : br.Width();
        TScrollRange r = bar->RangeInfo();
        // At least 1, so that a page step still moves when the view has no extent.
        int32_t page = std::max(1, VisibleExtent(bar->kind_));
        switch (r.HitPart(along, length, BarSize)) {
        case TScrollRange::LineUp: bar->SetPosition(bar->position_ - bar->Increment); break;
        case TScrollRange::LineDown: bar->SetPosition(bar->position_ + bar->Increment); break;
        case TScrollRange::PageUp: bar->SetPosition(bar->position_ - page); break;
        case TScrollRange::PageDown: bar->SetPosition(bar->position_ + page); break;
        case TScrollRange::Thumb: {
            int32_t start, size;
            r.ThumbGeometry(length, BarSize, start, size);
            dragBar_ = bar;
            dragOffset_ = along - start;
            dragPos_ = bar->position_;
            break;
        }
        default: break;
        }
        return;
    }
}

void TScrollBox::MouseMove(TShiftState shift, int x, int y) {
    TCustomControl::MouseMove(shift, x, y);
    if (!dragBar_) return;
    bool vertical = dragBar_->kind_ == sbVertical;
    TRect br = BarRect(dragBar_->kind_);
    int32_t along = vertical ? y - br.Top : x - br.Left;
    int32_t length = vertical ? br.Height() : br.Width();
    dragPos_ = dragBar_->RangeInfo().PositionAt(along - dragOffset_, length, BarSize);
    // Without Tracking the children stay put until MouseUp; only the thumb moves.
    if (dragBar_->Tracking) dragBar_->SetPosition(dragPos_);
    Invalidate();
}

void TScrollBox::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomControl::MouseUp(button, shift, x, y);
    if (button != mbLeft || !dragBar_) return;
    TControlScrollBar* bar = dragBar_;
    // Cleared before the final move, so the next paint takes the real position again.
    dragBar_ = nullptr;
    bar->SetPosition(dragPos_);
    Invalidate();
}

// The base class gets the wheel first, and without a vertical bar the event is reported as not
// handled. A positive delta scrolls up: one notch of 120 with 3 lines and the default Increment of
// 8 takes 24 off the position.
bool TScrollBox::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) {
    if (TCustomControl::DoMouseWheel(shift, wheelDelta, mousePos)) return true;
    if (!vert_.IsScrollBarVisible()) return false;
    int32_t lines = WheelScrollLines();
    int64_t step = int64_t{wheelDelta} / WHEEL_DELTA * lines * vert_.Increment;
    vert_.SetPosition(
        static_cast<int32_t>(std::clamp<int64_t>(int64_t{vert_.position_} - step, INT32_MIN, INT32_MAX)));
    return true;
}

} // namespace orvane
