// TPanelObj: a PANEL element in a text run.
//
// Only what the document uses is here: the flag that painting sets when the
// panel was placed, and its window, which the document hides when a paint
// after a scroll did not place it. Creation through the host's events,
// sizing and printing are built with the images and panels.
#pragma once

#include <memory>

#include "document/floating_obj.h"
#include "document/hv_panel.h"

namespace orvane {

class TPanelObj : public TFloatingObj {
public:
    // Placed by the paint since the document last reset the flags.
    bool Shown = false;
    std::unique_ptr<ThvPanel> Panel;
};

} // namespace orvane
