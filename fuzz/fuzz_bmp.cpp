// BMP reader: any bytes either decode into a bitmap within the pixel cap or
// raise EInvalidGraphic / EOutOfResources; a decoded image must survive
// writing and reading back, and the header-only checks must accept it.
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
        if (back.Image->Width() != r.Image->Width() || back.Image->Height() != r.Image->Height())
            __builtin_trap();
        TBitmap bmp;
        bmp.SetHandle(r.Image.release());
        bmp.Mask();
    } catch (const EInvalidGraphic&) {
    } catch (const EOutOfResources&) {
    }
    // The same bytes as a packed DIB: whatever the decoder accepts, the
    // pixel-free checks accept too, with the same height.
    if (size >= 18) {
        const uint32_t off = static_cast<uint32_t>(data[10]) | (static_cast<uint32_t>(data[11]) << 8) |
                             (static_cast<uint32_t>(data[12]) << 16) |
                             (static_cast<uint32_t>(data[13]) << 24);
        if (off >= 14 && off <= size) {
            int32_t decoded = -1;
            try {
                decoded = DecodeDib(data + 14, off - 14, data + off, size - off)->Height();
            } catch (const EInvalidGraphic&) {
            } catch (const EOutOfResources&) {
            }
            if (decoded >= 0 && CheckDib(data + 14, off - 14, size - off) != decoded) __builtin_trap();
        }
    }
    return 0;
}
