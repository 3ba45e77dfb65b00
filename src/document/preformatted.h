// TPreFormated: a text run that keeps its spaces (one per source line of a
// PRE element). A cell keeps it even when it is empty. Its own finishing,
// layout and widths are built with the text runs.
#pragma once

#include "document/section.h"

namespace orvane {

class TPreFormated : public TSection {
public:
    using TSection::TSection;
};

} // namespace orvane
