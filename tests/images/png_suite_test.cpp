// The PngSuite conformance images, read in place from the shared corpora:
// every valid image decodes to the reference pixels (with this library's
// own rules: alpha dropped, 16-bit samples cut to their high byte, the
// file's gamma applied), interlaced images equal their plain twins, damaged
// images are refused, and transparency follows the tRNS chunk.
#include <gtest/gtest.h>

#include <cmath>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <sstream>

#include "core/engine_basics.h"
#include "images/image_loader.h"
#include "images/png_image.h"
#include "platform/base/numeric.h"
#include "platform/base/streams.h"

namespace orvane {
namespace {

std::string SuiteDir() { return std::string(ORVANE_CORPORA_DIR) + "/pngsuite"; }

bool SuitePresent() {
    std::ifstream probe(SuiteDir() + "/png/basn0g01.png", std::ios::binary);
    return probe.good();
}

#define REQUIRE_SUITE()                                                                                      \
    if (!SuitePresent()) GTEST_SKIP() << "PngSuite not found at " << SuiteDir()

std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> SuiteNames() {
    std::vector<std::string> names;
    if (DIR* dir = opendir((SuiteDir() + "/png").c_str())) {
        while (dirent* e = readdir(dir)) {
            std::string n = e->d_name;
            if (n.size() > 4 && n.compare(n.size() - 4, 4, ".png") == 0)
                names.push_back(n.substr(0, n.size() - 4));
        }
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The reference pixels: [r, g, b, a, ...], 16-bit values for 16-bit files.
std::vector<uint32_t> ReadReference(const std::string& name) {
    std::ifstream in(SuiteDir() + "/json/" + name + ".json");
    std::vector<uint32_t> values;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    uint32_t v = 0;
    bool inNumber = false;
    for (char ch : text) {
        if (ch >= '0' && ch <= '9') {
            v = v * 10 + static_cast<uint32_t>(ch - '0');
            inNumber = true;
        } else if (inNumber) {
            values.push_back(v);
            v = 0;
            inNumber = false;
        }
    }
    return values;
}

struct Loaded {
    std::unique_ptr<TPNGImage> Image;
    PngDecodeResult Result;
};

Loaded LoadSuite(const std::string& name) {
    const std::vector<uint8_t> bytes = ReadBytes(SuiteDir() + "/png/" + name + ".png");
    Loaded l;
    l.Image = std::make_unique<TPNGImage>();
    l.Image->LoadFromBuffer(bytes.data(), bytes.size());
    l.Result = DecodePng(bytes.data(), bytes.size());
    return l;
}

// The display value of a file sample under the file's gamma, computed here
// from the definition rather than taken from the decoder.
std::array<uint8_t, 256> ForwardTable(const TPNGImage& image) {
    std::array<uint8_t, 256> table{};
    for (int i = 0; i < 256; ++i) table[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
    const TChunkGAMA* gamma = image.Chunks().Item(0).GammaChunk();
    if (!gamma) return table;
    const double exponent = 1.0 / (gamma->GammaValue() / 100000.0 * 2.2);
    for (int i = 0; i < 256; ++i)
        table[static_cast<size_t>(i)] = static_cast<uint8_t>(Round(std::pow(i / 255.0, exponent) * 255.0));
    return table;
}

TEST(PngSuiteTest, EveryValidImageShowsTheReferencePixels) {
    REQUIRE_SUITE();
    int checked = 0;
    for (const std::string& name : SuiteNames()) {
        if (name[0] == 'x') continue;
        SCOPED_TRACE(name);
        Loaded l;
        ASSERT_NO_THROW(l = LoadSuite(name));
        const TBitmap& bitmap = *l.Result.Bitmap;
        const std::vector<uint32_t> ref = ReadReference(name);
        ASSERT_EQ(ref.size(), static_cast<size_t>(bitmap.Width()) * static_cast<size_t>(bitmap.Height()) * 4);
        const auto& header = static_cast<const TChunkIHDR&>(l.Image->Chunks().Item(0));
        const int shift = header.BitDepth() == 16 ? 8 : 0;
        const std::array<uint8_t, 256> forward = ForwardTable(*l.Image);
        int bad = 0;
        for (int y = 0; y < bitmap.Height(); ++y)
            for (int x = 0; x < bitmap.Width(); ++x) {
                const size_t i = 4 * (static_cast<size_t>(y) * static_cast<size_t>(bitmap.Width()) +
                                      static_cast<size_t>(x));
                const COLORREF want =
                    RGB(forward[ref[i] >> shift], forward[ref[i + 1] >> shift], forward[ref[i + 2] >> shift]);
                const COLORREF got = bitmap.GetPixel(x, y) & 0xFFFFFF;
                if (got != want && ++bad <= 3)
                    ADD_FAILURE() << "at " << x << "," << y << " got " << std::hex << got << " want " << want;
            }
        EXPECT_EQ(bad, 0);
        ++checked;
    }
    EXPECT_GT(checked, 150);
}

// basi* and s*i* images are the Adam7 forms of basn* and s*n*.
TEST(PngSuiteTest, InterlacedImagesEqualTheirPlainTwins) {
    REQUIRE_SUITE();
    int pairs = 0;
    for (const std::string& name : SuiteNames()) {
        if (name.size() != 8 || name[3] != 'i' || !(name.rfind("bas", 0) == 0 || name[0] == 's')) continue;
        std::string twin = name;
        twin[3] = 'n';
        SCOPED_TRACE(name + " / " + twin);
        const Loaded a = LoadSuite(name), b = LoadSuite(twin);
        const TBitmap& ia = *a.Result.Bitmap;
        const TBitmap& ib = *b.Result.Bitmap;
        ASSERT_EQ(ia.PixelFormat(), ib.PixelFormat());
        ASSERT_EQ(ia.Width(), ib.Width());
        ASSERT_EQ(ia.Height(), ib.Height());
        EXPECT_EQ(ia.Colors(), ib.Colors());
        for (int y = 0; y < ia.Height(); ++y)
            for (int x = 0; x < ia.Width(); ++x) {
                ASSERT_EQ(ia.GetPixel(x, y), ib.GetPixel(x, y)) << x << "," << y;
                if (ia.Image().Indexed()) {
                    ASSERT_EQ(ia.Image().GetIndex(x, y), ib.Image().GetIndex(x, y));
                }
            }
        ++pairs;
    }
    EXPECT_EQ(pairs, 15 + 18);
}

TEST(PngSuiteTest, DamagedImagesAreRefused) {
    REQUIRE_SUITE();
    int refused = 0;
    for (const std::string& name : SuiteNames()) {
        if (name[0] != 'x') continue;
        SCOPED_TRACE(name);
        const std::vector<uint8_t> bytes = ReadBytes(SuiteDir() + "/png/" + name + ".png");
        EXPECT_ANY_THROW(DecodePng(bytes.data(), bytes.size()));
        TPNGImage image;
        EXPECT_ANY_THROW(image.LoadFromBuffer(bytes.data(), bytes.size()));
        EXPECT_TRUE(image.Empty());
        ++refused;
    }
    EXPECT_GE(refused, 14);
}

// RGB images with tRNS get a fixed transparent colour whose mask is white
// where the reference is fully transparent (and where gamma made an opaque
// pixel the same colour); palette images report
// the values of their alpha-0 entries, whose mask matches the reference.
TEST(PngSuiteTest, TransparencyFollowsTheTrnsChunk) {
    REQUIRE_SUITE();
    struct Case {
        const char* Name;
        bool Rgb;
    };
    const Case cases[] = {{"tbrn2c08", true},  {"tbbn2c16", true},  {"tbgn2c16", true},
                          {"tbbn3p08", false}, {"tbgn3p08", false}, {"tbwn3p08", false},
                          {"tbyn3p08", false}, {"tm3n3p02", false}, {"tp1n3p08", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Loaded l = LoadSuite(c.Name);
        TBitmap& bitmap = *l.Result.Bitmap;
        std::unique_ptr<TBitmap> ownMask;
        const TBitmap* mask = nullptr;
        if (c.Rgb) {
            ASSERT_TRUE(bitmap.Transparent());
            ASSERT_EQ(bitmap.TransparentMode(), tmFixed);
            mask = &bitmap.Mask();
        } else {
            ASSERT_FALSE(l.Result.TransparentPixelValues.empty());
            ownMask = MakePixelValueMask(bitmap, l.Result.TransparentPixelValues);
            mask = ownMask.get();
        }
        ASSERT_NE(mask, nullptr);
        const std::vector<uint32_t> ref = ReadReference(c.Name);
        int transparent = 0;
        for (int y = 0; y < bitmap.Height(); ++y)
            for (int x = 0; x < bitmap.Width(); ++x) {
                const uint32_t alpha = ref[4 * (static_cast<size_t>(y) * static_cast<size_t>(bitmap.Width()) +
                                                static_cast<size_t>(x)) +
                                           3];
                const uint32_t want = alpha == 0 ? 1 : 0;
                transparent += static_cast<int>(want);
                if (c.Rgb && want == 0 && mask->Image().GetIndex(x, y) == 1) {
                    // A colour mask after gamma: an opaque pixel whose colour
                    // gamma merged with the transparent one goes with it.
                    ASSERT_EQ(bitmap.GetPixel(x, y) & 0xFFFFFF,
                              static_cast<COLORREF>(bitmap.TransparentColor()))
                        << x << "," << y;
                    continue;
                }
                ASSERT_EQ(mask->Image().GetIndex(x, y), want) << x << "," << y;
            }
        EXPECT_GT(transparent, 0);
    }
}

// Grey images with tRNS, and images without one, carry no transparency.
TEST(PngSuiteTest, NoTransparencyWithoutAnRgbOrPaletteTrns) {
    REQUIRE_SUITE();
    for (const char* name : {"tbbn0g04", "tbwn0g16", "tp0n3p08", "tp0n2c08", "basn6a08"}) {
        SCOPED_TRACE(name);
        const Loaded l = LoadSuite(name);
        EXPECT_FALSE(l.Result.Bitmap->Transparent());
        EXPECT_TRUE(l.Result.TransparentPixelValues.empty());
    }
}

// Every suite file through the whole loader on true-colour and palette
// displays, with and without a lower-left mask: valid files give a bitmap
// of their size (with a mask of that size whose pixels are black in the
// image), damaged ones give nothing, and nothing raises.
TEST(PngSuiteTest, TheLoaderTakesEveryFileOnEveryDisplay) {
    REQUIRE_SUITE();
    // Back to the true-colour display the other tests expect, however this
    // one ends.
    struct DepthRestorer {
        ~DepthRestorer() { InitEngineBasics(24); }
    } restore;
    int loaded = 0;
    for (int depth : {24, 8, 4}) {
        InitEngineBasics(depth);
        for (const std::string& name : SuiteNames()) {
            const std::vector<uint8_t> bytes = ReadBytes(SuiteDir() + "/png/" + name + ".png");
            for (TransparencyCode asked : {tcNone, tcLowerLeft}) {
                SCOPED_TRACE(name + " at " + std::to_string(depth) + " bits, code " + std::to_string(asked));
                TMemoryStream stream;
                stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
                TransparencyCode code = asked;
                std::unique_ptr<TBitmap> mask;
                std::unique_ptr<TBitmap> bitmap;
                ASSERT_NO_THROW(bitmap = LoadImageStream(&stream, code, mask));
                if (name[0] == 'x') {
                    EXPECT_FALSE(bitmap);
                    EXPECT_FALSE(mask);
                    continue;
                }
                ASSERT_TRUE(bitmap);
                const PngDecodeResult plain = DecodePng(bytes.data(), bytes.size());
                EXPECT_EQ(bitmap->Width(), plain.Bitmap->Width());
                EXPECT_EQ(bitmap->Height(), plain.Bitmap->Height());
                ++loaded;
                if (!mask) {
                    EXPECT_TRUE(code == tcNone && asked == tcNone);
                    continue;
                }
                EXPECT_TRUE(code == tcLowerLeft || code == tcPngPalette);
                ASSERT_EQ(mask->Width(), bitmap->Width());
                ASSERT_EQ(mask->Height(), bitmap->Height());
                for (int y = 0; y < bitmap->Height(); ++y)
                    for (int x = 0; x < bitmap->Width(); ++x) {
                        if (mask->Image().GetIndex(x, y) != 0) {
                            ASSERT_EQ(bitmap->GetPixel(x, y) & 0xFFFFFF, 0u) << x << "," << y;
                        }
                    }
            }
        }
    }
    EXPECT_GT(loaded, 300);
}

} // namespace
} // namespace orvane
