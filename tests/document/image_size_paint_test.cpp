// Sizing images (natural size, one side given, percentages of the bases,
// placeholders with their ALT text, link borders), painting them (alignment,
// placeholders, frames, paper, the deferred draw list), plain bitmaps and
// the hover frames of ACTIVE GIFs.
#include <climits>
#include <string>

#include "document/font_obj.h"
#include "image_test_support.h"

namespace orvane::test {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// One sizing of the 100 x 40 picture: the attributes and the two bases for percentages go in, the
// expected size and settled state come out.
struct SizeCase {
    const char* what;
    Pairs attributes;
    int32_t widthBasis, heightBasis;
    int32_t width, height;
    // True means that the size is final and later bases cannot change it. Every case with a
    // percentage expects false, since its result depends on the basis.
    bool settled;
};

class ImageSizing : public ImageTest, public ::testing::WithParamInterface<SizeCase> {};

// The picture is 100 x 40.
TEST_P(ImageSizing, FollowsTheSpecifiedSizesAndTheAspectRatio) {
    const SizeCase& c = GetParam();
    WriteBmp("pic.bmp", 100, 40, clRed);
    Pairs attributes = c.attributes;
    attributes.push_back({"SRC", "pic.bmp"});
    auto image = Image(attributes);
    Size(*image, c.widthBasis, c.heightBasis);
    EXPECT_EQ(image->ImageWidth, c.width) << c.what;
    EXPECT_EQ(image->ImageHeight, c.height) << c.what;
    // No font is passed, so there is no link border and the outer box equals the picture's size.
    EXPECT_EQ(image->ObjWidth, c.width) << c.what;
    EXPECT_EQ(image->ObjHeight, c.height) << c.what;
    EXPECT_EQ(image->SizeSettled, c.settled) << c.what;
}

// A missing side follows the 100 x 40 shape. 50% of 600 is 300, and the height becomes 40 * 300 /
// 100 = 120; 50% of 400 is 200, and the width becomes 100 * 200 / 40 = 500. With a huge basis the
// width is cut to MaxObjectExtent first, and the height is 2 / 5 of the bounded value.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImageSizing,
    ::testing::Values(
        SizeCase{"natural", {}, 600, 400, 100, 40, true},
        SizeCase{"only the width", {{"WIDTH", "50"}}, 600, 400, 50, 20, true},
        SizeCase{"only the height", {{"HEIGHT", "20"}}, 600, 400, 50, 20, true},
        SizeCase{"both", {{"WIDTH", "30"}, {"HEIGHT", "70"}}, 600, 400, 30, 70, true},
        SizeCase{"percent width keeps the aspect", {{"WIDTH", "50%"}}, 600, 400, 300, 120, false},
        SizeCase{
            "percent width, pixel height", {{"WIDTH", "50%"}, {"HEIGHT", "10"}}, 600, 400, 300, 10, false},
        SizeCase{"both percent", {{"WIDTH", "50%"}, {"HEIGHT", "50%"}}, 600, 400, 300, 200, false},
        SizeCase{"percent height keeps the aspect", {{"HEIGHT", "50%"}}, 600, 400, 500, 200, false},
        SizeCase{
            "percent height, pixel width", {{"HEIGHT", "25%"}, {"WIDTH", "33"}}, 600, 400, 33, 100, false},
        SizeCase{"a huge basis is bounded",
                 {{"WIDTH", "100%"}},
                 INT32_MAX,
                 400,
                 MaxObjectExtent,
                 MaxObjectExtent * 2 / 5,
                 false},
        SizeCase{"a negative basis gives nothing", {{"WIDTH", "100%"}}, -600, 400, 0, 0, false}));

