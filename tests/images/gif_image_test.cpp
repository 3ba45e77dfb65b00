/*
 * Builds small GIF files in memory, loads them as TGIFImage objects and checks their timing, pass
 * limits, frame selection, copying, masks and drawing. Animation() composes the bytes with
 * GifBuilder and Load() takes them through a memory stream to the loader. The GifAnimation tests
 * replace real time with a virtual clock, so an image steps on only when a test moves the clock
 * and then calls AdvanceAnimation(). Run() repeats that pair and collects the frame numbers, which
 * count from 1. The GifImage tests look at pixels and failed loads and need no clock.
 */
#include "images/gif_image.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/base/clock.h"
#include "platform/base/streams.h"
#include "platform/graphics/canvas.h"

#include "gif_test_support.h"

namespace orvane {
namespace {

using namespace giftest;

// The stream goes to the loader straight after the write, without a seek back to the start. The
// flag starts as false, so a true answer in *single can only have been set by the loader.
std::unique_ptr<TGIFImage> Load(const Bytes& bytes, bool* single = nullptr) {
    TMemoryStream stream;
    if (!bytes.empty()) stream.Write(bytes.data(), int64_t(bytes.size()));
    bool flag = false;
    auto image = LoadGifImageFromStream(flag, stream);
    if (single) *single = flag;
    return image;
}

// Frames of a solid colour index each, one control block per frame.
Bytes Animation(int frames, int loop, std::vector<int> delays = {}, int transparentFrame = -1) {
    GifBuilder b;
    b.width = 4;
    b.height = 2;
    // A negative loop leaves the block out. Otherwise the sub-block is 1 followed by the count,
    // low byte first, so loop must stay below 256.
    if (loop >= 0) b.AddNetscape({1, uint8_t(loop), 0});
    for (int i = 0; i < frames; ++i) {
        // Colour indices run 1, 2, 3, 1 and so on, which in the builder's default table are red,
        // green and blue. Index 0, black, is not used.
        Frame f = FrameOf(4, 2, Bytes(8, uint8_t(1 + i % 3)));
        f.control = true;
        f.delay = i < int(delays.size()) ? delays[i] : 10;
        if (i == transparentFrame) {
            // One blue pixel at (0, 0); the rest is the transparent index.
            const uint8_t t = uint8_t(1 + i % 3);
            f.transparent = t;
            // Index 3 is the blue pixel, so transparentFrame must not be 2, 5 and so on: there t
            // is 3 too and the whole frame would be transparent.
            f.data = EncodeLzw({3, t, t, t, t, t, t, t}, 2);
        }
        b.AddFrame(f);
    }
    return b.Build();
}

class GifAnimation : public ::testing::Test {
protected:
    void SetUp() override {
        SetVirtualClock(true);
        SetVirtualClockTime(1000);
    }
    void TearDown() override { SetVirtualClock(false); }
    // Steps the clock past the current frame's delay; answers the frames shown.
    static std::vector<int> Run(TGIFImage& image, int steps) {
        // The starting frame is always the first entry, so an image that never moves gives a list
        // of one.
        std::vector<int> shown{image.FrameIndex};
        for (int i = 0; i < steps && image.Running; ++i) {
            // CurrentDelay is read afresh on each step because frames may have different delays.
            AdvanceVirtualClock(image.CurrentDelay);
            int before = image.FrameIndex;
            image.AdvanceAnimation(nullptr);
            if (image.FrameIndex != before) shown.push_back(image.FrameIndex);
        }
        return shown;
    }
};

TEST_F(GifAnimation, PassLimitsFromTheLoopCount) {
    struct Case {
        int loop;
        std::vector<int> shown;
        bool running;
    } cases[] = {
        {-1, {1, 2, 3}, false},
        {2, {1, 2, 3, 1, 2, 3, 1, 2, 3}, false},
        {0, {1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1}, true},
    };
    // Twelve steps are enough to see the end: loop 2 means three passes of three frames, which
    // takes eight changes. With loop 0 the same twelve steps give thirteen entries and the image
    // is still running.
    for (const Case& c : cases) {
        auto image = Load(Animation(3, c.loop));
        ASSERT_NE(image, nullptr);
        EXPECT_TRUE(image->IsAnimation);
        image->SetAnimating(true);
        EXPECT_EQ(Run(*image, 12), c.shown) << "loop " << c.loop;
        EXPECT_EQ(image->Running, c.running) << "loop " << c.loop;
    }
}

TEST_F(GifAnimation, DelaysHaveAFloorOf30Ms) {
    auto image = Load(Animation(4, 0, {0, 1, 2, 5}));
    ASSERT_NE(image, nullptr);
    std::vector<int> delays;
    // Delays are stored in hundredths of a second: 2 would be 20 ms and is raised to 30, while 5
    // becomes 50 and stays.
    for (const auto& f : image->FrameList) delays.push_back(f->DelayMs);
    EXPECT_EQ(delays, (std::vector<int>{30, 30, 30, 50}));

    // The frame stays until its delay has passed, not a millisecond less.
    image->SetAnimating(true);
    AdvanceVirtualClock(29);
    image->AdvanceAnimation(nullptr);
    EXPECT_EQ(image->FrameIndex, 1);
    AdvanceVirtualClock(1);
    image->AdvanceAnimation(nullptr);
    EXPECT_EQ(image->FrameIndex, 2);
}

TEST_F(GifAnimation, StoppingKeepsTheFrameAndThePassCount) {
    auto image = Load(Animation(3, -1, {10, 20, 30}));
    ASSERT_NE(image, nullptr);
    AdvanceVirtualClock(5000); // time before the start does not count
    image->SetAnimating(true);
    // Frame 1 lasts 100 ms. If the 5000 ms before the start counted, this call would already
    // change the frame.
    AdvanceVirtualClock(99);
    image->AdvanceAnimation(nullptr);
    EXPECT_EQ(image->FrameIndex, 1);
    AdvanceVirtualClock(1);
    image->AdvanceAnimation(nullptr);
    EXPECT_EQ(image->FrameIndex, 2);
    EXPECT_EQ(image->CurrentDelay, 200u);

    image->SetAnimating(false);
    AdvanceVirtualClock(1000);
    image->AdvanceAnimation(nullptr);
    EXPECT_EQ(image->FrameIndex, 2); // a stopped clock does not step

    // Started again, it goes on from frame 2 within the same single pass and
    // stops on the last frame.
    image->SetAnimating(true);
    EXPECT_EQ(Run(*image, 5), (std::vector<int>{2, 3}));
    EXPECT_FALSE(image->Running);
    // The single pass is used up, so a new start shows frame 3 again, stops, and does not begin a
    // second pass.
    image->SetAnimating(true);
    EXPECT_EQ(Run(*image, 5), (std::vector<int>{3}));
    EXPECT_FALSE(image->Running);
    EXPECT_EQ(image->PassNumber, 1);
}

// A window that notes what it was asked to repaint.
struct RepaintProbe : TRepaintTarget {
    void RepaintRect(const TRect& rect) override { asked.push_back(rect); }
    std::vector<TRect> asked;
};

TEST_F(GifAnimation, AFrameChangeRepaintsTheDrawnRectangleOnly) {
    RepaintProbe window;
    auto image = Load(Animation(2, 0)); // 100 ms a frame
    ASSERT_NE(image, nullptr);
    // Set by hand because nothing is drawn here; Draw() normally records this rectangle.
    image->DrawnRect = TRect{10, 20, 30, 40};
    image->SetAnimating(true);
    AdvanceVirtualClock(99);
    image->AdvanceAnimation(&window);
    EXPECT_TRUE(window.asked.empty()); // still frame 1: nothing to repaint
    AdvanceVirtualClock(1);
    image->AdvanceAnimation(&window);
    EXPECT_EQ(image->FrameIndex, 2);
    EXPECT_EQ(window.asked, (std::vector<TRect>{TRect{10, 20, 30, 40}}));
    // Without a window the frame still advances.
    AdvanceVirtualClock(100);
    image->AdvanceAnimation(nullptr);
    EXPECT_EQ(image->FrameIndex, 1);
    EXPECT_EQ(window.asked.size(), 1u);
}

TEST_F(GifAnimation, SingleFrameNeverAdvances) {
    bool single = false;
    auto image = Load(Animation(1, 0), &single);
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(single);
    EXPECT_FALSE(image->IsAnimation);
    image->SetAnimating(true);
    EXPECT_EQ(Run(*image, 5), (std::vector<int>{1}));
    // Starts as true, so that the false below proves the loader wrote to it.
    bool multi = true;
    Load(Animation(2, 0), &multi);
    EXPECT_FALSE(multi);
}

TEST_F(GifAnimation, FrameSelectionAndCopies) {
    auto image = Load(Animation(3, -1));
    ASSERT_NE(image, nullptr);
    // Numbers just outside 1 to 3 wrap round: 0 gives the last frame and 4 the first.
    image->SetCurrentFrame(0);
    EXPECT_EQ(image->FrameIndex, 3);
    image->SetCurrentFrame(4);
    EXPECT_EQ(image->FrameIndex, 1);
    image->SetCurrentFrame(2);
    image->SetAnimating(true);
    Run(*image, 1);
    EXPECT_EQ(image->FrameIndex, 3);

    auto copy = image->CloneFrom();
    EXPECT_EQ(copy->FrameIndex, 1);
    EXPECT_EQ(copy->PassNumber, 1);
    EXPECT_FALSE(copy->Running);
    EXPECT_TRUE(copy->SharesStrip);
    EXPECT_EQ(copy->FrameStrip, image->FrameStrip);
    EXPECT_EQ(copy->FrameList.size(), 3u);
    // The strip is one bitmap with the frames side by side, 3 x 4 = 12 pixels wide. Source and
    // copy share it, so destroying either one must leave it alive for the other.
    ThtBitmap* strip = image->FrameStrip.get();
    copy.reset();
    EXPECT_EQ(strip->Width(), 12); // still whole
    // A copy outliving its source keeps the strip too.
    copy = image->CloneFrom();
    image.reset();
    EXPECT_EQ(copy->FrameStrip->Width(), 12);
}

TEST(GifImage, FirstFrameAndMask) {
    auto plain = Load(Animation(3, -1));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->Mask(), nullptr);
    TBitmap* first = plain->FirstFrameBitmap();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Width(), 4);
    EXPECT_EQ(first->Height(), 2);
    // Colours are stored as 0xBBGGRR, so 0x0000FF is red.
    EXPECT_EQ(first->GetPixel(3, 1), 0x0000FFu); // frame 1 is red
    EXPECT_EQ(plain->Bitmap(), first);

