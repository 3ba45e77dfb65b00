// The library's HTML reader is not part of the build yet: a load finds no
// reader and fails with "No HTML reader" (after the file has been read and
// the host's parse-begin event has run).
#include "viewer/document_reader.h"

namespace orvane {

std::unique_ptr<TDocumentReader> CreateHtmlDocumentReader() { return nullptr; }

} // namespace orvane