TEST_F(ImageTest, PercentSizesFollowTheBasisAndSettledSizesStay) {
    WriteBmp("pic.bmp", 100, 40, clRed);
    auto percent = Image({{"SRC", "pic.bmp"}, {"WIDTH", "50%"}});
    Size(*percent, 600);
    EXPECT_EQ(percent->ImageWidth, 300);
    // The percentage is worked out anew on each call: half of 200 is 100, and the height returns
    // to 40. The earlier 300 leaves no trace.
    Size(*percent, 200);
    EXPECT_EQ(percent->ImageWidth, 100);
    EXPECT_EQ(percent->ImageHeight, 40);
    auto fixed = Image({{"SRC", "pic.bmp"}, {"WIDTH", "50"}});
    Size(*fixed);
    // The specified width is changed behind the image's back. A sizing that calculated again would
    // give 80, so the 50 shows that a settled image skips the calculation.
    fixed->SpecWidth = 80;
    Size(*fixed);
    EXPECT_EQ(fixed->ImageWidth, 50) << "a settled size never changes";
}

TEST_F(ImageTest, AFailedImageIsAPlaceholderWideEnoughForItsAltText) {
    auto bare = Image({{"SRC", "gone.bmp"}});
    Size(*bare);
    EXPECT_TRUE(bare->IsErrorImage());
    EXPECT_EQ(bare->ImageWidth, 24);
    EXPECT_EQ(bare->ImageHeight, 24);
    EXPECT_FALSE(bare->SizeSettled);

    auto withAlt = Image({{"SRC", "gone.bmp"}, {"ALT", "abcd"}});
    Size(*withAlt);
    // The expected width is measured in the font the placeholder uses for its text, Arial at size
    // 8. The box is 26 pixels wider than the text but at least 24 wide.
    canvas->Font().SetName("Arial");
    canvas->Font().SetSize(8);
    const int32_t text = canvas->TextWidth(std::u16string(u"abcd"));
    EXPECT_EQ(withAlt->ImageWidth, std::max(24, text + 26));
    EXPECT_GE(withAlt->ImageHeight, 24);

    auto sized =
        Image({{"SRC", "gone.bmp"}, {"ALT", "a long alternative text"}, {"WIDTH", "60"}, {"HEIGHT", "50"}});
    Size(*sized);
    EXPECT_EQ(sized->ImageWidth, 60) << "both sizes given: exactly those";
    EXPECT_EQ(sized->ImageHeight, 50);
    EXPECT_TRUE(sized->SizeSettled);
}

TEST_F(ImageTest, WithImagesHiddenNothingIsFetchedUntilTheyAreShown) {
    WriteBmp("pic.bmp", 100, 40, clRed);
    // Images are switched off before the first sizing, so that call can do no more than build a
    // placeholder and the cache stays empty. Sizing the same image again after they are shown does
    // the fetch.
    document->ShowImages = false;
    auto image = Image({{"SRC", "pic.bmp"}, {"ALT", "a"}});
    Size(*image);
    EXPECT_EQ(cache->Count(), 0);
    EXPECT_FALSE(image->Picture);
    EXPECT_GE(image->ImageWidth, 24);
    EXPECT_FALSE(image->SizeSettled);
    document->ShowImages = true;
    Size(*image);
    EXPECT_EQ(image->ImageWidth, 100) << "the placeholder did not settle the size";
    EXPECT_EQ(image->ImageHeight, 40);
}

TEST_F(ImageTest, AnImageInALinkGetsABorderUnlessBorderIsZero) {
    WriteBmp("pic.bmp", 10, 10, clRed);
    TFontObj link(nullptr, 0);
    // A font object with a URL makes the image part of a link; the plain one below has none.
    link.LinkData().Link.Url = "next.html";
    TFontObj plain(nullptr, 0);
    auto framed = Image({{"SRC", "pic.bmp"}});
    Size(*framed, 600, 400, &link);
    EXPECT_TRUE(framed->LinkBorder);
    // The frame takes one pixel on each side, so 10 becomes 12. The picture's own size is not
    // affected.
    EXPECT_EQ(framed->ObjWidth, 12);
    EXPECT_EQ(framed->ObjHeight, 12);
    // The picture's size is settled by now, but the border is decided again on each sizing from
    // the font passed in, so the box shrinks back to 10.
    Size(*framed, 600, 400, &plain);
    EXPECT_FALSE(framed->LinkBorder);
    EXPECT_EQ(framed->ObjWidth, 10);
    auto borderless = Image({{"SRC", "pic.bmp"}, {"BORDER", "0"}});
    Size(*borderless, 600, 400, &link);
    EXPECT_FALSE(borderless->LinkBorder);
    EXPECT_EQ(borderless->ObjWidth, 10);
}

