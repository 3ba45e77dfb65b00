// Printers of the CUPS scheduler, reached through the libcups API only.
// A job is rendered into a PDF spool file and handed to the destination
// with the job title as the job name; an aborted job submits nothing. When
// no scheduler answers, ORVANE_NO_CUPS is set or libcups cannot be opened
// (cups_library.h), the list is empty.
//
// Every talk with the server goes over a connection of our own whose waits
// are bounded (CupsWaits) and, while a job is delivered, ask the abort
// procedure. The document is sent as not the last one and the job closed
// only once all of it arrived, so a job cancelled while sending never
// reaches a printer: the unfinished request is dropped and the job
// cancelled. Failures carry the server's reason in words a user can act on.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/print/printer.h"

namespace orvane {

std::vector<std::shared_ptr<TPrintDestination>> CupsPrintDestinations();

// How long the printers wait for a silent print server, in seconds:
// connecting, listing the printers and reading one printer's settings
// (ListSeconds), and each step of delivering a job (JobSeconds: reading the
// printer, creating the job, sending one part of the document, finishing
// and closing it). A wait that runs out is reported as such.
struct CupsWaits {
    double ListSeconds = 3;
    double JobSeconds = 30;
};
CupsWaits CurrentCupsWaits();
// Installs other bounds (each held to 0.1..600 s) and answers the previous.
CupsWaits SetCupsWaits(const CupsWaits& waits);

// The settings of a destination from what CUPS answers about it: the
// default media (its name, size and unprintable edges in 0.01 mm; an empty
// name or no size means A4 without edges) at a resolution of dpiX x dpiY,
// and colour support. Every value is bounded as BoundedSettings does.
TPrinterSettings CupsPaperSettings(const std::string& media, int width, int length, int left, int top,
                                   int right, int bottom, int dpiX, int dpiY, bool color);

// Whether a queue prints in colour, from the print-color-mode values it
// advertises: a queue that advertises none (a raw queue) may well print in
// colour, so only a list without "color" makes it monochrome.
bool CupsPrintsColor(const std::vector<std::string>& colorModes);

// The print-color-mode to send for a job that wants colour or not: none
// when the queue advertises no modes or not the one wanted, so the queue
// keeps its own.
std::string CupsColorMode(bool color, const std::vector<std::string>& colorModes);

// A resolution value CUPS gives (dots per inch, or per centimetre when
// perCm), as dots per inch; 0 when it lies outside 36..4800 dpi.
int32_t CupsResolutionDpi(int value, bool perCm);

// The job name handed to CUPS for a title: valid UTF-8 (a byte that does
// not belong to a well-formed sequence becomes "?"), control characters
// as blanks, at most 255 bytes (never cut inside a character), the limit
// of an IPP name.
std::string CupsJobName(const std::string& title);

} // namespace orvane
