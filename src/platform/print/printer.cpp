// The printer object and the settings block.
#include "platform/print/printer.h"

#include <algorithm>
#include <cmath>

#include "platform/base/exceptions.h"
#include "platform/base/strings.h"
#include "platform/graphics/canvas.h"
#include "platform/print/cups_printer.h"
#include "platform/print/pdf_printer.h"
#include "platform/print/printer_context.h"
#include "platform/print/test_printers.h"

namespace orvane {

namespace {

// Turns settings blocks into page geometry and runs the printer object: a list of destinations
// read on demand, one selected printer with its settings, and at most one running job. Calls that
// need a printer go through EnsureSelection, which reads the list and picks the default printer
// when none is selected yet. Settings are bounded on their way in, and contexts are built from the
// bounded block. One canvas serves both the information context and the job, so it is detached
// before the context it draws on is destroyed. NewPage, EndDoc and Abort need a successful
// BeginDoc first.
constexpr const char* IndexOutOfRange = "Printer index out of range";
constexpr const char* NoDefaultPrinter = "There is no default printer currently selected";
constexpr const char* PrintingInProgress = "Printing in progress";
constexpr const char* NotPrinting = "Printer is not currently printing";

// Works in 64 bits so that callers can pass computed bounds; lo must not exceed hi, and both must
// fit 32 bits for the cast to hold the value.
int32_t Clamp(int64_t v, int64_t lo, int64_t hi) { return static_cast<int32_t>(std::clamp(v, lo, hi)); }

// Paper pixels for a length in 0.01 mm at a resolution.
int32_t PixelsOf(int64_t hundredthsMm, int32_t dpi) {
    // An inch is 2540 hundredths of a millimetre. A4's width of 21000 at 600 dpi gives 4960.6,
    // rounded to 4961.
    return static_cast<int32_t>(std::llround(static_cast<double>(hundredthsMm) * dpi / 2540.0));
}

} // namespace

TPageGeometry TurnedQuarter(const TPageGeometry& upright) {
    // A quarter counter-clockwise: the upright top edge is now on the left,
    // the upright right edge on top.
    TPageGeometry g;
    g.DpiX = upright.DpiY;
    g.DpiY = upright.DpiX;
    g.PhysicalWidth = upright.PhysicalHeight;
    g.PhysicalHeight = upright.PhysicalWidth;
    g.OffsetX = upright.OffsetY;
    // The upright right margin becomes the top one. A sheet 1000 wide with a left margin of 10 and
    // a printable width of 960 gives 1000 - 10 - 960 = 30.
    g.OffsetY = upright.PhysicalWidth - upright.OffsetX - upright.PrintableWidth;
    g.PrintableWidth = upright.PrintableHeight;
    g.PrintableHeight = upright.PrintableWidth;
    return g;
}

// Applying it to an already bounded block changes nothing, so callers may bound again freely. The
// order matters: each margin limit is computed from the paper side and margin bounded before it,
// never from the raw input.
TPrinterSettings BoundedSettings(const TPrinterSettings& s) {
    TPrinterSettings b = s;
    b.ResolutionX = Clamp(s.ResolutionX, MinPrinterResolution, MaxPrinterResolution);
    b.ResolutionY = Clamp(s.ResolutionY, MinPrinterResolution, MaxPrinterResolution);
    b.PaperWidth = Clamp(s.PaperWidth, 1, MaxPaperPixels);
    b.PaperHeight = Clamp(s.PaperHeight, 1, MaxPaperPixels);
    // The first margin may take all but one pixel and the second gets what is left. With paper 100
    // wide, left 150 and right 5, left becomes 99 and right 0, leaving one printable pixel.
    b.MarginLeft = Clamp(s.MarginLeft, 0, b.PaperWidth - 1);
    b.MarginRight = Clamp(s.MarginRight, 0, b.PaperWidth - 1 - b.MarginLeft);
    b.MarginTop = Clamp(s.MarginTop, 0, b.PaperHeight - 1);
    b.MarginBottom = Clamp(s.MarginBottom, 0, b.PaperHeight - 1 - b.MarginTop);
    b.Copies = Clamp(s.Copies, 1, MaxCopies);
    // A value cast from outside the enumeration counts as portrait.
    if (b.Orientation != TPrinterOrientation::poLandscape) b.Orientation = TPrinterOrientation::poPortrait;
    if (b.Options.size() > MaxJobOptions) b.Options.resize(MaxJobOptions);
    return b;
}

// A name other than Letter, compared by SameText, falls back to A4 instead of failing, and
// PaperName then says A4 whatever was asked for.
TPrinterSettings PaperSettings(const std::string& paperName, int32_t dpi) {
    TPrinterSettings s;
    dpi = Clamp(dpi, MinPrinterResolution, MaxPrinterResolution);
    s.ResolutionX = s.ResolutionY = dpi;
    if (SameText(paperName, "letter")) {
        s.PaperName = "Letter";
        s.PaperWidth = PixelsOf(21590, dpi);
        s.PaperHeight = PixelsOf(27940, dpi);
    } else {
        s.PaperName = "A4";
        s.PaperWidth = PixelsOf(21000, dpi);
        s.PaperHeight = PixelsOf(29700, dpi);
    }
    return s;
}

// Bounds the settings itself, so raw blocks are accepted and the printable sides are at least 1.
// Margins are applied to the upright sheet first; turning comes last because they are stored for
// upright paper.
TPageGeometry PageGeometry(const TPrinterSettings& settings) {
    const TPrinterSettings s = BoundedSettings(settings);
    TPageGeometry g;
    g.DpiX = s.ResolutionX;
    g.DpiY = s.ResolutionY;
    g.PhysicalWidth = s.PaperWidth;
    g.PhysicalHeight = s.PaperHeight;
    g.OffsetX = s.MarginLeft;
    g.OffsetY = s.MarginTop;
    g.PrintableWidth = s.PaperWidth - s.MarginLeft - s.MarginRight;
    g.PrintableHeight = s.PaperHeight - s.MarginTop - s.MarginBottom;
    return s.Orientation == TPrinterOrientation::poLandscape ? TurnedQuarter(g) : g;
}

std::vector<std::shared_ptr<TPrintDestination>> SystemPrintDestinations() {
    std::vector<std::shared_ptr<TPrintDestination>> list = CupsPrintDestinations();
    // The PDF printer is the default only when CUPS names none.
    const bool cupsDefault =
        std::any_of(list.begin(), list.end(), [](const auto& d) { return d->IsDefault(); });
    list.push_back(MakePdfFilePrinter(!cupsDefault));
    return list;
}

// ---- TPrinter -----------------------------------------------------------

TPrinter::TPrinter() = default;

TPrinter::~TPrinter() {
    // The canvas goes before the contexts it may still refer to.
    canvas_.reset();
    job_.reset();
}

void TPrinter::EnsureList() {
    if (loaded_) return;
    loaded_ = true;
    if (const auto* fakes = InstalledTestPrinters())
        destinations_ = *fakes;
    else
        destinations_ = SystemPrintDestinations();
    names_.Clear();
    for (const auto& d : destinations_) names_.Add(d->Name());
    // An index into an earlier list means nothing in this one, so the selection starts empty and
    // the next EnsureSelection picks the default.
    index_ = -1;
    DropInformationContext();
}

// The job and the information context go first, while the canvas can still be detached from them.
// The list is not read here; clearing loaded_ makes the next EnsureList do it.
void TPrinter::Refresh() {
    DropJob();
    DropInformationContext();
    loaded_ = false;
    destinations_.clear();
    names_.Clear();
    index_ = -1;
}

const TStringList& TPrinter::Printers() {
    EnsureList();
    return names_;
}

// On return index_ is a valid position in destinations_, which is why callers index without
// checking. Throws when no printer is the default.
void TPrinter::EnsureSelection() {
    EnsureList();
    if (index_ < 0) SetPrinterIndex(-1);
}

int TPrinter::PrinterIndex() {
    EnsureSelection();
    return index_;
}

void TPrinter::SetPrinterIndex(int index) {
    EnsureList();
    const int count = static_cast<int>(destinations_.size());
    if (index == -1) {
        int found = -1;
        // The first default in list order wins if several destinations claim to be one.
        for (int i = 0; i < count && found < 0; ++i)
            if (destinations_[static_cast<size_t>(i)]->IsDefault()) found = i;
        if (found < 0) throw EPrinter(NoDefaultPrinter);
        index = found;
    } else if (index < 0 || index >= count) {
        throw EPrinter(IndexOutOfRange);
    }
    // Selecting the current printer again keeps its edited settings instead of reloading the
    // printer's defaults.
    if (index == index_) return;
    // Asked before anything changes, so a failing printer leaves the old
    // selection in place.
    TPrinterSettings settings = BoundedSettings(destinations_[static_cast<size_t>(index)]->DefaultSettings());
    index_ = index;
    settings_ = std::move(settings);
    DropInformationContext();
}

void TPrinter::GetPrinter(std::string& device, std::string& driver, std::string& port,
                          TPrinterSettings& settings) {
    EnsureSelection();
    const auto& d = destinations_[static_cast<size_t>(index_)];
    device = d->Name();
    driver = d->Driver();
    port = d->Port();
    settings = settings_;
}

void TPrinter::SetPrinter(const std::string& device, const std::string&, const std::string&,
                          const TPrinterSettings& settings) {
    EnsureList();
    const int i = names_.IndexOf(device);
    if (i < 0) throw EPrinter(IndexOutOfRange);
    // The selection comes first because changing the printer overwrites settings_ with that
    // printer's defaults; the caller's block then replaces them.
    SetPrinterIndex(i);
    SetSettings(settings);
}

const TPrinterSettings& TPrinter::Settings() {
    EnsureSelection();
    return settings_;
}

void TPrinter::SetSettings(const TPrinterSettings& settings) {
    EnsureSelection();
    // The information context was built from the old block, so it is dropped and Handle makes a
    // new one on demand.
    settings_ = BoundedSettings(settings);
    DropInformationContext();
}

void TPrinter::SetOrientation(TPrinterOrientation orientation) {
    TPrinterSettings s = Settings();
    s.Orientation = orientation;
    SetSettings(s);
}

void TPrinter::SetCopies(int32_t copies) {
    TPrinterSettings s = Settings();
    s.Copies = copies;
    SetSettings(s);
}

// The reference stays valid only until the selection, the settings or the list change, so callers
// should fetch it again instead of keeping it.
TDeviceContext& TPrinter::Handle() {
    EnsureSelection();
    if (!ic_)
        ic_ = std::make_unique<PrinterContext>(destinations_[static_cast<size_t>(index_)], settings_, true);
    return *ic_;
}

int32_t TPrinter::PageWidth() { return PageGeometry(Settings()).PrintableWidth; }
int32_t TPrinter::PageHeight() { return PageGeometry(Settings()).PrintableHeight; }

void TPrinter::DropInformationContext() {
    // During a job the canvas draws on the job's context, so it must stay attached; only the
    // information context goes.
    if (canvas_ && !job_) canvas_->SetHandle(nullptr);
    ic_.reset();
}

// Leaves aborted_ alone, so callers can record the outcome before or after. A job still open is
// discarded by the context's destructor; a delivered one is already closed there.
void TPrinter::DropJob() {
    if (canvas_) canvas_->SetHandle(nullptr);
    job_.reset();
    pageNumber_ = 0;
}

void TPrinter::BeginDoc() {
    if (job_) throw EPrinter(PrintingInProgress);
    EnsureSelection();
    // The context stays local until both document and page have started. If either step fails, its
    // destructor discards the job and the printer object still counts as not printing.
    auto dc = std::make_unique<PrinterContext>(destinations_[static_cast<size_t>(index_)], settings_, false);
    if (dc->StartDoc(title_) <= 0 || dc->StartPage() <= 0)
        throw EPrinter("The printer did not accept the job");
    aborted_ = false;
    job_ = std::move(dc);
    pageNumber_ = 1;
    if (canvas_) canvas_->SetHandle(job_.get());
}

void TPrinter::NewPage() {
    if (!job_) throw EPrinter(NotPrinting);
    int r = 0;
    try {
        r = job_->EndPage();
    } catch (...) {
        DropJob();
        throw;
    }
    if (r <= 0 || job_->StartPage() <= 0) {
        // An abort procedure that said no ends the job quietly, with Aborted() telling the caller;
        // other failures raise EPrinter. The job is gone in both cases.
        aborted_ = r == SP_APPABORT;
        DropJob();
        if (!aborted_) throw EPrinter("The printer did not accept the page");
        return;
    }
    ++pageNumber_;
    if (canvas_) canvas_->Refresh();
}

void TPrinter::EndDoc() {
    if (!job_) throw EPrinter(NotPrinting);
    int r = 0;
    try {
        // The context closes the open page itself, so no separate EndPage is needed.
        r = job_->EndDoc();
    } catch (...) {
        DropJob();
        throw;
    }
    aborted_ = r == SP_APPABORT;
    DropJob();
}

void TPrinter::Abort() {
    if (!job_) throw EPrinter(NotPrinting);
    job_->AbortDoc();
    aborted_ = true;
    DropJob();
}

TCanvas& TPrinter::Canvas() {
    if (!canvas_) canvas_ = std::make_unique<TCanvas>();
    // The handle is set on each call, since the context it should draw on may have been replaced
    // since the last one.
    if (job_)
        canvas_->SetHandle(job_.get());
    else
        canvas_->SetHandle(&Handle());
    return *canvas_;
}

// The shared pointer lets a context keep its destination alive after Refresh has emptied the list.
std::shared_ptr<TPrintDestination> TPrinter::FindDestination(const std::string& device) {
    EnsureList();
    for (const auto& d : destinations_)
        if (d->Name() == device) return d;
    return nullptr;
}

// ---- the global object --------------------------------------------------

namespace {
std::unique_ptr<TPrinter>& GlobalPrinter() {
    static std::unique_ptr<TPrinter> printer;
    return printer;
}
} // namespace

TPrinter& Printer() {
    auto& p = GlobalPrinter();
    if (!p) p = std::make_unique<TPrinter>();
    return *p;
}

std::unique_ptr<TPrinter> SetPrinter(std::unique_ptr<TPrinter> printer) {
    // Moving out leaves the global pointer null before the new one goes in. Installing nullptr is
    // allowed: the next Printer() call then makes a fresh object.
    std::unique_ptr<TPrinter> old = std::move(GlobalPrinter());
    GlobalPrinter() = std::move(printer);
    return old;
}

} // namespace orvane
