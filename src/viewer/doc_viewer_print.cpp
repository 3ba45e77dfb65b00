// The viewer's two page loops: printing a page range through a print job
// and recording every page for the preview. Both paint a copy of the
// document laid out once at the printable width, page after page, and let
// the document's page-end rules say where each page ends; around it they
// whiten the margins and run the host's header and footer callbacks and the
// HTML header and footer viewers. A print that is the viewer's only use
// (PrintInPlace) lays out and paints the document itself instead.
//
// A loop runs with the viewer processing, so that a message pumped between
// pages cannot reload or clear the document whose pictures the copy shares.
#include <algorithm>
#include <exception>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>

#include "core/css_values.h"
#include "document/block.h"
#include "document/cell_list.h"
#include "document/cell_obj.h"
#include "document/hr_block.h"
#include "document/html_table.h"
#include "document/section_list.h"
#include "images/masked_print.h"
#include "platform/base/numeric.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/region.h"
#include "platform/print/printer_context.h"
#include "platform/ui/application.h"
#include "platform/ui/screen.h"
#include "platform/ui/timer.h"
#include "viewer/background_tiles.h"
#include "viewer/doc_viewer.h"
#include "viewer/print_page_geometry.h"
#include "viewer/vw_printer.h"

namespace orvane {

namespace {

// A header or footer document is laid out for this container height.
constexpr int32_t HeaderFooterContainerHeight = 300;

// The state of one job of either loop; its regions go with it.
struct TPageJob {
    explicit TPageJob(TDocViewer& v) : viewer(v) {}
    ~TPageJob() {
        for (HRGN rgn : {contentClip, pageClip, nothingClip})
            if (rgn) DeleteObject(rgn);
    }
    TPageJob(const TPageJob&) = delete;
    TPageJob& operator=(const TPageJob&) = delete;

