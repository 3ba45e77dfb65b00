// PNG reading on arbitrary bytes, and writing what was read: every failure
// must be one of the library's exceptions, with no fault and bounded memory.
#include <cstddef>
#include <cstdint>

#include "images/png_image.h"
#include "platform/base/exceptions.h"
#include "platform/base/streams.h"
#include "platform/graphics/bitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace orvane;
    // Keep single inputs small enough for the fuzzer's memory limit.
    SetMaxBitmapPixels(4 * 1024 * 1024);
    TMemoryStream stream;
    if (size) stream.Write(data, int64_t(size));
    stream.SetPosition(0);
    try {
        TPNGImage image;
        image.LoadFromStream(stream);
        const PngDecodeResult plain = DecodePng(data, size);
        (void)MakePixelValueMask(*plain.Bitmap, plain.TransparentPixelValues);
        if (int64_t(image.Width()) * image.Height() <= 256 * 256) {
            TMemoryStream out;
            image.SaveToStream(out);
        }
    } catch (const Exception&) {
    }
    return 0;
}
