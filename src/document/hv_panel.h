// ThvPanel: the window of a PANEL element, handed to the host to fill; and
// TPanelStandIn, what a print copy of a panel holds instead of a window.
#pragma once

#include "platform/graphics/color.h"
#include "platform/graphics/types.h"
#include "platform/ui/std_controls.h"

namespace orvane {

class ThvPanel : public TPanel {
public:
    explicit ThvPanel(TComponent* owner) : TPanel(owner) {}
    const char* ClassName() const override { return "ThvPanel"; }

    // The text painter shows the panel on screen only while this is set, and
    // printing skips a panel without it. The host may clear it.
    bool PanelVisible = true;
};

// A print copy makes no window: it keeps what printing reads of its
// source's panel at the time of the copy.
struct TPanelStandIn {
    TRect Bounds{};
    bool PanelVisible = true;
    TColor Color = clWhite;
};

} // namespace orvane
