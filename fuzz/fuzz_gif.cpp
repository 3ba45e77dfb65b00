// GIF reading and strip building on arbitrary bytes: every failure must be
// one of the library's exceptions.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "images/gif_decoder.h"
#include "platform/base/exceptions.h"
#include "platform/base/streams.h"
#include "platform/graphics/bitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace orvane;
    // Keep single inputs small enough for the fuzzer's memory limit.
    SetMaxBitmapPixels(4 * 1024 * 1024);
    TMemoryStream stream;
    if (size) stream.Write(data, int64_t(size));
    try {
        TGif gif;
        gif.ReadGif(stream);
        if (int64_t(gif.ScreenWidth()) * gif.ScreenHeight() * gif.ImageCount() <= 4 * 1024 * 1024) {
            std::unique_ptr<TBitmap> mask;
            gif.BuildStrip(mask);
        }
    } catch (const Exception&) {
    }
    return 0;
}
