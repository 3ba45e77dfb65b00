/*
 * Paints the viewer's child panel through an off-screen bitmap the size of the clip area. A paint
 * runs from Paint to PaintBuffered, which lays down the background, calls OnPaintDocument and
 * copies the finished bitmap to the panel. bufferCanvas_ is set just while this runs, so it serves
 * both as the drawing target that BufferCanvas hands out and as the mark that a paint is under
 * way. PaintBackground also reports back to the viewer, through BackgroundFixed, whether the image
 * stays put while the document scrolls.
 */
#include "viewer/paint_panel.h"

#include "core/engine_basics.h"
#include "document/section_list.h"
#include "images/masked_print.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/palette.h"
#include "platform/graphics/pixel_ops.h"
#include "platform/graphics/raster_context.h"
#include "viewer/background_tiles.h"
#include "viewer/doc_viewer.h"

namespace orvane {

TPaintPanel::TPaintPanel(TComponent* owner, TDocViewer* viewer) : TCustomPanel(owner), viewer_(viewer) {
    SetMessageHandler(WM_ERASEBKGND, [this](TMessage& message) { SkipErase(message); });
    SetMessageHandler(WM_LBUTTONDBLCLK, [this](TMessage& message) { ForwardDoubleClick(message); });
}

TPaintPanel::~TPaintPanel() = default;

void TPaintPanel::SkipErase(TMessage& message) { message.Result = 1; }

// The default handling runs first; the viewer hears of the double click just when the left-button
// bit is set in the low word of WParam.
void TPaintPanel::ForwardDoubleClick(TMessage& message) {
    DefaultHandler(message);
    if (viewer_ && (LoWord(message.WParam) & MK_LBUTTON)) viewer_->PanelDoubleClick(message);
}

void TPaintPanel::Paint(TUiCanvas&) { PaintBuffered(); }

void TPaintPanel::PaintBuffered() {
    // A set bufferCanvas_ means this is a nested call from inside a paint; going on would replace
    // the canvas the outer paint is still drawing on.
    if (!viewer_ || viewer_->LayingOut || bufferCanvas_) return;
    viewer_->UpdateBorder();
    TCanvas& canvas = Canvas();
    canvas.SetFont(Font());
    canvas.Brush().SetColor(Color());
    const TRect r = canvas.ClipRect();
    TDeviceContext& dc = canvas.Handle();

    // No bitmap for this area (out of memory, or beyond the bitmap size
    // limit): the paint is given up and the area keeps what it showed;
    // raising here would show an error box at every paint.
    HBITMAP bitmap = CreateCompatibleBitmap(&dc, r.Width(), r.Height());
    if (!bitmap) {
        ++skippedPaints_;
        return;
    }
    std::unique_ptr<RasterContext> memory = CreateCompatibleDC(&dc);
    HGDIOBJ oldBitmap = memory->SelectObject(bitmap);
    HPALETTE oldPalette = nullptr;
    bool paletteSelected = false;
    // Undoes the steps on each way out from here, also when OnPaintDocument throws. The order
    // matters: the canvas lets go of the context before the context is freed, and the bitmap is
    // deselected before it is deleted. The palette fields are references because they are filled
    // in later.
    struct Cleanup {
        TPaintPanel& panel;
        TDeviceContext& dc;
        std::unique_ptr<RasterContext>& memory;
        HBITMAP bitmap;
        HGDIOBJ oldBitmap;
        HPALETTE& oldPalette;
        bool& paletteSelected;
        ~Cleanup() {
            if (paletteSelected) SelectPalette(dc, oldPalette, true);
            if (panel.bufferCanvas_) panel.bufferCanvas_->SetHandle(nullptr);
            panel.bufferCanvas_.reset();
            if (oldBitmap) memory->SelectObject(oldBitmap);
            memory.reset();
            DeleteObject(bitmap);
        }
    } cleanup{*this, dc, memory, bitmap, oldBitmap, oldPalette, paletteSelected};

    // The bitmap takes the panel's coordinates.
    memory->SetWindowOrgEx(r.Left, r.Top);
    bufferCanvas_ = std::make_unique<TCanvas>();
    bufferCanvas_->SetHandle(memory.get());
    bufferCanvas_->SetFont(Font());
    PaintBackground(*bufferCanvas_);
    if (OnPaintDocument) OnPaintDocument();

    if (HPALETTE palette = DisplayPalette()) {
        oldPalette = SelectPalette(dc, palette, false);
        RealizePalette(dc);
        paletteSelected = true;
    }
    // Source and destination share r.Left and r.Top because the window origin set above gave the
    // bitmap the panel's coordinates.
    dc.BitBlt(r.Left, r.Top, r.Width(), r.Height(), memory.get(), r.Left, r.Top, SRCCOPY);
}

void TPaintPanel::PaintBackground(TCanvas& canvas) {
    const TRect r = Canvas().ClipRect();
    TSectionList* document = viewer_ ? viewer_->Document.get() : nullptr;
    TBitmap* image = document && document->ShowImages ? document->BackgroundBitmap : nullptr;
    if (!image || image->Empty()) {
        if (viewer_) viewer_->BackgroundFixed = false;
        canvas.Brush().SetStyle(TBrushStyle::bsSolid);
        canvas.Brush().SetColor(Color());
        canvas.FillRect(r);
        return;
    }
    const BackgroundPosition(&placement)[2] = document->BackgroundPosition;
    const bool fixed = placement[0].Fixed;
    viewer_->BackgroundFixed = fixed;
    // A fixed image is placed against the client area with no scroll offset. A scrolling one is
    // placed against the whole document, at least as tall as the panel: a DocHeight of 300 in a
    // 500 pixel panel gives an area of 500.
    int32_t xOff = 0, yOff = 0, areaWidth = ClientWidth(), areaHeight = ClientHeight();
    if (!fixed) {
        xOff = viewer_->GetHScrollPos();
        yOff = document->ScrollTop;
        areaWidth = viewer_->HScrollBar->Max();
        areaHeight = std::max(viewer_->DocHeight, ClientHeight());
    }
    int32_t x0 = 0, y0 = 0, xEnd = 0, yEnd = 0;
    PlaceBackgroundImage(placement, r, xOff, yOff, areaWidth, areaHeight, image->Width(), image->Height(), x0,
                         y0, xEnd, yEnd);
    TBitmap* mask = document->BackgroundMask;
    // An image more than one pixel in both directions is tiled as it is; the rest go through the
    // stretching below.
    if (image->Width() != 1 && image->Height() != 1) {
        TileBackgroundOnScreen(canvas, r, x0, Color(), image->Height(), image->Width(), mask, image, yEnd,
                               xEnd, y0);
        return;
    }
    // A one-pixel line of an image is stretched into a strip once, so that
    // the tiling does not draw it pixel by pixel.
    std::unique_ptr<TBitmap> wide = EnlargeThinImage(*image, xEnd - x0, yEnd - y0);
    // The mask is stretched to the same extent as the image so that the two still match pixel for
    // pixel.
    std::unique_ptr<TBitmap> wideMask = mask ? EnlargeThinImage(*mask, xEnd - x0, yEnd - y0) : nullptr;
    if (!wide) return;
    TileBackgroundOnScreen(canvas, r, x0, Color(), wide->Height(), wide->Width(), wideMask.get(), wide.get(),
                           yEnd, xEnd, y0);
}

} // namespace orvane
