// The built-in "PDF file" printer: every job becomes a PDF file in the
// folder named by ORVANE_PDF_DIR (the current directory when unset), named
// after the job title made safe for a file name. An existing file is never
// overwritten: the names title.pdf, title-2.pdf, title-3.pdf ... are tried
// in turn. A4 at 600 dpi with no unprintable margins; ORVANE_PDF_PAPER set
// to "letter" selects Letter. A job without sheets writes no file, and an
// aborted job leaves none behind.
#pragma once

#include <memory>
#include <string>

#include "platform/print/printer.h"

namespace orvane {

inline constexpr const char* PdfPrinterName = "PDF file";

std::shared_ptr<TPrintDestination> MakePdfFilePrinter(bool isDefault);

// The file name part for a job title: path separators, control characters
// and the characters other systems refuse become "_", blanks and dots at
// the ends are dropped, the length is held to 120 bytes (never inside a
// UTF-8 sequence), and an empty result becomes "document".
std::string PdfSafeFileName(const std::string& title);

} // namespace orvane
