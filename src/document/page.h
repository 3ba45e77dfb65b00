// TPage: the element of a PAGE tag, a forced page break while printing. It
// takes no room and paints nothing; painting a printed page ends the page at
// its Y, unless it lies within 5 pixels of the page's top.
#pragma once

#include <memory>

#include "document/section_base.h"

namespace orvane {

class TPage : public TSectionBase {
public:
    using TSectionBase::TSectionBase;

    std::unique_ptr<TSectionBase> CloneFrom(TSectionList* document) const override;
    int32_t Paint(TCanvas& canvas, const TRect& clipRect, IndentManager& indents, int32_t x, int32_t originX,
                  int32_t originY) override;

protected:
    TPage(TSectionList* document, const TPage& source) : TSectionBase(document, source) {}
};

} // namespace orvane
