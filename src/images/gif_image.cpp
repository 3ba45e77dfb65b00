/*
 * Turns a decoded GIF into a TGIFImage, draws its frames and steps them by the clock. The loader
 * lets TGif build the strip and mask, moves both into one shared ThtBitmap and copies the timing
 * and place of each frame. Draw cuts the cell for FrameIndex, which counts from 1, out of that
 * strip and remembers the target in DrawnRect. AdvanceAnimation has to be called repeatedly while
 * running; when the current delay is over, it moves FrameIndex and asks for a repaint of
 * DrawnRect.
 */
#include "images/gif_image.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include "core/engine_basics.h"
#include "images/gif_decoder.h"
#include "platform/base/clock.h"
#include "platform/base/streams.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/device_context.h"
#include "platform/graphics/palette.h"
#include "platform/graphics/pixel_ops.h"

namespace orvane {

namespace {

// The left width x height pixels of source, in its own format.
std::unique_ptr<TBitmap> LeftCell(const TBitmap& source, int32_t width, int32_t height) {
    // A cell larger than the source shrinks to it, so the row copies stay inside the source rows.
    width = std::min(width, source.Width());
    height = std::min(height, source.Height());
    auto cell = std::make_unique<TBitmap>(width, height, source.PixelFormat());
    // Up to 8 bits a pixel is only an index and means nothing without the source's colours.
    if (source.PixelFormat() >= pf1bit && source.PixelFormat() <= pf8bit) cell->SetColors(source.Colors());
    const int bits = source.BitsPerPixel();
    const size_t fullBytes = size_t(width) * bits / 8;
    const int restBits = int(size_t(width) * bits % 8);
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* s = source.ScanLine(y);
        uint8_t* d = cell->ScanLine(y);
        std::memcpy(d, s, fullBytes);
        // Keeps only the leading bits of a byte shared with the next cell: 10 pixels of 1 bit are
        // one full byte and 2 bits, and the low byte of 0xFF00 >> 2 is 0xC0.
        if (restBits) d[fullBytes] = uint8_t(s[fullBytes] & (0xFF00 >> restBits));
    }
    cell->PixelsChanged();
    return cell;
}

// Selects a bitmap's palette into a context for the transfer and puts the
// previous one back on every path.
class PaletteSelection {
public:
    PaletteSelection(TDeviceContext& dc, HPALETTE palette) : dc_(dc) {
        if (!palette) return;
        previous_ = SelectPalette(dc, palette, true);
        selected_ = true;
        RealizePalette(dc);
    }
    ~PaletteSelection() {
        if (selected_) SelectPalette(dc_, previous_, true);
    }

private:
    TDeviceContext& dc_;
    HPALETTE previous_ = nullptr;
    // Tells the destructor whether there is anything to put back; previous_ alone cannot, as it
    // may be null.
    bool selected_ = false;
};

} // namespace

std::unique_ptr<TBitmap> NewSizedBitmap(int32_t width, int32_t height) {
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetSize(width, height);
    return bitmap;
}

void DrawStripPart(ThtBitmap& strip, TCanvas& canvas, const TRect& destination, const TRect& source) {
    TDeviceContext& dc = canvas.Handle();
    canvas.RequiredState();
    PaletteSelection palette(dc, strip.Palette());
    // Colour depth of the target: bits per plane times planes.
    const int deviceBits = dc.GetDeviceCaps(BITSPIXEL) * dc.GetDeviceCaps(PLANES);
    const TPixelFormat format = strip.PixelFormat();
    if (deviceBits <= 8 && (format == pf15bit || format == pf16bit || format == pf24bit)) {
        // Halftoning approximates true colour on a target of 256 colours or fewer. Windows wants
        // the brush origin set again after this mode is chosen, so the order matters.
        dc.SetStretchBltMode(HALFTONE);
        dc.SetBrushOrgEx(0, 0);
    } else if (!strip.Monochrome()) {
        dc.SetStretchBltMode(COLORONCOLOR);
    }
    // The mask strip has the same layout as the picture, so the same source corner serves both.
    // The canvas copy mode applies only to the unmasked transfer.
    if (strip.UsesMask && strip.MaskImage) {
        dc.TransparentStretchBlt(destination.Left, destination.Top, destination.Width(), destination.Height(),
                                 strip, source.Left, source.Top, source.Width(), source.Height(),
                                 *strip.MaskImage, source.Left, source.Top);
    } else {
        dc.StretchBltFrom(destination.Left, destination.Top, destination.Width(), destination.Height(), strip,
                          source.Left, source.Top, source.Width(), source.Height(), canvas.CopyMode());
    }
}

