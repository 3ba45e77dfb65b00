/*
 * orvane.h: the interface of liborvane, the HTML print and preview library.
 *
 * A host program prints or previews an HTML file with one call each. Both
 * calls run to their end on the calling thread, which must be the thread
 * that runs the host's user interface: the windows they open (a status
 * window with a Cancel button, the print dialog, error boxes, the preview)
 * belong to it. Nothing is shared between calls but the printer chosen last.
 * Failures are shown to the user in an error box and never leave a call.
 *
 * Without a display (or with ORVANE_HEADLESS set) no window appears: error
 * texts go to standard error and dialogs take their default answers.
 *
 * The print margins (top and bottom, in centimetres) and the print scale
 * come from the section [PRINT] of OrvaneX.ini in the folder of the host
 * program's executable, keys PrintMarginTop (default 0.5),
 * PrintMarginBottom (0.3) and PrintScale (1.0; larger values print smaller).
 *
 * Build a host with: cc host.c $(pkg-config --cflags --libs orvane)
 */
#ifndef ORVANE_H
#define ORVANE_H

#include <stdint.h>

#ifdef __cplusplus
#define ORVANE_NOEXCEPT noexcept
extern "C" {
#else
#define ORVANE_NOEXCEPT
#endif

/*
 * Prints the HTML file fileName (zero-terminated; read as HTML whatever its
 * extension; a part after the first '#' is an anchor and is ignored; NULL
 * counts as an empty name, which prints nothing).
 *
 * showDialog non-zero: the print dialog chooses the printer first.
 * Otherwise printerIndex selects it: an index into the printer list, or -1
 * for the default printer.
 *
 * Returns -1 when the user cancelled (in the print dialog or with the status
 * window's Cancel button); otherwise the index of the printer used: the one
 * chosen in the dialog, or printerIndex unchanged (so -1, the default
 * printer, also comes back as -1). A failure (a missing file, a printer
 * index out of range, ...) is shown in an error box and the index is
 * returned all the same.
 */
int32_t PrintIt(const char* fileName, uint8_t showDialog, int32_t printerIndex) ORVANE_NOEXCEPT;

/*
 * Opens the modal print preview of the HTML file fileName (as for PrintIt)
 * and returns when the user closes it. A failure is shown in an error box
 * and no preview opens. Always returns 1.
 */
int32_t ViewIt(const char* fileName) ORVANE_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif /* ORVANE_H */