// Painting into a bitmap: the document is scrolled by 10, the line's top is
// document Y 30 and its baseline 60, the image 10 x 10 red at X 20.
struct AlignCase {
    const char* align;
    const char* vspace;
    int32_t top; // document Y
};

class ImagePaintAlignment : public ImageTest, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(ImagePaintAlignment, PlacesThePictureOnTheLine) {
    const AlignCase& c = GetParam();
    WriteBmp("red.bmp", 10, 10, clRed);
    auto image = Image({{"SRC", "red.bmp"}, {"ALIGN", c.align}, {"VSPACE", c.vspace}});
    Size(*image);
    // ObjTop and AnchorY are document coordinates, while the canvas is drawn in view coordinates.
    // With a scroll of 10, a top of 50 is painted at row 40.
    document->ScrollTop = 10;
    TBitmap target(100, 100, pf24bit);
    target.Canvas().Brush().SetColor(clWhite);
    target.Canvas().FillRect(TRect{0, 0, 100, 100});
    image->Paint(target.Canvas(), 20, 30, 60, nullptr);
    EXPECT_EQ(image->ObjLeft, 20) << c.align;
    EXPECT_EQ(image->ObjTop, c.top) << c.align;
    EXPECT_EQ(image->AnchorY(), c.top);
    const int32_t viewTop = c.top - 10;
    // Two opposite corners must be red, and the pixels just above and just to the right must be
    // white. This pins down the position and shows that the picture is not drawn too large on
    // those sides.
    EXPECT_EQ(target.GetPixel(20, viewTop) & 0xFFFFFF, ColorToRGB(clRed)) << c.align;
    EXPECT_EQ(target.GetPixel(29, viewTop + 9) & 0xFFFFFF, ColorToRGB(clRed)) << c.align;
    EXPECT_EQ(target.GetPixel(20, viewTop - 1) & 0xFFFFFF, ColorToRGB(clWhite)) << c.align;
    EXPECT_EQ(target.GetPixel(30, viewTop) & 0xFFFFFF, ColorToRGB(clWhite)) << c.align;
}

// Top and left start at the line's top: 30 + VSPACE gives 32 or 33. Bottom puts the lower edge on
// the baseline less VSPACE: 60 - 10 - 4 is 46. Middle centres on the baseline: 60 - 10 / 2 is 55.
INSTANTIATE_TEST_SUITE_P(Cases, ImagePaintAlignment,
                         ::testing::Values(AlignCase{"top", "0", 30}, AlignCase{"top", "2", 32},
                                           AlignCase{"left", "3", 33}, AlignCase{"bottom", "0", 50},
                                           AlignCase{"bottom", "4", 46},
                                           // Without font metrics the middle is the baseline.
                                           AlignCase{"middle", "0", 55}));

TEST_F(ImageTest, AMiddleImageCentresOnTheRunsFont) {
    WriteBmp("red.bmp", 10, 10, clRed);
    TFontObj run(nullptr, 0);
    // The run reads its metrics from its own (unshared) font.
    run.Font->tmDescent = 4;
    // Setting the metrics by hand makes the expected position independent of the fonts installed
    // where the test runs.
    run.Font->tmHeight = 16;
    auto image = Image({{"SRC", "red.bmp"}, {"ALIGN", "middle"}, {"VSPACE", "2"}});
    Size(*image, 600, 400, &run);
    image->Paint(*canvas, 0, 0, 50, &run);
    // 50 + descent 4 - height 16 / 2 - (10 + 2 - 2) / 2.
    EXPECT_EQ(image->ObjTop, 41);
}

