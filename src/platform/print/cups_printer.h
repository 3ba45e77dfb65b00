// Printers of the CUPS scheduler, reached through the libcups API only.
// A job is rendered into a PDF spool file and handed to the destination
// with the job title as the job name; an aborted job submits nothing. When
// no scheduler answers, or ORVANE_NO_CUPS is set, the list is empty.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/print/printer.h"

namespace orvane {

std::vector<std::shared_ptr<TPrintDestination>> CupsPrintDestinations();

// The settings of a destination from what CUPS answers about it: the
// default media (its name, size and unprintable edges in 0.01 mm; an empty
// name or no size means A4 without edges) at a resolution of dpiX x dpiY,
// and colour support. Every value is bounded as BoundedSettings does.
TPrinterSettings CupsPaperSettings(const std::string& media, int width, int length, int left, int top,
                                   int right, int bottom, int dpiX, int dpiY, bool color);

// A resolution value CUPS gives (dots per inch, or per centimetre when
// perCm), as dots per inch; 0 when it lies outside 36..4800 dpi.
int32_t CupsResolutionDpi(int value, bool perCm);

// The job name handed to CUPS for a title: valid UTF-8 (a byte that does
// not belong to a well-formed sequence becomes "?"), control characters
// as blanks, at most 255 bytes (never cut inside a character), the limit
// of an IPP name.
std::string CupsJobName(const std::string& title);

} // namespace orvane
