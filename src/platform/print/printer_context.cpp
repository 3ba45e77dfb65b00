// Printer contexts and the print-job calls.
#include "platform/print/printer_context.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "platform/base/exceptions.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/cairo_pen.h"

namespace orvane {

namespace {

// The base surface of a printer context: never drawn on (every drawing goes
// into a group), it only gives the groups their extents.
class BaseSurface {
public:
    // The extents are the printable area, not the whole sheet, with the origin at its top left
    // corner. The surface is destroyed before the throw because a destructor does not run for an
    // object whose constructor failed.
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

// The printable rectangle is placed inside the physical sheet by its offsets. Colour shows up only
// in the bit depth: 24 for colour, 1 for monochrome.
TDeviceCaps CapsOf(const TPageGeometry& g, bool color) {
    TDeviceCaps caps =
        PageCaps(DT_RASPRINTER, g.DpiX, g.DpiY, TSize{g.PhysicalWidth, g.PhysicalHeight},
                 TRect{g.OffsetX, g.OffsetY, g.OffsetX + g.PrintableWidth, g.OffsetY + g.PrintableHeight});
    caps.BitsPixel = color ? 24 : 1;
    return caps;
}

int NextJobNumber() {
    static int number = 0;
    // Restarts before the counter can overflow, so numbers run from 1 to 0x7FFFFFFE and then from
    // 1 again. They must stay positive, because StartDoc returns them and callers take zero or
    // less as failure.
    if (number >= 0x7FFFFFFF - 1) number = 0;
    return ++number;
}

} // namespace

// The base class is initialised before the members, so it works from the raw settings argument;
// PageGeometry bounds that itself. geometry_ reads settings_, which therefore has to be declared
// before it.
PrinterContext::PrinterContext(std::shared_ptr<TPrintDestination> destination,
                               const TPrinterSettings& settings, bool informationOnly)
    : LoggingVectorContext(BaseSurface(PageGeometry(settings)).get(), 1.0,
                           CapsOf(PageGeometry(settings), BoundedSettings(settings).Color)),
      destination_(std::move(destination)), settings_(BoundedSettings(settings)),
      geometry_(PageGeometry(settings_)), informationOnly_(informationOnly) {
    if (!destination_ || !destination_->CanCreateContext(informationOnly))
        throw EPrinter("Printer selected is not valid");
    // From here on exactly one group is open between calls. The throw above comes before the push,
    // so a refused context leaves no group behind.
    cairo_push_group(Cairo());
}

// The job is discarded first, while the context is still whole; then the one open group is popped
// and its drawing thrown away.
PrinterContext::~PrinterContext() {
    DiscardJob();
    cairo_pattern_destroy(cairo_pop_group(Cairo()));
}

// The clip is reset before the push because a group inherits the clip in force; a clip left from
// the last page would otherwise cut into the next one. ClipChanged follows since cairo's clip was
// altered directly.
void PrinterContext::BeginGroup() {
    cairo_reset_clip(Cairo());
    cairo_push_group(Cairo());
    ClipChanged();
}

// The caller owns the returned pattern and must destroy it. Popping also restores the cairo state
// saved at the push, clip included, hence ClipChanged. A BeginGroup has to follow to keep one
// group open.
cairo_pattern_t* PrinterContext::EndGroup() {
    cairo_pattern_t* p = cairo_pop_group(Cairo());
    ClipChanged();
    return p;
}

// Without an abort procedure the job goes on.
bool PrinterContext::AskToGoOn() {
    if (!abortProc_) return true;
    return abortProc_(this, 0);
}

// Does nothing without a job, so the destructor can call it after an abort or a delivery. The page
// and writer pointers came from the sink and are dropped before it. Groups are not touched;
// callers leave one open themselves.
void PrinterContext::DiscardJob() noexcept {
    if (state_ == JobState::None) return;
    page_.reset();
    pdf_ = nullptr;
    if (sink_) sink_->Abort();
    sink_.reset();
    state_ = JobState::None;
    SetCallLogging(false);
    TakeCalls();
}

int PrinterContext::StartDoc(const std::string& documentName) {
    // An information context can never carry a job, and a second StartDoc during a job is refused
    // without disturbing the first.
    if (informationOnly_ || state_ != JobState::None) return SP_ERROR;
    // Raises EPrinter when the output cannot be opened; nothing has changed
    // then.
    sink_ = destination_->OpenJob(documentName, settings_);
    if (!sink_) throw EPrinter("The printer did not accept the job");
    state_ = JobState::Document;
    // Calls are logged only for a sink that wants them. Calls logged earlier are taken and dropped
    // so they cannot end up with the first sheet.
    SetCallLogging(sink_->WantsCalls());
    TakeCalls();
    pdf_ = sink_->DirectPdf();
    jobNumber_ = NextJobNumber();
    return jobNumber_;
}

int PrinterContext::StartPage() {
    // A page already open is refused, so each StartPage needs an EndPage before the next.
    if (state_ != JobState::Document) return SP_ERROR;
    // Whatever was drawn between pages is not part of any sheet.
    cairo_pattern_destroy(EndGroup());
    BeginGroup();
    TakeCalls();
    if (pdf_) {
        page_ = pdf_->NewPage();
        // The new PDF page knows nothing of the current clip; the mark makes Page() hand it over
        // at the first drawing.
        pageClipDirty_ = true;
    }
    state_ = JobState::Page;
    return 1;
}

int PrinterContext::EndPage() {
    if (state_ != JobState::Page) return SP_ERROR;
    cairo_pattern_t* sheet = EndGroup();
    // The fresh group and the Document state are in place before the sink is called. If it throws,
    // the context is already consistent and only the job has to be discarded.
    BeginGroup();
    state_ = JobState::Document;
    try {
        if (page_) {
            // Moved into a local so that the page is gone before the handler below discards the
            // sink. The group popped above holds nothing that the PDF job uses.
            const std::unique_ptr<PdfPage> page = std::move(page_);
            TakeCalls();
            sink_->AddPdfPage(*page);
        } else {
            sink_->AddSheet(sheet, TakeCalls());
        }
    } catch (...) {
        cairo_pattern_destroy(sheet);
        DiscardJob();
        throw;
    }
    cairo_pattern_destroy(sheet);
    // Asked after the sink has taken the sheet. A refusal discards the whole job, the sheets
    // already added included.
    if (!AskToGoOn()) {
        DiscardJob();
        return SP_APPABORT;
    }
    return 1;
}

int PrinterContext::EndDoc() {
    if (state_ == JobState::Page) {
        const int r = EndPage();
        // A failed or refused last page ends the call with EndPage's own result; the job has
        // already been discarded there.
        if (r <= 0) return r;
    }
    if (state_ != JobState::Document) return SP_ERROR;
    bool delivered = false;
    try {
        // The sink asks the same abort procedure between its delivery steps. False from Finish
        // means cancelled, while a failure arrives as an exception.
        delivered = sink_->Finish([this] { return AskToGoOn(); });
    } catch (...) {
        DiscardJob();
        throw;
    }
    if (!delivered) {
        DiscardJob();
        return SP_APPABORT;
    }
    // The job is delivered, so the sink is released without Abort, which is why DiscardJob is not
    // used here.
    sink_.reset();
    state_ = JobState::None;
    SetCallLogging(false);
    return 1;
}

int PrinterContext::AbortDoc() {
    if (state_ == JobState::None) return SP_ERROR;
    if (state_ == JobState::Page) {
        // Drops the unfinished sheet and opens an empty group, so later drawing does not land on
        // top of it.
        cairo_pattern_destroy(EndGroup());
        BeginGroup();
    }
    DiscardJob();
    return 1;
}

// ---- drawing straight into a PDF page ------------------------------------

PdfPage& PrinterContext::Page() {
    // The clip is sent only when marked as changed, just before something is drawn, so several
    // changes in a row cost one update. Callers must have checked page_. A null pointer means no
    // clip region; a region without visible rectangles is passed as an empty list instead.
    if (pageClipDirty_) {
        pageClipDirty_ = false;
        if (!ClipRegion()) {
            page_->SetClip(nullptr);
        } else {
            const std::vector<TRect> visible = VisibleRects();
            page_->SetClip(&visible);
        }
    }
    return *page_;
}

void PrinterContext::DevFillRegion(const RegionObject& region, COLORREF color) {
    // Without page_ (outside a page, or with a sink that takes drawn sheets) the base class draws
    // into the cairo group. The other Dev methods split the same way.
    if (!page_) return LoggingVectorContext::DevFillRegion(region, color);
    Page().FillRects(region.Rects(), color);
}

void PrinterContext::DevFillFigures(const std::vector<DeviceFigure>& figures, int fillMode, COLORREF color) {
    if (!page_) return LoggingVectorContext::DevFillFigures(figures, fillMode, color);
    Page().FillFigures(figures, fillMode == WINDING, color);
}

void PrinterContext::DevStrokeFigures(const std::vector<DeviceFigure>& figures, const DevicePen& pen) {
    if (!page_) return LoggingVectorContext::DevStrokeFigures(figures, pen);
    // Cosmetic pens ignore the style's caps and joins and get butt ends with mitred corners.
    const cairo_line_cap_t cap = pen.Cosmetic ? CAIRO_LINE_CAP_BUTT : CairoLineCap(pen.Style);
    const cairo_line_join_t join = pen.Cosmetic ? CAIRO_LINE_JOIN_MITER : CairoLineJoin(pen.Style);
    // PDF numbers its joins 0 for miter, 1 for round and 2 for bevel.
    const int pdfJoin = join == CAIRO_LINE_JOIN_ROUND ? 1 : join == CAIRO_LINE_JOIN_BEVEL ? 2 : 0;
    Page().StrokeFigures(figures, pen, cap == CAIRO_LINE_CAP_ROUND, cap == CAIRO_LINE_CAP_SQUARE, pdfJoin,
                         DeviceBounds());
}

void PrinterContext::DevPatBlt(const TRect& rect, uint32_t rop, COLORREF brush) {
    if (!page_) return LoggingVectorContext::DevPatBlt(rect, rop, brush);
    if (rect.IsEmpty()) return;
    COLORREF color = brush;
    bool difference = false;
    // A false answer leaves the page untouched. Otherwise PatBltFill has settled the colour and
    // whether it is blended as a difference with what lies beneath.
    if (!PatBltFill(rop, brush, color, difference)) return;
    Page().FillRects({rect}, color, difference ? PdfBlend::Difference : PdfBlend::Normal);
}

void PrinterContext::DevText(const DeviceTextRun& run, const TRect* clip) {
    if (!page_) return LoggingVectorContext::DevText(run, clip);
    Page().Text(run, clip);
}

bool PrinterContext::DrawPicture(const BlitArgs& args, RasterTarget& src, RasterTarget* mask, int32_t maskX,
                                 int32_t maskY) {
    BlitPicture pic;
    if (!MakeBlitPicture(args, src, mask, maskX, maskY, pic)) return false;
    PdfPicture p;
    p.Width = cairo_image_surface_get_width(pic.Image);
    p.Height = cairo_image_surface_get_height(pic.Image);
    // Cairo counts the stride in bytes, PdfPicture in 32-bit pixels: a row of 400 bytes is 100
    // pixels.
    p.Stride = cairo_image_surface_get_stride(pic.Image) / 4;
    p.Pixels = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(pic.Image));
    // Operators other than these three are drawn as plain painting.
    const PdfBlend blend = pic.Op == CAIRO_OPERATOR_MULTIPLY     ? PdfBlend::Multiply
                           : pic.Op == CAIRO_OPERATOR_LIGHTEN    ? PdfBlend::Lighten
                           : pic.Op == CAIRO_OPERATOR_DIFFERENCE ? PdfBlend::Difference
                                                                 : PdfBlend::Normal;
    // A mirrored side starts at its far edge with a negative size. With X 10 and Width 5 the
    // picture starts at 15 with width -5 and so runs back to 10.
    const double x = static_cast<double>(pic.MirrorX ? pic.X + pic.Width : pic.X);
    const double y = static_cast<double>(pic.MirrorY ? pic.Y + pic.Height : pic.Y);
    const double w = static_cast<double>(pic.MirrorX ? -pic.Width : pic.Width);
    const double h = static_cast<double>(pic.MirrorY ? -pic.Height : pic.Height);
    try {
        // The image belongs to this method once MakeBlitPicture succeeds, so it is destroyed on
        // the throwing path too.
        Page().Picture(p, x, y, w, h, args.StretchMode == HALFTONE, blend);
    } catch (...) {
        cairo_surface_destroy(pic.Image);
        throw;
    }
    cairo_surface_destroy(pic.Image);
    return true;
}

bool PrinterContext::DevStretchBlt(const BlitArgs& args, RasterTarget* src) {
    if (!page_) return LoggingVectorContext::DevStretchBlt(args, src);
    // A raster operation that ignores the source is just a pattern fill of the destination, so a
    // null src is fine here; below it makes the call fail.
    if (!RopUsesSource(args.Rop)) {
        // The columns and rows each side covers, low to high.
        auto span = [](int32_t pos, int32_t size) {
            // A negative size runs backwards and includes its start. Position 10 with size -3
            // covers 8, 9 and 10, giving 8 to 11 with the end excluded; size 3 gives 10 to 13. The
            // sums are 64-bit because position plus size may leave the 32-bit range.
            const int64_t lo = size >= 0 ? int64_t{pos} : int64_t{pos} + size + 1;
            return std::pair<int64_t, int64_t>(lo, lo + std::abs(int64_t{size}));
        };
        const auto [x0, x1] = span(args.DestX, args.DestWidth);
        const auto [y0, y1] = span(args.DestY, args.DestHeight);
        DevPatBlt(NormalizedRect(x0, y0, x1, y1), args.Rop, args.Colors.BrushColor);
        return true;
    }
    if (!src) return false;
    return DrawPicture(args, *src, nullptr, 0, 0);
}

bool PrinterContext::DevTransparentBlt(const BlitArgs& args, RasterTarget& src, RasterTarget& mask,
                                       int32_t maskX, int32_t maskY) {
    if (!page_) return LoggingVectorContext::DevTransparentBlt(args, src, mask, maskX, maskY);
    return DrawPicture(args, src, &mask, maskX, maskY);
}

bool PrinterContext::DevDrawSurface(cairo_surface_t* surface, double width, double height,
                                    const TRect& dest) {
    if (!page_) return LoggingVectorContext::DevDrawSurface(surface, width, height, dest);
    // A recorded drawing becomes a picture at the device's resolution (at
    // most the pixels a bitmap may have: a larger one is drawn coarser).
    double w = static_cast<double>(int64_t{dest.Right} - dest.Left);
    double h = static_cast<double>(int64_t{dest.Bottom} - dest.Top);
    // An empty or reversed destination counts as done, not as a failure.
    if (!(w > 0) || !(h > 0)) return true;
    double scale = 1;
    // The square root shares the reduction between both sides. If 1,000,000 pixels were allowed,
    // 2000 by 2000 would get scale 0.5 and become 1000 by 1000. The picture is still placed at the
    // full w by h, so only detail is lost.
    if (w * h > static_cast<double>(MaxBitmapPixels())) scale = std::sqrt(MaxBitmapPixels() / (w * h));
    // Truncation could bring a thin side to 0, which would leave no image to draw.
    const int iw = std::max(1, static_cast<int>(w * scale)), ih = std::max(1, static_cast<int>(h * scale));
    cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, iw, ih);
    if (cairo_surface_status(img) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(img);
        return false;
    }
    cairo_t* cr = cairo_create(img);
    // Maps the recording's own width and height onto the whole image.
    cairo_scale(cr, iw / width, ih / height);
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    // Cairo must finish pending drawing before the pixels are touched directly.
    cairo_surface_flush(img);
    // Pictures take their colours unmultiplied by coverage.
    const int stride = cairo_image_surface_get_stride(img) / 4;
    auto* px = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(img));
    for (int y = 0; y < ih; ++y)
        for (int x = 0; x < iw; ++x) {
            uint32_t& c = px[static_cast<size_t>(y) * static_cast<size_t>(stride) + static_cast<size_t>(x)];
            const uint32_t alpha = c >> 24;
            // Alpha 0 would divide by zero and 255 needs no change.
            if (alpha == 0 || alpha == 255) continue;
            // Divides with rounding: alpha 128 with a stored 64 gives (64 * 255 + 64) / 128 = 128.
            // The cap keeps a channel from spilling into its neighbour's bits.
            auto un = [alpha](uint32_t v) { return std::min<uint32_t>(255, (v * 255 + alpha / 2) / alpha); };
            c = (alpha << 24) | (un((c >> 16) & 0xFF) << 16) | (un((c >> 8) & 0xFF) << 8) | un(c & 0xFF);
        }
    PdfPicture p;
    p.Width = iw;
    p.Height = ih;
    p.Stride = cairo_image_surface_get_stride(img) / 4;
    p.Pixels = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(img));
    try {
        Page().Picture(p, dest.Left, dest.Top, w, h, true, PdfBlend::Normal);
    } catch (...) {
        cairo_surface_destroy(img);
        throw;
    }
    cairo_surface_destroy(img);
    return true;
}