    TDocViewer& viewer;
    bool recording = false;
    bool noOutput = false;
    std::unique_ptr<TSectionList> copy;
    // What the job lays out and paints: the copy, or the viewer's own
    // document printed in place.
    TSectionList* doc = nullptr;
    TPrintPageGeometry g;
    // The canvas's font, pen and brush while the margins are whitened and
    // the header and footer callbacks draw.
    TFont savedFont;
    TPen savedPen;
    TBrush savedBrush;
    bool stop = false;
    // Document Y where the current page starts and where it ends.
    int32_t pageTop = 0;
    int32_t pageEnd = 0;
    int32_t docHeight = 0;
    HRGN contentClip = nullptr;
    HRGN pageClip = nullptr;
    // Selected while pages before the range are painted.
    HRGN nothingClip = nullptr;
    std::unique_ptr<TDocViewer> header;
    std::unique_ptr<TDocViewer> footer;
};

TPrintDeviceValues DeviceValuesOf(const TDeviceContext& dc) {
    TPrintDeviceValues v;
    v.PixelsPerInchX = dc.GetDeviceCaps(LOGPIXELSX);
    v.PixelsPerInchY = dc.GetDeviceCaps(LOGPIXELSY);
    v.PhysicalWidth = dc.GetDeviceCaps(PHYSICALWIDTH);
    v.PhysicalHeight = dc.GetDeviceCaps(PHYSICALHEIGHT);
    v.OffsetX = dc.GetDeviceCaps(PHYSICALOFFSETX);
    v.OffsetY = dc.GetDeviceCaps(PHYSICALOFFSETY);
    v.PrintableWidth = dc.GetDeviceCaps(HORZRES);
    v.PrintableHeight = dc.GetDeviceCaps(VERTRES);
    return v;
}

TPrintDeviceValues DeviceValuesOf(const TMetaFilePrinter& recorder) {
    TPrintDeviceValues v;
    v.PixelsPerInchX = recorder.PixelsPerInchX();
    v.PixelsPerInchY = recorder.PixelsPerInchY();
    v.PhysicalWidth = recorder.PaperWidth();
    v.PhysicalHeight = recorder.PaperHeight();
    v.OffsetX = recorder.OffsetX();
    v.OffsetY = recorder.OffsetY();
    v.PrintableWidth = recorder.PageWidth();
    v.PrintableHeight = recorder.PageHeight();
    return v;
}

TPrintPageGeometry GeometryFor(const TDocViewer& viewer, const TPrintDeviceValues& device, bool cutToPage) {
    return ComputePrintPageGeometry(device, viewer.PrintMarginLeft(), viewer.PrintMarginRight(),
                                    viewer.PrintMarginTop(), viewer.PrintMarginBottom(), viewer.PrintScale(),
                                    Screen()->PixelsPerInch(), cutToPage);
}

// S logical units on LPX x LPY device pixels per inch.
void SetPageMapping(TDeviceContext& dc, const TPrintPageGeometry& g) {
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExtEx(g.S, g.S);
    dc.SetViewportExtEx(g.LPX, g.LPY);
}

void PumpMessages() {
    if (TApplication* app = Application()) app->ProcessMessages();
}

void ReportPage(TPageJob& job) {
    TDocViewer& v = job.viewer;
    if (v.OnPageProgress) v.OnPageProgress(&v, v.PageNumber, job.stop);
}

// A copy of the document for the job: printing, white, scrolled to its top.
void MakeCopy(TPageJob& job) {
    job.copy = TSectionList::CloneForPrinting(*job.viewer.Document);
    job.doc = job.copy.get();
    job.copy->SetScrollTop(0);
    job.copy->SetPrinting(true);
    job.copy->SetBackgroundColor(clWhite);
}

// The viewer's own document, never laid out, printed as its copy would be.
// It is laid out as the skipped screen layout would have laid it out (rules
// take their thickness, images their place in the animation list) and
// painted as a copy is painted: as a copy, printing, white (without telling
// the viewer, whose page background keeps the document's colour) and from
// its top. Whatever happens, it is a plain document again afterwards, not
// printing and not animating, so that nothing pumped or called later finds
// it halfway through a print.
class TPrintInPlace {
public:
    explicit TPrintInPlace(TPageJob& job) : document_(*job.viewer.Document) {
        job.doc = &document_;
        savedBackground_ = document_.BackgroundColor;
        document_.SetScrollTop(0);
        document_.SetPrinting(true);
        document_.BackgroundColor = clWhite;
    }
    ~TPrintInPlace() {
        document_.IsCopy = false;
        document_.SetPrinting(false);
        document_.BackgroundColor = savedBackground_;
        if (document_.AnimationTimer) document_.AnimationTimer->SetEnabled(false);
    }
    TPrintInPlace(const TPrintInPlace&) = delete;
    TPrintInPlace& operator=(const TPrintInPlace&) = delete;

