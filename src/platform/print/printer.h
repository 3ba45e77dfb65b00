// The printer object: the list of printers, the selected one and its
// settings block, and the destinations that print jobs are delivered to.
//
// The list comes from CUPS plus the built-in "PDF file" printer, or from
// the test hook (test_printers.h), which replaces it entirely. Its order is
// stable: CUPS destinations sorted by name as CUPS reports them, then the
// PDF printer. PrinterIndex -1 stands for the default printer; reading the
// index answers the index actually selected.
//
// TPrinterSettings is our stand-in for a DEVMODE: a plain value that a job
// copies when its context is created, so later changes to the printer
// object never reach a running job.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/string_list.h"
#include "platform/graphics/recording_context.h"

typedef struct _cairo_pattern cairo_pattern_t;

namespace orvane {

class PdfWriter;
class PdfPage;

class TCanvas;
class TDeviceContext;
class PrinterContext;

enum class TPrinterOrientation { poPortrait, poLandscape };

// Paper, printable area and resolution of a printer. Lengths are device
// pixels at the resolution, for the paper held upright; landscape turns the
// page when the geometry is taken (PageGeometry).
struct TPrinterSettings {
    std::string PaperName = "A4";
    int32_t ResolutionX = 600;
    int32_t ResolutionY = 600;
    int32_t PaperWidth = 4961;  // 210 mm at 600 dpi
    int32_t PaperHeight = 7016; // 297 mm at 600 dpi
    // The unprintable edges.
    int32_t MarginLeft = 0;
    int32_t MarginTop = 0;
    int32_t MarginRight = 0;
    int32_t MarginBottom = 0;
    TPrinterOrientation Orientation = TPrinterOrientation::poPortrait;
    int32_t Copies = 1;
    bool Color = true;
    // Further job options handed to CUPS as given (name, value).
    std::vector<std::pair<std::string, std::string>> Options;
};

// Limits that every settings block is brought into before it sizes a page.
constexpr int32_t MinPrinterResolution = 36;
constexpr int32_t MaxPrinterResolution = 4800;
constexpr int32_t MaxPaperPixels = 200000; // one side
constexpr int32_t MaxCopies = 999;
constexpr size_t MaxJobOptions = 64;

// The settings with every number brought into its range: resolutions
// 36..4800, paper sides 1..200000, margins leaving at least one printable
// pixel, copies 1..999, at most 64 job options.
TPrinterSettings BoundedSettings(const TPrinterSettings& settings);

// A4 or Letter at a resolution, zero margins.
TPrinterSettings PaperSettings(const std::string& paperName, int32_t dpi);

// What a page of a printer measures, in device pixels, with the orientation
// applied: the values GetDeviceCaps answers.
struct TPageGeometry {
    int32_t DpiX = 600;
    int32_t DpiY = 600;
    int32_t PhysicalWidth = 0;
    int32_t PhysicalHeight = 0;
    int32_t OffsetX = 0;
    int32_t OffsetY = 0;
    int32_t PrintableWidth = 0;
    int32_t PrintableHeight = 0;
};
TPageGeometry PageGeometry(const TPrinterSettings& settings);
// The geometry of an upright page turned to landscape.
TPageGeometry TurnedQuarter(const TPageGeometry& upright);

// One delivered job in the making: it receives the finished sheets in order
// and either delivers them (Finish) or discards everything (Abort).
class TPrintJobSink {
public:
    virtual ~TPrintJobSink() = default;
    // Whether the sheets should carry the list of calls that drew them.
    virtual bool WantsCalls() const { return false; }
    // A finished sheet: its drawing in device pixels of the printable area
    // (referenced by the sink as long as it needs it) and, when asked for,
    // the calls that drew it. A spooler failure raises EPrinter.
    virtual void AddSheet(cairo_pattern_t* sheet, std::vector<RecordedCall> calls) = 0;
    // A sink that writes PDF answers its writer: the printer context then
    // draws each sheet straight into a page of it and hands the page to
    // AddPdfPage instead of AddSheet.
    virtual PdfWriter* DirectPdf() { return nullptr; }
    virtual void AddPdfPage(PdfPage& page) { (void)page; }
    // Delivers the job. keepGoing is asked between steps of the delivery;
    // false cancels it (nothing is delivered) and Finish answers false. A
    // spooler failure raises EPrinter; nothing is delivered then either.
    virtual bool Finish(const std::function<bool()>& keepGoing) = 0;
    // Discards the job: nothing is delivered.
    virtual void Abort() noexcept = 0;
};

// A printer of the list and where its jobs go.
class TPrintDestination {
public:
    virtual ~TPrintDestination() = default;
    virtual std::string Name() const = 0;
    virtual std::string Driver() const = 0;
    virtual std::string Port() const = 0;
    virtual bool IsDefault() const = 0;
    // The printer's own settings (asked once, when it is first selected).
    virtual TPrinterSettings DefaultSettings() = 0;
    // Whether a context of the printer can be made now: an information
    // context when informationOnly, else a device context. A printer that
    // answers false makes CreateDCA / CreateICA answer nullptr and a context
    // built directly raise "Printer selected is not valid".
    virtual bool CanCreateContext(bool informationOnly) const {
        (void)informationOnly;
        return true;
    }
    // Starts a job. A spooler failure (the output cannot be opened, the
    // server refuses) raises EPrinter.
    virtual std::unique_ptr<TPrintJobSink> OpenJob(const std::string& title,
                                                   const TPrinterSettings& settings) = 0;
};

class TPrinter {
public:
    TPrinter();
    TPrinter(const TPrinter&) = delete;
    TPrinter& operator=(const TPrinter&) = delete;
    ~TPrinter();

