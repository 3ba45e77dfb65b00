// TGif: reads a whole GIF stream (87a or 89a) into memory and composes its
// images into one frame strip for the animated image.
//
// Every image is decoded from LZW into one colour index per pixel. The strip
// is a 24-bit bitmap in which frame i occupies the i-th screen-sized block
// from the left, each frame drawn over a copy of the previous one; when any
// image is transparent a monochrome mask strip of the same size comes with it
// (white = transparent).
//
// Errors raise EInvalidGraphicOperation "TGif: <text>" with the texts of
// GifErrorText(). Images reaching outside the logical screen are clipped to
// it; only their visible part is kept in memory.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace orvane {

class TStream;
class TBitmap;

enum : int {
    gifNoError = 0,
    gifInvalidSignature = 1,
    gifNoColorTable = 2,
    gifUnknownExtensionType = 3,
    gifUnknownOpCode = 4,
    gifInvalidBlockSize = 5,
    gifSpecialMessage = 6,
    gifInvalidTerminator = 7,
    gifInvalidIntegerSize = 8,
    gifNoTerminator = 9,
    gifExtensionOutOfOrder = 10,
    gifInvalidImageIndex = 11,
    gifInvalidCodeSize = 12,
    gifInvalidLzwData = 13,
    gifLzwOverflow = 14,
    gifValueOutOfRange = 15,
    gifNilPointer = 16,
    gifInvalidColorTableSize = 17,
    gifNoImage = 18,
    gifInvalidBitmapImage = 19,
    gifInvalidColorTableIndex = 20,
    gifInvalidInterlacePass = 21,
    gifInvalidBitmap = 22,
    gifTooManyColors = 23,
    gifUnexpectedEof = 24,
    gifTooLarge = 25,
    gifNextMessage = 26,
};

// The message table text for an index (0-26); "" outside it.
const char* GifErrorText(int index);
[[noreturn]] void RaiseGifError(int index);
[[noreturn]] void RaiseGifErrorText(const std::string& text);

// The strip size limits in bytes (BMP file size of the strip).
constexpr int64_t GifMaxStripBytes = 200000000;
constexpr int64_t GifMaxMaskedStripBytes = 100000000;

struct TGifScreen {
    int32_t Width = 0;
    int32_t Height = 0;
    bool GlobalTable = false;
    int32_t ColorResolution = 0;
    bool Sorted = false;
    int32_t GlobalTableSize = 0;
    uint8_t BackgroundIndex = 0;
    uint8_t AspectRatio = 0;
    int32_t GlobalTableIndex = -1;
};

// Colours are 0x00BBGGRR (red in the low byte); entries past Count are black.
struct TGifColorTable {
    int32_t Count = 0;
    std::array<uint32_t, 256> Colors{};
};

struct TGifExtension {
    uint8_t Label = 0;
    // Graphic control (0xF9).
    uint8_t BlockSize = 0;
    uint8_t Disposal = 0; // 0-7 as stored
    bool UserInput = false;
    bool Transparent = false;
    uint16_t Delay = 0; // hundredths of a second
    uint8_t TransparentIndex = 0;
    // Plain text (0x01).
    uint16_t GridLeft = 0, GridTop = 0, GridWidth = 0, GridHeight = 0;
    uint8_t CellWidth = 0, CellHeight = 0, Foreground = 0, Background = 0;
    // Application (0xFF).
    std::array<char, 8> Identifier{};
    std::array<uint8_t, 3> Authentication{};
    // Comment, plain text and application data.
    std::vector<std::vector<uint8_t>> SubBlocks;
};

struct TGifImage {
    int32_t Left = 0, Top = 0, Width = 0, Height = 0;
    bool LocalTable = false;
    bool Interlaced = false;
    bool Sorted = false;
    int32_t LocalTableSize = 0;
    int32_t ColorTableIndex = -1;
    uint8_t LzwMinCodeSize = 0;
    std::vector<std::unique_ptr<TGifExtension>> Extensions;
    // The part of the image inside the logical screen: VisibleWidth x
    // VisibleHeight indices starting at (Left, Top), rows from the top.
    int32_t VisibleWidth = 0, VisibleHeight = 0;
    std::vector<uint8_t> Pixels;
};

class TGif {
public:
    TGif();
    ~TGif();
    TGif(const TGif&) = delete;
    TGif& operator=(const TGif&) = delete;

    void Clear();
    // Reads the whole stream from its start; raises on the first error.
    void ReadGif(TStream& stream);

    int32_t ScreenWidth() const { return screen_.Width; }
    int32_t ScreenHeight() const { return screen_.Height; }
    int32_t ImageCount() const { return static_cast<int32_t>(images_.size()); }
    const TGifScreen& Screen() const { return screen_; }
    const TGifImage& Image(int32_t i) const;
    const TGifColorTable& ColorTable(int32_t i) const;
    int32_t ColorTableCount() const { return static_cast<int32_t>(tables_.size()); }

    int32_t FrameLeft(int32_t i) const { return Image(i).Left; }
    int32_t FrameTop(int32_t i) const { return Image(i).Top; }
    int32_t FrameWidth(int32_t i) const { return Image(i).Width; }
    int32_t FrameHeight(int32_t i) const { return Image(i).Height; }
    // The first graphic control attached to image i, or nullptr.
    const TGifExtension* GraphicControl(int32_t i) const;
    int32_t FrameDelay(int32_t i) const;
    int32_t FrameDisposal(int32_t i) const;
    int32_t TransparentIndex(int32_t i) const;
    bool AnyTransparent() const;
    // The colour index of image i at (x, y) of its own rectangle; 0 for a
    // pixel outside the screen.
    uint8_t PixelIndex(int32_t i, int32_t x, int32_t y) const;

    // The frame strip; mask receives the mask strip when AnyTransparent(),
    // else it is reset. Both belong to the caller.
    std::unique_ptr<TBitmap> BuildStrip(std::unique_ptr<TBitmap>& mask) const;

    int32_t LoopCount = -1;

private:
    struct Reader;
    struct Lzw;
    void ReadSignature(Reader& r);
    void ReadScreenDescriptor(Reader& r);
    int32_t ReadColorTable(Reader& r, int32_t count);
    void ReadImage(Reader& r);
    void ReadExtension(Reader& r);
    void DecodeLzw(TGifImage& image, const std::vector<uint8_t>& data);

    std::array<char, 6> signature_{};
    TGifScreen screen_;
    std::vector<std::unique_ptr<TGifImage>> images_;
    std::vector<std::unique_ptr<TGifColorTable>> tables_;
    std::vector<std::unique_ptr<TGifExtension>> pending_;
    int64_t visiblePixels_ = 0;
};

} // namespace orvane
