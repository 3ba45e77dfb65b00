// The print copy (what it copies, shares, makes new or leaves empty) and
// clearing a document (what survives).
#include <gtest/gtest.h>

#include "core/id_name_list.h"
#include "core/map_item.h"
#include "core/style_sheet.h"
#include "document_dump.h"
#include "document_test_support.h"
#include "images/gif_image.h"
#include "images/image_cache.h"
#include "platform/graphics/bitmap.h"
#include "platform/ui/timer.h"

namespace orvane::test {
namespace {

// Fills a document so that its fields differ from their starting values, then either makes a print
// copy or clears it, and checks what each field holds afterwards. FillSource lends the document
// pointers to members of this fixture, and ForgetBorrowed takes most of them back before the
// document is cleared or torn down. The image cache belongs to the fixture and is shared by source
// and copy. A copy is local to its test, so it is gone before the source whose inline list it
// shares.
class DocumentCopyTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        // The base set-up has to run first, because it provides the document.
        document->ImageCache = &cache;
    }
    void TearDown() override {
        // The base goes first, so the cache still has its entries while the document is being
        // taken down.
        DocumentTest::TearDown();
        cache.ClearEntries();
    }

    // A source document with every field set to something other than its
    // starting value.
    void FillSource() {
        TSectionList& d = *document;
        AddFixed(d, 20, 4, "a")->ZOrderKey = 3;
        AddFixed(d, 30, 0, "b");
        // Layout gives the source elements real tops, so the copy's elements, which have none, can
        // be told apart from them.
        Layout(d);
        d.ShowImages = true;
        d.SetPrinting(true);
        d.ScrollTop = 120;
        d.ScrollTopChanged = true;
        d.SelStart = 2;
        d.SelEnd = 3;
        d.PrintBackgrounds = true;
        d.SetPrintMonochromeBlack(true);
        // The callbacks do nothing; the tests only look at whether they are set.
        d.OnBitmapRequest = [](TObject*, const std::string&, TBitmap*&, TColor&) {};
        d.OnImageRequest = [](TObject*, const std::string&, TStream*&) {};
        d.OnObjectClick = [](TObject*, TObject*, const std::string&) {};
        d.OnObjectFocus = [](TObject*, TObject*, const std::string&) {};
        d.OnObjectBlur = [](TObject*, TObject*, const std::string&) {};
        d.OnObjectChange = [](TObject*, TObject*, const std::string&) {};
        d.OnFileBrowse = [](TObject*, TObject*, std::string&) {};
        d.BackgroundColor = clYellow;
        d.OnBackgroundChange = [](TSectionList*) {};
        d.BackgroundBitmap = &bitmap;
        d.BackgroundMask = &bitmap;
        d.BackgroundPosition[0].Kind = BackgroundPosition::kCenter;
        // The clearing test puts a cache entry under this same name, which is how the document's
        // use of the image is later given back.
        d.BackgroundImageName = "back.gif";
        d.BackgroundImageLoaded = true;
        AddControl(AddForm());
        d.AnimatedImages.push_back(&gif);
        d.OnSubmitForm = [](TObject*, const std::string&, const std::string&, const std::string&,
                            const std::string&, std::unique_ptr<TStringList>) {};
        d.OnScript = [](TObject*, const std::string&, const std::string&, const std::string&) {};
        d.OnPanelCreate = [](TObject*, const std::string&, const std::string&, const std::string&,
                             ThvPanel*) {};
        d.OnPanelDestroy = [](TObject*, ThvPanel*) {};
        d.OnPanelPrint = [](TObject*, ThvPanel*, TBitmap*) {};
        d.PageBottom = 500;
        d.PageShortened = true;
        d.MapList.Add(std::make_unique<TMapItem>());
        d.Panels.push_back(&panel);
        d.MissingImages.AddObject("LATER.PNG", nullptr);
        d.OnControlEnter = [](TObject*) {};
        // A plain pointer to a fixture member, like the panel, the animated image and the active
        // image. The document must not be left holding it after the test.
        d.LinkFonts->push_back(&linkRun);
        d.HoverLinkFont = &linkRun;
        d.SetLinksActive(true);
        d.ActiveImage = &image;
        d.ShowDummyCaret = true;
        d.DrawList.QueueImage(&image, canvas.get(), 1, 2, 3, nullptr);
        d.FirstBaselineTarget = &baseline;
        d.SectionCount = 7;
        d.ProgressStart = 75;
        d.NoTextOutput = true;
        d.AtPageTop = true;
        d.NoLinkTabStops = true;
        d.InlineList->Add(std::make_unique<InlineRec>());
        d.TableNestLevel = 2;
        d.TableSecondPass = true;
        // The map points at an element that the document owns, so the two have to be emptied
        // together.
        d.IDMap->AddEntry("top", d.Items(0));
    }
    // Leaves the background image fields set on purpose: the clearing test calls this before
    // ClearDocument and then checks that the background was let go.
    void ForgetBorrowed() {
        // What the fixture lent the source, so that it is not touched after
        // the test.
        document->HoverLinkFont = nullptr;
        document->ActiveImage = nullptr;
        document->LinkFonts->clear();
        document->Panels.clear();
        document->AnimatedImages.clear();
        document->DrawList.ClearAndFree();
    }

