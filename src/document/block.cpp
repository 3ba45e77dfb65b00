#include "document/block.h"

namespace orvane {

TBlock::TBlock(TSectionList* document)
    : TSectionBase(document), ContentCell(std::make_unique<TBlockCell>(document)) {
    ContentCell->OwnerBlock = this;
}

TBlock::~TBlock() = default;

} // namespace orvane