// ---- the classic calls --------------------------------------------------

std::unique_ptr<PrinterContext> CreatePrinterContext(const std::string& device,
                                                     const TPrinterSettings* settings, bool informationOnly) {
    std::shared_ptr<TPrintDestination> dest = Printer().FindDestination(device);
    // Checked here so that an unknown or unready printer answers nullptr; the constructor would
    // throw for it.
    if (!dest || !dest->CanCreateContext(informationOnly)) return nullptr;
    // Without settings the destination's own defaults apply, not the block edited on the printer
    // object.
    const TPrinterSettings s = settings ? *settings : dest->DefaultSettings();
    return std::make_unique<PrinterContext>(std::move(dest), s, informationOnly);
}

// Only the device name selects the printer; driver and port are ignored. The caller owns the
// context and ends it with DeleteDC.
TDeviceContext* CreateDCA(const char*, const char* device, const char*, const TPrinterSettings* settings) {
    if (!device) return nullptr;
    return CreatePrinterContext(device, settings, false).release();
}

TDeviceContext* CreateICA(const char*, const char* device, const char*, const TPrinterSettings* settings) {
    if (!device) return nullptr;
    return CreatePrinterContext(device, settings, true).release();
}

// Deleting a printer context with a job open discards that job. A context from TPrinter::Handle
// belongs to the printer object and must not be passed here.
bool DeleteDC(TDeviceContext* dc) {
    if (!dc) return false;
    delete dc;
    return true;
}

namespace {
// Null for a null pointer as well as for a context of another kind, so the calls below answer
// SP_ERROR for both.
PrinterContext* AsPrinter(TDeviceContext* dc) { return dynamic_cast<PrinterContext*>(dc); }
} // namespace

// The procedure is consulted after each finished page and while the job is delivered, so it should
// be set before the first EndPage.
int SetAbortProc(TDeviceContext* dc, ABORTPROC proc) {
    PrinterContext* p = AsPrinter(dc);
    if (!p) return SP_ERROR;
    p->SetAbortProc(std::move(proc));
    return 1;
}

int StartDocA(TDeviceContext* dc, const DOCINFOA* info) {
    PrinterContext* p = AsPrinter(dc);
    if (!p) return SP_ERROR;
    // A missing info block or document name gives the job an empty title.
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