    // The document only points at the cache, so TearDown empties it here.
    TStringBitmapList cache;
    TBitmap bitmap;
    TGIFImage gif;
    FakePanel panel;
    FakeImage image{"active"};
    TFontObj linkRun{nullptr, 0};
    int32_t baseline = 0;
};

// Fields fall into four groups: copied, shared by pointer, present but empty, and null. Heights
// and z-order keys come over with the elements, while tops, bottoms and character counts start
// afresh. The first element had 4 characters in the source, yet its line in the dump shows none.
TEST_F(DocumentCopyTest, APrintCopyCopiesSharesOrStartsEachField) {
    FillSource();
    TSectionList& d = *document;
    std::unique_ptr<TSectionList> copy = TSectionList::CloneForPrinting(d);
    TSectionList& c = *copy;

    // Copied: the block from ShowImages through BackgroundColor.
    EXPECT_TRUE(c.ShowImages);
    EXPECT_TRUE(c.Printing());
    EXPECT_EQ(c.ScrollTop, 120);
    EXPECT_TRUE(c.ScrollTopChanged);
    EXPECT_EQ(c.SelStart, 2);
    EXPECT_EQ(c.SelEnd, 3);
    EXPECT_TRUE(c.PrintBackgrounds);
    EXPECT_TRUE(c.PrintMonochromeBlack());
    // Viewer and panel are the same objects as the source's, so the copy relies on them living
    // longer than it does.
    EXPECT_EQ(c.Viewer, viewer.get());
    EXPECT_EQ(c.PaintPanel, viewer->panel.get());
    EXPECT_TRUE(c.OnBitmapRequest && c.OnImageRequest && c.OnObjectClick && c.OnObjectFocus &&
                c.OnObjectBlur && c.OnObjectChange && c.OnFileBrowse);
    EXPECT_EQ(c.BackgroundColor, clYellow);

    // Shared.
    EXPECT_EQ(c.ImageCache, &cache);
    // The same object and not an equal one. IsCopy is what records that the list belongs to
    // someone else.
    EXPECT_EQ(c.InlineList, d.InlineList);
    EXPECT_TRUE(c.IsCopy);

    // New and empty.
    EXPECT_TRUE(c.Forms.Empty());
    EXPECT_TRUE(c.AnimatedImages.empty());
    EXPECT_TRUE(c.MapList.Empty());
    EXPECT_EQ(c.MissingImages.Count(), 0);
    EXPECT_TRUE(c.Panels.empty());
    EXPECT_TRUE(c.DrawList.Empty());

    // None.
    EXPECT_EQ(c.AnimationTimer, nullptr);
    // Unlike the lists above, these are null and not just empty, so code that also runs on a print
    // copy has to check them before use.
    EXPECT_EQ(c.FormControls, nullptr);
    EXPECT_EQ(c.LinkFonts, nullptr);
    EXPECT_EQ(c.StyleSheet, nullptr);
    EXPECT_EQ(c.IDMap, nullptr);
    EXPECT_EQ(c.FlatList, nullptr);
    EXPECT_EQ(c.TabOrderList, nullptr);

    // Zero: the background image, the callbacks, hover, paging and layout
    // state.
    EXPECT_FALSE(c.OnBackgroundChange);
    EXPECT_EQ(c.BackgroundBitmap, nullptr);
    EXPECT_EQ(c.BackgroundMask, nullptr);
    // The source had kCenter, so kPixels shows that the position went back to its starting kind.
    EXPECT_EQ(c.BackgroundPosition[0].Kind, BackgroundPosition::kPixels);
    EXPECT_EQ(c.BackgroundImageName, "");
    EXPECT_FALSE(c.BackgroundImageLoaded);
    EXPECT_FALSE(c.OnSubmitForm || c.OnScript || c.OnPanelCreate || c.OnPanelDestroy || c.OnPanelPrint ||
                 c.OnControlEnter);
    EXPECT_EQ(c.PageBottom, 0);
    EXPECT_FALSE(c.PageShortened);
    EXPECT_EQ(c.HoverLinkFont, nullptr);
    EXPECT_FALSE(c.LinksActive());
    EXPECT_EQ(c.ActiveImage, nullptr);
    EXPECT_FALSE(c.ShowDummyCaret);
    EXPECT_EQ(c.FirstBaselineTarget, nullptr);
    // The source had 7. Copying the elements does not number them again.
    EXPECT_EQ(c.SectionCount, 0);
    EXPECT_EQ(c.CycleNumber, 0);
    EXPECT_EQ(c.ProgressStart, 0);
    EXPECT_FALSE(c.NoTextOutput);
    EXPECT_FALSE(c.AtPageTop);
    EXPECT_FALSE(c.NoLinkTabStops);
    EXPECT_EQ(c.TableNestLevel, 0);
    EXPECT_FALSE(c.TableSecondPass);

    // The elements are copies for the new document, not yet laid out.
    EXPECT_EQ(TDocumentDump().Dump(c), "FixedElement top=999999999 height=20 bottom=0\n"
                                       "FixedElement top=999999999 height=30 bottom=0\n");
    // The elements belong to the copy and not to the source, so layout and painting read the
    // copy's settings through them.
    EXPECT_EQ(c.Items(0)->Document, &c);
    EXPECT_EQ(c.Items(0)->ZOrderKey, 3);
    EXPECT_EQ(c.Document, &c);

    // Comes last, since the checks above compare the copy with a source that is still filled.
    ForgetBorrowed();
}