    auto masked = Load(Animation(2, -1, {}, 0));
    ASSERT_NE(masked, nullptr);
    EXPECT_TRUE(masked->HasTransparency);
    TBitmap* mask = masked->Mask();
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->Width(), 4);
    EXPECT_EQ(mask->Height(), 2);
    EXPECT_EQ(mask->GetPixel(0, 0), 0x000000u); // opaque
    EXPECT_EQ(mask->GetPixel(1, 0), 0xFFFFFFu); // transparent
}

TEST(GifImage, DrawsTheCurrentFrameThroughItsMask) {
    auto image = Load(Animation(2, -1, {}, 1));
    ASSERT_NE(image, nullptr);
    TBitmap target(8, 4, pf24bit);
    TCanvas& canvas = target.Canvas();
    canvas.Brush().SetColor(clWhite);
    canvas.FillRect(TRect{0, 0, 8, 4});
    // The 4 x 2 frame is doubled, so target pixel (7, 3) comes from frame pixel (3, 1).
    image->Draw(canvas, 0, 0, 8, 4); // frame 1, red, stretched twice
    EXPECT_EQ(target.GetPixel(7, 3), 0x0000FFu);
    EXPECT_EQ(image->DrawnRect, (TRect{0, 0, 8, 4}));

    // White again, so that red found at (7, 3) must come from the next Draw() and not from the
    // previous one.
    canvas.FillRect(TRect{0, 0, 8, 4});
    image->SetCurrentFrame(2);
    image->Draw(canvas, 0, 0, 8, 4);
    EXPECT_EQ(target.GetPixel(0, 0), 0xFF0000u); // frame 2's one opaque pixel, blue
    // Frame 2 is transparent elsewhere: frame 1's red shows through.
    EXPECT_EQ(target.GetPixel(7, 3), 0x0000FFu);

    image->Showing = false;
    canvas.FillRect(TRect{0, 0, 8, 4});
    image->Draw(canvas, 0, 0, 8, 4);
    EXPECT_EQ(target.GetPixel(7, 3), 0xFFFFFFu);
}

TEST(GifImage, DamagedOrMissingGivesNothing) {
    bool single = false;
    EXPECT_EQ(Load(Bytes{'G', 'I', 'F', '9', '0', 'a'}, &single), nullptr);
    EXPECT_TRUE(single);
    Bytes cut = Animation(3, 0);
    cut.resize(cut.size() / 2);
    EXPECT_EQ(Load(cut), nullptr);
    EXPECT_EQ(LoadGifImageFromFile("/nonexistent/dir/x.gif", single), nullptr);
    EXPECT_EQ(LoadGifImageFromFile("/tmp", single), nullptr);

    char name[] = "/tmp/orvane_gif_XXXXXX";
    // mkstemp writes the final name into the array, which is why name is not a string constant.
    int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    Bytes good = Animation(2, 0);
    ASSERT_EQ(write(fd, good.data(), good.size()), ssize_t(good.size()));
    close(fd);
    auto image = LoadGifImageFromFile(name, single);
    // Removed before the assertion, which would leave the test early on failure.
    std::remove(name);
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(single);
    EXPECT_EQ(image->FrameTotal, 2);
}

} // namespace
} // namespace orvane
