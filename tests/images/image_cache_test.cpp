// The image cache: ageing across document loads, purging for a new limit,
// entries held by elements, refused duplicate keys and ownership of
// pictures and masks.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "images/gif_image.h"
#include "images/image_cache.h"
#include "platform/base/exceptions.h"

namespace orvane {
namespace {

// A bitmap that reports its end, so tests can see pictures and masks freed.
class TrackedBitmap : public TBitmap {
public:
    TrackedBitmap(std::map<std::string, int>& deaths, std::string name)
        : TBitmap(2, 2, pf24bit), deaths_(deaths), name_(std::move(name)) {}
    ~TrackedBitmap() override { ++deaths_[name_]; }

private:
    std::map<std::string, int>& deaths_;
    std::string name_;
};

// A cache driven the way the viewer and the image fetch drive it: each load
// releases the previous document's images, ages the cache once, then
// fetches the new document's images (hit: UseImage; miss: decode and add).
class ImageCacheTest : public ::testing::Test {
protected:
    std::unique_ptr<TBitmapItem> MakeItem(const std::string& key, bool withMask = true) {
        ++decodes[key];
        return std::make_unique<TBitmapItem>(
            std::make_unique<TrackedBitmap>(deaths, key + " picture"), withMask ? tcLowerLeft : tcNone,
            withMask ? std::make_unique<TrackedBitmap>(deaths, key + " mask") : nullptr);
    }

    void LoadDocument(const std::vector<std::string>& sources) {
        for (const std::string& key : held) cache.ReleaseImage(key);
        held.clear();
        cache.AgeAndPurge();
        for (const std::string& source : sources) {
            const std::string key = ImageCacheKey(source);
            const int index = cache.IndexOf(key);
            if (index >= 0) {
                EXPECT_TRUE(cache.UseImage(index).Bitmap);
            } else {
                cache.AddEntry(key, MakeItem(key));
            }
            held.push_back(key);
        }
    }

    bool Cached(const std::string& key) const { return cache.IndexOf(key) >= 0; }
    bool Freed(const std::string& key) { return deaths[key + " picture"] == 1 && deaths[key + " mask"] == 1; }

