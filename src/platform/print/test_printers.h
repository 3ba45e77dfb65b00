// The test hook of the printer list: fake printers that replace the whole
// list (also the PDF printer) and record every job instead of printing it.
//
// A recorded job holds its title, the settings copy it ran with, its sheets
// (each with the calls that drew it and its picture as a metafile that can
// be played into any context) and how it ended. An aborted job keeps no
// sheets. The printer object is refreshed whenever the hook changes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/print/metafile.h"
#include "platform/print/printer.h"

namespace orvane {

struct TTestPrinter {
    std::string Name = "Test printer";
    // Paper, resolution, unprintable margins, colour, orientation, copies.
    TPrinterSettings Settings;
    bool IsDefault = false;
    // Spooler failures to act out: StartDoc fails with this message, or
    // delivering the job (EndDoc) does.
    std::string FailOpen;
    std::string FailDeliver;
    // Handing over sheet FailSheetAt (1 for the first) of a job fails with
    // this message.
    std::string FailSheet;
    int FailSheetAt = 1;
    // The printer makes no device contexts, or no information contexts
    // (CreateDCA / CreateICA answer nullptr), as a queue that has gone away.
    bool NoDeviceContext = false;
    bool NoInformationContext = false;
};

struct TRecordedSheet {
    std::vector<RecordedCall> Calls;
    std::shared_ptr<TMetafile> Picture; // printable area, device pixels
    // The text of every text output on the sheet, in order.
    std::vector<std::u16string> Texts() const;
};

struct TRecordedJob {
    std::string Printer;
    std::string Title;
    TPrinterSettings Settings;
    std::vector<TRecordedSheet> Sheets;
    bool Ended = false;
    bool Aborted = false;
};

// A test printer of the given resolution and paper (device pixels), with
// margins (left, top, right, bottom) and colour.
TTestPrinter MakeTestPrinter(const std::string& name, int32_t dpi, int32_t paperWidth, int32_t paperHeight,
                             bool color = true, int32_t marginLeft = 0, int32_t marginTop = 0,
                             int32_t marginRight = 0, int32_t marginBottom = 0);

// Replaces the printer list with these printers (an empty list: no printer
// at all) and forgets the recorded jobs.
void InstallTestPrinters(const std::vector<TTestPrinter>& printers);
// Back to the system's printers.
void RemoveTestPrinters();
bool TestPrintersInstalled();
// The jobs started on test printers since they were installed, in order.
const std::vector<TRecordedJob>& TestPrintJobs();
void ClearTestPrintJobs();

// The list that replaces the system's while test printers are installed
// (nullptr otherwise); read by the printer object.
const std::vector<std::shared_ptr<TPrintDestination>>* InstalledTestPrinters();

} // namespace orvane
