// The viewer's painting side: the document into the paint panel's buffer,
// scroll positions that survive a re-layout, the frame and the palette.
#include "core/engine_basics.h"
#include "document/form_control_obj.h"
#include "document/section_list.h"
#include "platform/base/numeric.h"
#include "viewer/doc_viewer.h"

namespace orvane {

void TDocViewer::PaintDocument() {
    // Nothing while the document is laid out, waits for its print in place
    // or is printed in place (a screen paint would move its page end under
    // the print).
    if (LayingOut || awaitingPrintInPlace_ || Document->Printing()) return;
    TCanvas* canvas = paintPanel_->BufferCanvas();
    if (!canvas) return;
    Document->PaintItems(*canvas, TRect{0, 1, paintPanel_->Width(), paintPanel_->Height()}, MaxDocWidth,
                         -HScrollBar->Position(), 0, 0, 0);
}

TScrollAnchor TDocViewer::GetScrollAnchor() {
    const int32_t y = GetVScrollPos();
    int32_t elementY = 0, index = 0;
    if (Document->SectionAtY(y, elementY, index)) return EncodeScrollAnchor(index, SafeSub(y, elementY));
    return PlainScrollAnchor(y);
}

void TDocViewer::RestoreScrollAnchor(TScrollAnchor anchor) {
    const uint32_t upper = ScrollAnchorUpper(anchor);
    const int32_t lower = ScrollAnchorLower(anchor);
    if (upper == 0) {
        ScrollToY(lower);
        return;
    }
    const uint32_t index = upper - 1;
    if (!Document->FlatList || index >= Document->FlatList->size()) return;
    TSectionBase* element = (*Document->FlatList)[index];
    if (!element) return;
    ScrollToY(SafeAdd(element->AnchorY(), lower));
}

void TDocViewer::UpdateBorder() {
    if (!BorderPanel) return;
    const bool single = (borderStyle_ == htFocused && Focused()) || borderStyle_ == htSingle;
    const TFormBorderStyle wanted = single ? bsSingle : bsNone;
    // Only a change: the panel repaints on every setting.
    if (BorderPanel->BorderStyle() != wanted) BorderPanel->SetBorderStyle(wanted);
}

void TDocViewer::DoEnter() {
    TWinControl::DoEnter();
    UpdateBorder();
}

void TDocViewer::DoExit() {
    TWinControl::DoExit();
    UpdateBorder();
}

HPALETTE TDocViewer::SupplyPalette() {
    Invalidate();
    return DisplayPalette();
}

void TDocViewer::Repaint() {
    if (Document && Document->FormControls)
        for (TFormControlObj* control : *Document->FormControls)
            if (control && control->Control) control->Control->Hide();
    if (BorderPanel) BorderPanel->SetBorderStyle(bsNone);
    TWinControl::Repaint();
}

void TDocViewer::Paint(TUiCanvas&) {}

} // namespace orvane