    // The printer names, in list order.
    const TStringList& Printers();
    int Count() { return Printers().Count(); }
    // Forgets the list; it is read again when next needed (test printers
    // when installed, else CUPS and the PDF printer) and the selection goes
    // back to the default printer. A job of the printer object is discarded.
    void Refresh();

    // The selected printer's index; with no selection the default printer
    // is selected first ("There is no default printer currently selected"
    // when there is none).
    int PrinterIndex();
    // -1 selects the default printer. Other values outside the list raise
    // EPrinter "Printer index out of range"; -1 without a default printer
    // raises "There is no default printer currently selected".
    void SetPrinterIndex(int index);

    // The selected printer's names and a copy of its settings block.
    void GetPrinter(std::string& device, std::string& driver, std::string& port, TPrinterSettings& settings);
    // Selects the printer named device (the driver and port are informative)
    // with the given settings; an unknown name raises "Printer index out of
    // range".
    void SetPrinter(const std::string& device, const std::string& driver, const std::string& port,
                    const TPrinterSettings& settings);

    // The selected printer's settings block; changing it drops the
    // information context.
    const TPrinterSettings& Settings();
    void SetSettings(const TPrinterSettings& settings);
    TPrinterOrientation Orientation() { return Settings().Orientation; }
    void SetOrientation(TPrinterOrientation orientation);
    int32_t Copies() { return Settings().Copies; }
    void SetCopies(int32_t copies);

    // An information context of the selected printer, owned by the printer
    // object and replaced when the selection or the settings change.
    TDeviceContext& Handle();
    // The printable area in device pixels (HORZRES, VERTRES).
    int32_t PageWidth();
    int32_t PageHeight();

    // The destination behind a name in the current list (nullptr if none).
    std::shared_ptr<TPrintDestination> FindDestination(const std::string& device);

    // A job on the selected printer in the class library's manner: BeginDoc
    // opens it with Title and its first page, NewPage starts the next one,
    // EndDoc delivers it, Abort discards it. BeginDoc during a job raises
    // EPrinter "Printing in progress"; the others outside a job raise
    // "Printer is not currently printing". Spooler failures raise EPrinter
    // (the job is gone then).
    const std::string& Title() const { return title_; }
    void SetTitle(const std::string& title) { title_ = title; }
    void BeginDoc();
    void NewPage();
    void EndDoc();
    void Abort();
    bool Printing() const { return job_ != nullptr; }
    bool Aborted() const { return aborted_; }
    // The page being drawn (1 for the first), 0 outside a job.
    int PageNumber() const { return pageNumber_; }
    // Draws on the job's page; outside a job it measures on the
    // information context.
    TCanvas& Canvas();

private:
    void EnsureList();
    void EnsureSelection();
    void DropJob();
    void DropInformationContext();

    bool loaded_ = false;
    std::vector<std::shared_ptr<TPrintDestination>> destinations_;
    TStringList names_;
    int index_ = -1;
    TPrinterSettings settings_;
    std::unique_ptr<TDeviceContext> ic_;
    std::string title_;
    std::unique_ptr<PrinterContext> job_;
    std::unique_ptr<TCanvas> canvas_;
    bool aborted_ = false;
    int pageNumber_ = 0;
};

// The global printer object, made on first use.
TPrinter& Printer();
// Installs another printer object and answers the previous one.
std::unique_ptr<TPrinter> SetPrinter(std::unique_ptr<TPrinter> printer);

// The destinations the system offers: CUPS (when a server answers and
// ORVANE_NO_CUPS is not set) and the PDF printer, in list order. The test
// hook replaces this list.
std::vector<std::shared_ptr<TPrintDestination>> SystemPrintDestinations();

} // namespace orvane
