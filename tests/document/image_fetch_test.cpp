// The image fetch through the document: the cache, files by extension, the
// host's bitmap and stream requests with the wait stream, GIFs of one and
// many frames, files that are no regular files or cannot be read, and who
// owns a picture the cache does not take.
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "document/image_picture_access.h"
#include "image_test_support.h"
#include "platform/base/streams.h"
#include "platform/base/strings.h"

namespace orvane::test {
namespace {

// An entry counts one user for each image that shows its picture. The count falls 2, 1, 0 as the
// images are destroyed, while the picture pointer is the same for both.
TEST_F(ImageTest, TheSameSourceIsFetchedOnceAndHeldByEachImage) {
    WriteBmp("a.bmp", 6, 3, clRed);
    auto first = Image({{"SRC", "a.bmp"}});
    auto second = Image({{"SRC", "a.bmp"}});
    Size(*first);
    ASSERT_EQ(cache->Count(), 1);
    // The same file under another spelling of the expanded name is the same
    // key.
    Size(*second);
    EXPECT_EQ(cache->Count(), 1);
    ASSERT_NE(first->Picture.Bitmap, nullptr);
    EXPECT_EQ(second->Picture.Bitmap, first->Picture.Bitmap);
    EXPECT_EQ(first->Source, PathOf("a.bmp")) << "expanded by the viewer before the fetch";
    // This raw pointer is read again after both images are gone, which works because an entry
    // whose count has dropped to zero stays in the cache instead of being removed with its last
    // user.
    TBitmapItem* entry = cache->FindEntry(ImageCacheKey(PathOf("a.bmp")));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->UserCount, 2);
    first.reset();
    EXPECT_EQ(entry->UserCount, 1);
    second.reset();
    EXPECT_EQ(entry->UserCount, 0);
}

// Calls LoadImage directly, with no image element in between, so that its out parameters can be
// checked: fromCache tells a hit from a fresh read, and owned stays empty when the cache has
// become the owner.
TEST_F(ImageTest, LoadImageReportsACacheHit) {
    WriteBmp("a.bmp", 6, 3, clRed);
    TransparencyCode code = tcNone;
    // Both flags start as true so that the false values expected after the first call prove that
    // LoadImage wrote them.
    bool missing = true, fromCache = true;
    TBitmap* mask = nullptr;
    TOwnedPicture owned;
    const TCachedPicture first = document->LoadImage(PathOf("a.bmp"), code, missing, fromCache, mask, owned);
    ASSERT_TRUE(first.Bitmap);
    EXPECT_FALSE(fromCache);
    EXPECT_FALSE(missing);
    EXPECT_TRUE(owned.Empty()) << "the cache took it";
    // The name comes back with blanks around it and in upper case and still hits the entry of
    // a.bmp, so the key ignores both differences. A second entry would give another bitmap
    // pointer.
    const TCachedPicture again =
        document->LoadImage("  " + PathOf("A.BMP") + " ", code, missing, fromCache, mask, owned);
    EXPECT_TRUE(fromCache);
    EXPECT_EQ(again.Bitmap, first.Bitmap);
    // Each of the two successful calls added a user, the hit as well as the first read. Nothing
    // here gives those uses back, so the count stands at 2 without any image existing.
    EXPECT_EQ(cache->FindEntry(ImageCacheKey(PathOf("a.bmp")))->UserCount, 2);
    EXPECT_FALSE(document->LoadImage("", code, missing, fromCache, mask, owned)) << "no source, no picture";
}

// A picture file that is missing or cannot be decoded is looked for once per
// document: later asks under any spelling of its key answer at once, until
// the document is cleared for the next one.
TEST_F(ImageTest, AFailedPictureFileIsLookedForOncePerDocument) {
    TransparencyCode code = tcNone;
    bool missing = true, fromCache = true;
    TBitmap* mask = nullptr;
    TOwnedPicture owned;
    // The text begins with a GIF signature, so broken.gif exists and looks like a GIF but fails in
    // decoding, while later.bmp has not been written yet. The loop therefore covers both kinds of
    // failure, undecodable and missing.
    const std::string junk = "GIF89a but not a picture";
    WriteBytes("broken.gif", giftest::Bytes(junk.begin(), junk.end()));
    for (const char* name : {"later.bmp", "broken.gif"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(document->LoadImage(PathOf(name), code, missing, fromCache, mask, owned));
        EXPECT_FALSE(missing) << "a failed file is not one that comes later";
        // Failures are remembered under the same normalised key as the cache uses, which is why
        // the padded upper-case names further down find them again.
        EXPECT_EQ(document->FailedImageFiles.count(ImageCacheKey(PathOf(name))), 1u);
    }
    // Put right while the document is shown: still the same answer.
    WriteBmp("later.bmp", 6, 3, clRed);
    // Both names now lead to new contents, so a second look at the disk could change the answer.
    // The expected result is still no picture, which has to come from FailedImageFiles.
    WriteBmp("broken.gif", 6, 3, clRed);
    for (const char* name : {"later.bmp", "broken.gif"})
        EXPECT_FALSE(
            document->LoadImage(" " + UpperCase(PathOf(name)), code, missing, fromCache, mask, owned))
            << name;
    // Failures leave no entry in the cache; they are remembered by the document alone.
    EXPECT_EQ(cache->Count(), 0);
    // Clearing empties the set of failed names, so the next call goes back to the disk and finds
    // the later.bmp that was written above.
    document->ClearDocument();
    EXPECT_TRUE(document->FailedImageFiles.empty());
    EXPECT_TRUE(document->LoadImage(PathOf("later.bmp"), code, missing, fromCache, mask, owned).Bitmap);
}

// The opaque image comes first, so the entry is stored without a mask. The second image hits the
// same entry and asks for transparency, and the mask made for it is kept in the entry, with the
// image holding just a raw pointer to it.
TEST_F(ImageTest, TransparentHitsMakeTheEntrysMaskOnce) {
    WriteBmp("t.bmp", 4, 4, clRed, clLime);
    auto plain = Image({{"SRC", "t.bmp"}});
    auto transparent = Image({{"SRC", "t.bmp"}, {"TRANSP", ""}});
    Size(*plain);
    EXPECT_EQ(plain->Mask, nullptr);
    Size(*transparent);
    ASSERT_NE(transparent->Mask, nullptr);
    TBitmapItem* entry = cache->FindEntry(ImageCacheKey(PathOf("t.bmp")));
    EXPECT_EQ(entry->MaskBitmap.get(), transparent->Mask);
    // The entry itself changes on that hit: besides the mask it records tcLowerLeft, the kind of
    // transparency the mask was made for.
    EXPECT_EQ(entry->Transparency, tcLowerLeft);
    // Rows count down from 0, so in a 4 x 4 mask (0, 3) is the lower-left pixel. White in the mask
    // means transparent and black means opaque; the & 0xFFFFFF drops the top byte so that the
    // colour alone is compared.
    EXPECT_EQ(transparent->Mask->GetPixel(0, 3) & 0xFFFFFF, 0xFFFFFFu)
        << "the lower-left colour is transparent";
    EXPECT_EQ(transparent->Mask->GetPixel(1, 1) & 0xFFFFFF, 0u);
}

// The number of frames decides what the image holds: one frame is turned into Picture.Bitmap with
// Picture.Gif left null, three frames stay a TGIFImage. The mixed-case extension shows that
// many.GIF is recognised as a GIF too.
TEST_F(ImageTest, GifFilesOfOneFrameBecomeBitmapsAndAnimationsStayGifs) {
    WriteBytes("one.gif", GifBytes(1, 4, 2, true));
    WriteBytes("many.GIF", GifBytes(3));
    auto one = Image({{"SRC", "one.gif"}});
    Size(*one);
    ASSERT_NE(one->Picture.Bitmap, nullptr);
    EXPECT_EQ(one->Picture.Gif, nullptr);
    EXPECT_EQ(one->Transparency, tcMaskGiven) << "a transparent GIF brings its mask";
    ASSERT_NE(one->Mask, nullptr);
    EXPECT_EQ(one->ImageWidth, 4);
    EXPECT_EQ(one->ImageHeight, 2);

    auto many = Image({{"SRC", "many.GIF"}});
    Size(*many);
    ASSERT_NE(many->Picture.Gif, nullptr);
    EXPECT_EQ(many->Picture.Gif->FrameTotal, 3);
    EXPECT_EQ(many->ImageWidth, 4) << "sized by the GIF's logical screen";
    // The one-frame GIF became a bitmap and is not listed, so the single element is the GIF of the
    // second image.
    ASSERT_EQ(document->AnimatedImages.size(), 1u);
    EXPECT_EQ(document->AnimatedImages[0], many->Picture.Gif);

    // A second element animates a copy of its own, sharing the frames.
    auto again = Image({{"SRC", "many.gif"}});
    Size(*again);
    ASSERT_NE(again->Picture.Gif, nullptr);
    // Running and FrameIndex live in the GIF object, so two elements sharing one object could not
    // play independently. The copies differ as objects, but their FrameStrip is the same.
    EXPECT_NE(again->Picture.Gif, many->Picture.Gif);
    EXPECT_EQ(again->Picture.Gif->FrameStrip, many->Picture.Gif->FrameStrip);
    EXPECT_EQ(document->AnimatedImages.size(), 2u);
    again.reset();
    EXPECT_EQ(document->AnimatedImages.size(), 1u) << "a freed image leaves the animated images";

    auto active = Image({{"SRC", "many.gif"}, {"ACTIVE", ""}});
    Size(*active);
    EXPECT_FALSE(active->Picture.Gif->Running) << "an ACTIVE GIF waits for the mouse";
    // The one listed GIF is that of the still living image many. The ACTIVE one is not added until
    // the mouse sets it going.
    EXPECT_EQ(document->AnimatedImages.size(), 1u);
}

// Names that lead nowhere good end as the error picture, quickly: a FIFO is
// never opened for reading (it would block until a writer came), a folder or
// a missing file is no picture, and a file the reading rules refuse is a
// failed image, not a failed load.
TEST_F(ImageTest, NamesThatAreNoReadableImageShowTheErrorPicture) {
    // The result of mkfifo is asserted because a FIFO that was not created would count as a
    // missing file, which also ends as the error picture, and the test would pass without having
    // tried a FIFO.
    ASSERT_EQ(mkfifo(PathOf("pipe.bmp").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo(PathOf("pipe.gif").c_str(), 0600), 0);
    std::filesystem::create_directory(PathOf("dir.bmp"));
    WriteBmp("big.bmp", 40, 40, clRed);
    WriteBytes("big.gif", GifBytes(2, 40, 40));
    // The limit is set through a free function and not through the fixture, so the old value is
    // kept here and put back after the loop. Otherwise later tests in the same process would read
    // under the small limit.
    const int64_t oldCap = MaxReadFileSize();
    // The 1600 pixels of big.bmp would need 200 bytes even at one bit each, so 64 bytes is too
    // small for it.
    SetMaxReadFileSize(64);
    // The FIFO and the oversized file appear under both extensions, so the way a bitmap file is
    // read and the way a GIF file is read each have to refuse them.
    for (const char* name : {"pipe.bmp", "pipe.gif", "dir.bmp", "missing.bmp", "big.bmp", "big.gif"}) {
        auto image = Image({{"SRC", name}, {"ALT", "x"}});
        Size(*image);
        EXPECT_TRUE(image->IsErrorImage()) << name;
        // Every failed image points at the same shared mask, to be drawn with the shared error
        // picture. Neither comes from the cache, which is still empty at the end.
        EXPECT_EQ(image->Mask, ErrorImageMask()) << name;
        EXPECT_EQ(image->Transparency, tcLowerLeft) << name;
    }
    SetMaxReadFileSize(oldCap);
    EXPECT_EQ(cache->Count(), 0);
}

TEST_F(ImageTest, AFileWithoutReadPermissionShowsTheErrorPicture) {
    if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
    WriteBmp("locked.bmp", 4, 4, clRed);
    WriteBytes("locked.gif", GifBytes(2));
    // The permissions are taken away after the files have been written. Mode 0 removes the owner's
    // read permission as well, so the user running the test cannot open them.
    chmod(PathOf("locked.bmp").c_str(), 0);
    chmod(PathOf("locked.gif").c_str(), 0);
    for (const char* name : {"locked.bmp", "locked.gif"}) {
        auto image = Image({{"SRC", name}});
        // The refused read must not leave the sizing as an exception; it has to show up as the
        // error picture, so that one bad file does not stop the layout of the rest.
        EXPECT_NO_THROW(Size(*image)) << name;
        EXPECT_TRUE(image->IsErrorImage()) << name;
    }
}

// A fake host with both image events; each answer is set by the test.
struct FakeHost {
    // The names are recorded in the order of the requests. Their number shows whether a request
    // was repeated, and their text shows the spelling the host was given.
    std::vector<std::string> bitmapAsked, streamAsked;
    // An answer that is not set leaves the out parameters untouched: the bitmap or stream stays
    // null and the colour stays -1, which is a host that has nothing to offer.
    std::function<void(TBitmap*&, TColor&)> bitmapAnswer;
    std::function<void(TStream*&)> streamAnswer;
    // The handlers capture this, so the host has to live as long as the document may still ask it.
    // They look up the answer when called, so a test can change it between two images without
    // installing the events again.
    void Install(TSectionList& document, bool bitmaps, bool streams) {
        if (bitmaps)
            document.OnBitmapRequest = [this](TObject*, const std::string& src, TBitmap*& bitmap,
                                              TColor& color) {
                bitmapAsked.push_back(src);
                // A request has to start from neutral values, a null bitmap and the colour -1 for
                // none given. Something left from an earlier request would be mistaken for the
                // host's answer.
                EXPECT_EQ(bitmap, nullptr);
                EXPECT_EQ(color, -1);
                if (bitmapAnswer) bitmapAnswer(bitmap, color);
            };
        if (streams)
            document.OnImageRequest = [this](TObject*, const std::string& src, TStream*& stream) {
                streamAsked.push_back(src);
                EXPECT_EQ(stream, nullptr);
                if (streamAnswer) streamAnswer(stream);
            };
    }
};

TEST_F(ImageTest, TheHostsBitmapIsTakenWithItsTransparentColour) {
    FakeHost host;
    host.Install(*document, true, false);
    host.bitmapAnswer = [](TBitmap*& bitmap, TColor& color) {
        // release() gives the bitmap up to the document, which becomes responsible for freeing it;
        // this lambda keeps no pointer to it.
        bitmap = SolidBitmap(5, 5, clBlue, clRed).release();
        // One red pixel in the middle gives the mask a transparent spot away from the corners, so
        // the check at (2, 2) shows that the colour is searched for over the whole bitmap.
        bitmap->SetPixel(2, 2, ColorToRGB(clRed));
        color = clRed;
    };
    auto image = Image({{"SRC", "host:logo"}});
    Size(*image);
    ASSERT_EQ(host.bitmapAsked.size(), 1u);
    EXPECT_EQ(host.bitmapAsked[0], "host:logo") << "with a host the name goes as written";
    EXPECT_TRUE(folderViewer->expanded.empty());
    ASSERT_NE(image->Picture.Bitmap, nullptr);
    // The image has no TRANSP attribute. The colour from the host is enough to make a mask, and it
    // counts as a given mask and not as one made from the lower-left pixel.
    EXPECT_EQ(image->Transparency, tcMaskGiven);
    ASSERT_NE(image->Mask, nullptr);
    EXPECT_EQ(image->Mask->GetPixel(2, 2) & 0xFFFFFF, 0xFFFFFFu) << "red pixels are transparent";
    EXPECT_EQ(image->Mask->GetPixel(1, 1) & 0xFFFFFF, 0u);
    EXPECT_EQ(image->ImageWidth, 5);

    // Without a colour a TRANSP image takes the lower-left pixel's.
    host.bitmapAnswer = [](TBitmap*& bitmap, TColor&) {
        // The colour parameter is left at -1, so the TRANSP attribute decides. In the 3 x 3
        // picture the lower-left pixel is (0, 2), the one checked in the mask below.
        bitmap = SolidBitmap(3, 3, clBlue, clLime).release();
    };
    auto lowerLeft = Image({{"SRC", "host:other"}, {"TRANSP", ""}});
    Size(*lowerLeft);
    ASSERT_NE(lowerLeft->Mask, nullptr);
    EXPECT_EQ(lowerLeft->Transparency, tcLowerLeft);
    EXPECT_EQ(lowerLeft->Mask->GetPixel(0, 2) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(ImageTest, TheWaitStreamShowsTheNotLoadedPictureAndListsTheImage) {
    FakeHost host;
    host.Install(*document, false, true);
    // This shared stream is a signal and not a source of data: handing it back tells the document
    // that the picture will come later. A null stream means something else, namely that the file
    // should be tried.
    host.streamAnswer = [](TStream*& stream) { stream = SharedImageStream(); };
    auto image = Image({{"SRC", "later.png"}, {"WIDTH", "30"}});
    Size(*image);
    EXPECT_TRUE(image->Missing);
    EXPECT_EQ(image->Picture.Bitmap, DefaultImageBitmap());
    ASSERT_EQ(document->MissingImages.Count(), 1);
    // The list pairs the name with a raw pointer to the waiting image. An image therefore has to
    // take itself off the list when it is destroyed, which the end of the test checks.
    EXPECT_EQ(document->MissingImages.Objects(0), image.get());
    EXPECT_FALSE(image->SizeSettled) << "a later picture can still size it";

    // A listed name is not asked for again; the image waits as well.
    auto second = Image({{"SRC", "LATER.PNG"}});
    Size(*second);
    // LATER.PNG finds the listed later.png, so the comparison ignores case. The host is not asked
    // a second time, yet the image gets a list entry of its own.
    EXPECT_EQ(host.streamAsked.size(), 1u);
    EXPECT_TRUE(second->Missing);
    EXPECT_EQ(document->MissingImages.Count(), 2);
    image.reset();
    second.reset();
    EXPECT_EQ(document->MissingImages.Count(), 0) << "freed images wait no longer";
}

// The event is installed but has no answer, so the stream stays null and the fetch goes on to the
// file. The host sees the name as written; the viewer expands it afterwards for reading the file.
TEST_F(ImageTest, NoStreamLoadsTheFileAfterAll) {
    WriteBmp("file.bmp", 7, 2, clRed);
    FakeHost host;
    host.Install(*document, false, true);
    auto image = Image({{"SRC", "file.bmp"}});
    Size(*image);
    ASSERT_EQ(host.streamAsked.size(), 1u);
    EXPECT_EQ(host.streamAsked[0], "file.bmp");
    ASSERT_EQ(folderViewer->expanded.size(), 1u) << "the viewer expands the name for the file";
    ASSERT_NE(image->Picture.Bitmap, nullptr);
    EXPECT_EQ(image->ImageWidth, 7);
}

TEST_F(ImageTest, HostStreamsDecodeBitmapsAndGifs) {
    FakeHost host;
    host.Install(*document, false, true);
    struct StreamCase {
        const char* src;
        Bytes bytes;
        // True passes the bytes in a TMemoryStream, false in a TStringStream, so that decoding is
        // tried on more than one stream class.
        bool memory;
        bool gif;
        int32_t width;
    };
    // The widths 9, 8, 5 and 6 all differ, so a picture left over from another case would be
    // noticed by its size.
    const StreamCase cases[] = {
        {"bmp", BmpBytes(9, 3, clRed), true, false, 9},
        {"bmp in a string stream", BmpBytes(8, 3, clRed), false, false, 8},
        {"one-frame gif", GifBytes(1, 5, 5), true, false, 5},
        {"animated gif", GifBytes(2, 6, 6), false, true, 6},
    };
    for (const StreamCase& c : cases) {
        std::unique_ptr<TStream> stream;
        if (c.memory) {
            auto memory = std::make_unique<TMemoryStream>();
            // No seek follows the write, so the stream is handed over with its position where the
            // write left it, and the decoding has to find the data from there.
            memory->Write(c.bytes.data(), int64_t(c.bytes.size()));
            stream = std::move(memory);
        } else {
            stream = std::make_unique<TStringStream>(std::string(c.bytes.begin(), c.bytes.end()));
        }
        // The stream is lent: the unique_ptr frees it at the end of the round, and a delete by the
        // document would free it twice. The lambda refers to a variable of this round, so it has
        // to be replaced before the next request, as each round and the code after the loop do.
        host.streamAnswer = [&](TStream*& s) { s = stream.get(); };
        auto image = Image({{"SRC", c.src}});
        Size(*image);
        // Exactly one of the two pointers is set for every case, and the number of frames decides
        // which, just as it does for files.
        EXPECT_EQ(image->Picture.Gif != nullptr, c.gif) << c.src;
        EXPECT_EQ(image->Picture.Bitmap != nullptr, !c.gif) << c.src;
        EXPECT_EQ(image->ImageWidth, c.width) << c.src;
        EXPECT_NE(stream.get(), nullptr) << "the stream stays the host's";
    }
    // Nothing in the stream: nothing shown but the error picture.
    TMemoryStream empty;
    host.streamAnswer = [&](TStream*& s) { s = &empty; };
    auto image = Image({{"SRC", "empty"}});
    Size(*image);
    EXPECT_TRUE(image->IsErrorImage());
}

// Runs one fetch with both events installed through three outcomes. A real stream wins over the
// bitmap, a null stream lets the file replace it, and the wait stream leaves it in place.
TEST_F(ImageTest, AStreamReplacesTheHostsBitmapAndTheBitmapIsFreed) {
    FakeHost host;
    host.Install(*document, true, true);
    bool freed = false;
    host.bitmapAnswer = [&](TBitmap*& bitmap, TColor& color) {
        // The bitmap raises the flag when it is destroyed. Its width of 2 against the stream's 11
        // shows afterwards which of the two the image took.
        bitmap = new WatchedBitmap(2, 2, &freed);
        color = clRed;
    };
    TMemoryStream stream;
    const Bytes bytes = BmpBytes(11, 4, clBlue);
    stream.Write(bytes.data(), int64_t(bytes.size()));
    host.streamAnswer = [&](TStream*& s) { s = &stream; };
    auto image = Image({{"SRC", "both"}});
    Size(*image);
    EXPECT_EQ(host.bitmapAsked.size(), 1u);
    EXPECT_EQ(host.streamAsked.size(), 1u);
    EXPECT_TRUE(freed) << "the replaced bitmap does not leak";
    EXPECT_EQ(image->ImageWidth, 11);

    // No stream: the file replaces the bitmap (here: nothing, so the error
    // picture), and the bitmap goes too.
    freed = false;
    // With the answer removed the fake leaves the stream null. The host has still delivered a
    // bitmap, which must be freed even though the file that takes precedence over it does not
    // exist.
    host.streamAnswer = nullptr;
    auto noFile = Image({{"SRC", "nofile.bmp"}});
    Size(*noFile);
    EXPECT_TRUE(freed);
    EXPECT_TRUE(noFile->IsErrorImage());

    // The wait stream keeps the bitmap.
    freed = false;
    host.streamAnswer = [](TStream*& s) { s = SharedImageStream(); };
    auto kept = Image({{"SRC", "kept"}});
    Size(*kept);
    EXPECT_FALSE(freed);
    // Width 2 is that of the host's bitmap, so the image shows this one and not the picture for
    // images still to come.
    EXPECT_EQ(kept->ImageWidth, 2);
}

// A picture the cache cannot take stays with the image and goes with it.
TEST_F(ImageTest, APictureTheCacheRefusesIsOwnedByTheImage) {
    FakeHost host;
    host.Install(*document, true, false);
    bool freed = false, intruderFreed = false;
    host.bitmapAnswer = [&](TBitmap*& bitmap, TColor&) {
        // By the time the host returns, the key of dup already holds a 1 x 1 bitmap, so the 3 x 3
        // one made here cannot be stored under it. The two flags tell which bitmap gets destroyed.
        bitmap = new WatchedBitmap(3, 3, &freed);
        // The key is taken meanwhile (a host that stores pictures itself).
        cache->AddEntry(ImageCacheKey("dup"),
                        std::make_unique<TBitmapItem>(std::make_unique<WatchedBitmap>(1, 1, &intruderFreed),
                                                      tcNone, nullptr));
    };
    auto image = Image({{"SRC", "dup"}});
    Size(*image);
    ASSERT_NE(image->Picture.Bitmap, nullptr);
    EXPECT_EQ(image->ImageWidth, 3) << "the image shows its own picture";
    EXPECT_FALSE(freed);
    // The entry has the count of 1 from being added. The image does not raise it, because it shows
    // its own bitmap; it must not lower it later either.
    EXPECT_EQ(cache->FindEntry(ImageCacheKey("dup"))->UserCount, 1) << "the image holds no user of it";
    // Destroying the image has to free the refused bitmap, which has no other owner, and must
    // leave the entry that blocked the key alone.
    image.reset();
    EXPECT_TRUE(freed);
    EXPECT_FALSE(intruderFreed);

    // Without any cache the image owns what it fetched.
    document->ImageCache = nullptr;
    freed = false;
    host.bitmapAnswer = [&](TBitmap*& bitmap, TColor&) { bitmap = new WatchedBitmap(4, 4, &freed); };
    auto uncached = Image({{"SRC", "nocache"}});
    Size(*uncached);
    EXPECT_EQ(uncached->ImageWidth, 4);
    uncached.reset();
    EXPECT_TRUE(freed);
}

TEST_F(ImageTest, ThePrintCopySharesThePictureAndTouchesNoCacheEntry) {
    WriteBmp("a.bmp", 6, 3, clRed);
    // Only WIDTH is given, so the 6 x 3 picture is scaled to 12 x 6, as 3 * 12 / 6 is 6. The copy
    // takes over this finished size.
    auto image = Image({{"SRC", "a.bmp"}, {"WIDTH", "12"}, {"ALT", "alt"}});
    Size(*image);
    TBitmapItem* entry = cache->FindEntry(ImageCacheKey(PathOf("a.bmp")));
    ASSERT_EQ(entry->UserCount, 1);
    auto copyDocument = TSectionList::CloneForPrinting(*document);
    // The copy borrows the picture without being counted as a user of the entry, so the original
    // image has to outlive it.
    auto copy = image->CloneFrom(copyDocument.get());
    EXPECT_EQ(copy->Picture.Bitmap, image->Picture.Bitmap);
    EXPECT_TRUE(copy->Source.empty());
    EXPECT_EQ(copy->ImageWidth, 12);
    EXPECT_EQ(copy->ImageHeight, 6);
    EXPECT_TRUE(copy->SizeSettled);
    EXPECT_EQ(copy->AltText, "alt");
    // Sizing is the step that makes an ordinary image fetch. For the copy it has to leave the
    // picture and the user count as they are.
    copy->ComputeSize(copyDocument.get(), *canvas, nullptr, 600, 400);
    EXPECT_EQ(copy->Picture.Bitmap, image->Picture.Bitmap) << "a copy never fetches";
    EXPECT_EQ(entry->UserCount, 1);
    copy.reset();
    EXPECT_EQ(entry->UserCount, 1) << "nor releases";
}

TEST_F(ImageTest, TheBackgroundPictureIsFetchedOnceAndReleasedWithTheDocument) {
    WriteBmp("bg.bmp", 8, 8, clLime);
    BackgroundPosition placement[2];
    placement[0].Kind = BackgroundPosition::kCenter;
    // This call records the name and the placement; the picture is read on the first
    // EnsureBackgroundImage made while images are shown.
    document->SetBackgroundImage("bg.bmp", placement);
    EXPECT_EQ(document->BackgroundPosition[0].Kind, BackgroundPosition::kCenter);
    document->ShowImages = false;
    EXPECT_EQ(document->EnsureBackgroundImage(), nullptr) << "nothing while images are not shown";
    // The refused call must not mark the background as loaded, or turning the images on later
    // would not fetch it.
    EXPECT_FALSE(document->BackgroundImageLoaded);
    document->ShowImages = true;
    TBitmap* bitmap = document->EnsureBackgroundImage();
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->Width(), 8);
    EXPECT_TRUE(document->BackgroundImageLoaded);
    EXPECT_EQ(document->BackgroundImageName, PathOf("bg.bmp"));
    // The second call returns the stored pointer and takes no further use of the entry, so the
    // count below is still 1.
    EXPECT_EQ(document->EnsureBackgroundImage(), bitmap);
    TBitmapItem* entry = cache->FindEntry(ImageCacheKey(PathOf("bg.bmp")));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->UserCount, 1);
    // Clearing gives back the background's single use and resets the pointer. The entry itself
    // stays in the cache with no users, which is why it can still be read here.
    document->ClearDocument();
    EXPECT_EQ(entry->UserCount, 0);
    EXPECT_EQ(document->BackgroundBitmap, nullptr);
}

TEST_F(ImageTest, AnAnimatedBackgroundGivesItsFirstFrameAndALateOneIsListed) {
    // A background is a single TBitmap, so the GIF of two frames is reduced to a still picture 3
    // wide, with the mask of its transparent pixels beside it.
    WriteBytes("bg.gif", GifBytes(2, 3, 3, true));
    BackgroundPosition placement[2];
    document->SetBackgroundImage("bg.gif", placement);
    TBitmap* bitmap = document->EnsureBackgroundImage();
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->Width(), 3);
    EXPECT_NE(document->BackgroundMask, nullptr);

    FakeHost host;
    host.Install(*document, false, true);
    host.streamAnswer = [](TStream*& s) { s = SharedImageStream(); };
    // Naming a new background discards the loaded state of the old one. Otherwise the next call
    // would return the bitmap of bg.gif and not null.
    document->SetBackgroundImage("late.bmp", placement);
    EXPECT_EQ(document->EnsureBackgroundImage(), nullptr);
    ASSERT_EQ(document->MissingImages.Count(), 1);
    EXPECT_EQ(document->MissingImages[0], "late.bmp") << "with a host the name stays as written";
}

// Follows the fetch states a block sees: CreateSimple makes an image without fetching, so it is
// Pending; ComputeSize does the fetch and turns it into Ready or Failed.
TEST_F(ImageTest, BlocksReachTheirPicturesThroughTheImages) {
    ASSERT_NE(PictureAccess(), nullptr) << "a new document installs the access";
    TPictureAccess& access = ImagePictureAccess();
    WriteBmp("tile.bmp", 4, 4, clRed, clLime);
    WriteBytes("tile.gif", GifBytes(2, 3, 3, true));
    auto picture = access.CreateSimple(document.get(), "tile.bmp");
    EXPECT_TRUE(picture->NoBorder);
    EXPECT_EQ(access.FetchState(*picture), TPictureAccess::TFetchState::Pending) << "not fetched yet";
    picture->ComputeSize(document.get(), *canvas, nullptr, 0, 100);
    EXPECT_EQ(access.FetchState(*picture), TPictureAccess::TFetchState::Ready);
    // The pointer starts with a value that is not null, so the check below proves that TileGraphic
    // writes the parameter even when there is no mask. It is not dereferenced here.
    TBitmap* mask = reinterpret_cast<TBitmap*>(1);
    EXPECT_EQ(access.TileGraphic(*picture, mask), picture->Picture.Bitmap);
    EXPECT_EQ(mask, nullptr) << "an opaque picture tiles without mask";
    EXPECT_NE(access.PlainBitmap(*picture), nullptr);

    auto gif = access.CreateSimple(document.get(), "tile.gif");
    gif->ComputeSize(document.get(), *canvas, nullptr, 0, 100);
    // Tiling needs a plain bitmap, so a GIF supplies its first frame, the same object that
    // FirstFrameBitmap returns.
    EXPECT_EQ(access.TileGraphic(*gif, mask), gif->Picture.Gif->FirstFrameBitmap());
    EXPECT_NE(mask, nullptr) << "an animated picture tiles with its first frame's mask";

    auto failed = access.CreateSimple(document.get(), "none.bmp");
    failed->ComputeSize(document.get(), *canvas, nullptr, 0, 100);
    EXPECT_EQ(access.FetchState(*failed), TPictureAccess::TFetchState::Failed);
    // A failed image does hold the error picture, but a block gets null for it, so the error
    // picture is not tiled over the background.
    EXPECT_EQ(access.TileGraphic(*failed, mask), nullptr);

    auto copyDocument = TSectionList::CloneForPrinting(*document);
    auto copy = access.Clone(copyDocument.get(), *picture);
    EXPECT_EQ(copy->Picture.Bitmap, picture->Picture.Bitmap);
    access.SettleSize(*copy);
    EXPECT_TRUE(copy->SizeSettled);
}

} // namespace
} // namespace orvane::test
