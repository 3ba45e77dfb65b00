// T32ScrollBar: the viewer's vertical scroll bar. It keeps the full 32-bit
// position, minimum, maximum and page size through the scroll information
// (the reflected scroll notification carries only 16 bits of position) and
// scrolls the viewer's document itself: line and page steps, top, bottom
// and thumb moves, clamped to the document, moving the view's pixels (or
// repainting it all under a fixed background).
#pragma once

#include <cstdint>

#include "platform/ui/scroll_bar.h"

namespace orvane {

class TDocViewer;

class T32ScrollBar : public TScrollBar {
public:
    T32ScrollBar(TComponent* owner, TDocViewer* viewer);
    const char* ClassName() const override { return "T32ScrollBar"; }

    // Hands all four to the system unless they are what it already has
    // (with the disable-instead-of-hide flag while the viewer keeps its bar
    // shown, htShowVScroll).
    void SetScrollParams(int32_t position, int32_t page, int32_t min, int32_t max);
    // The same with a new position or maximum; a moved position fires
    // OnChange.
    void SetPosition32(int32_t position);
    void SetMax32(int32_t max);

    int32_t Position32() const { return position32_; }
    int32_t Min32() const { return min32_; }
    int32_t Max32() const { return max32_; }
    int32_t Page32() const { return page32_; }

    // The reflected scroll notification (CN_VSCROLL).
    void HandleVScroll(TMessage& message);

private:
    TDocViewer* viewer_;
    int32_t position32_ = 0;
    int32_t min32_ = 0;
    int32_t max32_ = 100;
    int32_t page32_ = 0;
};

} // namespace orvane
