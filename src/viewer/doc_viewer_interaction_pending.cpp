// Placeholders for the viewer's interaction, which is not built yet: the
// mouse on the paint panel, double click, the hover timer, keys, the wheel,
// following links, auto-scrolling and the delivery of form submissions.
// Each does only the platform's part of its handler (firing the host's
// mouse, key and wheel events) or nothing, so the viewer answers no input
// of its own yet. The file goes as a whole when the interaction is built.
#include "platform/ui/timer.h"
#include "viewer/doc_viewer.h"

namespace orvane {

void TDocViewer::ExtendSelectionTo(int32_t, int32_t) {}

void TDocViewer::PanelMouseDown(TObject*, TMouseButton button, TShiftState shift, int x, int y) {
    TWinControl::MouseDown(button, shift, x, y);
}

void TDocViewer::PanelMouseMove(TObject*, TShiftState shift, int x, int y) {
    TWinControl::MouseMove(shift, x, y);
}

void TDocViewer::PanelMouseUp(TObject*, TMouseButton button, TShiftState shift, int x, int y) {
    TWinControl::MouseUp(button, shift, x, y);
}

bool TDocViewer::LinkClickConsumed() { return false; }

void TDocViewer::PanelDoubleClick(TMessage&) {}

void TDocViewer::HoverTimerTick() { HoverTimer->SetEnabled(false); }

bool TDocViewer::HandleWheel(TShiftState shift, int wheelDelta, TPoint mousePos) {
    return TWinControl::DoMouseWheel(shift, wheelDelta, mousePos);
}

void TDocViewer::ScrollByKey(uint16_t& key, TShiftState shift) { TWinControl::KeyDown(key, shift); }

void TDocViewer::ViewerKeyDown(uint16_t& key, TShiftState shift) { ScrollByKey(key, shift); }

void TDocViewer::KeyDown(uint16_t& key, TShiftState shift) { ScrollByKey(key, shift); }

bool TDocViewer::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) {
    return HandleWheel(shift, wheelDelta, mousePos);
}

void TDocViewer::PostFollowLink(const std::string&, const std::string&) {}

void TDocViewer::FormControlMouseMove(TFormControlObj*, TShiftState shift, int32_t x, int32_t y) {
    TWinControl::MouseMove(shift, x, y);
}

void TDocViewer::DeferredFollowLink() {}

void TDocViewer::QueueFormSubmit(TObject*, const std::string&, const std::string&, const std::string&,
                                 const std::string&, std::unique_ptr<TStringList>) {}

void TDocViewer::DeliverFormSubmit() {}

void TDocViewer::AutoScrollLoop() {}

} // namespace orvane
