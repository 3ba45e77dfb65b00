// Small GIF files made inside the tests: an LZW encoder that follows the
// decoder's code widths and a builder for screens, frames and extensions.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "images/gif_decoder.h"
#include "platform/base/streams.h"

namespace orvane::giftest {

using Bytes = std::vector<uint8_t>;

// LSB-first code packer.
struct BitWriter {
    Bytes out;
    uint32_t buffer = 0;
    int count = 0;
    void Put(int code, int size) {
        // The new code goes above the bits still waiting. At most 7 of those and a 12-bit code
        // meet here, so 32 bits are enough. Example: codes 4, 1 and 5 at 3 bits give 4 + 8 + 320 =
        // 0x14C, which writes 0x4C and keeps a single 1 bit.
        buffer |= uint32_t(code) << count;
        count += size;
        while (count >= 8) {
            out.push_back(uint8_t(buffer));
            buffer >>= 8;
            count -= 8;
        }
    }
    Bytes Finish() {
        // The last partial byte is filled up with zero bits.
        if (count > 0) out.push_back(uint8_t(buffer));
        count = 0;
        buffer = 0;
        return out;
    }
};

// A plain GIF LZW encoder that tracks the decoder's code size, so that the
// codes it writes are read back with the same widths.
// Without clearWhenFull the encoder goes on with 12-bit codes and a full
// table, as some writers do, instead of sending a clear code.
inline Bytes EncodeLzw(const Bytes& pixels, int m, bool endCode = true, bool clearWhenFull = true) {
    BitWriter bits;
    // With m = 2 the colours are codes 0 to 3, clear is 4, end is 5 and the first free code is 6.
    const int clear = 1 << m, end = clear + 1;
    // The dec values copy the table size and code width a decoder would have at this point;
    // encNext counts the encoder's own table, which runs one entry ahead.
    int decNext = 0, decSize = m + 1, decLimit = 0;
    bool firstAfterClear = true;
    std::map<std::pair<int, int>, int> dict;
    int encNext = 0;
    auto reset = [&] {
        dict.clear();
        encNext = end + 1;
        decNext = end + 1;
        decSize = m + 1;
        decLimit = 1 << decSize;
        firstAfterClear = true;
    };
    auto emit = [&](int code) {
        // The clear code itself still goes out at the old width; reset() narrows the width only
        // for the codes after it.
        bits.Put(code, decSize);
        if (code == clear) {
            reset();
            return;
        }
        // A decoder adds no entry for the first code after a clear, since it has no previous
        // string to extend. With m = 2, decNext therefore reaches 8 at the third code, and the
        // fourth is the first one written with 4 bits.
        if (!firstAfterClear) {
            if (decNext < 4096) ++decNext;
            if (decNext >= decLimit && decSize < 12) {
                decLimit *= 2;
                ++decSize;
            }
        }
        firstAfterClear = false;
    };
    emit(clear);
    if (pixels.empty()) {
        if (endCode) bits.Put(end, decSize);
        return bits.Finish();
    }
    // w is the code of the longest string matched so far; dict maps that code and the next pixel
    // to the code of the longer string.
    int w = pixels[0];
    for (size_t i = 1; i < pixels.size(); ++i) {
        int c = pixels[i];
        auto it = dict.find({w, c});
        if (it != dict.end()) {
            w = it->second;
            continue;
        }
        emit(w);
        // Once 4096 codes are in use nothing more is added. A clear sent here loses nothing,
        // because w has just been written and the next string starts from a plain colour code.
        if (encNext < 4096)
            dict[{w, c}] = encNext++;
        else if (clearWhenFull)
            emit(clear);
        w = c;
    }
    emit(w);
    if (endCode) bits.Put(end, decSize);
    return bits.Finish();
}

struct Frame {
    int left = 0, top = 0, width = 1, height = 1;
    bool interlaced = false;
    int minCodeSize = 2;
    Bytes data; // LZW bytes (already encoded)
    int transparent = -1;
    int disposal = 0;
    int delay = 0;
    // When false, the transparent index, disposal and delay above are not written to the file.
    bool control = false;
    std::vector<uint32_t> localTable; // 0xRRGGBB entries
};

inline void PutWord(Bytes& b, int v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

// Cuts the data into blocks of at most 255 bytes, each led by its length: 600 bytes become 255,
// 255 and 90. The closing 0 is written even for empty data.
inline void PutSubBlocks(Bytes& b, const Bytes& data) {
    for (size_t i = 0; i < data.size(); i += 255) {
        size_t n = std::min<size_t>(255, data.size() - i);
        b.push_back(uint8_t(n));
        b.insert(b.end(), data.begin() + i, data.begin() + i + n);
    }
    b.push_back(0);
}

inline void PutTable(Bytes& b, const std::vector<uint32_t>& table) {
    for (uint32_t c : table) {
        b.push_back(uint8_t(c >> 16));
        b.push_back(uint8_t(c >> 8));
        b.push_back(uint8_t(c));
    }
}

// Gives the smallest k for which 2 << k holds n colours: 4 colours give 1, 5 give 2. The header
// field has three bits, so n must not exceed 256.
inline int TableBits(size_t n) {
    int k = 0;
    while ((2u << k) < n) ++k;
    return k;
}

struct GifBuilder {
    int width = 4, height = 4;
    std::string signature = "GIF89a";
    std::vector<uint32_t> global = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
    Bytes body; // blocks after the screen descriptor

    void AddFrame(const Frame& f) {
        if (f.control) {
            body.insert(body.end(), {0x21, 0xF9, 4});
            // The disposal code sits from bit 2 upwards and bit 0 says whether the transparent
            // index counts.
            body.push_back(uint8_t((f.disposal << 2) | (f.transparent >= 0 ? 1 : 0)));
            PutWord(body, f.delay);
            body.push_back(uint8_t(f.transparent >= 0 ? f.transparent : 0));
            body.push_back(0);
        }
        body.push_back(',');
        PutWord(body, f.left);
        PutWord(body, f.top);
        PutWord(body, f.width);
        PutWord(body, f.height);
        uint8_t packed = f.interlaced ? 0x40 : 0;
        if (!f.localTable.empty()) packed |= uint8_t(0x80 | TableBits(f.localTable.size()));
        body.push_back(packed);
        if (!f.localTable.empty()) {
            auto t = f.localTable;
            // The header can only state powers of two, so a table of 3 colours is filled up with
            // black to 4.
            t.resize(size_t(2) << TableBits(t.size()), 0);
            PutTable(body, t);
        }
        body.push_back(uint8_t(f.minCodeSize));
        PutSubBlocks(body, f.data);
    }
    void AddNetscape(Bytes sub) {
        body.insert(body.end(), {0x21, 0xFF, 11});
        for (char c : std::string("NETSCAPE2.0")) body.push_back(uint8_t(c));
        PutSubBlocks(body, sub);
    }
    // Blocks appear in the order they were added. With trailer false the file ends without its
    // closing mark.
    Bytes Build(bool trailer = true) const {
        Bytes b(signature.begin(), signature.end());
        PutWord(b, width);
        PutWord(b, height);
        if (global.empty()) {
            b.push_back(0);
        } else {
            b.push_back(uint8_t(0x80 | TableBits(global.size())));
        }
        b.push_back(0);
        b.push_back(0);
        if (!global.empty()) {
            auto t = global;
            t.resize(size_t(2) << TableBits(t.size()), 0);
            PutTable(b, t);
        }
        b.insert(b.end(), body.begin(), body.end());
        if (trailer) b.push_back(';');
        return b;
    }
};

inline void Read(TGif& gif, const Bytes& bytes) {
    TMemoryStream stream;
    if (!bytes.empty()) stream.Write(bytes.data(), int64_t(bytes.size()));
    gif.ReadGif(stream);
}

// Nothing is checked here: pixels must hold w x h indices, each below 1 << m.
inline Frame FrameOf(int w, int h, const Bytes& pixels, int m = 2) {
    Frame f;
    f.width = w;
    f.height = h;
    f.minCodeSize = m;
    f.data = EncodeLzw(pixels, m);
    return f;
}

inline Bytes FramePixels(const TGif& gif, int i) {
    Bytes out;
    for (int y = 0; y < gif.FrameHeight(i); ++y)
        for (int x = 0; x < gif.FrameWidth(i); ++x) out.push_back(gif.PixelIndex(i, x, y));
    return out;
}

} // namespace orvane::giftest
