// Printers of the CUPS scheduler, reached through the libcups API only.
// A job is rendered into a PDF spool file and handed to the destination
// with the job title as the job name; an aborted job submits nothing. When
// no scheduler answers, or ORVANE_NO_CUPS is set, the list is empty.
#pragma once

#include <memory>
#include <vector>

#include "platform/print/printer.h"

namespace orvane {

std::vector<std::shared_ptr<TPrintDestination>> CupsPrintDestinations();

} // namespace orvane
