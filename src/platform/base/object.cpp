#include "platform/base/object.h"

namespace orvane {

TObject::~TObject() = default;

} // namespace orvane
