// ThtTabcontrol: the invisible 1 x 1 window that gives a link a place in the
// keyboard's tab order. It keeps the arrow keys, so that they reach its key
// handler instead of moving the focus.
#pragma once

#include "platform/ui/std_controls.h"

namespace orvane {

class ThtTabcontrol : public TFocusWindow {
public:
    explicit ThtTabcontrol(TComponent* owner) : TFocusWindow(owner) { SetWantsArrows(true); }
    const char* ClassName() const override { return "ThtTabcontrol"; }
};

} // namespace orvane
