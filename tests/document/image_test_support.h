// Test support for images and panels: a fixture with the engine's shared
// pictures, an image cache, a folder of small image files written by the
// test (BMP and GIF), a viewer that expands names into that folder, a fake
// host whose image and panel events record what they are asked, and tag
// attribute lists built from name/value pairs.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/attributes.h"
#include "core/engine_basics.h"
#include "document/image_obj.h"
#include "document/panel_obj.h"
#include "images/gif_image.h"
#include "images/image_cache.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"

#include "../images/gif_test_support.h"
#include "document_test_support.h"

namespace orvane::test {

using giftest::Bytes;

// Expands a relative name into the test's folder and remembers the names.
class FolderViewer : public StubViewer {
public:
    std::string ExpandLinkFileName(const std::string& name) override {
        expanded.push_back(name);
        if (!name.empty() && name[0] == '/') return name;
        return folder + "/" + name;
    }
    std::string folder;
    std::vector<std::string> expanded;
};

// A bitmap that says when it goes.
class WatchedBitmap : public TBitmap {
public:
    WatchedBitmap(int32_t w, int32_t h, bool* freed) : TBitmap(w, h, pf24bit), freed_(freed) {}
    ~WatchedBitmap() override {
        if (freed_) *freed_ = true;
    }

private:
    bool* freed_;
};

// A solid bitmap; pixel (0, h-1) (the lower-left one) may differ.
inline std::unique_ptr<TBitmap> SolidBitmap(int32_t w, int32_t h, TColor color, TColor lowerLeft = -1) {
    auto bitmap = std::make_unique<TBitmap>(w, h, pf24bit);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) bitmap->SetPixel(x, y, ColorToRGB(color));
    if (lowerLeft != -1) bitmap->SetPixel(0, h - 1, ColorToRGB(lowerLeft));
    return bitmap;
}

// GIF bytes of frames solid frames (colour indices 1, 2, 3, 1, ...), w x h;
// the first frame transparent (index 1 but its first pixel, blue) when asked.
inline Bytes GifBytes(int frames, int w = 4, int h = 2, bool transparentFirst = false) {
    giftest::GifBuilder b;
    b.width = w;
    b.height = h;
    if (frames > 1) b.AddNetscape({1, 0, 0});
    for (int i = 0; i < frames; ++i) {
        const uint8_t index = uint8_t(1 + i % 3);
        Bytes pixels(size_t(w * h), index);
        giftest::Frame f = giftest::FrameOf(w, h, pixels);
        f.control = true;
        f.delay = 10;
        if (i == 0 && transparentFirst) {
            f.transparent = index;
            pixels[0] = 3;
            f.data = giftest::EncodeLzw(pixels, 2);
        }
        b.AddFrame(f);
    }
    return b.Build();
}

class ImageTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        InitEngineBasics(24);
        char pattern[] = "/tmp/orvane-images-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        document.reset();
        auto v = std::make_unique<FolderViewer>();
        v->folder = folder;
        folderViewer = v.get();
        viewer = std::move(v);
        document = std::make_unique<TSectionList>(viewer.get());
        document->ShowImages = true;
        cache = std::make_unique<TStringBitmapList>();
        document->ImageCache = cache.get();
    }
    void TearDown() override {
        // Elements go before the cache they hold entries of.
        document.reset();
        cache.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        DocumentTest::TearDown();
    }

    std::string PathOf(const std::string& name) const { return folder + "/" + name; }
    void WriteBytes(const std::string& name, const Bytes& bytes) {
        TMemoryStream stream;
        if (!bytes.empty()) stream.Write(bytes.data(), int64_t(bytes.size()));
        stream.SaveToFile(PathOf(name));
    }
    void WriteBmp(const std::string& name, int32_t w, int32_t h, TColor color, TColor lowerLeft = -1) {
        SolidBitmap(w, h, color, lowerLeft)->SaveToFile(PathOf(name));
    }
    static Bytes BmpBytes(int32_t w, int32_t h, TColor color) {
        TMemoryStream stream;
        SolidBitmap(w, h, color)->SaveToStream(stream);
        Bytes bytes(size_t(stream.Size()));
        stream.SetPosition(0);
        stream.ReadBuffer(bytes.data(), stream.Size());
        return bytes;
    }

    // Attributes from (name, value) pairs; the reader's symbol and number
    // are worked out the way the tokenizer does for these names.
    static std::unique_ptr<TAttributeList>
    Attributes(const std::vector<std::pair<std::string, std::string>>& pairs) {
        auto list = std::make_unique<TAttributeList>();
        for (const auto& [name, value] : pairs) {
            list->Add(std::make_unique<TAttribute>(SymbolOf(name), NumberOf(name, value), name, value));
        }
        return list;
    }
    static Symb SymbolOf(const std::string& name) {
        static const std::vector<std::pair<std::string, Symb>> table = {
            {"SRC", symSrc},       {"ALT", symAlt},       {"ALIGN", symAlign},   {"BORDER", symBorder},
            {"WIDTH", symWidth},   {"HEIGHT", symHeight}, {"TRANSP", symTransp}, {"ISMAP", symIsmap},
            {"USEMAP", symUsemap}, {"HSPACE", symHspace}, {"VSPACE", symVspace}, {"ACTIVE", symActive},
            {"TITLE", symTitle},   {"ID", symId},         {"NAME", symName},     {"TYPE", symType},
        };
        for (const auto& [n, s] : table)
            if (n == name) return s;
        return symOtherAttribute;
    }
    static int32_t NumberOf(const std::string& name, const std::string& value) {
        if (name == "BORDER" && value.empty()) return 1;
        try {
            return static_cast<int32_t>(std::stoll(value));
        } catch (...) {
            return 0;
        }
    }

    // An image made from attributes, owned by the test.
    std::unique_ptr<TImageObj> Image(const std::vector<std::pair<std::string, std::string>>& pairs,
                                     int32_t pos = 0) {
        auto attributes = Attributes(pairs);
        return std::make_unique<TImageObj>(document.get(), *attributes, pos);
    }
    // Sizes an image as a text line would (no font run), basis 600 x 400.
    void Size(TImageObj& image, int32_t widthBasis = 600, int32_t heightBasis = 400,
              TFontObj* run = nullptr) {
        image.ComputeSize(document.get(), *canvas, run, widthBasis, heightBasis);
    }

    std::string folder;
    FolderViewer* folderViewer = nullptr;
    std::unique_ptr<TStringBitmapList> cache;
};

} // namespace orvane::test