void ThtBitmap::DrawWithMask(TCanvas& canvas, const TRect& rect) {
    DrawStripPart(*this, canvas, rect, TRect{0, 0, Width(), Height()});
}

std::unique_ptr<TGIFImage> LoadGifImageFromStream(bool& singleFrame, TStream& stream) {
    // Stays true if the stream cannot be read as a GIF; two or more images set it to false.
    singleFrame = true;
    try {
        TGif gif;
        gif.ReadGif(stream);
        auto image = std::make_unique<TGIFImage>();
        image->FrameTotal = gif.ImageCount();
        image->IsAnimation = image->FrameTotal > 1;
        singleFrame = image->FrameTotal < 2;
        image->LogicalWidth = gif.ScreenWidth();
        image->LogicalHeight = gif.ScreenHeight();
        // No loop extension: one pass; 0: without end; n: the first pass and
        // n repetitions.
        image->PassLimit = gif.LoopCount < 0 ? 1 : gif.LoopCount == 0 ? 0 : gif.LoopCount + 1;
        image->HasTransparency = gif.AnyTransparent();

        std::unique_ptr<TBitmap> mask;
        std::unique_ptr<TBitmap> strip = gif.BuildStrip(mask);
        auto frames = std::make_shared<ThtBitmap>();
        frames->SetPixelFormat(strip->PixelFormat());
        frames->SetHandle(strip->ReleaseHandle()); // the pixels move, no copy
        // Must come before the move below, which leaves mask null.
        frames->UsesMask = mask != nullptr;
        frames->MaskImage = std::move(mask);
        // The strip's own palette is given up and deleted; a copy of the display palette takes its
        // place if there is one.
        if (HPALETTE own = frames->ReleasePalette()) DeleteObject(own);
        if (HPALETTE display = DuplicateDisplayPalette()) frames->SetPalette(display);
        image->FrameStrip = std::move(frames);

        for (int32_t i = 0; i < gif.ImageCount(); ++i) {
            auto frame = std::make_unique<TgfFrame>();
            frame->Disposal = static_cast<uint8_t>(gif.FrameDisposal(i));
            frame->Left = gif.FrameLeft(i);
            frame->Top = gif.FrameTop(i);
            frame->Width = gif.FrameWidth(i);
            frame->Height = gif.FrameHeight(i);
            // Hundredths of a second become milliseconds, with a floor of 30: a stored delay of 10
            // gives 100, while 0 is reported as 1 and ends up as 30.
            frame->DelayMs = std::max(30, gif.FrameDelay(i) * 10);
            image->FrameList.push_back(std::move(frame));
        }
        return image;
    } catch (...) {
        // Any failure, from a bad signature to lack of memory, becomes a null result, so callers
        // have to test the pointer.
        return nullptr;
    }
}

std::unique_ptr<TGIFImage> LoadGifImageFromFile(const std::string& fileName, bool& singleFrame) {
    singleFrame = true;
    try {
        // Opened inside the try, so an exception from opening the file also ends in a null result.
        TFileStream stream(fileName, fmOpenRead | fmShareDenyWrite);
        return LoadGifImageFromStream(singleFrame, stream);
    } catch (...) {
        return nullptr;
    }
}

// Makes a new image from this one. The strip is shared through its shared_ptr, while the frame
// records are copied one by one.
std::unique_ptr<TGIFImage> TGIFImage::CloneFrom() const {
    auto copy = std::make_unique<TGIFImage>();
    copy->LogicalWidth = LogicalWidth;
    copy->LogicalHeight = LogicalHeight;
    copy->IsAnimation = IsAnimation;
    copy->FrameIndex = FrameIndex;
    copy->FrameTotal = FrameTotal;
    copy->PassLimit = PassLimit;
    copy->HasTransparency = HasTransparency;
    copy->Showing = Showing;
    copy->FrameStrip = FrameStrip;
    copy->SharesStrip = true;
    for (const auto& frame : FrameList) {
        auto f = std::make_unique<TgfFrame>();
        f->CloneFrom(*frame);
        copy->FrameList.push_back(std::move(f));
    }
    // Replaces the index copied above: a clone starts at the first frame of its first pass,
    // wherever this image stands.
    copy->FrameIndex = 1;
    copy->PassNumber = 1;
    return copy;
}