TEST_F(ImageTest, AFocusedLinkFramesItsImageOnScreenOnly) {
    WriteBmp("red.bmp", 10, 10, clRed);
    TFontObj link(nullptr, 0);
    link.LinkData().Link.Url = "next.html";
    link.LinkData().Focused = true;
    auto image = Image({{"SRC", "red.bmp"}});
    Size(*image, 600, 400, &link);
    // The recorder holds every call made so far; clearing it just before Paint makes sure that
    // Find sees the calls of this paint alone.
    context->Clear();
    image->Paint(*canvas, 0, 0, 30, &link);
    ASSERT_EQ(context->Find("DrawFocusRect").size(), 1u) << context->Dump();
    // The focus rectangle surrounds the box including the link border, 12 x 12, with its lower
    // edge on the baseline 30 and so its top at 18. The rfind with position 0 tests that the
    // recorded arguments begin with this text.
    EXPECT_EQ(context->Find("DrawFocusRect")[0]->Args.rfind("0,18,12,30", 0), 0u)
        << context->Find("DrawFocusRect")[0]->Args;

    auto copyDocument = TSectionList::CloneForPrinting(*document);
    auto copy = image->CloneFrom(copyDocument.get());
    // The copy is sized and painted with the same focused link, so its being a print copy is the
    // one reason left for the missing focus rectangle.
    copy->ComputeSize(copyDocument.get(), *canvas, &link, 600, 400);
    context->Clear();
    copy->Paint(*canvas, 0, 0, 30, &link);
    EXPECT_TRUE(context->Find("DrawFocusRect").empty());
}

TEST_F(ImageTest, APlaceholdersAltTextTakesTheRunsColour) {
    TFontObj run(nullptr, 0);
    run.Font->SetColor(clBlue);
    auto image = Image({{"SRC", "gone.bmp"}, {"ALT", "gone"}, {"WIDTH", "60"}, {"HEIGHT", "40"}});
    Size(*image, 600, 400, &run);
    context->Clear();
    image->Paint(*canvas, 0, 0, 50, &run);
    const auto texts = context->Find("ExtTextOutW");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->TextColor & 0xFFFFFF, ColorToRGB(clBlue));
}

TEST_F(ImageTest, ALinkBorderFramesThePictureInTheLinkColour) {
    WriteBmp("red.bmp", 10, 10, clRed);
    TFontObj link(nullptr, 0);
    link.LinkData().Link.Url = "next.html";
    auto image = Image({{"SRC", "red.bmp"}, {"ALIGN", "top"}});
    Size(*image, 600, 400, &link);
    TBitmap target(60, 60, pf24bit);
    target.Canvas().Brush().SetColor(clWhite);
    target.Canvas().FillRect(TRect{0, 0, 60, 60});
    image->Paint(target.Canvas(), 5, 5, 30, &link);
    EXPECT_EQ(image->ObjLeft, 6) << "the picture moves inside the frame";
    EXPECT_EQ(image->ObjTop, 6);
    // The box covers pixels 5 to 16 each way: one frame pixel at 5 and at 16, and the ten picture
    // pixels from 6 to 15 between them.
    EXPECT_EQ(target.GetPixel(5, 5) & 0xFFFFFF, 0u) << "the frame";
    EXPECT_EQ(target.GetPixel(16, 16) & 0xFFFFFF, 0u);
    EXPECT_EQ(target.GetPixel(6, 6) & 0xFFFFFF, ColorToRGB(clRed));
    EXPECT_EQ(target.GetPixel(15, 15) & 0xFFFFFF, ColorToRGB(clRed));
}

TEST_F(ImageTest, APlaceholderShowsItsPictureOnlyInABoxOfAtLeast24) {
    auto small = Image({{"SRC", "gone.bmp"}, {"WIDTH", "20"}, {"HEIGHT", "20"}});
    Size(*small);
    context->Clear();
    small->Paint(*canvas, 0, 0, 30, nullptr);
    EXPECT_TRUE(context->Find("StretchBlt").empty()) << "no picture in a 20 x 20 box";

    auto large = Image({{"SRC", "gone.bmp"}, {"ALT", "gone"}, {"WIDTH", "60"}, {"HEIGHT", "40"}});
    Size(*large);
    context->Clear();
    // The box is 40 high and stands on the baseline 50, so its corner is at (10, 10). The inset of
    // 4 puts the 16 x 16 picture at (14, 14), and the text starts at 14 + 16 + 4 = 34.
    large->Paint(*canvas, 10, 0, 50, nullptr);
    // The error picture through its mask, at its own size, inset by 4.
    const auto blits = context->Find("StretchBlt");
    ASSERT_FALSE(blits.empty()) << context->Dump();
    for (const RecordedCall* blit : blits) EXPECT_EQ(blit->Args.rfind("14,14,16,16 ", 0), 0u) << blit->Args;
    // The ALT text right of the picture, and the sunken frame around the box.
    const auto texts = context->Find("ExtTextOutW");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->Text.substr(0, 4), u"gone");
    EXPECT_EQ(texts[0]->Args.rfind("34,14 ", 0), 0u) << texts[0]->Args;
    EXPECT_FALSE(context->Find("LineTo").empty());
}

