// The print job of the page loop: TvwPrinter runs one job on the printer
// that the platform's printer object has selected, on a private copy of its
// settings, with its own canvas; the current-printer slot lets the abort
// procedure find the running job.
//
// The job calls report what goes wrong: a printer that cannot give a
// context raises EPrinter "Printer selected is not valid", job state errors
// raise "Printing in progress" or "Printer is not currently printing", and
// a spooler failure (the output cannot be opened, a sheet or the delivery
// is refused) raises EPrinter with the spooler's reason after the job has
// been discarded. TvwPrintJob wraps one job of the page loop so that its
// clean-up never hides the failure that ended it.
//
// Unlike the class library's printer canvas, TPrinterCanvas does not check
// the job state before each drawing operation (the platform canvas has no
// hook for it): drawn outside a job, it draws on the information context,
// where nothing reaches paper.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <string>

#include "platform/graphics/canvas.h"
#include "platform/print/printer.h"

namespace orvane {

class TvwPrinter;

// The job's canvas: drawing goes to its printer's context.
class TPrinterCanvas : public TCanvas {
public:
    explicit TPrinterCanvas(TvwPrinter& printer);
    // Gives the canvas its printer's context, making an information context
    // when the printer has none.
    void CreateHandle();

private:
    TvwPrinter& printer_;
};

class TvwPrinter {
public:
    // What context the printer holds (DeviceState).
    enum : uint8_t { NoContext = 0, InformationContext = 1, DeviceContext = 2 };

    TvwPrinter();
    TvwPrinter(const TvwPrinter&) = delete;
    TvwPrinter& operator=(const TvwPrinter&) = delete;
    // Finishes a running job (a failure cannot be reported from here and is
    // dropped; the job is gone either way), then drops the context.
    ~TvwPrinter();

    // Switches between no context, an information context and a device
    // context of the selected printer. Asking for an information context
    // while a device context exists keeps the device context. Dropping the
    // context during a job raises "Printing in progress". When the new
    // context cannot be made the call raises "Printer selected is not valid"
    // and the printer is left with no context at all (DC() is nullptr): the
    // old context has already been deleted.
    void SetDeviceState(uint8_t state);
    // Raises "Printer is not currently printing" when mustBePrinting and no
    // job runs, "Printing in progress" when a job runs and none may.
    void CheckJobState(bool mustBePrinting) const;

    // Opens a job with its first sheet on a device context made afresh from
    // the then-selected printer and its settings. The spooler gets the
    // first 31 characters of Title. On failure nothing is left running:
    // Printing() stays false and the error is raised.
    void StartJob();
    // Ends the sheet and starts the next. A spooler failure raises after
    // the job has been discarded; the job then counts as aborted and
    // FinishJob or AbortJob only ends it.
    void NextSheet();
    // Ends the sheet and delivers the job (unless it was aborted), then
    // releases the settings copy; the context stays. The job is over
    // afterwards also when delivering failed (the failure is raised).
    void FinishJob();
    // Discards the job: no sheet of it reaches paper.
    void AbortJob();

    // The job's canvas, created on first use and given a context.
    TPrinterCanvas& GetJobCanvas();
    // HORZRES and VERTRES in device pixels (at least 1), making an
    // information context when the printer has none.
    int32_t GetPrintableWidth();
    int32_t GetPrintableHeight();

    // The document name for the spooler; only its first 31 characters are
    // used.
    std::string Title;

    // The sheet number within the running job (1 after StartJob, 0 outside
    // a job).
    int32_t PageNumber() const { return pageNumber_; }
    bool Printing() const { return printing_; }
    bool Aborted() const { return aborted_; }
    uint8_t DeviceState() const { return deviceState_; }
    // The printer's information or device context (nullptr when none).
    TDeviceContext* DC() const { return dc_.get(); }
    // The settings copy the context was made with; released when a job is
    // finished (nullptr then).
    const TPrinterSettings* DevMode() const { return devMode_.get(); }

private:
    // Drops the job's bookkeeping and the settings copy.
    void EndJobState() noexcept;
    // A spooler call went wrong: the job is discarded and counts as
    // aborted.
    void DiscardJob() noexcept;

    std::unique_ptr<TPrinterCanvas> canvas_;
    std::unique_ptr<TDeviceContext> dc_;
    std::unique_ptr<TPrinterSettings> devMode_;
    int32_t pageNumber_ = 0;
    bool printing_ = false;
    bool aborted_ = false;
    uint8_t deviceState_ = NoContext;
};

// The spooler's document name for a title: the first 31 characters, cut at
// a character boundary (a malformed UTF-8 byte counts as one character);
// a zero byte ends the name.
std::string JobDocumentName(const std::string& title);
constexpr size_t MaxJobNameChars = 31;

// The printer in the current-printer slot, putting a new one there when the
// slot is empty.
TvwPrinter& CurrentVwPrinter();
// Puts printer (which may be nullptr) into the slot and answers the one that
// was there.
std::unique_ptr<TvwPrinter> ReplaceVwPrinter(std::unique_ptr<TvwPrinter> printer);

// The abort procedure of every job: pumps pending messages and answers false
// (cancel) only when the printer in the slot has been aborted.
bool PrintAbortProc(TDeviceContext* dc, int code);

// Raises EPrinter with message.
[[noreturn]] void RaisePrinterError(const std::string& message);

// One job of the page loop, from installing a new TvwPrinter in the
// current-printer slot to putting the previous printer back. The previous
// printer is back and the job's printer freed when the object goes, on every
// path; a job still running then (End was not reached) is discarded.
//
//   TvwPrintJob job;
//   std::exception_ptr failure;
//   try { job.Printer().StartJob(); ... pages ... } catch (...) { failure = std::current_exception(); }
//   job.End(pagesOfTheRangePrinted, failure);
class TvwPrintJob {
public:
    TvwPrintJob();
    TvwPrintJob(const TvwPrintJob&) = delete;
    TvwPrintJob& operator=(const TvwPrintJob&) = delete;
    ~TvwPrintJob();

    TvwPrinter& Printer() { return *printer_; }

    // Ends the job if one runs: FinishJob when keepSheets, else AbortJob. A
    // job that never started (StartJob failed) or has ended already is left
    // alone, so the clean-up raises no job state error of its own. Then
    // failure, if given, is raised: it wins over a failure of ending the
    // job, which is raised only when nothing failed before.
    void End(bool keepSheets, std::exception_ptr failure = nullptr);

private:
    TvwPrinter* printer_ = nullptr; // held by the slot while the job lives
    std::unique_ptr<TvwPrinter> previous_;
};

} // namespace orvane
