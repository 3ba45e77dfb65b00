// The picture access that blocks and list items use (block_picture.h),
// answered by the image objects themselves. The document installs it when
// none is installed (tests may install stand-ins first).
#pragma once

#include "document/block_picture.h"

namespace orvane {

// The one instance; lives as long as the library.
TPictureAccess& ImagePictureAccess();
// Installs ImagePictureAccess() unless an access is installed already.
void InstallImagePictureAccess();

} // namespace orvane