    std::map<std::string, int> deaths;
    std::map<std::string, int> decodes;
    std::vector<std::string> held;
    TStringBitmapList cache;
};

TEST_F(ImageCacheTest, NewCacheIsSortedAndCaseBlindWithAgeLimitFour) {
    EXPECT_EQ(cache.AgeLimit(), 4);
    EXPECT_TRUE(cache.Sorted());
    cache.AddEntry("B.GIF", MakeItem("B.GIF"));
    cache.AddEntry("A.GIF", MakeItem("A.GIF"));
    EXPECT_EQ(cache.Strings(0), "A.GIF");
    EXPECT_EQ(cache.IndexOf("b.gif"), 1);
    EXPECT_EQ(cache.FindEntry("a.Gif"), cache.Item(0));
    EXPECT_EQ(cache.FindEntry("C.GIF"), nullptr);
}

TEST_F(ImageCacheTest, KeyIsTheSourceTrimmedAndUpperCased) {
    EXPECT_EQ(ImageCacheKey("  images/Logo.png\t\r\n"), "IMAGES/LOGO.PNG");
    EXPECT_EQ(ImageCacheKey(""), "");
    // Bytes above 0x7F are text: kept as they are, never trimmed.
    EXPECT_EQ(ImageCacheKey("\xC3\xA9t\xC3\xA9.gif "), "\xC3\xA9T\xC3\xA9.GIF");
}

TEST_F(ImageCacheTest, AddingCountsOneUserAndStartsYoung) {
    const int index = cache.AddEntry("A", MakeItem("A"));
    TBitmapItem* item = cache.Item(index);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->UserCount, 1);
    EXPECT_EQ(item->AgeCount, 0);
    EXPECT_EQ(item->Transparency, tcLowerLeft);
    EXPECT_NE(item->MaskBitmap, nullptr);
}

TEST_F(ImageCacheTest, UnusedImageSurvivesFiveLaterLoadsAndGoesAtTheSixth) {
    cache.SetCacheLimit(5);
    LoadDocument({"one.gif", "shared.gif"}); // load 1
    for (int load = 2; load <= 6; ++load) {
        LoadDocument({"shared.gif"});
        EXPECT_TRUE(Cached("ONE.GIF")) << "load " << load;
        EXPECT_EQ(deaths["ONE.GIF picture"], 0) << "load " << load;
    }
    LoadDocument({"shared.gif"}); // load 7
    EXPECT_FALSE(Cached("ONE.GIF"));
    EXPECT_TRUE(Freed("ONE.GIF"));
    // The image every document used was decoded once and is still there.
    EXPECT_TRUE(Cached("SHARED.GIF"));
    EXPECT_EQ(decodes["SHARED.GIF"], 1);
}

TEST_F(ImageCacheTest, LoadingTheSameDocumentAgainDecodesNothingAndMakesEveryEntryYoung) {
    cache.SetCacheLimit(5);
    const std::vector<std::string> document{"a.png", "b.png", "A.PNG", " c.jpg "};
    LoadDocument(document);
    LoadDocument({});
    LoadDocument({});
    ASSERT_EQ(cache.FindEntry("A.PNG")->AgeCount, 2);
    LoadDocument(document);
    EXPECT_EQ(cache.Count(), 3);
    for (const char* key : {"A.PNG", "B.PNG", "C.JPG"}) {
        EXPECT_EQ(decodes[key], 1) << key;
        EXPECT_EQ(cache.FindEntry(key)->AgeCount, 0) << key;
    }
    // "a.png" twice in one document: two users.
    EXPECT_EQ(cache.FindEntry("A.PNG")->UserCount, 2);
}

TEST_F(ImageCacheTest, HeldEntriesOutliveAnyAgeAndAnyLimit) {
    cache.SetCacheLimit(0);
    cache.AddEntry("HELD", MakeItem("HELD"));
    for (int i = 0; i < 50; ++i) cache.AgeAndPurge();
    cache.SetCacheLimit(0);
    EXPECT_TRUE(Cached("HELD"));
    EXPECT_EQ(cache.FindEntry("HELD")->AgeCount, 50);
    cache.ReleaseImage("HELD");
    cache.AgeAndPurge();
    EXPECT_FALSE(Cached("HELD"));
    EXPECT_TRUE(Freed("HELD"));
}

TEST_F(ImageCacheTest, LimitZeroFreesAtTheNextLoadEverythingTheNewDocumentDoesNotTakeAgain) {
    LoadDocument({"keep.gif", "drop1.gif", "drop2.gif"});
    LoadDocument({}); // nobody holds anything now; every entry is 1 load old
    cache.SetCacheLimit(0);
    // The new limit purged the unused entries older than 0 at once.
    EXPECT_EQ(cache.Count(), 0);

    LoadDocument({"keep.gif", "drop1.gif"});
    cache.SetCacheLimit(0);
    // Held entries stay, whatever the limit.
    EXPECT_EQ(cache.Count(), 2);
    LoadDocument({"keep.gif"});
    EXPECT_TRUE(Cached("KEEP.GIF"));
    EXPECT_FALSE(Cached("DROP1.GIF"));
}

TEST_F(ImageCacheTest, NewLimitPurgesWithoutAgeing) {
    LoadDocument({"a.gif"});
    LoadDocument({});
    LoadDocument({}); // a.gif: age 2, no users
    cache.SetCacheLimit(2);
    ASSERT_TRUE(Cached("A.GIF"));
    EXPECT_EQ(cache.FindEntry("A.GIF")->AgeCount, 2);
    EXPECT_EQ(cache.AgeLimit(), 2);
    cache.SetCacheLimit(1);
    EXPECT_FALSE(Cached("A.GIF"));
    EXPECT_EQ(cache.AgeLimit(), 1);
}

TEST_F(ImageCacheTest, ReleaseOfUnknownKeyDoesNothingAndCountsNeverGoBelowZero) {
    cache.AddEntry("A", MakeItem("A"));
    cache.ReleaseImage("NOT THERE");
    EXPECT_EQ(cache.FindEntry("A")->UserCount, 1);
    cache.ReleaseImage("a");
    cache.ReleaseImage("A"); // a stray second release
    EXPECT_EQ(cache.FindEntry("A")->UserCount, 0);
    // The next element to take the image holds it for real.
    cache.UseImage(cache.IndexOf("A"));
    cache.SetCacheLimit(0);
    for (int i = 0; i < 3; ++i) cache.AgeAndPurge();
    EXPECT_TRUE(Cached("A"));
}

TEST_F(ImageCacheTest, UseImageHandsOutThePictureAndRefusesBadIndexes) {
    auto item = MakeItem("A");
    TBitmap* picture = item->Bitmap();
    const int index = cache.AddEntry("A", std::move(item));
    cache.AgeAndPurge();
    TCachedPicture got = cache.UseImage(index);
    EXPECT_EQ(got.Bitmap, picture);
    EXPECT_EQ(got.Gif, nullptr);
    EXPECT_EQ(cache.Item(index)->AgeCount, 0);
    EXPECT_EQ(cache.Item(index)->UserCount, 2);
    EXPECT_THROW(cache.UseImage(1), EListError);
    EXPECT_THROW(cache.UseImage(-1), EListError);
}

TEST_F(ImageCacheTest, DuplicateKeyIsRefusedAndTheRefusedItemFreed) {
    cache.AddEntry("IMG.PNG", MakeItem("first"));
    EXPECT_THROW(cache.AddEntry("IMG.PNG", MakeItem("second")), EListError);
    // Keys compare without regard to case, so this is the same source.
    EXPECT_THROW(cache.AddEntry("img.png", MakeItem("third")), EListError);
    // Through the plain string-list interface as well.
    TStringList& list = cache;
    EXPECT_THROW(list.AddObject("Img.Png", MakeItem("fourth").release()), EListError);

    EXPECT_EQ(cache.Count(), 1);
    EXPECT_EQ(cache.FindEntry("IMG.PNG")->UserCount, 1);
    EXPECT_EQ(deaths["first picture"], 0);
    for (const char* name : {"second", "third", "fourth"}) EXPECT_TRUE(Freed(name)) << name;
}

TEST_F(ImageCacheTest, DuplicateKeyIsRefusedOnAnUnsortedListToo) {
    cache.SetSorted(false);
    cache.AddEntry("B", MakeItem("B"));
    EXPECT_THROW(cache.AddEntry("b", MakeItem("b2")), EListError);
    auto item = MakeItem("b3");
    EXPECT_THROW(cache.InsertObject(0, "B", item.get()), EListError);
    // InsertObject leaves a refused object with its caller.
    EXPECT_EQ(deaths["b3 picture"], 0);
    EXPECT_EQ(cache.Count(), 1);
}

TEST_F(ImageCacheTest, ClearAndDestructionFreeEveryPictureAndMask) {
    {
        TStringBitmapList local;
        local.AddEntry("X", MakeItem("X"));
        local.AddEntry("Y", MakeItem("Y", false));
    }
    EXPECT_TRUE(Freed("X"));
    EXPECT_EQ(deaths["Y picture"], 1);

    cache.AddEntry("A", MakeItem("A"));
    cache.AddEntry("B", MakeItem("B"));
    cache.ClearEntries();
    EXPECT_EQ(cache.Count(), 0);
    EXPECT_TRUE(Freed("A"));
    EXPECT_TRUE(Freed("B"));
}

TEST_F(ImageCacheTest, MaskMadeLaterBelongsToTheEntry) {
    cache.AddEntry("A", MakeItem("A", false));
    TBitmapItem* item = cache.FindEntry("A");
    ASSERT_EQ(item->MaskBitmap, nullptr);
    item->MaskBitmap = std::make_unique<TrackedBitmap>(deaths, "A mask");
    item->Transparency = tcLowerLeft;
    cache.ReleaseImage("A");
    cache.SetCacheLimit(0);
    cache.AgeAndPurge();
    EXPECT_TRUE(Freed("A"));
}

TEST_F(ImageCacheTest, AnimatedGifEntriesAreHeldAndFreedLikeBitmaps) {
    auto gif = std::make_unique<TGIFImage>();
    gif->FrameTotal = 3;
    TGIFImage* raw = gif.get();
    const int index =
        cache.AddEntry("ANIM.GIF", std::make_unique<TBitmapItem>(std::move(gif), tcMaskGiven, nullptr));
    TCachedPicture got = cache.UseImage(index);
    EXPECT_EQ(got.Gif, raw);
    EXPECT_EQ(got.Bitmap, nullptr);
    EXPECT_TRUE(static_cast<bool>(got));
    // Freed by the purge (the leak checker sees it otherwise).
    cache.ReleaseImage("ANIM.GIF");
    cache.ReleaseImage("ANIM.GIF");
    cache.SetCacheLimit(0);
    cache.AgeAndPurge();
    EXPECT_EQ(cache.Count(), 0);
}

TEST_F(ImageCacheTest, ObjectsOfOtherClassesAreKeptButNeverAged) {
    cache.AddObject("OTHER", new TObject);
    cache.SetCacheLimit(0);
    for (int i = 0; i < 3; ++i) cache.AgeAndPurge();
    EXPECT_EQ(cache.Count(), 1);
    EXPECT_EQ(cache.Item(0), nullptr);
    EXPECT_THROW(cache.UseImage(0), EListError);
}

} // namespace
} // namespace orvane
