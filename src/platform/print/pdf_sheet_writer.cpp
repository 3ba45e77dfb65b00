// PDF output of printed sheets.
#include "platform/print/pdf_sheet_writer.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include "platform/base/exceptions.h"

namespace orvane {

namespace {

// Paints each sheet of a job as one page on a cairo PDF surface whose bytes go to the caller's
// write function. The callback here gets a pointer to the writer's own write_ member, so the
// writer must stay in place while the surface lives. A false answer from the sink becomes a cairo
// status, which AddSheet and Finish raise through Check.
cairo_status_t WriteBytes(void* closure, const unsigned char* data, unsigned int length) {
    auto* write = static_cast<PdfSheetWriter::WriteFunction*>(closure);
    return (*write)(data, length) ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

} // namespace

PdfSheetWriter::PdfSheetWriter(WriteFunction write, const TPageGeometry& geometry)
    : write_(std::move(write)), geometry_(geometry) {
    const double w = geometry_.PhysicalWidth * 72.0 / geometry_.DpiX;
    const double h = geometry_.PhysicalHeight * 72.0 / geometry_.DpiY;
    surface_ = cairo_pdf_surface_create_for_stream(WriteBytes, &write_, w, h);
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
        const std::string why = cairo_status_to_string(cairo_surface_status(surface_));
        // The destructor does not run when a constructor throws, so the surface is released here.
        cairo_surface_destroy(surface_);
        surface_ = nullptr;
        throw EPrinter("Cannot start the PDF output: " + why);
    }
    cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_CREATOR, "Orvane");
}

PdfSheetWriter::~PdfSheetWriter() {
    if (surface_) {
        // An unfinished writer is being thrown away: whatever cairo still
        // writes goes nowhere.
        write_ = [](const unsigned char*, unsigned) { return true; };
        cairo_surface_destroy(surface_);
    }
}

void PdfSheetWriter::Check(const char* what) {
    const cairo_status_t st = cairo_surface_status(surface_);
    if (st == CAIRO_STATUS_WRITE_ERROR)
        throw EPrinter(std::string("Cannot write the PDF output (") + what + ")");
    if (st != CAIRO_STATUS_SUCCESS)
        throw EPrinter(std::string("The PDF output failed (") + what + "): " + cairo_status_to_string(st));
}

void PdfSheetWriter::AddSheet(cairo_pattern_t* sheet) {
    if (finished_) throw EPrinter("The PDF output is already complete");
    cairo_t* cr = cairo_create(surface_);
    // The offset that follows is in device pixels: at 600 dpi an OffsetX of 100 moves the sheet 12
    // points.
    cairo_scale(cr, 72.0 / geometry_.DpiX, 72.0 / geometry_.DpiY);
    cairo_translate(cr, geometry_.OffsetX, geometry_.OffsetY);
    cairo_rectangle(cr, 0, 0, geometry_.PrintableWidth, geometry_.PrintableHeight);
    cairo_clip(cr);
    cairo_set_source(cr, sheet);
    cairo_paint(cr);
    cairo_show_page(cr);
    const cairo_status_t st = cairo_status(cr);
    cairo_destroy(cr);
    // A write error is left to Check, which has its own message for it.
    if (st != CAIRO_STATUS_SUCCESS && st != CAIRO_STATUS_WRITE_ERROR)
        throw EPrinter(std::string("The PDF output failed: ") + cairo_status_to_string(st));
    Check("page");
    ++pages_;
}

void PdfSheetWriter::Finish() {
    if (finished_) return;
    // Set before Check can throw, so a second call returns at once; after a failure surface_ is
    // still set and the destructor releases it.
    finished_ = true;
    cairo_surface_finish(surface_);
    Check("end");
    cairo_surface_destroy(surface_);
    surface_ = nullptr;
}

} // namespace orvane
