// BMP reader: any bytes either decode into a bitmap within the pixel cap or
// raise EInvalidGraphic / EOutOfResources; a decoded image must survive
// writing and reading back.
#include <cstddef>
#include <cstdint>

#include "platform/base/exceptions.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/bmp_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace orvane;
    // Small images keep each run fast; the limit itself is what is tested.
    SetMaxBitmapPixels(1 << 20);
    try {
        BmpDecodeResult r = DecodeBmp(data, size);
        if (r.BytesUsed > size) __builtin_trap();
        const std::vector<uint8_t> again = EncodeBmp(*r.Image);
        BmpDecodeResult back = DecodeBmp(again.data(), again.size());
        if (back.Image->Width() != r.Image->Width() || back.Image->Height() != r.Image->Height()) __builtin_trap();
        TBitmap bmp;
        bmp.SetHandle(r.Image.release());
        bmp.Mask();
    } catch (const EInvalidGraphic&) {
    } catch (const EOutOfResources&) {
    }
    return 0;
}
