// Scrolling the viewer from the wheel and the keyboard, and the auto-scroll
// that runs while a selection drag leaves the view or the middle button
// pans.
//
// The auto-scroll is a small state machine on a 100 ms timer rather than a
// loop that pumps messages itself: the posted start message takes the first
// step at once, every tick takes the next one, and the first tick that finds
// its conditions gone (the pointer back inside, the pan back within 20
// pixels of its start, the button released, the mouse capture lost) ends
// it. The timer belongs to the viewer, so the steps end with it too.
#include <algorithm>
#include <cstdlib>

#include "core/engine_basics.h"
#include "document/section_list.h"
#include "platform/base/numeric.h"
#include "platform/ui/application.h"
#include "platform/ui/timer.h"
#include "viewer/doc_viewer.h"

namespace orvane {

namespace {

constexpr uint32_t AutoScrollInterval = 100;
// A selection drag this far beyond the view scrolls eight lines per step.
constexpr int32_t FastDragDistance = 15;
constexpr int32_t FastDragLines = 8;
// Pan steps: 8 pixels beyond the dead zone, 32 beyond this distance.
constexpr int32_t FastPanDistance = 60;
constexpr int32_t SlowPanStep = 8;
constexpr int32_t FastPanStep = 32;

} // namespace

// --- wheel ---

bool TDocViewer::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) {
    return HandleWheel(shift, wheelDelta, mousePos);
}

bool TDocViewer::HandleWheel(TShiftState shift, int wheelDelta, TPoint mousePos) {
    const bool handled = TWinControl::DoMouseWheel(shift, wheelDelta, mousePos);
    if (handled || htOptions_.Contains(htNoWheelMouse)) return handled;
    WheelScroll(wheelDelta);
    return true;
}

void TDocViewer::WheelScroll(int wheelDelta) {
    const int lines = WheelScrollLines();
    int64_t pos = GetVScrollPos();
    if (lines <= 0)
        pos -= wheelDelta / 2; // page scrolling configured
    else
        pos += (wheelDelta > 0 ? -int64_t{lines} : int64_t{lines}) * VLineStep;
    ScrollTo(ClampToInt32(pos));
}

// --- keys ---

void TDocViewer::KeyDown(uint16_t& key, TShiftState shift) { ScrollByKey(key, shift); }

void TDocViewer::ViewerKeyDown(uint16_t& key, TShiftState shift) { ScrollByKey(key, shift); }

void TDocViewer::ScrollByKey(uint16_t& key, TShiftState shift) {
    TWinControl::KeyDown(key, shift);
    if (shift != 0) return;
    if (Panning) {
        Panning = false;
        paintPanel_->SetCursor(Cursor());
        return;
    }
    const int32_t panelHeight = paintPanel_->Height();
    switch (key) {
    case VK_PRIOR:
    case VK_NEXT:
    case VK_HOME:
    case VK_END:
    case VK_UP:
    case VK_DOWN: {
        const int32_t old = GetVScrollPos();
        int64_t pos = old;
        switch (key) {
        case VK_PRIOR: pos -= VScrollBar->LargeChange; break;
        case VK_NEXT: pos += VScrollBar->LargeChange; break;
        case VK_END: pos = DocHeight; break;
        case VK_HOME: pos = 0; break;
        case VK_UP: pos -= VLineStep; break;
        default: pos += VLineStep; break;
        }
        pos = std::max<int64_t>(pos, 0);
        pos = std::min<int64_t>(pos, int64_t{DocHeight} - panelHeight);
        pos = std::max<int64_t>(pos, 0);
        const int32_t now = static_cast<int32_t>(pos);
        VScrollBar->SetPosition32(now);
        Document->SetScrollTop(now);
        if (BackgroundFixed || std::abs(int64_t{old} - now) != VLineStep) {
            paintPanel_->Invalidate();
        } else {
            // One line: the pixels move and only the uncovered strip is
            // painted.
            ScrollWindow(paintPanel_->Handle(), 0, old - now);
            paintPanel_->Update();
        }
        break;
    }
    case VK_LEFT:
    case VK_RIGHT: {
        int64_t pos = HScrollBar->Position();
        pos += key == VK_LEFT ? -int64_t{HLineStep} : int64_t{HLineStep};
        pos = std::min<int64_t>(pos, int64_t{HScrollBar->Max()} - paintPanel_->Width());
        pos = std::max<int64_t>(pos, 0);
        HScrollBar->SetPosition(static_cast<int32_t>(pos));
        paintPanel_->Invalidate();
        break;
    }
    default: break;
    }
}

// --- auto-scroll ---

void TDocViewer::AutoScrollLoop() {
    if (AutoScrollTimer && AutoScrollTimer->Enabled()) return; // running already
    if (!AutoScrollStep()) return;
    if (!AutoScrollTimer) {
        AutoScrollTimer = new TTimer(this);
        AutoScrollTimer->SetEnabled(false);
        AutoScrollTimer->SetInterval(AutoScrollInterval);
        AutoScrollTimer->OnTimer = [this](TObject*) { AutoScrollStep(); };
    }
    AutoScrollTimer->SetEnabled(true);
}

bool TDocViewer::AutoScrollStep() {
    const TPoint p = paintPanel_->ScreenToClient(GetCursorPos());
    const int32_t height = Height();
    int64_t pos = GetVScrollPos();
    if (Panning) {
        // Pan mode: any press ends it, so no selection drag runs meanwhile.
        const int64_t d = int64_t{p.Y} - PanStartY;
        if (std::abs(d) <= PanDeadZone) {
            EndAutoScroll();
            return false;
        }
        if (d < -FastPanDistance)
            pos -= FastPanStep;
        else if (d < -PanDeadZone)
            pos -= SlowPanStep;
        else if (d > FastPanDistance)
            pos += FastPanStep;
        else
            pos += SlowPanStep;
        paintPanel_->SetCursor(d < 0 ? UpOnlyCursor : DownOnlyCursor);
    } else {
        if (AutoScrolling && LeftButtonDown && !paintPanel_->MouseCapture()) {
            // The release will not come to the panel: the drag is over.
            LeftButtonDown = false;
            Selecting = false;
        }
        if (!AutoScrolling || !LeftButtonDown || (p.Y > 0 && p.Y <= height)) {
            EndAutoScroll();
            return false;
        }
        const int32_t line = VScrollBar->SmallChange;
        if (p.Y < -FastDragDistance)
            pos -= int64_t{FastDragLines} * line;
        else if (p.Y <= 0)
            pos -= line;
        else if (p.Y > int64_t{height} + FastDragDistance)
            pos += int64_t{FastDragLines} * line;
        else
            pos += line;
    }
    ScrollToY(ClampToInt32(pos));
    ExtendSelectionTo(p.X, p.Y);
    paintPanel_->Invalidate();
    return true;
}

void TDocViewer::StopAutoScroll() {
    AutoScrolling = false;
    if (AutoScrollTimer) AutoScrollTimer->SetEnabled(false);
}

void TDocViewer::EndAutoScroll() {
    StopAutoScroll();
    if (Panning) paintPanel_->SetCursor(UpDownCursor);
}

} // namespace orvane
