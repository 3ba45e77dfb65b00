// Writes the sheets of a job as the pages of one PDF, through a byte sink
// (a file of the PDF printer, the spool file of a CUPS job). Pages have the
// paper's size in points; each sheet is placed at the printable area's
// offset, so device pixel (0, 0) lands on the printable corner.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/print/printer.h"

typedef struct _cairo_surface cairo_surface_t;

namespace orvane {

class PdfSheetWriter {
public:
    // write answers false when the bytes could not be stored; the failure
    // is reported by AddSheet or Finish.
    using WriteFunction = std::function<bool(const unsigned char* data, unsigned length)>;
    PdfSheetWriter(WriteFunction write, const TPageGeometry& geometry);
    PdfSheetWriter(const PdfSheetWriter&) = delete;
    PdfSheetWriter& operator=(const PdfSheetWriter&) = delete;
    ~PdfSheetWriter();

    int Pages() const { return pages_; }
    // Raises EPrinter when the output failed.
    void AddSheet(cairo_pattern_t* sheet);
    // Completes the file; raises EPrinter when the output failed.
    void Finish();

private:
    void Check(const char* what);

    WriteFunction write_;
    TPageGeometry geometry_;
    cairo_surface_t* surface_ = nullptr;
    int pages_ = 0;
    bool finished_ = false;
};

} // namespace orvane
