// Printer contexts and the print-job calls.
#include "platform/print/printer_context.h"

#include <cairo.h>

#include "platform/base/exceptions.h"

namespace orvane {

namespace {

// The base surface of a printer context: never drawn on (every drawing goes
// into a group), it only gives the groups their extents.
class BaseSurface {
public:
    explicit BaseSurface(const TPageGeometry& g) {
        cairo_rectangle_t extents{0, 0, static_cast<double>(g.PrintableWidth),
                                  static_cast<double>(g.PrintableHeight)};
        surface_ = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents);
        if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(surface_);
            throw EOutOfResources("Cannot create a printer page");
        }
    }
    ~BaseSurface() { cairo_surface_destroy(surface_); }
    BaseSurface(const BaseSurface&) = delete;
    BaseSurface& operator=(const BaseSurface&) = delete;
    cairo_surface_t* get() const { return surface_; }

private:
    cairo_surface_t* surface_ = nullptr;
};

TDeviceCaps CapsOf(const TPageGeometry& g, bool color) {
    TDeviceCaps caps =
        PageCaps(DT_RASPRINTER, g.DpiX, g.DpiY, TSize{g.PhysicalWidth, g.PhysicalHeight},
                 TRect{g.OffsetX, g.OffsetY, g.OffsetX + g.PrintableWidth, g.OffsetY + g.PrintableHeight});
    caps.BitsPixel = color ? 24 : 1;
    return caps;
}

int NextJobNumber() {
    static int number = 0;
    if (number >= 0x7FFFFFFF - 1) number = 0;
    return ++number;
}

} // namespace

PrinterContext::PrinterContext(std::shared_ptr<TPrintDestination> destination,
                               const TPrinterSettings& settings, bool informationOnly)
    : LoggingVectorContext(BaseSurface(PageGeometry(settings)).get(), 1.0,
                           CapsOf(PageGeometry(settings), BoundedSettings(settings).Color)),
      destination_(std::move(destination)), settings_(BoundedSettings(settings)),
      geometry_(PageGeometry(settings_)), informationOnly_(informationOnly) {
    if (!destination_ || !destination_->CanCreateContext(informationOnly))
        throw EPrinter("Printer selected is not valid");
    cairo_push_group(Cairo());
}

PrinterContext::~PrinterContext() {
    DiscardJob();
    cairo_pattern_destroy(cairo_pop_group(Cairo()));
}

void PrinterContext::BeginGroup() {
    cairo_reset_clip(Cairo());
    cairo_push_group(Cairo());
    ClipChanged();
}

cairo_pattern_t* PrinterContext::EndGroup() {
    cairo_pattern_t* p = cairo_pop_group(Cairo());
    ClipChanged();
    return p;
}

bool PrinterContext::AskToGoOn() {
    if (!abortProc_) return true;
    return abortProc_(this, 0);
}

void PrinterContext::DiscardJob() noexcept {
    if (state_ == JobState::None) return;
    if (sink_) sink_->Abort();
    sink_.reset();
    state_ = JobState::None;
    SetCallLogging(false);
    TakeCalls();
}

int PrinterContext::StartDoc(const std::string& documentName) {
    if (informationOnly_ || state_ != JobState::None) return SP_ERROR;
    // Raises EPrinter when the output cannot be opened; nothing has changed
    // then.
    sink_ = destination_->OpenJob(documentName, settings_);
    if (!sink_) throw EPrinter("The printer did not accept the job");
    state_ = JobState::Document;
    SetCallLogging(sink_->WantsCalls());
    TakeCalls();
    jobNumber_ = NextJobNumber();
    return jobNumber_;
}

int PrinterContext::StartPage() {
    if (state_ != JobState::Document) return SP_ERROR;
    // Whatever was drawn between pages is not part of any sheet.
    cairo_pattern_destroy(EndGroup());
    BeginGroup();
    TakeCalls();
    state_ = JobState::Page;
    return 1;
}

int PrinterContext::EndPage() {
    if (state_ != JobState::Page) return SP_ERROR;
    cairo_pattern_t* sheet = EndGroup();
    BeginGroup();
    state_ = JobState::Document;
    try {
        sink_->AddSheet(sheet, TakeCalls());
    } catch (...) {
        cairo_pattern_destroy(sheet);
        DiscardJob();
        throw;
    }
    cairo_pattern_destroy(sheet);
    if (!AskToGoOn()) {
        DiscardJob();
        return SP_APPABORT;
    }
    return 1;
}

int PrinterContext::EndDoc() {
    if (state_ == JobState::Page) {
        const int r = EndPage();
        if (r <= 0) return r;
    }
    if (state_ != JobState::Document) return SP_ERROR;
    bool delivered = false;
    try {
        delivered = sink_->Finish([this] { return AskToGoOn(); });
    } catch (...) {
        DiscardJob();
        throw;
    }
    if (!delivered) {
        DiscardJob();
        return SP_APPABORT;
    }
    sink_.reset();
    state_ = JobState::None;
    SetCallLogging(false);
    return 1;
}

int PrinterContext::AbortDoc() {
    if (state_ == JobState::None) return SP_ERROR;
    if (state_ == JobState::Page) {
        cairo_pattern_destroy(EndGroup());
        BeginGroup();
    }
    DiscardJob();
    return 1;
}

// ---- the classic calls --------------------------------------------------

std::unique_ptr<PrinterContext> CreatePrinterContext(const std::string& device,
                                                     const TPrinterSettings* settings, bool informationOnly) {
    std::shared_ptr<TPrintDestination> dest = Printer().FindDestination(device);
    if (!dest || !dest->CanCreateContext(informationOnly)) return nullptr;
    const TPrinterSettings s = settings ? *settings : dest->DefaultSettings();
    return std::make_unique<PrinterContext>(std::move(dest), s, informationOnly);
}

TDeviceContext* CreateDCA(const char*, const char* device, const char*, const TPrinterSettings* settings) {
    if (!device) return nullptr;
    return CreatePrinterContext(device, settings, false).release();
}

TDeviceContext* CreateICA(const char*, const char* device, const char*, const TPrinterSettings* settings) {
    if (!device) return nullptr;
    return CreatePrinterContext(device, settings, true).release();
}

bool DeleteDC(TDeviceContext* dc) {
    if (!dc) return false;
    delete dc;
    return true;
}

namespace {
PrinterContext* AsPrinter(TDeviceContext* dc) { return dynamic_cast<PrinterContext*>(dc); }
} // namespace

int SetAbortProc(TDeviceContext* dc, ABORTPROC proc) {
    PrinterContext* p = AsPrinter(dc);
    if (!p) return SP_ERROR;
    p->SetAbortProc(std::move(proc));
    return 1;
}

int StartDocA(TDeviceContext* dc, const DOCINFOA* info) {
    PrinterContext* p = AsPrinter(dc);
    if (!p) return SP_ERROR;
    return p->StartDoc(info && info->lpszDocName ? info->lpszDocName : "");
}

int StartPage(TDeviceContext* dc) {
    PrinterContext* p = AsPrinter(dc);
    return p ? p->StartPage() : SP_ERROR;
}

int EndPage(TDeviceContext* dc) {
    PrinterContext* p = AsPrinter(dc);
    return p ? p->EndPage() : SP_ERROR;
}

int EndDoc(TDeviceContext* dc) {
    PrinterContext* p = AsPrinter(dc);
    return p ? p->EndDoc() : SP_ERROR;
}

int AbortDoc(TDeviceContext* dc) {
    PrinterContext* p = AsPrinter(dc);
    return p ? p->AbortDoc() : SP_ERROR;
}

} // namespace orvane
