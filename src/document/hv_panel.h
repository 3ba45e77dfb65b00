// ThvPanel: the window of a PANEL element, handed to the host to fill.
#pragma once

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

} // namespace orvane
