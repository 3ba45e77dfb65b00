// JPEG decoding on arbitrary bytes, at 24 bits and quantised to 8 bits:
// every failure must be one of the library's exceptions, never an exit of
// the process from inside libjpeg.
#include <cstddef>
#include <cstdint>

#include "images/jpeg_image.h"
#include "platform/base/exceptions.h"
#include "platform/graphics/bitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace orvane;
    // Keep single inputs small enough for the fuzzer's memory limit.
    SetMaxBitmapPixels(4 * 1024 * 1024);
    if (size == 0) return 0;
    try {
        JpegDecodeOptions options;
        options.EightBit = (data[size - 1] & 1) != 0;
        if (data[size - 1] & 2) options.ColorMap.assign(16, TPaletteEntry{128, 64, 32, 0});
        (void)DecodeJpeg(data, size, options);
    } catch (const Exception&) {
    }
    return 0;
}