TEST_F(ImageTest, PaperGetsDeviceIndependentPicturesAndNoFocus) {
    WriteBmp("red.bmp", 10, 10, clRed);
    WriteBytes("anim.gif", GifBytes(2, 6, 6, true));
    auto image = Image({{"SRC", "red.bmp"}});
    auto gif = Image({{"SRC", "anim.gif"}});
    Size(*image);
    Size(*gif);
    auto copyDocument = TSectionList::CloneForPrinting(*document);
    auto imageCopy = image->CloneFrom(copyDocument.get());
    auto gifCopy = gif->CloneFrom(copyDocument.get());
    context->Clear();
    imageCopy->Paint(*canvas, 0, 0, 20, nullptr);
    // StretchDIBits passes the pixels in device-independent form, which a printer can accept
    // without sharing the screen's format. The opaque bitmap needs a single call.
    EXPECT_EQ(context->Find("StretchDIBits").size(), 1u) << context->Dump();
    context->Clear();
    gifCopy->Paint(*canvas, 0, 0, 20, nullptr);
    EXPECT_FALSE(context->Find("StretchDIBits").empty())
        << "the first frame, through its mask: " << context->Dump();
    EXPECT_EQ(gifCopy->Transparency, tcMaskGiven);
    // Drawing the first frame for paper must leave the shown GIF's state alone, as the copy and
    // the original have the same source picture.
    EXPECT_FALSE(gif->Picture.Gif->Painted) << "paper does not animate the source's GIF";
}

TEST_F(ImageTest, AnimatedGifsOnScreenAreMarkedAsShown) {
    WriteBytes("anim.gif", GifBytes(2, 6, 6));
    auto gif = Image({{"SRC", "anim.gif"}});
    Size(*gif);
    // The flag is cleared by hand so that a value from an earlier step cannot satisfy the check;
    // Paint has to set it.
    gif->Picture.Gif->Painted = false;
    gif->Paint(*canvas, 0, 0, 20, nullptr);
    EXPECT_TRUE(gif->Picture.Gif->Painted);
    EXPECT_TRUE(gif->Picture.Gif->Showing);
}

TEST_F(ImageTest, TheDrawListPaintsQueuedImagesAfterTheElements) {
    WriteBmp("red.bmp", 10, 10, clRed);
    auto image = Image({{"SRC", "red.bmp"}, {"ALIGN", "left"}});
    Size(*image);
    FixedElement* element = AddFixed(*document, 40);
    // The image is queued while an element is being painted, and its position stays 0 at that
    // moment. The list receives a raw pointer, so the image has to live until the document's paint
    // has ended.
    element->onPaint = [&] {
        log.push_back("element");
        document->DrawList.QueueImage(image.get(), canvas.get(), 7, 0, 30, nullptr);
        EXPECT_EQ(image->ObjLeft, 0) << "not painted yet";
    };
    Layout(*document);
    Paint(*document);
    // The 7 is the X given to QueueImage, so the queued call was carried out with its own
    // arguments once the elements were done.
    EXPECT_EQ(image->ObjLeft, 7);
    EXPECT_EQ(image->ObjTop, 0);
    EXPECT_TRUE(document->DrawList.Empty()) << "no queued image outlives the paint";
}

