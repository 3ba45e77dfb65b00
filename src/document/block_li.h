// TBlockLI: a list item with its bullet, number or picture. The cells only
// need to know the kind (a list item's own content decides whether its
// bottom margin was the default one); the rest is built with the blocks.
#pragma once

#include "document/block.h"

namespace orvane {

class TBlockLI : public TBlock {
public:
    using TBlock::TBlock;
};

} // namespace orvane
