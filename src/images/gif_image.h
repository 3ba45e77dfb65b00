// The picture object of every GIF in a document.
//
// All frames are composed once, at load time, into one frame strip (frame n
// in the n-th screen-sized cell from the left, with a mask strip when the
// GIF is transparent); drawing a frame is one stretched transfer from the
// strip. Copies made for further image elements share the strip and have
// their own frame list and animation clock.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/types.h"

namespace orvane {

class TCanvas;
class TStream;

// What an animated image asks of the window it is shown in: to repaint the
// rectangle it was drawn at. The document implements it over its paint
// panel.
class TRepaintTarget {
public:
    virtual void RepaintRect(const TRect& rect) = 0;

protected:
    ~TRepaintTarget() = default;
};

struct TgfFrame {
    int32_t Left = 0, Top = 0, Width = 0, Height = 0;
    // How long the frame stays: at least 30 ms.
    int32_t DelayMs = 0;
    uint8_t Disposal = 0; // 0-3
    void CloneFrom(const TgfFrame& frame) { *this = frame; }
};

using TgfFrameList = std::vector<std::unique_ptr<TgfFrame>>;
// Frame n, 1-based.
inline TgfFrame& FrameAt(const TgfFrameList& list, int32_t n) { return *list[size_t(n - 1)]; }

// A bitmap that owns its mask (white = transparent) and draws through it.
class ThtBitmap : public TBitmap {
public:
    using TBitmap::TBitmap;
    std::unique_ptr<TBitmap> MaskImage;
    bool UsesMask = false;
    // What the canvas calls to draw or stretch-draw the bitmap.
    void Draw(TCanvas& canvas, const TRect& rect) override { DrawWithMask(canvas, rect); }
    void DrawWithMask(TCanvas& canvas, const TRect& rect);
};

std::unique_ptr<TBitmap> NewSizedBitmap(int32_t width, int32_t height);
// Draws source (in strip pixels) of strip over destination of canvas,
// through the strip's mask when it has one.
void DrawStripPart(ThtBitmap& strip, TCanvas& canvas, const TRect& destination, const TRect& source);

class TGIFImage {
public:
    TGIFImage() = default;
    ~TGIFImage() = default;
    TGIFImage(const TGIFImage&) = delete;
    TGIFImage& operator=(const TGIFImage&) = delete;

    // A copy for another image element: shares the strip, starts at frame 1
    // and pass 1, stopped.
    std::unique_ptr<TGIFImage> CloneFrom() const;

    void Draw(TCanvas& canvas, int32_t x, int32_t y, int32_t width, int32_t height);
    // One timer step; asks target (when given) to repaint the drawn
    // rectangle when the frame changes.
    void AdvanceAnimation(TRepaintTarget* target);
    void SetAnimating(bool value);
    void SetCurrentFrame(int32_t n);

    // Frame 1 as a bitmap of the logical screen size (made once, owned).
    TBitmap* FirstFrameBitmap();
    TBitmap* Bitmap() { return FirstFrameBitmap(); }
    // Frame 1's mask, or nullptr without transparency.
    TBitmap* Mask();

    bool IsAnimation = false;
    int32_t FrameIndex = 1;
    int32_t LogicalWidth = 0, LogicalHeight = 0;
    int32_t FrameTotal = 0;
    int32_t PassLimit = 1; // 0: without end
    bool HasTransparency = false;
    bool Showing = true;
    std::shared_ptr<ThtBitmap> FrameStrip;
    std::unique_ptr<TBitmap> FirstFrame;
    std::unique_ptr<TBitmap> FirstFrameMask;
    bool Running = false;
    TRect DrawnRect{};
    TgfFrameList FrameList;
    int32_t PassNumber = 1;
    uint32_t LastTick = 0;
    uint32_t CurrentDelay = 0;
    bool Painted = false;
    bool SharesStrip = false;
};

// Both answer nullptr on any failure (a damaged GIF, a bitmap refused, a file
// that cannot be opened); singleFrame is true unless the GIF has two or more
// frames.
std::unique_ptr<TGIFImage> LoadGifImageFromStream(bool& singleFrame, TStream& stream);
std::unique_ptr<TGIFImage> LoadGifImageFromFile(const std::string& fileName, bool& singleFrame);

} // namespace orvane
