// JPEG decoding with libjpeg into a plain bitmap.
//
// libjpeg's default error handler ends the process; ours raises EJpegError
// with libjpeg's message instead, so a damaged file costs one image only.
// The image's size is checked against the bitmap pixel cap before any
// pixel memory is taken, and progressive files with an absurd number of
// scans are refused rather than decoded for minutes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/base/exceptions.h"
#include "platform/graphics/bitmap.h"

namespace orvane {

class EJpegError : public Exception {
public:
    using Exception::Exception;
};

struct JpegDecodeOptions {
    // False: 24 bits (greyscale images as 8 bits with a grey table).
    // True: 8 bits; colour images quantised by libjpeg with
    // Floyd-Steinberg dithering, to ColorMap when it is given (at most 256
    // entries), else to a palette of libjpeg's own choice.
    bool EightBit = false;
    std::vector<TPaletteEntry> ColorMap;
};

// The most scans a progressive file may have.
constexpr int MaxJpegScans = 1000;

// Raises EJpegError for data libjpeg cannot read, EOutOfResources for a
// size over the pixel cap.
std::unique_ptr<TBitmap> DecodeJpeg(const uint8_t* data, size_t size, const JpegDecodeOptions& options = {});

} // namespace orvane
