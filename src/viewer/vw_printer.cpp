// The print job, its canvas and the current-printer slot.
#include "viewer/vw_printer.h"

#include <algorithm>

#include "platform/base/exceptions.h"
#include "platform/print/printer_context.h"
#include "platform/ui/application.h"

namespace orvane {

namespace {

constexpr const char* NotValid = "Printer selected is not valid";
constexpr const char* NotPrinting = "Printer is not currently printing";
constexpr const char* InProgress = "Printing in progress";
constexpr const char* JobRefused = "The printer did not accept the job";
constexpr const char* PageRefused = "The printer did not accept the page";

std::unique_ptr<TvwPrinter>& Slot() {
    static std::unique_ptr<TvwPrinter> slot;
    return slot;
}

// Length of the UTF-8 character at text[i]: its whole sequence when the
// continuation bytes are there, else 1.
size_t CharLength(const std::string& text, size_t i) {
    const auto c = static_cast<unsigned char>(text[i]);
    size_t n = 1;
    if (c >= 0xC2 && c <= 0xDF)
        n = 2;
    else if (c >= 0xE0 && c <= 0xEF)
        n = 3;
    else if (c >= 0xF0 && c <= 0xF4)
        n = 4;
    if (n == 1 || i + n > text.size()) return 1;
    for (size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 1;
    return n;
}

} // namespace

std::string JobDocumentName(const std::string& title) {
    size_t end = 0;
    for (size_t chars = 0; end < title.size() && chars < MaxJobNameChars; ++chars) {
        if (title[end] == '\0') break;
        end += CharLength(title, end);
    }
    return title.substr(0, end);
}

void RaisePrinterError(const std::string& message) { throw EPrinter(message); }

// ---- TPrinterCanvas -----------------------------------------------------

TPrinterCanvas::TPrinterCanvas(TvwPrinter& printer) : printer_(printer) {}

void TPrinterCanvas::CreateHandle() {
    printer_.SetDeviceState(TvwPrinter::InformationContext);
    SetHandle(printer_.DC());
}

// ---- TvwPrinter ---------------------------------------------------------

TvwPrinter::TvwPrinter() = default;

TvwPrinter::~TvwPrinter() {
    if (printing_) {
        try {
            FinishJob();
        } catch (...) {
            // Nowhere to report it from a destructor; FinishJob has ended
            // the job all the same.
        }
    }
    if (canvas_) canvas_->SetHandle(nullptr);
    dc_.reset();
}

void TvwPrinter::CheckJobState(bool mustBePrinting) const {
    if (printing_ == mustBePrinting) return;
    RaisePrinterError(mustBePrinting ? NotPrinting : InProgress);
}

void TvwPrinter::SetDeviceState(uint8_t state) {
    if (state > DeviceContext) state = DeviceContext;
    if (state == deviceState_) return;
    if (state == NoContext) {
        CheckJobState(false);
        if (canvas_) canvas_->SetHandle(nullptr);
        dc_.reset();
        deviceState_ = NoContext;
        return;
    }
    // A device context answers information requests as well.
    if (state == InformationContext && deviceState_ == DeviceContext) return;
    if (state == DeviceContext) {
        if (canvas_) canvas_->SetHandle(nullptr);
        // Forgotten at once: should the new context fail, no handle of the
        // deleted one may stay behind.
        dc_.reset();
        deviceState_ = NoContext;
    }
    std::string device, driver, port;
    TPrinterSettings settings;
    Printer().GetPrinter(device, driver, port, settings);
    devMode_ = std::make_unique<TPrinterSettings>(std::move(settings));
    TDeviceContext* made = state == DeviceContext
                               ? CreateDCA(driver.c_str(), device.c_str(), port.c_str(), devMode_.get())
                               : CreateICA(driver.c_str(), device.c_str(), port.c_str(), devMode_.get());
    if (!made) RaisePrinterError(NotValid);
    dc_.reset(made);
    if (canvas_) canvas_->SetHandle(dc_.get());
    deviceState_ = state;
}

void TvwPrinter::EndJobState() noexcept {
    printing_ = false;
    aborted_ = false;
    pageNumber_ = 0;
    devMode_.reset();
}

void TvwPrinter::DiscardJob() noexcept {
    // The platform has discarded the job already when a spooler call
    // raised; AbortDoc then only answers that no job is open.
    if (dc_) AbortDoc(dc_.get());
    aborted_ = true;
}

void TvwPrinter::StartJob() {
    CheckJobState(false);
    // A context left by an earlier job was made for the printer selected
    // then; the new job goes to the one selected now.
    if (deviceState_ == DeviceContext) SetDeviceState(NoContext);
    SetDeviceState(DeviceContext);
    if (canvas_) canvas_->Refresh();

    const std::string name = JobDocumentName(Title);
    DOCINFOA info;
    info.lpszDocName = name.c_str();
    SetAbortProc(dc_.get(), PrintAbortProc);
    // A spooler failure raises from StartDocA with its reason; nothing is
    // open then.
    if (StartDocA(dc_.get(), &info) <= 0) RaisePrinterError(JobRefused);
    if (StartPage(dc_.get()) <= 0) {
        AbortDoc(dc_.get());
        RaisePrinterError(JobRefused);
    }
    printing_ = true;
    aborted_ = false;
    pageNumber_ = 1;
}

void TvwPrinter::NextSheet() {
    CheckJobState(true);
    if (aborted_) return; // the job is gone; FinishJob will end it
    int r = 0;
    try {
        r = EndPage(dc_.get());
    } catch (...) {
        DiscardJob();
        throw;
    }
    if (r == SP_APPABORT) {
        // Cancelled through the abort procedure: no further sheets.
        DiscardJob();
        return;
    }
    if (r <= 0 || StartPage(dc_.get()) <= 0) {
        DiscardJob();
        RaisePrinterError(PageRefused);
    }
    ++pageNumber_;
    if (canvas_) canvas_->Refresh();
}

void TvwPrinter::FinishJob() {
    CheckJobState(true);
    if (aborted_) {
        // Nothing was delivered and nothing is open any more.
        EndJobState();
        return;
    }
    int r = 0;
    try {
        r = EndPage(dc_.get());
        if (r > 0) r = EndDoc(dc_.get());
    } catch (...) {
        EndJobState();
        throw;
    }
    EndJobState();
    // SP_APPABORT: cancelled through the abort procedure, which is no
    // failure.
    if (r <= 0 && r != SP_APPABORT) {
        if (dc_) AbortDoc(dc_.get());
        RaisePrinterError(JobRefused);
    }
}

void TvwPrinter::AbortJob() {
    CheckJobState(true);
    if (dc_) AbortDoc(dc_.get());
    aborted_ = true;
    FinishJob();
}

TPrinterCanvas& TvwPrinter::GetJobCanvas() {
    if (!canvas_) canvas_ = std::make_unique<TPrinterCanvas>(*this);
    if (!canvas_->HandleAllocated()) canvas_->CreateHandle();
    return *canvas_;
}

int32_t TvwPrinter::GetPrintableWidth() {
    SetDeviceState(InformationContext);
    return std::max(1, dc_->GetDeviceCaps(HORZRES));
}

int32_t TvwPrinter::GetPrintableHeight() {
    SetDeviceState(InformationContext);
    return std::max(1, dc_->GetDeviceCaps(VERTRES));
}

// ---- the slot and the abort procedure -----------------------------------

TvwPrinter& CurrentVwPrinter() {
    auto& slot = Slot();
    if (!slot) slot = std::make_unique<TvwPrinter>();
    return *slot;
}

std::unique_ptr<TvwPrinter> ReplaceVwPrinter(std::unique_ptr<TvwPrinter> printer) {
    std::unique_ptr<TvwPrinter> old = std::move(Slot());
    Slot() = std::move(printer);
    return old;
}

bool PrintAbortProc(TDeviceContext*, int) {
    // Keeps the windows (and a Cancel button) alive while the spooler works.
    if (TApplication* app = Application()) app->ProcessMessages();
    const TvwPrinter* current = Slot().get();
    return !(current && current->Aborted());
}

// ---- TvwPrintJob --------------------------------------------------------

TvwPrintJob::TvwPrintJob() {
    auto mine = std::make_unique<TvwPrinter>();
    printer_ = mine.get();
    previous_ = ReplaceVwPrinter(std::move(mine));
}

TvwPrintJob::~TvwPrintJob() {
    if (printer_->Printing()) {
        try {
            printer_->AbortJob();
        } catch (...) {
            // AbortJob on a running job raises nothing; a destructor could
            // not pass it on anyway.
        }
    }
    std::unique_ptr<TvwPrinter> mine = ReplaceVwPrinter(std::move(previous_));
    // Freed here, after the previous printer is back in the slot.
    mine.reset();
}

void TvwPrintJob::End(bool keepSheets, std::exception_ptr failure) {
    try {
        if (printer_->Printing()) {
            if (keepSheets)
                printer_->FinishJob();
            else
                printer_->AbortJob();
        }
    } catch (...) {
        if (!failure) throw;
    }
    if (failure) std::rethrow_exception(failure);
}

} // namespace orvane