void TGIFImage::Draw(TCanvas& canvas, int32_t x, int32_t y, int32_t width, int32_t height) {
    // Stored before the early return, so a later repaint request has the right place even if
    // nothing was drawn.
    DrawnRect = TRect{x, y, x + width, y + height};
    canvas.Handle().SetStretchBltMode(COLORONCOLOR);
    if (!Showing || FrameTotal <= 0 || !FrameStrip) return;
    // Frame 3 of an image 100 wide is the part of the strip from 200 to 300.
    const TRect source{(FrameIndex - 1) * LogicalWidth, 0, FrameIndex * LogicalWidth, LogicalHeight};
    canvas.SetCopyMode(SRCCOPY);
    DrawStripPart(*FrameStrip, canvas, DrawnRect, source);
}

void TGIFImage::AdvanceAnimation(TRepaintTarget* target) {
    if (!Running) return;
    const uint32_t now = timeGetTime();
    // Unsigned subtraction stays right when the millisecond clock wraps: from 0xFFFFFFF0 to 0x10
    // is 32. A late call still advances by one frame only, because LastTick restarts at now.
    if (now - LastTick < CurrentDelay) return;
    LastTick = now;
    if (FrameIndex == FrameTotal) {
        // PassLimit 0 never stops. With 3, the animation ends on the last frame of the third pass
        // and that frame stays current.
        if (PassLimit > 0 && PassNumber >= PassLimit) {
            SetAnimating(false);
            return;
        }
        ++PassNumber;
    }
    ++FrameIndex;
    if (FrameIndex > FrameTotal || FrameIndex <= 0) FrameIndex = 1;
    if (target) target->RepaintRect(DrawnRect);
    // The delay is that of the frame just made current, and at least 1 ms.
    if (FrameIndex <= int32_t(FrameList.size()))
        CurrentDelay = uint32_t(std::max(FrameAt(FrameList, FrameIndex).DelayMs, 1));
}

void TGIFImage::SetAnimating(bool value) {
    // Setting the same value again must not restart the delay of the current frame.
    if (value == Running) return;
    Running = value;
    if (value && FrameTotal > 1) {
        const int32_t delay = FrameIndex >= 1 && FrameIndex <= int32_t(FrameList.size())
                                  ? FrameAt(FrameList, FrameIndex).DelayMs
                                  : 0;
        CurrentDelay = uint32_t(std::max(delay, 1));
        // Counting from now gives the current frame its full delay after a pause.
        LastTick = timeGetTime();
    }
}

void TGIFImage::SetCurrentFrame(int32_t n) {
    if (n == FrameIndex) return;
    // Wraps round at both ends: of 4 frames, 5 selects 1, and 0 or less selects 4.
    if (n > FrameTotal)
        FrameIndex = 1;
    else if (n <= 0)
        FrameIndex = FrameTotal;
    else
        FrameIndex = n;
}

TBitmap* TGIFImage::FirstFrameBitmap() {
    // Built on first use and kept; the image owns the result, which stays null while there is no
    // strip.
    if (!FirstFrame && FrameStrip) {
        FirstFrame = LeftCell(*FrameStrip, LogicalWidth, LogicalHeight);
        if (FrameStrip->UsesMask && FrameStrip->MaskImage)
            FirstFrameMask = LeftCell(*FrameStrip->MaskImage, LogicalWidth, LogicalHeight);
        FirstFrame->SetTransparent(false);
    }
    return FirstFrame.get();
}

TBitmap* TGIFImage::Mask() {
    if (!HasTransparency) return nullptr;
    // Called for its side effect: it also fills FirstFrameMask.
    FirstFrameBitmap();
    return FirstFrameMask.get();
}

} // namespace orvane