    // From the first page on.
    void PaintAsCopy() { document_.IsCopy = true; }

private:
    TSectionList& document_;
    TColor savedBackground_ = clNone;
};

void LayOutJobDocument(TPageJob& job, TCanvas& canvas) {
    int32_t neededWidth = 0, charIndex = 0;
    job.docHeight = job.doc->LayoutItems(canvas, 0, job.g.W, job.g.H, 0, neededWidth, charIndex);
}

void MakeHeaderFooterViewers(TPageJob& job) {
    TDocViewer& v = job.viewer;
    if (v.OnOrvaneHeader) job.header = v.CreateHeaderFooterViewer();
    if (v.OnOrvaneFooter) job.footer = v.CreateHeaderFooterViewer();
}

// Where the page just painted ends. A page always advances and never covers
// more than its height, so nothing is printed twice and nothing is skipped:
// an end at or above the page's start (an element asked for a break there)
// or beyond its bottom becomes the page's full height.
int32_t PageEndAfterPaint(const TPageJob& job) {
    const int32_t full = SafeAdd(job.pageTop, job.g.H);
    const int32_t end = job.doc->PageBottom;
    return end <= job.pageTop || end > full ? full : end;
}

// The HTML header (or footer): the host fills the viewer's document in its
// event, and a print copy of it is laid out and painted into the top (or
// bottom) margin. A failure anywhere in it leaves the page without it.
void PaintHeaderFooterHTML(TPageJob& job, TCanvas& canvas, bool isFooter) {
    TDocViewer& v = job.viewer;
    TDocViewer* hf = isFooter ? job.footer.get() : job.header.get();
    const ThtmlPagePrinted& event = isFooter ? v.OnOrvaneFooter : v.OnOrvaneHeader;
    if (!event || !hf || job.noOutput) return;
    const TPrintPageGeometry& g = job.g;
    try {
        int32_t xl = g.L, xr = g.L + g.W;
        event(&v, hf, v.PageNumber, job.pageEnd >= job.docHeight, xl, xr, job.stop);
        const int32_t width = SafeSub(xr, xl);
        if (width <= 0) return;
        std::unique_ptr<TSectionList> hfCopy = TSectionList::CloneForPrinting(*hf->Document);
        hfCopy->SetPrinting(true);
        int32_t neededWidth = 0, charIndex = 0;
        const int32_t h =
            hfCopy->LayoutItems(canvas, 0, width, HeaderFooterContainerHeight, 0, neededWidth, charIndex);
        TDeviceContext& dc = canvas.Handle();
        int32_t clipBottom = 0, scroll = 0;
        if (isFooter) {
            // Logical Y 0 is the bottom of the content area.
            dc.SetWindowOrgEx(0, -(g.T + g.H));
            clipBottom = std::min(g.FullH - (g.T + g.H), h);
        } else {
            // The header's bottom touches the top of the content area.
            dc.SetWindowOrgEx(0, 0);
            clipBottom = g.T;
            scroll = SafeSub(h, g.T);
        }
        hf->PaintPageBackground(canvas, xl, -scroll, width, h, hf->PaintPanel()->Color());
        hfCopy->SetScrollTop(scroll);
        hfCopy->PaintItems(canvas, TRect{xl, 0, xr, clipBottom}, width, xl, 0, 0, 0);
    } catch (...) {
        // The host's HTML in a margin is an ornament: the page is printed
        // without it.
    }
}

// One page of the range on canvas, whose mapping and content clip are set:
// the page background, the document, the whitened margins, the host's
// header and footer callbacks and the HTML header and footer. Sets pageEnd.
void PaintPage(TPageJob& job, TCanvas& canvas) {
    TDocViewer& v = job.viewer;
    const TPrintPageGeometry& g = job.g;
    TDeviceContext& dc = canvas.Handle();
    const bool background = v.htOptions().Contains(htPrintBackground);
    const TColor backgroundColor = v.PaintPanel()->Color();

    if (background) v.PaintPageBackground(canvas, g.L, g.T, g.W, g.H, backgroundColor);
    job.doc->PaintItems(canvas, g.PageRect, g.W, g.L, 0, 0, 0);
    job.pageEnd = PageEndAfterPaint(job);

    job.savedFont.Assign(canvas.Font());
    job.savedPen.Assign(canvas.Pen());
    job.savedBrush.Assign(canvas.Brush());
    dc.SelectClipRgn(nullptr);

    // White over the top margin and over what was painted below the page
    // end (it starts the next page).
    canvas.Brush().SetColor(clWhite);
    canvas.Brush().SetStyle(TBrushStyle::bsSolid);
    canvas.Pen().SetColor(clWhite);
    canvas.Pen().SetStyle(TPenStyle::psSolid);
    canvas.Pen().SetWidth(1);
    canvas.Rectangle(g.L, 0, g.L + g.W + 1, g.T - 1);
    const int32_t endY = job.pageEnd - job.pageTop + g.T; // within (T, T + H]
    if (endY + 2 < g.T + g.H) canvas.Rectangle(g.L, endY + 2, g.L + g.W + 1, g.T + g.H);
    if (background && job.pageEnd < SafeAdd(job.pageTop, g.H)) {
        // The page ended early: the band below its end shows the background.
        HRGN band =
            CreateRectRgn(g.LeftPx, MulDiv(endY + 2, g.LPY, g.S), g.LeftPx + g.WidthPx, g.TopPx + g.HeightPx);
        dc.SelectClipRgn(band);
        DeleteObject(band);
        v.PaintPageBackground(canvas, g.L, g.T, g.W, g.H, backgroundColor);
    }
    dc.SelectClipRgn(nullptr);

    if (!job.recording) canvas.Pen().Assign(job.savedPen);
    const uint32_t oldAlign = dc.SetTextAlign(TA_LEFT | TA_TOP);
    // A recorded page keeps what the callbacks draw within the page.
    if (job.recording) dc.SelectClipRgn(job.pageClip);

    if (v.OnPrintHeader) {
        dc.SetWindowOrgEx(0, 0);
        v.OnPrintHeader(&v, canvas, v.PageNumber, g.FullW, g.T, job.stop);
    }
    if (v.OnPrintFooter) {
        // Logical Y 0 is the bottom of the content area.
        dc.SetWindowOrgEx(0, -(g.T + g.H));
        v.OnPrintFooter(&v, canvas, v.PageNumber, g.FullW, g.FullH - (g.T + g.H), job.stop);
    }
    PaintHeaderFooterHTML(job, canvas, false);
    PaintHeaderFooterHTML(job, canvas, true);

    if (job.recording) {
        canvas.Pen().Assign(job.savedPen);
        canvas.Font().Assign(job.savedFont);
        canvas.Brush().Assign(job.savedBrush);
        dc.SetTextAlign(oldAlign);
        dc.SelectClipRgn(nullptr);
    } else {
        dc.SetTextAlign(oldAlign);
        canvas.Font().Assign(job.savedFont);
        canvas.Pen().Assign(job.savedPen);
        canvas.Brush().Assign(job.savedBrush);
    }
}

// Pages before the range are painted only to find where they end. They go
// to an information context of the job's printer made with the job's
// settings (the same resolution and mapping give the same page ends) with
// nothing visible, so that none of their drawing reaches the job: a spooled
// job would otherwise carry every call of every page skipped. nullptr when
// the job's context is not a printer's; the job's canvas then serves, with
// nothing visible.
std::unique_ptr<TCanvas> MeasuringCanvas(TDeviceContext& jobDc) {
    auto* printerDc = dynamic_cast<PrinterContext*>(&jobDc);
    if (!printerDc) return nullptr;
    std::unique_ptr<PrinterContext> ic =
        CreatePrinterContext(printerDc->Destination().Name(), &printerDc->Settings(), true);
    if (!ic) return nullptr;
    auto canvas = std::make_unique<TCanvas>();
    canvas->Adopt(std::move(ic));
    return canvas;
}

// Cells nested deeper than this are not searched for rules: the document
// is taken to hold one.
constexpr int MaxRuleSearchDepth = 1000;

// A rule whose height is a percentage keeps the thickness of its document's
// first layout in a print copy: the screen's, where the document laid out
// for the page would take the page's.
bool HoldsRuleOfRelativeHeight(const TCellBasic& cell, int depth) {
    if (depth > MaxRuleSearchDepth) return true;
    for (int i = 0; i < cell.Count(); ++i) {
        const TSectionBase* element = cell.Items(i);
        if (const auto* rule = dynamic_cast<const THRBlock*>(element)) {
            const Variant& height = rule->BoxVariants[bxHeight];
            if (height.VarType() == TVarType::varString && height.AsString().find('%') != std::string::npos)
                return true;
        }
        if (const auto* block = dynamic_cast<const TBlock*>(element)) {
            if (block->ContentCell && HoldsRuleOfRelativeHeight(*block->ContentCell, depth + 1)) return true;
        } else if (const auto* table = dynamic_cast<const ThtmlTable*>(element)) {
            for (int r = 0; r < table->Rows.Count(); ++r) {
                const TCellList* row = table->Rows[r];
                if (!row) continue;
                for (int c = 0; c < row->Count(); ++c) {
                    const TCellObj* tableCell = (*row)[c];
                    if (tableCell && tableCell->Content &&
                        HoldsRuleOfRelativeHeight(*tableCell->Content, depth + 1))
                        return true;
                }
            }
        }
    }
    return false;
}

} // namespace

bool TDocViewer::SettingsPrintInPlace() const {
    // A print copy leaves out the background pictures and colours of blocks
    // and tables without PrintBackgrounds, shows links unvisited and has its
    // panels painted by the host: the document itself would print otherwise.
    return PrintInPlace && Document->PrintBackgrounds && VisitedList.Count() == 0 && !onPanelPrint_;
}

bool TDocViewer::PrintableInPlace() const {
    if (!SettingsPrintInPlace()) return false;
    // Form controls are sized on the screen by the first layout, and a
    // print copy keeps those sizes.
    if (Document->FormControls && !Document->FormControls->empty()) return false;
    return !HoldsRuleOfRelativeHeight(*Document, 0);
}

void TDocViewer::PrintPages(int32_t fromPage, int32_t toPage) {
    bool firstStop = false;
    if (OnPageProgress) OnPageProgress(this, 0, firstStop);
    PageNumber = 0;
    if (Processing || Document->Count() == 0) return;
    // Left for a print in place that can no longer be one (a setting
    // changed since the load): the copy needs its screen layout first.
    if (awaitingPrintInPlace_ && !SettingsPrintInPlace()) LayoutDocument();
    TProcessingScope processing(*this);

    TPageJob job(*this);
    std::optional<TPrintInPlace> inPlace;
    if (awaitingPrintInPlace_) {
        // Printed once: a later print copies what this one laid out.
        awaitingPrintInPlace_ = false;
        inPlace.emplace(job);
    } else {
        MakeCopy(job);
    }
    TvwPrintJob printJob;
    PageNumber = 1;
    int32_t pagesOfRange = 0;
    std::exception_ptr failure;
    try {
        TvwPrinter& printer = printJob.Printer();
        if (!DocumentTitle.empty()) printer.Title = DocumentTitle;
        printer.StartJob();
        TCanvas& canvas = printer.GetJobCanvas();
        TDeviceContext& dc = canvas.Handle();
        job.g = GeometryFor(*this, DeviceValuesOf(dc), false);
        const TPrintPageGeometry& g = job.g;
        SetPageMapping(dc, g);
        LayOutJobDocument(job, canvas);
        if (inPlace) inPlace->PaintAsCopy();

        job.contentClip = CreateRectRgnIndirect(g.ContentClip);
        PumpMessages();
        ReportPage(job);
        MakeHeaderFooterViewers(job);

        std::unique_ptr<TCanvas> measuring;
        while (PageNumber <= toPage && !job.stop && !printer.Aborted()) {
            job.doc->SetScrollTop(SafeSub(job.pageTop, g.T));
            if (PageNumber < fromPage) {
                if (!job.nothingClip) {
                    measuring = MeasuringCanvas(dc);
                    job.nothingClip = CreateRectRgn(0, 0, 0, 0);
                }
                TCanvas& target = measuring ? *measuring : canvas;
                TDeviceContext& mdc = target.Handle();
                SetPageMapping(mdc, g);
                mdc.SetWindowOrgEx(0, 0);
                mdc.SelectClipRgn(job.nothingClip);
                // Also off the page rectangle, as the rules need only Y.
                job.doc->PaintItems(target, g.PageRect, g.W, 3 * g.W + g.L, 0, 0, 0);
                job.pageEnd = PageEndAfterPaint(job);
            } else {
                SetPageMapping(dc, g);
                dc.SetWindowOrgEx(0, 0);
                dc.SelectClipRgn(job.contentClip);
                PaintPage(job, canvas);
                ++pagesOfRange;
            }
            PumpMessages();
            ReportPage(job);
            // The document is finished when the page end reaches its height:
            // a page that ends exactly at the bottom is the last.
            const bool more = job.pageEnd < job.docHeight;
            if (more && !job.stop && fromPage <= PageNumber && PageNumber < toPage) printer.NextSheet();
            ++PageNumber;
            job.pageTop = job.pageEnd;
            if (!more) break;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    job.header.reset();
    job.footer.reset();
    --PageNumber;
    // A job none of whose sheets shows a page of the range is discarded, so
    // no empty sheet comes out.
    printJob.End(pagesOfRange > 0, failure);
}

int32_t TDocViewer::RenderPreviewPages(TMetaFilePrinter& recorder, bool noOutput) {
    bool firstStop = false;
    if (OnPageProgress) OnPageProgress(this, 0, firstStop);
    PageNumber = 0;
    if (Processing || Document->Count() == 0) return 0;
    // The copy needs the screen layout a print in place would have done
    // without.
    if (awaitingPrintInPlace_) LayoutDocument();
    TProcessingScope processing(*this);

    TPageJob job(*this);
    job.recording = true;
    job.noOutput = noOutput;
    MakeCopy(job);
    job.copy->NoTextOutput = noOutput;
    PageNumber = 1;
    struct Finish {
        TPageJob& job;
        ~Finish() {
            job.header.reset();
            job.footer.reset();
            --job.viewer.PageNumber;
        }
    } finish{job};

    recorder.StartRecording();
    job.g = GeometryFor(*this, DeviceValuesOf(recorder), true);
    const TPrintPageGeometry& g = job.g;
    {
        // Laid out on the printer's information context: asking for the
        // page's canvas would count the first page as drawn on, and a stop
        // before it must leave no page.
        TCanvas reference(recorder.ReferenceDC());
        TCanvas& layoutCanvas = reference.HandleAllocated() ? reference : recorder.GetPageCanvas();
        SetPageMapping(layoutCanvas.Handle(), g);
        LayOutJobDocument(job, layoutCanvas);
    }
    job.contentClip = CreateRectRgnIndirect(g.ContentClip);
    job.pageClip = CreateRectRgnIndirect(g.PageClip);
    PumpMessages();
    ReportPage(job);
    if (!noOutput) MakeHeaderFooterViewers(job);

    while (!job.stop) {
        // Every page is a canvas of its own.
        TCanvas& canvas = recorder.GetPageCanvas();
        TDeviceContext& dc = canvas.Handle();
        job.doc->SetScrollTop(SafeSub(job.pageTop, g.T));
        SetPageMapping(dc, g);
        dc.SetWindowOrgEx(0, 0);
        dc.SelectClipRgn(job.contentClip);
        PaintPage(job, canvas);
        PumpMessages();
        ReportPage(job);
        // Each page is kept in memory: a document of millions of pages ends
        // its recording where printing from the preview would end.
        const bool more = job.pageEnd < job.docHeight && PageNumber < MaxRecordedPages;
        if (more && !job.stop) recorder.AddPage();
        ++PageNumber;
        job.pageTop = job.pageEnd;
        if (!more) break;
    }
    recorder.FinishRecording();
    return PageNumber - 1;
}

void TDocViewer::PaintPageBackground(TCanvas& canvas, int32_t x, int32_t y, int32_t width, int32_t height,
                                     TColor color) {
    const TRect r{x, y, SafeAdd(x, width), SafeAdd(y, height)};
    TBitmap* image = Document->ShowImages ? Document->BackgroundBitmap : nullptr;
    if (!image || image->Empty()) {
        TileBackgroundForPrinter(canvas, r, 0, color, 0, 0, nullptr, nullptr, 0, 0, 0);
        return;
    }
    int32_t x0 = 0, y0 = 0, xEnd = 0, yEnd = 0;
    PlaceBackgroundImage(Document->BackgroundPosition, r, -x, -y, width, height, image->Width(),
                         image->Height(), x0, y0, xEnd, yEnd);
    TBitmap* mask = Document->BackgroundMask;
    if (image->Width() != 1 && image->Height() != 1) {
        TileBackgroundForPrinter(canvas, r, x0, color, image->Height(), image->Width(), mask, image, yEnd,
                                 xEnd, y0);
        return;
    }
    // A one-pixel line of an image is stretched into a strip first, as on
    // the screen.
    std::unique_ptr<TBitmap> wide = EnlargeThinImage(*image, xEnd - x0, yEnd - y0);
    std::unique_ptr<TBitmap> wideMask = mask ? EnlargeThinImage(*mask, xEnd - x0, yEnd - y0) : nullptr;
    if (!wide) {
        TileBackgroundForPrinter(canvas, r, 0, color, 0, 0, nullptr, nullptr, 0, 0, 0);
        return;
    }
    TileBackgroundForPrinter(canvas, r, x0, color, wide->Height(), wide->Width(), wideMask.get(), wide.get(),
                             yEnd, xEnd, y0);
}

std::unique_ptr<TDocViewer> TDocViewer::CreateHeaderFooterViewer() {
    auto viewer = std::make_unique<TDocViewer>(nullptr);
    viewer->SetVisible(false);
    viewer->SetParent(Parent());
    viewer->SetDefBackground(DefBackground());
    viewer->SetDefFontName(DefFontName());
    viewer->SetDefFontSize(DefFontSize());
    viewer->SetDefFontColor(DefFontColor());
    viewer->SetCharSet(CharSet());
    viewer->SetMarginHeight(0);
    return viewer;
}

} // namespace orvane
