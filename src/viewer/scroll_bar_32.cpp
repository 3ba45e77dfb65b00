/*
 * Mirrors the system scroll bar's range, page and position in 32-bit fields and turns scroll
 * notifications into moves of the viewer's document. A notification reads the position from the
 * system, computes and clamps the new one, stores it through SetScrollParams, then moves the
 * document and the panel's picture to match.
 */
#include "viewer/scroll_bar_32.h"

#include <algorithm>

#include "document/section_list.h"
#include "platform/base/numeric.h"
#include "viewer/doc_viewer.h"

namespace orvane {

T32ScrollBar::T32ScrollBar(TComponent* owner, TDocViewer* viewer) : TScrollBar(owner), viewer_(viewer) {
    SetMessageHandler(CN_VSCROLL, [this](TMessage& message) { HandleVScroll(message); });
}

void T32ScrollBar::SetScrollParams(int32_t position, int32_t page, int32_t min, int32_t max) {
    // Compares with what the system kept, not with what was last asked for, so a request that it
    // corrected is sent again when repeated.
    if (position == position32_ && page == page32_ && min == min32_ && max == max32_) return;
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;
    if (viewer_ && viewer_->htOptions().Contains(htShowVScroll)) info.fMask |= SIF_DISABLENOSCROLL;
    info.nMin = min;
    info.nMax = max;
    // A negative page would turn into a huge unsigned size.
    info.nPage = static_cast<UINT>(std::max(0, page));
    info.nPos = position;
    info.nTrackPos = position;
    // What the system keeps (it brings the position into the range), so
    // that the 32-bit values never disagree with the bar.
    TScrollBar::SetScrollInfo(info, true);
    SCROLLINFO now;
    now.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    GetScrollInfo(now);
    min32_ = now.nMin;
    max32_ = now.nMax;
    page32_ = static_cast<int32_t>(now.nPage);
    position32_ = now.nPos;
}

void T32ScrollBar::SetPosition32(int32_t position) { SetScrollParams(position, page32_, min32_, max32_); }

void T32ScrollBar::SetMax32(int32_t max) { SetScrollParams(position32_, page32_, min32_, max); }

void T32ScrollBar::HandleVScroll(TMessage& message) {
    if (!viewer_) return;
    TPaintPanel* panel = viewer_->PaintPanel();
    SCROLLINFO info;
    info.fMask = SIF_POS | SIF_TRACKPOS;
    GetScrollInfo(info);
    const int32_t old = info.nPos;
    const int32_t docHeight = viewer_->DocHeight;
    // 64 bits, so that a step near the int32_t limits cannot overflow before the clamp.
    int64_t pos = old;
    switch (LoWord(message.WParam)) {
    case SB_THUMBTRACK: pos = info.nTrackPos; break;
    case SB_LINEUP: pos -= SmallChange; break;
    case SB_LINEDOWN: pos += SmallChange; break;
    case SB_PAGEUP: pos -= LargeChange; break;
    case SB_PAGEDOWN: pos += LargeChange; break;
    case SB_TOP: pos = 0; break;
    case SB_BOTTOM: pos = int64_t{docHeight} - panel->Height(); break;
    // Other codes, such as SB_ENDSCROLL, start from the position as it was.
    default: break;
    }
    pos = std::min<int64_t>(pos, int64_t{docHeight} - panel->Height());
    // Zero has to be applied last: a document of 300 pixels in a panel of 500 gives -200 above and
    // 0 here.
    pos = std::max<int64_t>(pos, 0);
    const int32_t now = static_cast<int32_t>(pos);
    SetPosition32(now);
    viewer_->Document->SetScrollTop(now);
    // Shifting the pixels would carry the fixed background along with the text.
    if (viewer_->BackgroundFixed) {
        panel->Invalidate();
    } else {
        // Only the strip the move uncovers is painted.
        ScrollWindow(panel->Handle(), 0, ClampToInt32(int64_t{old} - now));
        panel->Update();
    }
}

} // namespace orvane
