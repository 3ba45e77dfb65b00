// Placeholders for the viewer's two page loops, which are not built yet:
// printing and recording preview pages refuse. The file goes when printing
// is built.
#include "platform/base/exceptions.h"
#include "viewer/doc_viewer.h"

namespace orvane {

void TDocViewer::PrintPages(int32_t, int32_t) { throw EInvalidOperation("Printing is not available yet"); }

int32_t TDocViewer::RenderPreviewPages(TMetaFilePrinter&, bool) {
    throw EInvalidOperation("Printing is not available yet");
}

} // namespace orvane
