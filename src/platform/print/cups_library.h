// libcups, loaded on first use. Linking it would map it, and all it pulls
// in (gnutls, Kerberos, p11-kit, libsystemd, ...), into every process that
// loads the engine, even one that never asks for a CUPS printer. So the
// library is opened by its soname the first time a CUPS printer is asked
// for, and the functions the printers call are resolved into a table; the
// headers give only the types and constants.
//
// When the library or one of the functions is missing, CUPS counts as
// absent: there are no CUPS printers (the PDF printer still prints) and
// CupsAbsentReason says why.
#pragma once

#include <cups/cups.h>

#include <string>

// The libcups functions the printers call, one table entry each.
#define ORVANE_CUPS_FUNCTIONS(F)                                                                             \
    F(cupsServer)                                                                                            \
    F(ippPort)                                                                                               \
    F(cupsEncryption)                                                                                        \
    F(httpConnect2)                                                                                          \
    F(httpSetTimeout)                                                                                        \
    F(httpShutdown)                                                                                          \
    F(httpClose)                                                                                             \
    F(httpError)                                                                                             \
    F(cupsLastError)                                                                                         \
    F(cupsLastErrorString)                                                                                   \
    F(ippErrorString)                                                                                        \
    F(cupsGetDests2)                                                                                         \
    F(cupsCopyDest)                                                                                          \
    F(cupsFreeDests)                                                                                         \
    F(cupsGetOption)                                                                                         \
    F(cupsCopyDestInfo)                                                                                      \
    F(cupsFreeDestInfo)                                                                                      \
    F(cupsFindDestSupported)                                                                                 \
    F(cupsFindDestDefault)                                                                                   \
    F(cupsGetDestMediaDefault)                                                                               \
    F(ippGetCount)                                                                                           \
    F(ippGetString)                                                                                          \
    F(ippGetResolution)                                                                                      \
    F(cupsAddOption)                                                                                         \
    F(cupsFreeOptions)                                                                                       \
    F(cupsCreateDestJob)                                                                                     \
    F(cupsStartDestDocument)                                                                                 \
    F(cupsWriteRequestData)                                                                                  \
    F(cupsFinishDestDocument)                                                                                \
    F(cupsCloseDestJob)                                                                                      \
    F(cupsCancelDestJob)

namespace orvane {

// The soname opened unless a test names another.
inline constexpr const char* DefaultCupsLibraryName = "libcups.so.2";

// Each field is called as the function of its name: cups.httpClose(http).
struct CupsLibrary {
#define ORVANE_CUPS_FIELD(name) decltype(&::name) name = nullptr;
    ORVANE_CUPS_FUNCTIONS(ORVANE_CUPS_FIELD)
#undef ORVANE_CUPS_FIELD
};

// The process's libcups, opened and resolved by the first call (from any
// thread); nullptr when CUPS is absent.
const CupsLibrary* Cups();

// Why Cups() answers nullptr, in words for a user ("" when it does not).
std::string CupsAbsentReason();

// Test hook: the soname Cups() opens from now on; answers the previous one.
// Each name is opened at most once per process, and what was opened stays
// until the process ends, so printers found through one name keep working.
std::string SetCupsLibraryName(const std::string& soname);

} // namespace orvane
