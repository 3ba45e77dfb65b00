// TMetaFilePrinter: records pages instead of printing them, one enhanced
// metafile per page, and notes the selected printer's resolution and paper
// so that the preview can show the pages to scale.
//
// Each page's metafile has the bounds of the paper in printer pixels
// (PaperWidth x PaperHeight) and is recorded without a reference device;
// its device (0, 0) is the corner of the printable area, as on a printer's
// sheet. Once a page is closed its metafile reports the printer's
// resolution, so its size in 0.01 mm is the paper's.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/print/metafile.h"
#include "platform/ui/component.h"

namespace orvane {

enum class TUnits { unInches, unCentimeters };

// Fired when a page is started; the stop flag is not looked at.
using TPageEvent = std::function<void(TObject* sender, int32_t numPage, bool& stopPrinting)>;

class TMetaFilePrinter : public TComponent {
public:
    explicit TMetaFilePrinter(TComponent* owner);
    ~TMetaFilePrinter() override;
    const char* ClassName() const override { return "TMetaFilePrinter"; }

    // Frees the pages of an earlier recording, notes the selected printer's
    // device values and opens the first page. Without any installed printer
    // it raises Exception "Printer not available"; a failure leaves the
    // earlier pages and device values as they were.
    void StartRecording();
    // Closes the current page and opens the next, white all over.
    void AddPage();
    // Closes the last page; a page that was opened but whose canvas was
    // never asked for is dropped. The reference context is released.
    void FinishRecording();
    // Frees every page and the open page's canvas.
    void ClearPages();

    // The canvas of the page being recorded; marks the page as used. Raises
    // EPrinter when no page is open.
    TCanvas& GetPageCanvas();
    // The metafile of page index (0-based); outside the list EListError
    // "List index out of bounds (index)".
    TMetafile& GetPageMetafile(int index);
    int GetRecordedPageCount() const { return static_cast<int>(pages_.size()); }

    // An information context of the printer while recording (nullptr
    // otherwise), owned by the recorder.
    TDeviceContext* ReferenceDC() const { return referenceDC_.get(); }
    bool PageUsed() const { return pageUsed_; }

    // The printer's device values, device pixels: 0 until the first
    // recording, then those of the last one started.
    int32_t PixelsPerInchX() const { return pixelsPerInchX_; }
    int32_t PixelsPerInchY() const { return pixelsPerInchY_; }
    int32_t PaperWidth() const { return paperWidth_; }
    int32_t PaperHeight() const { return paperHeight_; }
    int32_t OffsetX() const { return offsetX_; }
    int32_t OffsetY() const { return offsetY_; }
    // The printable page (the printer object's page width and height).
    int32_t PageWidth() const { return pageWidth_; }
    int32_t PageHeight() const { return pageHeight_; }

    // Stored only.
    TUnits Units = TUnits::unInches;
    TPageEvent OnPageEvent;

private:
    // Frees the open page's canvas, which closes its metafile.
    void ClosePage();

    std::vector<std::unique_ptr<TMetafile>> pages_;
    std::unique_ptr<TMetafileCanvas> pageCanvas_;
    std::unique_ptr<TDeviceContext> referenceDC_;
    bool pageUsed_ = false;
    int32_t pixelsPerInchX_ = 0, pixelsPerInchY_ = 0;
    int32_t paperWidth_ = 0, paperHeight_ = 0;
    int32_t offsetX_ = 0, offsetY_ = 0;
    int32_t pageWidth_ = 0, pageHeight_ = 0;
};

} // namespace orvane
