// JPEG decoding: libjpeg with an error manager that raises.
#include "images/jpeg_image.h"

#include <cstdio>
#include <cstring>

#include <jpeglib.h>

namespace orvane {

namespace {

// error_exit must not return to libjpeg. The exception unwinds through
// libjpeg's C frames, which carry unwind tables on this platform; the
// decompressor is destroyed by its guard on the way out.
[[noreturn]] void RaiseJpegError(j_common_ptr cinfo) {
    char message[JMSG_LENGTH_MAX] = {};
    (*cinfo->err->format_message)(cinfo, message);
    throw EJpegError(std::string("JPEG error: ") + message);
}

// Warnings (corrupt but readable data) are not worth a message.
void IgnoreJpegMessage(j_common_ptr, int) {}

void CheckScanCount(j_common_ptr cinfo) {
    auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (d->input_scan_number > MaxJpegScans) throw EJpegError("JPEG error: too many scans");
}

struct DecompressGuard {
    jpeg_decompress_struct* Info;
    ~DecompressGuard() { jpeg_destroy_decompress(Info); }
};

} // namespace

std::unique_ptr<TBitmap> DecodeJpeg(const uint8_t* data, size_t size, const JpegDecodeOptions& options) {
    if (!data || size == 0) throw EJpegError("JPEG error: no data");
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr jerr;
    std::memset(&cinfo, 0, sizeof cinfo);
    cinfo.err = jpeg_std_error(&jerr);
    jerr.error_exit = RaiseJpegError;
    jerr.emit_message = IgnoreJpegMessage;
    jpeg_create_decompress(&cinfo);
    DecompressGuard guard{&cinfo};
    // Progressive files keep every coefficient of the image: bound what
    // libjpeg may take for them (it raises beyond, having no backing store).
    cinfo.mem->max_memory_to_use = 512L * 1024 * 1024;
    jpeg_progress_mgr progress;
    std::memset(&progress, 0, sizeof progress);
    progress.progress_monitor = CheckScanCount;
    cinfo.progress = &progress;

    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(&cinfo, TRUE);
    const bool grey = cinfo.jpeg_color_space == JCS_GRAYSCALE;
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = grey ? JCS_GRAYSCALE : cmyk ? JCS_CMYK : JCS_RGB;
    // Refuse before libjpeg sizes its buffers for the whole image.
    CheckBitmapSize(cinfo.image_width, cinfo.image_height, 24);

    std::vector<JSAMPLE> mapRows[3];
    JSAMPROW mapPointers[3];
    const bool quantize = options.EightBit && !grey && !cmyk;
    if (quantize) {
        cinfo.quantize_colors = TRUE;
        cinfo.dither_mode = JDITHER_FS;
        if (!options.ColorMap.empty()) {
            const size_t n = std::min<size_t>(options.ColorMap.size(), 256);
            for (int c = 0; c < 3; ++c) {
                mapRows[c].resize(n);
                mapPointers[c] = mapRows[c].data();
            }
            for (size_t i = 0; i < n; ++i) {
                mapRows[0][i] = options.ColorMap[i].peRed;
                mapRows[1][i] = options.ColorMap[i].peGreen;
                mapRows[2][i] = options.ColorMap[i].peBlue;
            }
            cinfo.colormap = mapPointers;
            cinfo.actual_number_of_colors = static_cast<int>(n);
        } else {
            cinfo.desired_number_of_colors = 256;
        }
    }
    jpeg_start_decompress(&cinfo);

    const auto width = static_cast<int32_t>(cinfo.output_width);
    const auto height = static_cast<int32_t>(cinfo.output_height);
    const TPixelFormat format = (grey || quantize) ? pf8bit : pf24bit;
    auto store = std::make_unique<BitmapObject>(width, height, format);
    if (grey) {
        std::vector<TPaletteEntry> ramp(256);
        for (int i = 0; i < 256; ++i)
            ramp[static_cast<size_t>(i)] = TPaletteEntry{uint8_t(i), uint8_t(i), uint8_t(i), 0};
        store->SetColors(std::move(ramp));
    } else if (quantize) {
        std::vector<TPaletteEntry> table(256);
        for (int i = 0; i < cinfo.actual_number_of_colors && i < 256; ++i)
            table[static_cast<size_t>(i)] =
                TPaletteEntry{cinfo.colormap[0][i], cinfo.colormap[1][i], cinfo.colormap[2][i], 0};
        store->SetColors(std::move(table));
    }

    const size_t rowSamples = static_cast<size_t>(width) * static_cast<size_t>(cinfo.output_components);
    std::vector<JSAMPLE> row(rowSamples);
    JSAMPROW rows[1] = {row.data()};
    // Adobe writes CMYK inverted; others plain.
    const bool inverted = cmyk && cinfo.saw_Adobe_marker;
    while (cinfo.output_scanline < cinfo.output_height) {
        const auto y = static_cast<int32_t>(cinfo.output_scanline);
        if (jpeg_read_scanlines(&cinfo, rows, 1) != 1) break;
        uint8_t* scan = store->ScanLine(y);
        if (format == pf8bit) {
            std::memcpy(scan, row.data(), static_cast<size_t>(width));
        } else if (cmyk) {
            for (size_t x = 0; x < static_cast<size_t>(width); ++x) {
                unsigned c = row[4 * x], m = row[4 * x + 1], yy = row[4 * x + 2], k = row[4 * x + 3];
                if (!inverted) {
                    c = 255 - c;
                    m = 255 - m;
                    yy = 255 - yy;
                    k = 255 - k;
                }
                scan[3 * x] = static_cast<uint8_t>(yy * k / 255);
                scan[3 * x + 1] = static_cast<uint8_t>(m * k / 255);
                scan[3 * x + 2] = static_cast<uint8_t>(c * k / 255);
            }
        } else {
            for (size_t x = 0; x < static_cast<size_t>(width); ++x) {
                scan[3 * x] = row[3 * x + 2];
                scan[3 * x + 1] = row[3 * x + 1];
                scan[3 * x + 2] = row[3 * x];
            }
        }
    }
    // Short data has been padded by libjpeg with a warning; rows it never
    // produced stay black.
    if (cinfo.output_scanline < cinfo.output_height)
        jpeg_abort_decompress(&cinfo);
    else
        jpeg_finish_decompress(&cinfo);
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetHandle(store.release());
    return bitmap;
}

} // namespace orvane
