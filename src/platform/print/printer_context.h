// Device contexts of printers and the classic print-job calls on them.
//
// A printer context draws with cairo in the printer's device pixels: device
// (0, 0) is the corner of the printable area, GetDeviceCaps answers the
// page of the settings copy taken when the context was made. Each page is
// drawn into a group of its own; EndPage hands the finished sheet to the
// job's destination (a PDF written page by page, a CUPS job, or the test
// printers' record). An information context answers the same questions but
// cannot run a job.
//
// Results follow the spooler calls they are named after: StartDocA answers
// a job number > 0, the page and end calls a value > 0, and SP_ERROR for a
// call out of order (a page without a job, a job on an information
// context). A spooler failure (the output cannot be created or written, the
// server refuses the job) raises EPrinter with its reason, after the job
// has been discarded. The abort procedure is asked after every page,
// between the steps of delivering the job and while the spooler is waited
// for; when it answers false the job is discarded and the call answers
// SP_APPABORT.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/print/logging_vector_context.h"
#include "platform/print/pdf_writer.h"
#include "platform/print/printer.h"

namespace orvane {

enum : int { SP_ERROR = -1, SP_APPABORT = -2, SP_USERABORT = -3, SP_OUTOFDISK = -4, SP_OUTOFMEMORY = -5 };

// Answers false to cancel the job. code is 0, or SP_OUTOFDISK while the
// output waits for room.
using ABORTPROC = std::function<bool(TDeviceContext* dc, int code)>;

struct DOCINFOA {
    int cbSize = sizeof(DOCINFOA);
    const char* lpszDocName = nullptr;
    const char* lpszOutput = nullptr; // not used: every job goes to its printer
    const char* lpszDatatype = nullptr;
    uint32_t fwType = 0;
};

class PrinterContext : public LoggingVectorContext {
public:
    // settings are copied (and bounded).
    PrinterContext(std::shared_ptr<TPrintDestination> destination, const TPrinterSettings& settings,
                   bool informationOnly);
    ~PrinterContext() override;

    bool InformationOnly() const { return informationOnly_; }
    const TPrinterSettings& Settings() const { return settings_; }
    const TPageGeometry& Geometry() const { return geometry_; }
    const TPrintDestination& Destination() const { return *destination_; }
    bool InJob() const { return state_ != JobState::None; }
    bool InPage() const { return state_ == JobState::Page; }

    void SetAbortProc(ABORTPROC proc) { abortProc_ = std::move(proc); }
    int StartDoc(const std::string& documentName);
    int StartPage();
    int EndPage();
    int EndDoc();
    int AbortDoc();

    bool DrawsWithCairo() const override { return !page_; }

protected:
    // While a sheet goes straight into a PDF page, drawing goes there.
    void DevFillRegion(const RegionObject& region, COLORREF color) override;
    void DevFillFigures(const std::vector<DeviceFigure>& figures, int fillMode, COLORREF color) override;
    void DevStrokeFigures(const std::vector<DeviceFigure>& figures, const DevicePen& pen) override;
    void DevPatBlt(const TRect& rect, uint32_t rop, COLORREF brush) override;
    void DevText(const DeviceTextRun& run, const TRect* clip) override;
    bool DevStretchBlt(const BlitArgs& args, RasterTarget* src) override;
    bool DevTransparentBlt(const BlitArgs& args, RasterTarget& src, RasterTarget& mask, int32_t maskX,
                           int32_t maskY) override;
    bool DevDrawSurface(cairo_surface_t* surface, double width, double height, const TRect& dest) override;
    void ClipChanged() override {
        LoggingVectorContext::ClipChanged();
        pageClipDirty_ = true;
    }

private:
    enum class JobState { None, Document, Page };
    // The page, with the context's clip stated.
    PdfPage& Page();
    bool DrawPicture(const BlitArgs& args, RasterTarget& src, RasterTarget* mask, int32_t maskX,
                     int32_t maskY);
    // Starts a fresh group for the next drawing and forgets the clip that
    // cairo held, so the context applies its own again.
    void BeginGroup();
    // Ends the current group and answers its drawing (a new reference).
    cairo_pattern_t* EndGroup();
    bool AskToGoOn();
    void DiscardJob() noexcept;

    std::shared_ptr<TPrintDestination> destination_;
    TPrinterSettings settings_;
    TPageGeometry geometry_;
    bool informationOnly_ = false;
    JobState state_ = JobState::None;
    std::unique_ptr<TPrintJobSink> sink_;
    ABORTPROC abortProc_;
    int jobNumber_ = 0;
    // The job's own PDF writer (owned by the sink) and the page being drawn.
    PdfWriter* pdf_ = nullptr;
    std::unique_ptr<PdfPage> page_;
    bool pageClipDirty_ = true;
};

// Contexts of the printer named device in the global printer object's list,
// with a copy of settings (nullptr: the printer's own); nullptr when there
// is no such printer. The caller owns the context and frees it with
// DeleteDC. driver and port are informative.
TDeviceContext* CreateDCA(const char* driver, const char* device, const char* port,
                          const TPrinterSettings* settings);
TDeviceContext* CreateICA(const char* driver, const char* device, const char* port,
                          const TPrinterSettings* settings);
// The same, owned.
std::unique_ptr<PrinterContext> CreatePrinterContext(const std::string& device,
                                                     const TPrinterSettings* settings, bool informationOnly);
// Frees a context made by CreateDCA / CreateICA (a running job is
// discarded). false for nullptr.
bool DeleteDC(TDeviceContext* dc);

// The job calls; each answers SP_ERROR for a context that is not a printer's.
int SetAbortProc(TDeviceContext* dc, ABORTPROC proc);
int StartDocA(TDeviceContext* dc, const DOCINFOA* info);
int StartPage(TDeviceContext* dc);
int EndPage(TDeviceContext* dc);
int EndDoc(TDeviceContext* dc);
int AbortDoc(TDeviceContext* dc);

} // namespace orvane
