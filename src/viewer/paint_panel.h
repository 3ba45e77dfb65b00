// TPaintPanel: the child panel of the viewer on which the document is shown.
// It paints double-buffered: the background colour and the tiled background
// image, then the document (the viewer's paint callback), all into an
// off-screen bitmap the size of the area being repainted, which then goes to
// the screen in one block transfer. It never erases its background first.
#pragma once

#include <functional>
#include <memory>

#include "platform/graphics/canvas.h"
#include "platform/ui/std_controls.h"

namespace orvane {

class TDocViewer;

class TPaintPanel : public TCustomPanel {
public:
    TPaintPanel(TComponent* owner, TDocViewer* viewer);
    ~TPaintPanel() override;
    const char* ClassName() const override { return "TPaintPanel"; }

    // The canvas of the off-screen bitmap; only while a paint is under way
    // (nullptr otherwise). Its coordinates are the panel's.
    TCanvas* BufferCanvas() const { return bufferCanvas_.get(); }

    // The background colour and, when the document shows one, its tiled
    // background image, into canvas over the area being painted.
    void PaintBackground(TCanvas& canvas);

    // Called after the background, to paint the document into the buffer.
    std::function<void()> OnPaintDocument;

    // How many paints were given up because no off-screen bitmap could be
    // made (the area then keeps what it showed before).
    int SkippedPaints() const { return skippedPaints_; }

protected:
    void Paint(TUiCanvas& canvas) override;

private:
    void PaintBuffered();
    // WM_ERASEBKGND answered as done: the buffered paint covers every pixel.
    void SkipErase(TMessage& message);
    void ForwardDoubleClick(TMessage& message);

    TDocViewer* viewer_;
    std::unique_ptr<TCanvas> bufferCanvas_;
    int skippedPaints_ = 0;
};

} // namespace orvane
