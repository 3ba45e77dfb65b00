// The page recorder.
#include "viewer/meta_file_printer.h"

#include <algorithm>
#include <string>

#include "platform/base/exceptions.h"
#include "platform/print/printer.h"
#include "platform/print/printer_context.h"
#include "platform/ui/screen.h"

namespace orvane {

TMetaFilePrinter::TMetaFilePrinter(TComponent* owner) : TComponent(owner) {}

TMetaFilePrinter::~TMetaFilePrinter() { ClearPages(); }

void TMetaFilePrinter::StartRecording() {
    TPrinter& printer = Printer();
    if (printer.Count() == 0) throw Exception("Printer not available");
    // Everything is asked before anything changes, so a failure keeps the
    // earlier recording.
    std::string device, driver, port;
    TPrinterSettings settings;
    printer.GetPrinter(device, driver, port, settings);
    std::unique_ptr<TDeviceContext> reference(
        CreateICA(driver.c_str(), device.c_str(), port.c_str(), &settings));
    if (!reference) throw EPrinter("Printer selected is not valid");
    // Held to at least 1: the preview divides by them and sizes pages with
    // them.
    const int32_t ppiX = std::max(1, reference->GetDeviceCaps(LOGPIXELSX));
    const int32_t ppiY = std::max(1, reference->GetDeviceCaps(LOGPIXELSY));
    const int32_t paperW = std::max(1, reference->GetDeviceCaps(PHYSICALWIDTH));
    const int32_t paperH = std::max(1, reference->GetDeviceCaps(PHYSICALHEIGHT));
    const int32_t offX = std::max(0, reference->GetDeviceCaps(PHYSICALOFFSETX));
    const int32_t offY = std::max(0, reference->GetDeviceCaps(PHYSICALOFFSETY));
    const int32_t pageH = std::max(1, printer.PageHeight());
    const int32_t pageW = std::max(1, printer.PageWidth());

    ClearPages();
    referenceDC_ = std::move(reference);
    pixelsPerInchX_ = ppiX;
    pixelsPerInchY_ = ppiY;
    paperWidth_ = paperW;
    paperHeight_ = paperH;
    offsetX_ = offX;
    offsetY_ = offY;
    pageHeight_ = pageH;
    pageWidth_ = pageW;
    AddPage();
}

void TMetaFilePrinter::AddPage() {
    auto page = std::make_unique<TMetafile>();
    // Without a reference device the canvas records exactly the metafile's
    // bounds: the whole sheet in printer pixels.
    page->SetWidth(std::max(1, paperWidth_));
    page->SetHeight(std::max(1, paperHeight_));
    auto canvas = std::make_unique<TMetafileCanvas>(*page, nullptr);
    canvas->Brush().SetColor(clWhite);
    canvas->Brush().SetStyle(TBrushStyle::bsSolid);
    canvas->Pen().SetColor(clWhite);
    canvas->Rectangle(0, 0, paperWidth_, paperHeight_);
    if (!pageCanvas_) {
        canvas->Font().SetPixelsPerInch(Screen()->PixelsPerInch());
        canvas->Font().SetName("Arial");
        canvas->Font().SetSize(10);
        canvas->Brush().SetStyle(TBrushStyle::bsClear);
    }
    ClosePage();
    pages_.push_back(std::move(page));
    pageCanvas_ = std::move(canvas);
    pageUsed_ = false;
    if (OnPageEvent) {
        bool stop = false;
        OnPageEvent(this, GetRecordedPageCount(), stop);
    }
}

void TMetaFilePrinter::ClosePage() {
    if (!pageCanvas_) return;
    pageCanvas_.reset();
    // The drawing is in printer pixels (the page loop maps onto them), so
    // the page reports the printer's resolution.
    pages_.back()->SetPixelsPerInch(pixelsPerInchX_, pixelsPerInchY_);
}

void TMetaFilePrinter::FinishRecording() {
    const bool recording = pageCanvas_ != nullptr;
    ClosePage();
    referenceDC_.reset();
    // Only the page this recording left open: a second call drops nothing.
    if (recording && !pageUsed_) pages_.pop_back();
}

void TMetaFilePrinter::ClearPages() {
    pageCanvas_.reset();
    pages_.clear();
    pageUsed_ = false;
}

TCanvas& TMetaFilePrinter::GetPageCanvas() {
    if (!pageCanvas_) throw EPrinter("No page is being recorded");
    pageUsed_ = true;
    return *pageCanvas_;
}

TMetafile& TMetaFilePrinter::GetPageMetafile(int index) {
    if (index < 0 || index >= GetRecordedPageCount())
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    return *pages_[static_cast<size_t>(index)];
}

} // namespace orvane
