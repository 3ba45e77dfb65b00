// The image loader's whole route on arbitrary bytes (BMP, PNG and JPEG by
// their first bytes, each transparency code, true-colour and palette
// displays): it must never raise, crash or hang, and a mask only ever comes
// with a bitmap of its size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "core/engine_basics.h"
#include "images/image_loader.h"
#include "platform/base/streams.h"
#include "platform/graphics/bitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace orvane;
    // Keep single inputs small enough for the fuzzer's memory limit.
    SetMaxBitmapPixels(4 * 1024 * 1024);
    if (size < 1) return 0;
    // The first byte picks the code (bits 0-1) and the display depth (bits
    // 2-3): palette displays take the dithering and rebuilding routes.
    static int depth = 0;
    const int depths[4] = {24, 24, 8, 4};
    const int wanted = depths[(data[0] >> 2) & 3];
    if (wanted != depth) {
        InitEngineBasics(wanted);
        depth = wanted;
    }
    TMemoryStream stream;
    stream.Write(data + 1, int64_t(size - 1));
    TransparencyCode code = static_cast<TransparencyCode>(data[0] % 4);
    std::unique_ptr<TBitmap> mask;
    std::unique_ptr<TBitmap> bitmap = LoadImageStream(&stream, code, mask);
    if (mask && (!bitmap || mask->Width() != bitmap->Width() || mask->Height() != bitmap->Height())) abort();
    return 0;
}