// The inline list has one owner and is reachable from two documents. Both ways a copy could free
// it are tried: clearing the copy, and then destroying it at the end of the inner block.
TEST_F(DocumentCopyTest, OnlyTheOriginalFreesTheSharedInlineList) {
    FillSource();
    TInlineList* shared = document->InlineList;
    {
        std::unique_ptr<TSectionList> copy = TSectionList::CloneForPrinting(*document);
        copy->ClearDocument(); // a copy's clearing leaves the shared list alone
        // The one record from FillSource is still there after the copy was cleared.
        EXPECT_EQ(shared->Count(), 1);
    }
    // Still the source's, and usable.
    shared->Add(std::make_unique<InlineRec>());
    EXPECT_EQ(document->InlineList->Count(), 2);
    EXPECT_EQ(cache.Count(), 0);
    ForgetBorrowed();
    // The source frees it when it goes (LeakSanitizer checks it is freed
    // once).
}

// Clearing empties the document for the next load but keeps the objects it works with, so most
// lists are checked for being empty and not for being null. The animation timer is the exception
// and is gone afterwards.
TEST_F(DocumentCopyTest, ClearingKeepsTheBackgroundColourAndScrollTop) {
    auto picture = std::make_unique<TBitmap>();
    picture->SetSize(2, 2);
    cache.AddEntry(ImageCacheKey("back.gif"),
                   std::make_unique<TBitmapItem>(std::move(picture), tcNone, nullptr));
    // A new entry starts with one user. That count stands for the document's use of the background
    // image and is what clearing has to give back.
    ASSERT_EQ(cache.FindEntry(ImageCacheKey("back.gif"))->UserCount, 1);
    FillSource();
    TSectionList& d = *document;
    d.StyleSheet->StoreDeclaration("p", "color", "red");
    ForgetBorrowed();
    // ForgetBorrowed has just emptied this list, so one image goes back in to give the clearing
    // something to drop.
    d.AnimatedImages.push_back(&gif);
    // Without a timer to begin with, the later check for null would prove nothing.
    ASSERT_NE(d.AnimationTimer, nullptr);

    d.ClearDocument();

    // Survive.
    EXPECT_EQ(d.BackgroundColor, clYellow);
    EXPECT_EQ(d.ScrollTop, 120);
    EXPECT_EQ(d.ProgressStart, 75);
    // Emptied.
    EXPECT_TRUE(d.Empty());
    EXPECT_TRUE(d.Forms.Empty());
    // The container survives and is empty, while in a print copy the same pointer is null.
    EXPECT_TRUE(d.FormControls->empty());
    EXPECT_TRUE(d.MapList.Empty());
    EXPECT_EQ(d.MissingImages.Count(), 0);
    EXPECT_EQ(d.IDMap->Count(), 0);
    EXPECT_TRUE(d.FlatList->empty());
    EXPECT_TRUE(d.InlineList->Empty());
    // The flag is set again, so the records of the next load will be converted.
    EXPECT_TRUE(d.InlineList->NeedsConverting);
    EXPECT_EQ(d.StyleSheet->Count(), 0);
    EXPECT_TRUE(d.AnimatedImages.empty());
    EXPECT_EQ(d.AnimationTimer, nullptr);
    EXPECT_EQ(d.SelStart, 0);
    EXPECT_EQ(d.SelEnd, 0);
    EXPECT_EQ(d.HoverLinkFont, nullptr);
    EXPECT_EQ(d.ActiveImage, nullptr);
    EXPECT_TRUE(d.TabOrderList->Empty());
    // The background image is let go, and its cache entry is used once less.
    EXPECT_EQ(d.BackgroundBitmap, nullptr);
    EXPECT_EQ(d.BackgroundMask, nullptr);
    EXPECT_EQ(d.BackgroundImageName, "");
    EXPECT_FALSE(d.BackgroundImageLoaded);
    // The entry stays in the cache with no users, so the picture can be found again by its name.
    EXPECT_EQ(cache.FindEntry(ImageCacheKey("back.gif"))->UserCount, 0);

    // A cleared document takes the next load.
    AddFixed(d, 15);
    // The height is that of the new element alone, so nothing of the earlier 20 and 30 is left in
    // the flow.
    EXPECT_EQ(Layout(d), 15);
}

} // namespace
} // namespace orvane::test
