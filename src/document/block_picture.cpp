/*
 * Holds the single program-wide picture access pointer, which a later set simply replaces.
 */
#include "document/block_picture.h"

namespace orvane {

namespace {
TPictureAccess* g_pictureAccess = nullptr;
} // namespace

TPictureAccess* PictureAccess() { return g_pictureAccess; }
void SetPictureAccess(TPictureAccess* access) { g_pictureAccess = access; }

} // namespace orvane
