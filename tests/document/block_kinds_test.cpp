// The block kinds: list items and their markers, the body block, the
// horizontal rule with its block, and the page-break element.
#include <gtest/gtest.h>

#include "block_test_support.h"
#include "core/attributes.h"
#include "document/block_li.h"
#include "document/body_block.h"
#include "document/horz_line.h"
#include "document/hr_block.h"
#include "document/page.h"

namespace orvane::test {
namespace {

// The argument texts are copied, so the list stays usable after the recording is cleared. Callers
// compare it with ordered lists, so the order in which Find gives the calls matters.
std::vector<std::string> ArgsOf(const RecordingContext& context, const std::string& op) {
    std::vector<std::string> out;
    for (const RecordedCall* call : context.Find(op)) out.push_back(call->Args);
    return out;
}

// A text run whose first line has its baseline 12 px below its top.
class BaselineRun : public FakeTextRun {
public:
    BaselineRun(TSectionList* document, int32_t height) : FakeTextRun(document, 3) { LaidOutHeight = height; }
    int32_t Layout(TCanvas& canvas, int32_t x, int32_t y, int32_t originX, int32_t originY,
                   int32_t availWidth, int32_t containerHeight, int32_t viewportHeight,
                   IndentManager& indents, int32_t& neededWidth, int32_t& charIndex) override {
        const int32_t h = FakeTextRun::Layout(canvas, x, y, originX, originY, availWidth, containerHeight,
                                              viewportHeight, indents, neededWidth, charIndex);
        // Zero means that no baseline has been noted yet, so the first run to be laid out writes
        // its own and later runs leave it alone. A run at y = 10 writes 22. The pointer is tested
        // first because it is null when no item is waiting for a baseline.
        if (Document->FirstBaselineTarget && *Document->FirstBaselineTarget == 0)
            *Document->FirstBaselineTarget = y + 12;
        return h;
    }
};

class ThrowingElement : public FixedElement {
public:
    using FixedElement::FixedElement;
    int32_t Layout(TCanvas&, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, IndentManager&,
                   int32_t&, int32_t&) override {
        // Thrown before any baseline is written, so the item being laid out has to clean up with
        // its content half done.
        throw Exception("layout failed");
    }
};

// ---- list items -----------------------------------------------------------

class ListItems : public BlockTest {
protected:
    // The defaults describe a plain first-level item with number 1. The type "1" matters for
    // ordered lists alone; an unordered item given "1" still gets the bullet of its level. The
    // cell is passed twice, once as the place to add the item to and once as the constructor's own
    // argument.
    TBlockLI* AddItem(TCellBasic& cell, Symb list, const std::string& type = "1", int32_t number = 1,
                      int32_t level = 1, bool plain = false, const CssList& css = {}) {
        auto props = MakeProps("li", css);
        return AddTo<TBlockLI>(cell, document.get(), *props, &cell, list, type, plain, number, level,
                               nullptr);
    }
    // Lays out and paints the document on a fresh recording.
    void LayoutAndPaint(const TRect& clip = TRect{0, 0, 800, 600}) {
        LayoutDocument();
        // Cleared between layout and painting, so that calls recorded while measuring, or by an
        // earlier paint, are not counted. MarkersOnlyNearTheClip paints twice and depends on this.
        context->Clear();
        document->PaintItems(*canvas, clip, 6000, 0, 0, 0, 0);
    }
};

// Decimals take zero and negative numbers as they are, while letters are held to 1..26 and
// numerals to 1..20: 27 gives "z." and 21 gives "xx.". The limit of 7 characters includes the full
// stop, so 123456 just fits. Bullet styles and the unknown style 12 give an empty text.
TEST(ListMarkerText, NumbersLettersAndNumerals) {
    struct Case {
        uint8_t style;
        int32_t number;
        const char16_t* text;
    } cases[] = {
        {lsDecimal, 1, u"1."},
        {lsDecimal, 0, u"0."},
        {lsDecimal, -5, u"-5."},
        {lsDecimal, 123456, u"123456."},
        {lsDecimal, 1234567, u"1234567"}, // cut to 7 characters with its "."
        {lsDecimal, 2147483647, u"2147483"},
        {lsLowerAlpha, 1, u"a."},
        {lsLowerAlpha, 26, u"z."},
        {lsLowerAlpha, 27, u"z."},
        {lsLowerAlpha, 0, u"a."}, // below 1 clamped, like the numerals
        {lsLowerAlpha, -2147483647 - 1, u"a."},
        {lsUpperAlpha, 2, u"B."},
        {lsUpperAlpha, 99, u"Z."},
        {lsLowerRoman, 4, u"iv."},
        {lsLowerRoman, 18, u"xviii."},
        {lsLowerRoman, 20, u"xx."},
        {lsLowerRoman, 21, u"xx."},
        {lsLowerRoman, 0, u"i."},
        {lsUpperRoman, 9, u"IX."},
        {lsUpperRoman, -7, u"I."},
        {lsDisc, 3, u""},
        {lsCircle, 3, u""},
        {lsSquare, 3, u""},
        {lsNone, 3, u""},
        {lsBlank, 3, u""},
        {12, 3, u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TBlockLI::MarkerText(c.style, c.number), std::u16string(c.text))
            << int(c.style) << " " << c.number;
    const char16_t* roman[] = {u"i",    u"ii",  u"iii",  u"iv",    u"v",   u"vi",   u"vii",
                               u"viii", u"ix",  u"x",    u"xi",    u"xii", u"xiii", u"xiv",
                               u"xv",   u"xvi", u"xvii", u"xviii", u"xix", u"xx"};
    // Covers the whole range of numerals, as larger numbers repeat the twentieth. The array starts
    // at 0, so number n is found at n - 1.
    for (int n = 1; n <= 20; ++n) {
        EXPECT_EQ(TBlockLI::MarkerText(lsLowerRoman, n), std::u16string(roman[n - 1]) + u".");
        std::u16string upper = roman[n - 1];
        // Shifts a small ASCII letter to its capital: "i" is 8 places after "a", and 8 places
        // after "A" is "I".
        for (char16_t& ch : upper) ch = char16_t(ch - u'a' + u'A');
        EXPECT_EQ(TBlockLI::MarkerText(lsUpperRoman, n), upper + u".");
    }
}

// Bullets go round with the nesting level: disc, circle, square, then disc again at level 4. The
// type of an ordered list is read with its case, so "A" and "a" differ, and an unknown "x" falls
// back to decimal. ListType groups the tags: 1 for OL, 2 for UL, DIR and MENU, 3 for DL, 4 for an
// item with no list.
TEST_F(ListItems, StylesByListTypeAndLevel) {
    struct Case {
        Symb list;
        const char* type;
        int32_t level;
        bool plain;
        uint8_t listType;
        uint8_t style;
    } cases[] = {
        {symOl, "1", 1, false, 1, lsDecimal},    {symOl, "A", 1, false, 1, lsUpperAlpha},
        {symOl, "I", 1, false, 1, lsUpperRoman}, {symOl, "a", 1, false, 1, lsLowerAlpha},
        {symOl, "i", 1, false, 1, lsLowerRoman}, {symOl, "x", 1, false, 1, lsDecimal},
        {symUl, "1", 1, false, 2, lsDisc},       {symUl, "1", 2, false, 2, lsCircle},
        {symUl, "1", 3, false, 2, lsSquare},     {symUl, "1", 4, false, 2, lsDisc},
        {symUl, "1", 1, true, 2, lsNone},        {symDir, "1", 2, false, 2, lsCircle},
        {symMenu, "1", 3, false, 2, lsSquare},   {symDl, "1", 1, false, 3, lsDisc},
        {symLi, "1", 1, false, 4, lsDisc},
    };
    for (const Case& c : cases) {
        // A cell for this row alone, kept apart from the document's own items. The item pointer is
        // used only while this cell exists.
        TCell cell(document.get());
        TBlockLI* item = AddItem(cell, c.list, c.type, 1, c.level, c.plain);
        EXPECT_EQ(item->ListType, c.listType) << c.type << c.level;
        EXPECT_EQ(item->ListStyle, c.style) << c.type << c.level;
    }
    // list-style-type wins over the list's own choice; "blank" does not.
    TCell cell(document.get());
    EXPECT_EQ(AddItem(cell, symUl, "1", 1, 1, false, {{"list-style-type", "upper-roman"}})->ListStyle,
              lsUpperRoman);
    EXPECT_EQ(AddItem(cell, symOl, "a", 1, 1, false, {{"list-style-type", "blank"}})->ListStyle,
              lsLowerAlpha);
    // The number counted by the reader (START, VALUE) is kept as given.
    EXPECT_EQ(AddItem(cell, symOl, "1", -4)->ItemNumber, -4);
}

// The 16 pixels are a default for the list type symLi: a margin-left of 30px stays 30, and an item
// of an unordered list gets 0. The margins are read after layout.
TEST_F(ListItems, AnItemOutsideAListGets16PixelsOfMargin) {
    TBlockLI* loose = AddItem(*document, symLi);
    AddTo<BaselineRun>(*loose->ContentCell, document.get(), 16);
    TBlockLI* given = AddItem(*document, symLi, "1", 1, 1, false, {{"margin-left", "30px"}});
    AddTo<BaselineRun>(*given->ContentCell, document.get(), 16);
    TBlockLI* inList = AddItem(*document, symUl);
    AddTo<BaselineRun>(*inList->ContentCell, document.get(), 16);
    LayoutDocument();
    EXPECT_EQ(loose->BoxValues[bxMarginLeft], 16);
    EXPECT_EQ(given->BoxValues[bxMarginLeft], 30);
    EXPECT_EQ(inList->BoxValues[bxMarginLeft], 0);
}

// While an item lays out its content, the document's FirstBaselineTarget points at the place for
// that item's baseline. The first run starts at y = 10, below the top margin, and writes 22; the
// second starts at 26 and would have written 38. The pointer must be null again afterwards, or the
// next run laid out elsewhere would write into this item.
TEST_F(ListItems, TheFirstBaselineIsNotedAtLayout) {
    TBlockLI* item =
        AddItem(*document, symOl, "1", 3, 1, false, {{"margin-left", "40px"}, {"margin-top", "10px"}});
    AddTo<BaselineRun>(*item->ContentCell, document.get(), 16);
    AddTo<BaselineRun>(*item->ContentCell, document.get(), 16);
    LayoutDocument();
    EXPECT_EQ(item->FirstLineBaseline, 10 + 12); // the first line's, not the second's
    EXPECT_EQ(document->FirstBaselineTarget, nullptr);

    // Cleared also when the content's layout fails.
    TBlockLI* failing = AddItem(*document, symOl);
    AddTo<ThrowingElement>(*failing->ContentCell, document.get(), 10);
    // The exception must reach the caller, and the pointer must be cleared on the way out.
    // Otherwise it would still point into the failed item at the next layout.
    EXPECT_THROW(LayoutDocument(), Exception);
    EXPECT_EQ(document->FirstBaselineTarget, nullptr);
}

TEST_F(ListItems, BulletsAreDrawnInTheFontColour) {
    TBlockLI* disc =
        AddItem(*document, symUl, "1", 1, 1, false, {{"margin-left", "40px"}, {"color", "#ff0000"}});
    AddTo<BaselineRun>(*disc->ContentCell, document.get(), 20);
    TBlockLI* circle = AddItem(*document, symUl, "1", 1, 2, false, {{"margin-left", "40px"}});
    AddTo<BaselineRun>(*circle->ContentCell, document.get(), 20);
    TBlockLI* square = AddItem(*document, symUl, "1", 1, 3, false, {{"margin-left", "40px"}});
    AddTo<BaselineRun>(*square->ContentCell, document.get(), 20);
    // Each run is 20 px high, which puts the baselines 20 apart. The disc is 5 px wide, starts 15
    // px left of the content and ends 1 px above the baseline: 40 - 15 = 25 and 12 - 1 = 11. The
    // square has the same box around its own baseline, and the circle's is 1 px larger on each
    // side.
    LayoutAndPaint();
    // Content left 40; baselines 12, 32, 52.
    EXPECT_EQ(ArgsOf(*context, "Ellipse"), (std::vector<std::string>{"25,6,30,11", "24,25,31,32"}));
    EXPECT_EQ(ArgsOf(*context, "Rectangle"), (std::vector<std::string>{"25,46,30,51"}));
    const auto ellipses = context->Find("Ellipse");
    // Windows colours keep red in the lowest byte, so "#ff0000" reads as 0x0000FF. The mask drops
    // the high byte, which is no part of the red, green and blue values.
    EXPECT_EQ(ellipses[0]->PenColor & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(ellipses[0]->BrushColor & 0xFFFFFF, 0x0000FFu);
    EXPECT_FALSE(ellipses[0]->BrushClear);
    EXPECT_TRUE(ellipses[1]->BrushClear); // the circle is not filled
    // Pen and brush are as they were.
    EXPECT_EQ(canvas->Pen().Color(), clBlack);
    // The circle is drawn with a clear brush. Were that brush left in place, shapes painted later
    // on this canvas would come out unfilled.
    EXPECT_EQ(canvas->Brush().Style(), TBrushStyle::bsSolid);
}

TEST_F(ListItems, NumbersStandRightAlignedBeforeTheContentOnTheBaseline) {
    TBlockLI* item = AddItem(*document, symOl, "i", 4, 1, false, {{"margin-left", "60px"}});
    AddTo<BaselineRun>(*item->ContentCell, document.get(), 20);
    LayoutAndPaint();
    const auto texts = context->Find("ExtTextOutW");
    // Stops the test here when the count is wrong, as the lines below index the first entry.
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->Text, u"iv.");
    EXPECT_EQ(texts[0]->TextAlign, uint32_t{TA_BASELINE});
    EXPECT_EQ(texts[0]->BkMode, TRANSPARENT);
    // Measured on the same canvas, so the expected position follows whatever widths the canvas
    // reports.
    const int32_t width = canvas->TextWidth(std::u16string_view(u"iv."));
    // Looking backwards from position 0 can match only at the start, which makes this a test for a
    // prefix. The text ends 10 px before the content at 60, and its y is the baseline 12, as
    // TA_BASELINE asks for.
    EXPECT_EQ(texts[0]->Args.rfind(std::to_string(60 - width - 10) + ",12 ", 0), 0u) << texts[0]->Args;
    // The canvas's alignment and background mode are as they were.
    EXPECT_EQ(canvas->Handle().GetTextAlign(), 0u);
}

TEST_F(ListItems, WhenNoMarkerIsDrawn) {
    // In a DL; none; an item without text; a hidden item.
    TBlockLI* dl = AddItem(*document, symDl, "1", 1, 1, false, {{"margin-left", "40px"}});
    AddTo<BaselineRun>(*dl->ContentCell, document.get(), 20);
    TBlockLI* none = AddItem(*document, symUl, "1", 1, 1, true, {{"margin-left", "40px"}});
    AddTo<BaselineRun>(*none->ContentCell, document.get(), 20);
    TBlockLI* empty = AddItem(*document, symOl, "1", 1, 1, false, {{"margin-left", "40px"}});
    AddFixed(*empty->ContentCell, 20);
    TBlockLI* hidden =
        AddItem(*document, symOl, "1", 1, 1, false, {{"margin-left", "40px"}, {"visibility", "hidden"}});
    AddTo<BaselineRun>(*hidden->ContentCell, document.get(), 20);
    LayoutAndPaint();
    // The two values tell the reasons apart. The empty item has no marker because its fixed
    // element noted no baseline, while the hidden one has a baseline and is left out for its
    // visibility.
    EXPECT_EQ(empty->FirstLineBaseline, 0);
    EXPECT_GT(hidden->FirstLineBaseline, 0);
    EXPECT_TRUE(context->Find("Ellipse").empty());
    EXPECT_TRUE(context->Find("ExtTextOutW").empty());
}

// The 300 px spacer puts the run at 300 and its baseline at 312. With the 50 px allowance a clip
// ending at 270 reaches down to 320, and one ending at 250 only to 300.
TEST_F(ListItems, MarkersOnlyNearTheClip) {
    AddFixed(*document, 300);
    TBlockLI* item = AddItem(*document, symOl, "1", 1, 1, false, {{"margin-left", "40px"}});
    AddTo<BaselineRun>(*item->ContentCell, document.get(), 20);
    // Baseline at 312: within 50 px below a clip ending at 270, not below one
    // ending at 250.
    LayoutAndPaint(TRect{0, 0, 800, 270});
    EXPECT_EQ(context->Find("ExtTextOutW").size(), 1u);
    LayoutAndPaint(TRect{0, 0, 800, 250});
    EXPECT_TRUE(context->Find("ExtTextOutW").empty());
}

TEST_F(ListItems, PictureBullets) {
    document->ShowImages = true;
    // The failure has to be in place before layout, since that is when the picture's size is asked
    // for.
    pictures.States["broken.gif"] = TPictureAccess::TFetchState::Failed;
    TBlockLI* pictured = AddItem(*document, symUl, "1", 1, 1, false,
                                 {{"margin-left", "40px"}, {"list-style-image", "url(dot.gif)"}});
    AddTo<BaselineRun>(*pictured->ContentCell, document.get(), 20);
    TBlockLI* broken = AddItem(*document, symUl, "1", 1, 1, false,
                               {{"margin-left", "40px"}, {"list-style-image", "url(broken.gif)"}});
    AddTo<BaselineRun>(*broken->ContentCell, document.get(), 20);
    // Drops whatever was logged while the items were made, so that the exact comparison below sees
    // layout and painting alone.
    log.clear();
    LayoutAndPaint();
    // Both sizes are asked for at layout, before any painting, and only the good picture is then
    // drawn. Its place is 16 px left of the content at 40 and 4 px above the baseline at 12.
    EXPECT_EQ(log, (EventLog{"size dot.gif doc=yes font=none basis=0,100",
                             "size broken.gif doc=yes font=none basis=0,100", "picture dot.gif at 24,8"}));
    EXPECT_FALSE(broken->BulletImage);              // dropped at layout
    EXPECT_EQ(context->Find("Ellipse").size(), 1u); // the broken one shows its disc
}

// The copy is made without a layout, so what is checked here comes from the constructor and the
// cloning. The style stays upper alpha although a picture is given, which keeps a marker ready
// should the picture fail.
TEST_F(ListItems, PrintCopies) {
    TBlockLI* item = AddItem(*document, symOl, "A", 7, 1, false,
                             {{"list-style-image", "url(dot.gif)"}, {"color", "#00ff00"}});
    auto copy = TSectionList::CloneForPrinting(*document);
    auto* cloned = dynamic_cast<TBlockLI*>(copy->Items(0));
    ASSERT_TRUE(cloned);
    EXPECT_EQ(cloned->ListType, 1);
    EXPECT_EQ(cloned->ListStyle, lsUpperAlpha);
    EXPECT_EQ(cloned->ItemNumber, 7);
    ASSERT_TRUE(cloned->BulletFont);
    // Equal in colour but not the same object, so the copy does not depend on the original's font.
    EXPECT_NE(cloned->BulletFont.get(), item->BulletFont.get());
    EXPECT_EQ(cloned->BulletFont->Color(), item->BulletFont->Color());
    ASSERT_TRUE(cloned->BulletImage);
    EXPECT_TRUE(dynamic_cast<FakePicture&>(*cloned->BulletImage).IsCopy);
}

// Items with the same look point to one font object, so changing the font through one item would
// change its siblings too. Any difference in look, here the colour, must lead to a separate font.
TEST_F(ListItems, ItemsOfOneLookShareTheirMarkerFontAndOthersKeepTheirOwn) {
    TBlockLI* first = AddItem(*document, symOl, "1", 1, 1, false, {{"color", "#00ff00"}});
    TBlockLI* second = AddItem(*document, symOl, "1", 2, 1, false, {{"color", "#00ff00"}});
    TBlockLI* red = AddItem(*document, symOl, "1", 3, 1, false, {{"color", "#ff0000"}});
    ASSERT_TRUE(first->BulletFont && second->BulletFont && red->BulletFont);
    EXPECT_EQ(first->BulletFont.get(), second->BulletFont.get());
    EXPECT_NE(first->BulletFont.get(), red->BulletFont.get());
    EXPECT_NE(first->BulletFont->Color(), red->BulletFont->Color());
    for (TBlockLI* item : {first, second, red}) AddTo<BaselineRun>(*item->ContentCell, document.get(), 20);
    LayoutAndPaint();
    const auto texts = context->Find("ExtTextOutW");
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[1]->Text, u"2.");
    // The copies share among themselves, never with the document's.
    auto copy = TSectionList::CloneForPrinting(*document);
    auto* firstCopy = dynamic_cast<TBlockLI*>(copy->Items(0));
    auto* secondCopy = dynamic_cast<TBlockLI*>(copy->Items(1));
    ASSERT_TRUE(firstCopy && secondCopy);
    EXPECT_EQ(firstCopy->BulletFont.get(), secondCopy->BulletFont.get());
    EXPECT_NE(firstCopy->BulletFont.get(), first->BulletFont.get());
    // Read before the document is cleared, since the item must not be touched afterwards.
    const TColor green = first->BulletFont->Color();
    document->ClearDocument();
    EXPECT_EQ(firstCopy->BulletFont->Color(), green) << "the copy's font outlives the document";
}

// ---- the body ---------------------------------------------------------------

class Body : public BlockTest {
protected:
    TBodyBlock* AddBody(const CssList& css = {}) {
        auto props = MakeProps("body", css);
        return AddTo<TBodyBlock>(*document, document.get(), *props, document.get(), nullptr);
    }
};

// The background is passed on while the body is being made, so the checks come before any layout.
// "repeat-x" sets the repeat for index 0, the horizontal direction, and leaves it off for index 1.
TEST_F(Body, HandsItsBackgroundToTheDocument) {
    int changes = 0;
    document->OnBackgroundChange = [&changes](TSectionList*) { ++changes; };
    TBodyBlock* body = AddBody({{"background-color", "#123456"},
                                {"background-image", "url(paper.gif)"},
                                {"background-repeat", "repeat-x"}});
    // The bytes of "#123456" are turned round, as red comes lowest: 0x563412, with 02 in the high
    // byte.
    EXPECT_EQ(document->BackgroundColor, 0x02563412);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(document->BackgroundImageName, "paper.gif");
    EXPECT_TRUE(document->BackgroundPosition[0].Repeat);
    EXPECT_FALSE(document->BackgroundPosition[1].Repeat);
    EXPECT_FALSE(body->BackgroundImage()); // none of its own
    AddFixed(*body->ContentCell, 20);
    LayoutDocument();
    context->Clear();
    document->PaintItems(*canvas, TRect{0, 0, 800, 600}, 6000, 0, 0, 0, 0);
    EXPECT_TRUE(context->Find("FillRect").empty()); // its box paints no background

    // No colour given: the document's stays.
    document->ClearDocument();
    AddBody();
    EXPECT_EQ(document->BackgroundColor, 0x02563412);
    // Still 1, as neither clearing the document nor adding a body without a colour calls the
    // handler.
    EXPECT_EQ(changes, 1);
}

// The content starts at 10 + 5 = 15 and gets 600 - 15 = 585 px, though its element asks for 900.
// The height is the two margins around the content, 8 + 30 + 6 = 44.
TEST_F(Body, FillsTheWidthOfItsArea) {
    TBodyBlock* body = AddBody({{"margin-left", "10px"},
                                {"margin-right", "auto"},
                                {"margin-top", "8px"},
                                {"margin-bottom", "6px"},
                                {"padding-left", "5px"}});
    FixedElement* wide = AddFixed(*body->ContentCell, 30, 4, "wide");
    wide->neededWidthAnswer = 900;
    EXPECT_EQ(LayoutDocument(), 8 + 30 + 6);
    EXPECT_EQ(body->ContentOffsetX, 15);
    EXPECT_EQ(body->ContentWidth, 600 - 15); // the auto margin counts 0
    EXPECT_EQ(body->LayoutTop, 8);
    EXPECT_EQ(body->PaintTop, 8);
    EXPECT_EQ(body->CharCount, 4);
    // The wide element's demand is reported upwards instead of stretching the body. The left
    // margin is added to it; the 5 px of padding are not.
    EXPECT_EQ(needed, 900 + 10);
    EXPECT_EQ(wide->LayoutTop, 8);

    log.clear();
    document->PaintItems(*canvas, TRect{0, 0, 800, 600}, 6000, 0, 0, 0, 0);
    EXPECT_EQ(log, (EventLog{"paint wide"}));
}

// "top: 100px" counts from the top of the document, not from the body's content. With the 8 px
// margin added, the block would stand at 108.
TEST_F(Body, IsTheOriginOfAbsoluteContent) {
    TBodyBlock* body = AddBody({{"margin-top", "8px"}});
    AddFixed(*body->ContentCell, 30);
    TBlock* absolute =
        AddBlock(*body->ContentCell, "div", {{"position", "absolute"}, {"top", "100px"}, {"left", "50px"}});
    AddFixed(*absolute->ContentCell, 10);
    LayoutDocument();
    EXPECT_EQ(absolute->LayoutTop, 100);
    document->PaintItems(*canvas, TRect{0, 0, 800, 600}, 6000, 0, 0, 0, 0);
    EXPECT_EQ(absolute->BorderRect.Top, 100);
    EXPECT_EQ(absolute->BorderRect.Left, 50);
}

// The point lies far outside the 600 px layout. The result 0 says that no link was hit, yet the
// title is filled in all the same, so a caller has to look at both.
TEST_F(Body, TitleIsTheHintAnywhere) {
    TBodyBlock* body = AddBody();
    body->Title = "Page";
    AddFixed(*body->ContentCell, 30, 0, "x");
    LayoutDocument();
    std::unique_ptr<TUrlTarget> target;
    TImageFormControlObj* control = nullptr;
    std::string title;
    EXPECT_EQ(body->LinkAtPoint(*canvas, 5000, 5000, target, control, title), 0);
    EXPECT_EQ(title, "Page");
}

// ---- horizontal rules ---------------------------------------------------

class Rules : public BlockTest {
protected:
    // An HR as the reader makes it: the line first (it writes into the
    // property set), then its block with the line in its content.
    THRBlock* AddRule(TCellBasic& cell, std::vector<std::tuple<Symb, int32_t, std::string>> attrs = {},
                      const CssList& css = {}) {
        // One property set serves both objects. The line's constructor stores height and width in
        // it from SIZE and WIDTH, and the block is then built from the same set. Made the other
        // way round, the block would not get these values.
        auto props = MakeProps("hr", css);
        TAttributeList attributes;
        for (auto& [sym, number, value] : attrs)
            attributes.Add(std::make_unique<TAttribute>(sym, number, "", value));
        auto line = std::make_unique<THorzLine>(document.get(), *props, &attributes);
        // Kept because the line is moved into the content cell below. The cell then owns it, and
        // the block's Rule is a plain pointer to it.
        THorzLine* raw = line.get();
        THRBlock* block = AddTo<THRBlock>(cell, document.get(), *props, &cell, &attributes);
        block->ContentCell->Add(std::move(line));
        block->Rule = raw;
        // The line works out its alignment from the attribute and the style sheet. The block needs
        // the same answer to place itself.
        block->Align = raw->Align;
        return block;
    }
    // Meant for blocks made by AddRule. In a print copy Rule is null and must not be followed.
    static THorzLine& LineOf(THRBlock& block) { return *block.Rule; }
};

// SIZE is taken from 1 to 20, and both 0 and 25 fall back to 2. Alignment is 1 for left, 2 for
// centre and 3 for right, read without regard to case, with anything else centred. An unreadable
// colour counts as none given.
TEST_F(Rules, AttributesOfTheLine) {
    struct Case {
        std::vector<std::tuple<Symb, int32_t, std::string>> attrs;
        int32_t thickness;
        uint8_t align;
        bool noShade;
        TColor colour;
    } cases[] = {
        {{}, 2, 2, false, clNone},
        {{{symSize, 0, "0"}}, 2, 2, false, clNone},
        {{{symSize, 25, "25"}}, 2, 2, false, clNone},
        {{{symSize, 1, "1"}}, 1, 2, false, clNone},
        {{{symSize, 20, "20"}}, 20, 2, false, clNone},
        {{{symAlign, 0, "LEFT"}}, 2, 1, false, clNone},
        {{{symAlign, 0, "Right"}}, 2, 3, false, clNone},
        {{{symAlign, 0, "middle"}}, 2, 2, false, clNone},
        {{{symNoshade, 0, ""}}, 2, 2, true, clNone},
        {{{symColor, 0, "#00ff00"}}, 2, 2, false, 0x0200FF00},
        {{{symColor, 0, "nonsense"}}, 2, 2, false, clNone},
    };
    for (const Case& c : cases) {
        auto props = MakeProps("hr");
        TAttributeList attributes;
        for (auto& [sym, number, value] : c.attrs)
            attributes.Add(std::make_unique<TAttribute>(sym, number, "", value));
        THorzLine line(document.get(), *props, &attributes);
        EXPECT_EQ(line.Thickness, c.thickness);
        EXPECT_EQ(line.Align, c.align);
        EXPECT_EQ(line.NoShade, c.noShade);
        EXPECT_EQ(line.Color, c.colour);
        // The block's height is the thickness.
        EXPECT_EQ(props->Values[piHeight].AsInteger(), c.thickness);
    }
    // A colour or alignment from the style sheet wins.
    auto props = MakeProps("hr", {{"color", "#0000ff"}, {"text-align", "right"}});
    TAttributeList attributes;
    attributes.Add(std::make_unique<TAttribute>(symColor, 0, "", "#00ff00"));
    THorzLine line(document.get(), *props, &attributes);
    EXPECT_EQ(line.Color, 0x02FF0000);
    EXPECT_EQ(line.Align, 3);
}

// WIDTH is stored as a number for pixels and as text for a percentage. Zero, negative values and
// more than 100% are refused, and the property then stays unset.
TEST_F(Rules, WidthAttribute) {
    struct Case {
        int32_t number;
        const char* value;
        bool set;
        Variant width;
    } cases[] = {
        {200, "200", true, Variant(int32_t{200})},
        {50, "50%", true, Variant("50%")},
        {150, "150%", false, Variant()},
        {0, "0", false, Variant()},
        {-5, "-5", false, Variant()},
    };
    for (const Case& c : cases) {
        auto props = MakeProps("hr");
        TAttributeList attributes;
        attributes.Add(std::make_unique<TAttribute>(symWidth, c.number, "", c.value));
        THorzLine line(document.get(), *props, &attributes);
        EXPECT_EQ(props->SetByRule[piWidth], c.set) << c.value;
        // The value is compared only when the line has set it, as an unset entry has no expected
        // content here.
        if (c.set) EXPECT_TRUE(props->Values[piWidth] == c.width) << c.value;
    }
    // A style sheet's width wins over WIDTH.
    auto props = MakeProps("hr", {{"width", "70px"}});
    TAttributeList attributes;
    attributes.Add(std::make_unique<TAttribute>(symWidth, 200, "", "200"));
    THorzLine line(document.get(), *props, &attributes);
    // The style's "70px" stays as text. The number 200 here would mean that the attribute had
    // overwritten it.
    EXPECT_TRUE(props->Values[piWidth] == Variant("70px"));
}

// The rest of the room is shared out by the alignment: (600 - 201) / 2 gives 199, rounded down,
// and right alignment puts all 400 px in front. Margins come off first: 600 - 20 - 80 leaves 500,
// so a 100 px rule starts 200 px after the left margin, at 220. A rule of 900 is cut to the room.
TEST_F(Rules, WidthsAndAlignment) {
    struct Case {
        const char* what;
        std::vector<std::tuple<Symb, int32_t, std::string>> attrs;
        CssList css;
        int32_t left, width;
    } cases[] = {
        {"full width", {}, {}, 0, 600},
        {"pixels, centred", {{symWidth, 200, "200"}}, {}, 200, 200},
        {"odd rest", {{symWidth, 201, "201"}}, {}, 199, 201},
        {"pixels, right", {{symWidth, 200, "200"}, {symAlign, 0, "right"}}, {}, 400, 200},
        {"pixels, left", {{symWidth, 200, "200"}, {symAlign, 0, "left"}}, {}, 0, 200},
        {"percent", {{symWidth, 50, "50%"}}, {}, 150, 300},
        {"wider than the room", {{symWidth, 900, "900"}}, {}, 0, 600},
        {"margins",
         {{symWidth, 100, "100"}},
         {{"margin-left", "20px"}, {"margin-right", "80px"}},
         20 + 200,
         100},
        // margin: 0 auto counts the autos as 0 and centres by the alignment.
        {"auto margins",
         {{symWidth, 100, "100"}},
         {{"margin-left", "auto"}, {"margin-right", "auto"}},
         250,
         100},
        {"auto margins, left",
         {{symWidth, 100, "100"}, {symAlign, 0, "left"}},
         {{"margin-left", "auto"}, {"margin-right", "auto"}},
         0,
         100},
        {"absolute: never centred", {{symWidth, 100, "100"}}, {{"position", "absolute"}}, 0, 100},
    };
    for (const Case& c : cases) {
        document->ClearDocument();
        THRBlock* block = AddRule(*document, c.attrs, c.css);
        LayoutDocument();
        THorzLine& line = LineOf(*block);
        EXPECT_EQ(line.RuleLeft, c.left) << c.what;
        EXPECT_EQ(line.RuleWidth, c.width) << c.what;
        // Layout must replace the marker value for auto with a real number, since the auto rows
        // count these margins as 0.
        EXPECT_EQ(block->BoxValues[bxMarginRight] == AutoValue, false) << c.what;
    }
    // With no room at all a rule is still 15 px wide.
    document->ClearDocument();
    THRBlock* block = AddRule(*document);
    // Only 5 px are offered here, so the lower limit of 15 decides the width.
    LayoutDocument(5);
    EXPECT_EQ(block->ContentWidth, 15);
}

// The returned height is the rule plus the 10 px element below it, so SIZE 7 gives 17.
TEST_F(Rules, ThicknessInTheFlow) {
    for (int32_t size : {1, 7, 20}) {
        document->ClearDocument();
        AddRule(*document, {{symSize, size, std::to_string(size)}});
        AddFixed(*document, 10, 0, "after");
        EXPECT_EQ(LayoutDocument(), size + 10) << size;
    }
    // A CSS height is the thickness; 0 or less takes no room.
    struct Case {
        const char* height;
        int32_t flow;
    } cases[] = {{"5px", 5}, {"0", 0}, {"-8px", 0}};
    for (const Case& c : cases) {
        document->ClearDocument();
        THRBlock* block = AddRule(*document, {}, {{"height", c.height}});
        EXPECT_EQ(LayoutDocument(), c.flow) << c.height;
        EXPECT_EQ(LineOf(*block).LaidOutHeight, c.flow) << c.height;
        // The exact height is checked through LaidOutHeight above. For the thickness it is enough
        // that "-8px" does not leave a negative value.
        EXPECT_GE(LineOf(*block).Thickness, 0);
    }
}

// The rule sits below the 10 px spacer and is 4 px thick, so it runs from 10 to 14, and from 250
// to 350 when centred in 600. The brush number is 0x020000FF, red in the lowest byte with 02 in
// the high one.
TEST_F(Rules, SolidRuleWithAColour) {
    AddFixed(*document, 10);
    AddRule(*document, {{symColor, 0, "#ff0000"}, {symSize, 4, "4"}, {symWidth, 100, "100"}});
    LayoutDocument();
    context->Clear();
    document->PaintItems(*canvas, TRect{0, 0, 800, 600}, 6000, 0, 0, 0, 0);
    EXPECT_EQ(ArgsOf(*context, "FillRect"), (std::vector<std::string>{"250,10,350,14 brush=33554687"}));
}

// The light edge takes the system's highlight colour on a dark page and 0xC0C0C0 on a white page
// or in print. NOSHADE and a printer with one bit per pixel draw both edges black, while a screen
// with one bit keeps the two colours.
TEST_F(Rules, GrooveInTwoColours) {
    struct Case {
        const char* what;
        TColor background;
        bool noShade;
        bool printing;
        int bitsPixel;
        COLORREF light, dark;
    };
    // Asked for at run time, as system colours differ from one machine to another. The high byte
    // is masked off here and in the recorded pens alike.
    const COLORREF highlight = ColorToRGB(clBtnHighlight) & 0xFFFFFF;
    const COLORREF shadow = ColorToRGB(clBtnShadow) & 0xFFFFFF;
    const Case cases[] = {
        {"white page", static_cast<TColor>(0x02FFFFFF), false, false, 24, 0xC0C0C0, shadow},
        {"dark page", static_cast<TColor>(0x02000080), false, false, 24, highlight, shadow},
        {"NOSHADE", static_cast<TColor>(0x02FFFFFF), true, false, 24, 0, 0},
        {"printing", static_cast<TColor>(0x02000080), false, true, 24, 0xC0C0C0, shadow},
        {"monochrome printer", static_cast<TColor>(0x02FFFFFF), false, true, 1, 0, 0},
        {"monochrome screen", static_cast<TColor>(0x02FFFFFF), false, false, 1, 0xC0C0C0, shadow},
    };
    for (const Case& c : cases) {
        document->ClearDocument();
        document->BackgroundColor = c.background;
        document->SetPrinting(c.printing);
        // The present values are read first and written back with one field changed, so the other
        // device values stay as the fixture set them.
        TDeviceCaps caps = context->DeviceCaps();
        caps.BitsPixel = c.bitsPixel;
        context->SetDeviceCaps(caps);
        std::vector<std::tuple<Symb, int32_t, std::string>> attrs{{symSize, 3, "3"}, {symWidth, 100, "100"}};
        // NOSHADE counts by being there; its value is empty.
        if (c.noShade) attrs.emplace_back(symNoshade, 0, "");
        AddFixed(*document, 10);
        AddRule(*document, attrs);
        LayoutDocument();
        context->Clear();
        document->PaintItems(*canvas, TRect{0, 0, 800, 600}, 6000, 0, 0, 0, 0);
        // Right edge down, bottom edge left (light), left edge up, top edge
        // right (dark).
        EXPECT_EQ(ArgsOf(*context, "MoveToEx"), (std::vector<std::string>{"349,10"})) << c.what;
        // The corners are the last pixels inside the box: 100 px from 250 end at 349, and 3 px
        // from 10 end at 12. The path ends where it started, which closes the frame.
        EXPECT_EQ(ArgsOf(*context, "LineTo"),
                  (std::vector<std::string>{"349,12", "250,12", "250,10", "349,10"}))
            << c.what;
        const auto lines = context->Find("LineTo");
        ASSERT_EQ(lines.size(), 4u);
        EXPECT_EQ(lines[0]->PenColor & 0xFFFFFF, c.light) << c.what;
        EXPECT_EQ(lines[1]->PenColor & 0xFFFFFF, c.light) << c.what;
        EXPECT_EQ(lines[2]->PenColor & 0xFFFFFF, c.dark) << c.what;
        EXPECT_EQ(lines[3]->PenColor & 0xFFFFFF, c.dark) << c.what;
    }
}

// Height 0 takes no room in the flow, but at least one pixel row is painted, here from 10 to 11.
// Whatever follows the rule therefore starts at the same y as that row.
TEST_F(Rules, AZeroHeightRuleStillShows) {
    AddFixed(*document, 10);
    AddRule(*document, {{symColor, 0, "#ff0000"}, {symWidth, 100, "100"}}, {{"height", "0"}});
    LayoutDocument();
    context->Clear();
    document->PaintItems(*canvas, TRect{0, 0, 800, 600}, 6000, 0, 0, 0, 0);
    EXPECT_EQ(ArgsOf(*context, "FillRect"), (std::vector<std::string>{"250,10,350,11 brush=33554687"}));
}

// The float takes 120 of the 600 px, and a rule without WIDTH fills the 480 px that remain beside
// it.
TEST_F(Rules, ARuleBesideALeftFloatStartsAtItsEdge) {
    AddTo<FloatElement>(*document, document.get(), acLeft, 120, 100);
    THRBlock* block = AddRule(*document);
    LayoutDocument();
    EXPECT_EQ(LineOf(*block).RuleLeft, 120);
    EXPECT_EQ(LineOf(*block).RuleWidth, 480);
}

TEST_F(Rules, PrintedRulesAndThePageEnd) {
    // Printing is switched on before layout, so that both layout and painting run in that mode.
    document->SetPrinting(true);
    AddFixed(*document, 480, 0, "first");
    THRBlock* rule = AddRule(*document, {{symColor, 0, "#ff0000"}});
    TBlock* block = AddBlock(*document, "div", {{"page-break-before", "always"}});
    AddFixed(*block->ContentCell, 10, 0, "inside");
    // The spacer ends at 480 and the default thickness is 2, so the block starts at 482. The
    // second page begins there and runs its full 500 px to 982.
    const int32_t height = LayoutDocument();
    const auto pages = PaintPrintPages(*document, *canvas, height, 500, 600, 0, 20);
    // The rule (480..482) was painted on page 1, so the page is no longer
    // empty and the block breaks before itself.
    EXPECT_EQ(pages, (std::vector<PrintedPage>{{0, 482}, {482, 982}}));

    // A rule at or below the page end is not painted.
    document->SetScrollTop(-20);
    context->Clear();
    document->PaintItems(*canvas, TRect{0, 20, 600, 520}, 6000, 0, 0, 0, 0);
    // Shows that the rule is painted under these very settings, so the empty result below can come
    // only from the moved page end.
    EXPECT_EQ(context->Find("FillRect").size(), 1u);
    document->PageBottom = 400;
    context->Clear();
    // The line is painted directly, with the page end set by hand to 400, above the rule at 480.
    // Going through the document would paint the other items as well.
    LineOf(*rule).Paint(*canvas, TRect{0, 20, 600, 520}, *document->Indents, 0, 0, 0);
    EXPECT_TRUE(context->Find("FillRect").empty());
}

// The copy's Rule stays null, so it cannot point at a line owned by the original document. The
// copied line is found through the content cell instead, as its first item.
TEST_F(Rules, PrintCopies) {
    THRBlock* block = AddRule(
        *document, {{symColor, 0, "#ff0000"}, {symSize, 5, "5"}, {symNoshade, 0, ""}, {symAlign, 0, "left"}});
    auto copy = TSectionList::CloneForPrinting(*document);
    auto* cloned = dynamic_cast<THRBlock*>(copy->Items(0));
    ASSERT_TRUE(cloned);
    EXPECT_EQ(cloned->Align, 1);
    EXPECT_EQ(cloned->Rule, nullptr);
    auto* line = dynamic_cast<THorzLine*>(cloned->ContentCell->Items(0));
    ASSERT_TRUE(line);
    EXPECT_NE(line, block->Rule);
    EXPECT_EQ(line->Thickness, 5);
    EXPECT_EQ(line->Color, block->Rule->Color);
    EXPECT_TRUE(line->NoShade);
    EXPECT_EQ(line->Align, 1);
}

// ---- the PAGE element ---------------------------------------------------

TEST_F(BlockTest, PageElementEndsThePageMoreThan5PixelsBelowItsTop) {
    // The page is 500 px high and runs from 1000 to 1500, and "below" is how far under its top the
    // element stands. At 5 the page keeps its end at 1500, at 6 it ends at 1006. At 500 the
    // element is already at the page end, so it has no effect on this page.
    struct Case {
        int32_t below;
        bool ends;
    } cases[] = {{0, false}, {3, false}, {5, false}, {6, true}, {10, true}, {499, true}, {500, false}};
    for (const Case& c : cases) {
        document->ClearDocument();
        document->SetPrinting(true);
        AddFixed(*document, 1000 + c.below);
        TPage* page = AddTo<TPage>(*document, document.get());
        AddFixed(*document, 100);
        LayoutDocument();
        // The element takes no room in the flow. Content after it starts at the same y, which is
        // where a page it ends stops.
        EXPECT_EQ(page->LaidOutHeight, 0);
        // A page that starts at 1000.
        document->SetScrollTop(1000 - 20);
        context->Clear();
        // The returned height is that of the whole document, 100 px of content after the element
        // included, and does not shrink when the page ends early.
        EXPECT_EQ(document->PaintItems(*canvas, TRect{0, 20, 600, 520}, 6000, 0, 0, 0, 0),
                  1000 + c.below + 100);
        EXPECT_EQ(document->PageBottom, c.ends ? 1000 + c.below : 1500) << c.below;
        EXPECT_TRUE(context->Calls().empty()); // it paints nothing
    }
    // On screen it does nothing.
    document->SetPrinting(false);
    document->PaintItems(*canvas, TRect{0, 20, 600, 520}, 6000, 0, 0, 0, 0);
    EXPECT_EQ(document->PageBottom, 1500);
}

// The first element ends page 1 at 300, so page 2 starts exactly at that element. There it is 0 px
// below the top and does nothing, which lets page 2 run on to the second element at 600. Page 3
// has no element left and takes its full 500 px, beyond the end of the content at 700.
TEST_F(BlockTest, PageElementAtThePageTopMakesNoEmptyPage) {
    document->SetPrinting(true);
    AddFixed(*document, 300);
    AddTo<TPage>(*document, document.get());
    AddFixed(*document, 300);
    AddTo<TPage>(*document, document.get());
    AddFixed(*document, 100);
    const int32_t height = LayoutDocument();
    EXPECT_EQ(PaintPrintPages(*document, *canvas, height, 500, 600, 0, 20),
              (std::vector<PrintedPage>{{0, 300}, {300, 600}, {600, 1100}}));
    auto copy = TSectionList::CloneForPrinting(*document);
    EXPECT_TRUE(dynamic_cast<TPage*>(copy->Items(1)));
}

} // namespace
} // namespace orvane::test