TEST_F(ImageTest, PlainBitmapsAreMadeOnceAndNeverForTheErrorPicture) {
    WriteBmp("red.bmp", 10, 10, clRed);
    auto image = Image({{"SRC", "red.bmp"}});
    Size(*image);
    TBitmap* plain = image->PlainBitmap();
    ASSERT_NE(plain, nullptr);
    EXPECT_NE(plain, image->Picture.Bitmap) << "a copy";
    EXPECT_EQ(plain->Width(), 10);
    // The second call returns the same pointer, so the copy is kept by the image and callers must
    // not free it.
    EXPECT_EQ(image->PlainBitmap(), plain);
    auto failed = Image({{"SRC", "gone.bmp"}});
    Size(*failed);
    EXPECT_EQ(failed->PlainBitmap(), nullptr);
    WriteBytes("anim.gif", GifBytes(2, 6, 6));
    auto gif = Image({{"SRC", "anim.gif"}});
    Size(*gif);
    // A GIF needs no copy: its first frame is returned directly and belongs to the GIF.
    EXPECT_EQ(gif->PlainBitmap(), gif->Picture.Gif->FirstFrameBitmap());
}

struct HoverCase {
    int frames;
    int over, pressed; // frame shown; 0: animating instead
};

class ActiveGifHover : public ImageTest, public ::testing::WithParamInterface<HoverCase> {};

TEST_P(ActiveGifHover, ShowsOtherFramesOrAnimatesUnderTheMouse) {
    const HoverCase& c = GetParam();
    WriteBytes("active.gif", GifBytes(c.frames));
    auto image = Image({{"SRC", "active.gif"}, {"ACTIVE", ""}});
    Size(*image);
    TGIFImage* gif = image->Picture.Gif;
    ASSERT_NE(gif, nullptr);
    // The document passes pressing and clearing on to its ActiveImage, so it has to be set before
    // SetActiveImagePressed and ClearHoverState can reach this image.
    document->ActiveImage = image.get();
    // The count is taken before the first change, so a higher number at the end shows that the
    // hover changes asked for a repaint.
    const int before = viewer->panel->invalidations;

    // The states run from 0 without the mouse, through 1 with the mouse over the image, to 2 while
    // pressed.
    image->SetHoverState(1);
    if (c.over) {
        EXPECT_EQ(gif->FrameIndex, c.over);
        EXPECT_FALSE(gif->Running);
    } else {
        // With too many frames for one per state, the GIF plays and joins AnimatedImages.
        // ClearHoverState has to stop it and take it off that list again.
        EXPECT_TRUE(gif->Running);
        ASSERT_EQ(document->AnimatedImages.size(), 1u);
    }
    document->SetActiveImagePressed(true);
    if (c.pressed) EXPECT_EQ(gif->FrameIndex, c.pressed);
    EXPECT_EQ(image->HoverState, 2);
    document->ClearHoverState();
    EXPECT_EQ(image->HoverState, 0);
    EXPECT_FALSE(gif->Running);
    // Up to three frames the first frame returns when the mouse leaves. For a GIF that was
    // playing, the frame it stops on is left open here.
    if (c.frames <= 3) EXPECT_EQ(gif->FrameIndex, 1);
    EXPECT_TRUE(document->AnimatedImages.empty());
    EXPECT_GT(viewer->panel->invalidations, before);
}

// Two frames show frame 2 both for over and for pressed, three frames have a separate one for
// pressed, and four frames animate.
INSTANTIATE_TEST_SUITE_P(Frames, ActiveGifHover,
                         ::testing::Values(HoverCase{2, 2, 2}, HoverCase{3, 2, 3}, HoverCase{4, 0, 0}));

// Each image lacks one of the two conditions: the first is a GIF without ACTIVE, the second has
// ACTIVE but is a bitmap. Neither takes on the hover state, and the GIF stays on frame 1.
TEST_F(ImageTest, OnlyActiveGifsAnswerTheMouse) {
    WriteBytes("plain.gif", GifBytes(3));
    WriteBmp("red.bmp", 4, 4, clRed);
    auto gif = Image({{"SRC", "plain.gif"}});
    auto bitmap = Image({{"SRC", "red.bmp"}, {"ACTIVE", ""}});
    Size(*gif);
    Size(*bitmap);
    gif->SetHoverState(1);
    bitmap->SetHoverState(1);
    EXPECT_EQ(gif->HoverState, 0);
    EXPECT_EQ(gif->Picture.Gif->FrameIndex, 1);
    EXPECT_EQ(bitmap->HoverState, 0);
}

} // namespace
} // namespace orvane::test
