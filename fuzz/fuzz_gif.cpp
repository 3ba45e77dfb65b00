// GIF reading, strip building and the animated image on arbitrary bytes:
// every failure must be one of the library's exceptions, and the image
// loader must answer nothing rather than throw.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "images/gif_decoder.h"
#include "images/gif_image.h"
#include "platform/base/exceptions.h"
#include "platform/base/streams.h"
#include "platform/graphics/bitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace orvane;
    // Keep single inputs small enough for the fuzzer's memory limit.
    SetMaxBitmapPixels(4 * 1024 * 1024);
    TMemoryStream stream;
    if (size) stream.Write(data, int64_t(size));
    bool small = false;
    try {
        TGif gif;
        gif.ReadGif(stream);
        small = int64_t(gif.ScreenWidth()) * gif.ScreenHeight() * gif.ImageCount() <= 4 * 1024 * 1024;
        if (small) {
            std::unique_ptr<TBitmap> mask;
            gif.BuildStrip(mask);
        }
    } catch (const Exception&) {
    }
    if (small) {
        bool single = false;
        std::unique_ptr<TGIFImage> image = LoadGifImageFromStream(single, stream);
        if (image) {
            if (single != (image->FrameTotal < 2)) std::abort();
            image->FirstFrameBitmap();
            image->Mask();
            image->SetCurrentFrame(0);
            std::unique_ptr<TGIFImage> copy = image->CloneFrom();
            copy->SetAnimating(true);
            copy->AdvanceAnimation(nullptr);
        }
    }
    return 0;
}
