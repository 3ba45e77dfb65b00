// A small PNG writer for the tests: builds files chunk by chunk from sample
// values, with any filter, Adam7 or not, so that every combination the
// decoder must handle (and every way a file can be damaged) is made here.
// CRCs and compression come from zlib, independently of the decoder's own.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace orvane::pngtest {

using Bytes = std::vector<uint8_t>;

inline void PutBE32(Bytes& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v >> 24));
    out.push_back(static_cast<uint8_t>(v >> 16));
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

inline Bytes Signature() { return {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A}; }

// One chunk: length, type, data, CRC (a CRC of crcDelta added to the right
// one, to damage it).
inline Bytes Chunk(const std::string& type, const Bytes& data, uint32_t crcDelta = 0) {
    Bytes out;
    PutBE32(out, static_cast<uint32_t>(data.size()));
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data.begin(), data.end());
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type.data()), 4);
    if (!data.empty()) crc = crc32(crc, data.data(), static_cast<uInt>(data.size()));
    PutBE32(out, static_cast<uint32_t>(crc) + crcDelta);
    return out;
}

inline Bytes IhdrData(uint32_t w, uint32_t h, int depth, int colorType, int interlace = 0) {
    Bytes d;
    PutBE32(d, w);
    PutBE32(d, h);
    d.push_back(static_cast<uint8_t>(depth));
    d.push_back(static_cast<uint8_t>(colorType));
    d.push_back(0);
    d.push_back(0);
    d.push_back(static_cast<uint8_t>(interlace));
    return d;
}

inline Bytes Compress(const Bytes& raw) {
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    Bytes out(size);
    compress2(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 9);
    out.resize(size);
    return out;
}

inline Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

inline int Channels(int colorType) {
    switch (colorType) {
    case 2: return 3;
    case 4: return 2;
    case 6: return 4;
    default: return 1;
    }
}

// Sample c of pixel (x, y), in 0 .. 2^depth - 1.
using SampleFn = std::function<uint32_t(int x, int y, int c)>;

struct ImageSpec {
    int Width = 1;
    int Height = 1;
    int Depth = 8;
    int ColorType = 0;
    bool Interlaced = false;
    // Filter of row r (counted over all rows written, passes included).
    std::function<int(int row)> Filter = [](int) { return 0; };
    SampleFn Sample = [](int, int, int) { return 0u; };
};

inline uint8_t Paeth(int a, int b, int c) {
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return static_cast<uint8_t>(a);
    if (pb <= pc) return static_cast<uint8_t>(b);
    return static_cast<uint8_t>(c);
}

// Packs the pixels at columns xs of row y.
inline Bytes PackRow(const ImageSpec& s, int y, const std::vector<int>& xs) {
    const int channels = Channels(s.ColorType);
    Bytes row;
    int bitPos = 0;
    for (int x : xs)
        for (int c = 0; c < channels; ++c) {
            const uint32_t v = s.Sample(x, y, c);
            if (s.Depth == 16) {
                row.push_back(static_cast<uint8_t>(v >> 8));
                row.push_back(static_cast<uint8_t>(v));
            } else if (s.Depth == 8) {
                row.push_back(static_cast<uint8_t>(v));
            } else {
                if (bitPos % 8 == 0) row.push_back(0);
                row.back() = static_cast<uint8_t>(row.back() | (v << (8 - s.Depth - bitPos % 8)));
                bitPos += s.Depth;
            }
        }
    return row;
}

inline Bytes FilterRow(int type, const Bytes& row, const Bytes& prior, size_t bpp) {
    Bytes out;
    out.push_back(static_cast<uint8_t>(type));
    for (size_t i = 0; i < row.size(); ++i) {
        const int a = i >= bpp ? row[i - bpp] : 0;
        const int b = prior.empty() ? 0 : prior[i];
        const int c = (i >= bpp && !prior.empty()) ? prior[i - bpp] : 0;
        int pred = 0;
        if (type == 1) pred = a;
        if (type == 2) pred = b;
        if (type == 3) pred = (a + b) / 2;
        if (type == 4) pred = Paeth(a, b, c);
        out.push_back(static_cast<uint8_t>(row[i] - pred));
    }
    return out;
}

// The raw (filtered, uncompressed) image data.
inline Bytes RawImageData(const ImageSpec& s) {
    const size_t bpp = std::max<size_t>(1, static_cast<size_t>(Channels(s.ColorType) * s.Depth / 8));
    Bytes raw;
    int rowCounter = 0;
    struct Pass {
        int x0, dx, y0, dy;
    };
    const std::vector<Pass> passes =
        s.Interlaced ? std::vector<Pass>{{0, 8, 0, 8}, {4, 8, 0, 8}, {0, 4, 4, 8}, {2, 4, 0, 4},
                                         {0, 2, 2, 4}, {1, 2, 0, 2}, {0, 1, 1, 2}}
                     : std::vector<Pass>{{0, 1, 0, 1}};
    for (const Pass& p : passes) {
        std::vector<int> xs;
        for (int x = p.x0; x < s.Width; x += p.dx) xs.push_back(x);
        if (xs.empty()) continue;
        Bytes prior;
        for (int y = p.y0; y < s.Height; y += p.dy) {
            Bytes row = PackRow(s, y, xs);
            Bytes f = FilterRow(s.Filter(rowCounter++), row, prior, bpp);
            raw.insert(raw.end(), f.begin(), f.end());
            prior = row;
        }
    }
    return raw;
}

// A whole file: IHDR, the extra chunks given (before the data), one IDAT,
// IEND.
inline Bytes BuildPng(const ImageSpec& s, const Bytes& extraChunks = {}) {
    return Join({Signature(),
                 Chunk("IHDR", IhdrData(static_cast<uint32_t>(s.Width), static_cast<uint32_t>(s.Height),
                                        s.Depth, s.ColorType, s.Interlaced ? 1 : 0)),
                 extraChunks, Chunk("IDAT", Compress(RawImageData(s))), Chunk("IEND", {})});
}

// A file around given compressed data.
inline Bytes PngWithData(const Bytes& ihdr, const Bytes& extraChunks, const Bytes& compressed) {
    return Join(
        {Signature(), Chunk("IHDR", ihdr), extraChunks, Chunk("IDAT", compressed), Chunk("IEND", {})});
}

inline Bytes PaletteChunk(const std::vector<uint32_t>& rgb) {
    Bytes d;
    for (uint32_t c : rgb) {
        d.push_back(static_cast<uint8_t>(c >> 16));
        d.push_back(static_cast<uint8_t>(c >> 8));
        d.push_back(static_cast<uint8_t>(c));
    }
    return Chunk("PLTE", d);
}

inline Bytes GammaChunk(uint32_t value) {
    Bytes d;
    PutBE32(d, value);
    return Chunk("gAMA", d);
}

} // namespace orvane::pngtest
