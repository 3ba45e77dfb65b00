// CSS blocks, painting: the padding box's background colour, the border
// through the border painter, visibility, the block's page rules while
// printing, the tiling of background pictures (offsets per placement and
// repeat, masks, thin strips, parts of tall boxes) and how tiles reach the
// screen and paper (opaque, composed over a colour, printed through a mask).
#include <gtest/gtest.h>

#include "block_test_support.h"
#include "document/background_tiling.h"
#include "platform/graphics/canvas.h"

namespace orvane::test {
namespace {

using BlockPaint = BlockTest;

constexpr TColor Red = 0x0000FF; // COLORREF 0x00BBGGRR
constexpr TColor Green = 0x00FF00;
constexpr TColor Blue = 0xFF0000;

std::vector<std::string> ArgsOf(const RecordingContext& context, const std::string& op) {
    std::vector<std::string> out;
    for (const RecordedCall* call : context.Find(op)) out.push_back(call->Args);
    return out;
}

std::shared_ptr<TBitmap> Solid(int32_t w, int32_t h, TColor colour) {
    auto bitmap = std::make_shared<TBitmap>(w, h);
    bitmap->Canvas().Brush().SetColor(colour);
    bitmap->Canvas().FillRect(TRect{0, 0, w, h});
    return bitmap;
}

// A monochrome mask of w x h, white (transparent) in the columns below
// clearColumns.
std::shared_ptr<TBitmap> LeftClearMask(int32_t w, int32_t h, int32_t clearColumns) {
    auto mask = std::make_shared<TBitmap>(w, h);
    mask->SetMonochrome(true);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) mask->SetPixel(x, y, x < clearColumns ? 0xFFFFFF : 0x000000);
    return mask;
}

COLORREF At(TBitmap& bitmap, int32_t x, int32_t y) { return bitmap.GetPixel(x, y) & 0xFFFFFF; }

// ---- colour, border, visibility ----------------------------------------------

TEST_F(BlockPaint, BackgroundColourCoversThePaddingBoxOnly) {
    TBlock* block = AddBlock(*document, "div",
                             {{"background-color", "#ff0000"},
                              {"border-style", "solid"},
                              {"border-width", "2px"},
                              {"border-color", "blue"},
                              {"padding", "3px"},
                              {"margin-left", "10px"}});
    AddFixed(*block->ContentCell, 20);
    LayoutDocument();
    context->Clear();
    document->PaintItems(*canvas, TRect{0, 0, 800, 600}, 6000, 0, 0, 0, 0);
    // Red with the palette-relative flag, inside the border.
    EXPECT_EQ(ArgsOf(*context, "FillRect"), (std::vector<std::string>{"12,2,598,28 brush=33554687"}));
    EXPECT_EQ(block->BorderRect, (TRect{10, 0, 600, 30}));

    // Only the band that meets the clip.
    context->Clear();
    document->PaintItems(*canvas, TRect{0, 10, 800, 20}, 6000, 0, 0, 0, 0);
    EXPECT_EQ(ArgsOf(*context, "FillRect"), (std::vector<std::string>{"12,8,598,20 brush=33554687"}));
}

TEST_F(BlockPaint, PaletteFlagIsAddedWithABitwiseOr) {
    TBlock* block = AddBlock(*document, "div");
    AddFixed(*block->ContentCell, 20);
    // A system colour already carries the bit: adding it again would change
    // the colour, OR leaves it.
    block->BoxVariants[bxBackgroundColor] = Variant(static_cast<int32_t>(0xFF00000F));
    LayoutDocument();
    document->PaintItems(*canvas, TRect{0, 0, 800, 600}, 6000, 0, 0, 0, 0);
    EXPECT_EQ(static_cast<uint32_t>(canvas->Brush().Color()), 0xFF00000Fu);
}

TEST_F(BlockPaint, BorderGoesThroughTheBorderPainter) {
    TBlock* block = AddBlock(*document, "div",
                             {{"border-style", "solid"}, {"border-width", "2px"}, {"border-color", "blue"}});
    AddFixed(*block->ContentCell, 26);
    LayoutDocument();
    context->Clear();
    document->PaintItems(*canvas, TRect{0, 0, 800, 600}, 6000, 0, 0, 0, 0);
    // The four sides between the border box (0, 0, 600, 30) and the padding
    // box (2, 2, 598, 28): left, top, right, bottom.
    EXPECT_EQ(ArgsOf(*context, "Polygon"),
              (std::vector<std::string>{"0,30 0,0 2,2 2,28", "0,0 600,0 598,2 2,2",
                                        "600,0 600,30 598,28 598,2", "600,30 0,30 2,28 598,28"}));
    for (const RecordedCall* call : context->Find("Polygon"))
        EXPECT_EQ(call->BrushColor & 0xFFFFFF, 0xFF0000u);
    EXPECT_TRUE(context->Find("FillRect").empty()); // no colour, no fill

    // One side styled: the others stay unpainted (their widths are 0).
    document->ClearDocument();
    block = AddBlock(*document, "div", {{"border-top-style", "dashed"}, {"border-top-width", "3px"}});
    EXPECT_EQ(block->BorderStyleCode, 6);
    AddFixed(*block->ContentCell, 26);
    LayoutDocument();
    context->Clear();
    document->PaintItems(*canvas, TRect{0, 0, 800, 600}, 6000, 0, 0, 0, 0);
    EXPECT_FALSE(context->Calls().empty());
}

TEST_F(BlockPaint, VisibilityHiddenKeepsTheRoomAndPaintsNothing) {
    TBlock* block =
        AddBlock(*document, "div",
                 {{"visibility", "hidden"}, {"background-color", "#ff0000"}, {"border-style", "solid"}});
    AddFixed(*block->ContentCell, 40, 0, "inside");
    AddFixed(*document, 10, 0, "after");
    EXPECT_EQ(LayoutDocument(), 40 + 4 + 4 + 10);
    log.clear();
    context->Clear();
    EXPECT_EQ(block->Paint(*canvas, TRect{0, 0, 800, 600}, *document->Indents, 0, 0, 0), 48);
    document->PaintItems(*canvas, TRect{0, 0, 800, 600}, 6000, 0, 0, 0, 0);
    EXPECT_EQ(log, (EventLog{"paint after"}));
    EXPECT_TRUE(context->Find("FillRect").empty());
    EXPECT_TRUE(context->Find("Polygon").empty());
}

TEST_F(BlockPaint, PositionedBlocksPaintWhereTheyWerePlaced) {
    AddFixed(*document, 50);
    TBlock* relative = AddBlock(
        *document, "div",
        {{"position", "relative"}, {"top", "10px"}, {"left", "7px"}, {"background-color", "#ff0000"}});
    AddFixed(*relative->ContentCell, 20);
    TBlock* absolute = AddBlock(*relative->ContentCell, "div",
                                {{"position", "absolute"},
                                 {"top", "5px"},
                                 {"left", "3px"},
                                 {"width", "40px"},
                                 {"background-color", "#00ff00"}});
    AddFixed(*absolute->ContentCell, 15);
    LayoutDocument();
    context->Clear();
    document->PaintItems(*canvas, TRect{0, 0, 800, 600}, 6000, 0, 0, 0, 0);
    EXPECT_EQ(relative->BorderRect, (TRect{7, 60, 607, 80}));
    // Inside the relative block's content box, moved by its offsets.
    EXPECT_EQ(absolute->BorderRect, (TRect{10, 65, 50, 80}));
    EXPECT_EQ(ArgsOf(*context, "FillRect"),
              (std::vector<std::string>{"7,60,607,80 brush=33554687", "10,65,50,80 brush=33619712"}));
}

// ---- page rules ----------------------------------------------------------

class BlockPages : public BlockTest {
protected:
    void SetUp() override {
        BlockTest::SetUp();
        document->SetPrinting(true);
    }
    // Something painted on the page (as a text line would clear AtPageTop).
    FixedElement* AddPainted(int32_t height, const std::string& name) {
        FixedElement* element = AddFixed(*document, height, 0, name);
        element->onPaint = [this] { document->AtPageTop = false; };
        return element;
    }
    std::vector<PrintedPage> Print(int32_t pageHeight = 500) {
        const int32_t height = LayoutDocument();
        log.clear();
        return PaintPrintPages(*document, *canvas, height, pageHeight, 600, 0, 20);
    }
    // The names painted on page i (0-based) of the last print.
    std::vector<std::string> Painted() const {
        std::vector<std::string> out;
        for (const std::string& entry : log)
            if (entry.rfind("paint ", 0) == 0) out.push_back(entry.substr(6));
        return out;
    }
};

TEST_F(BlockPages, PageBreakBeforeEndsThePageAtTheTopMarginEdge) {
    AddPainted(100, "first");
    TBlock* block = AddBlock(*document, "div", {{"page-break-before", "always"}, {"margin-top", "10px"}});
    AddFixed(*block->ContentCell, 50, 0, "inside");
    const auto pages = Print();
    EXPECT_EQ(pages, (std::vector<PrintedPage>{{0, 110}, {110, 610}}));
    // Not painted on the first page, painted on the second.
    EXPECT_EQ(Painted(), (std::vector<std::string>{"first", "first", "inside"}));
}

TEST_F(BlockPages, PageBreakBeforeOnAnEmptyPageDoesNotBreak) {
    TBlock* block = AddBlock(*document, "div", {{"page-break-before", "always"}, {"margin-top", "10px"}});
    AddFixed(*block->ContentCell, 50, 0, "inside");
    EXPECT_EQ(Print(), (std::vector<PrintedPage>{{0, 500}}));
    EXPECT_EQ(Painted(), (std::vector<std::string>{"inside"}));
}

TEST_F(BlockPages, AvoidBreakInsideMovesABlockThatFits) {
    AddPainted(400, "first");
    TBlock* block = AddBlock(*document, "div", {{"page-break-inside", "avoid"}, {"margin-top", "5px"}});
    AddFixed(*block->ContentCell, 200, 0, "inside");
    EXPECT_EQ(Print(), (std::vector<PrintedPage>{{0, 405}, {405, 905}}));
    EXPECT_EQ(Painted(), (std::vector<std::string>{"first", "first", "inside"}));

    // Taller than a page: cut.
    document->ClearDocument();
    AddPainted(400, "first");
    block = AddBlock(*document, "div", {{"page-break-inside", "avoid"}});
    AddFixed(*block->ContentCell, 600, 0, "inside");
    EXPECT_EQ(Print(), (std::vector<PrintedPage>{{0, 500}, {500, 1000}}));
    EXPECT_EQ(Painted(), (std::vector<std::string>{"first", "inside", "first", "inside"}));
}

TEST_F(BlockPages, AvoidBreakInsideNeverEndsAPageAtOrAboveItsStart) {
    // An earlier element has moved the page end up to 900 (as a text line
    // crossing it would); the block below starts at 950 with a top margin of
    // -460, so its margin edge lies above the page's start at 500.
    FixedElement* first = AddFixed(*document, 900, 0, "first");
    first->onPaint = [this] {
        if (document->ScrollTop == 490 - 20 && document->PageBottom > 900) document->PageBottom = 900;
    };
    AddFixed(*document, 50, 0, "second");
    TBlock* block = AddBlock(*document, "div", {{"page-break-inside", "avoid"}, {"margin-top", "-460px"}});
    AddFixed(*block->ContentCell, 450, 0, "inside");
    const auto pages = Print();
    // Page 1 moves the block whole (to its margin edge at 490); page 2 starts
    // there. Ending page 2 at the margin edge again would not advance it: it
    // ends where the earlier element left it, and the rest is printed.
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[0], (PrintedPage{0, 490}));
    EXPECT_EQ(pages[1], (PrintedPage{490, 900}));
    EXPECT_GE(pages.back().End, 940);
}

TEST_F(BlockPages, PageBreakAfterEndsThePageBelowTheBlock) {
    TBlock* block = AddBlock(*document, "div", {{"page-break-after", "always"}, {"margin-bottom", "6px"}});
    AddFixed(*block->ContentCell, 100, 0, "inside");
    AddFixed(*document, 100, 0, "after");
    EXPECT_EQ(Print(), (std::vector<PrintedPage>{{0, 106}, {106, 606}}));
    EXPECT_EQ(Painted(), (std::vector<std::string>{"inside", "after", "inside", "after"}));
}

TEST_F(BlockPages, TableBlocksStartingInTheLowerThirdMoveWhenTheyFit) {
    AddPainted(400, "first");
    TBlock* table = AddRoleBlock(*document, TBlockRole::Table);
    AddFixed(*table->ContentCell, 200, 0, "table");
    EXPECT_EQ(Print(), (std::vector<PrintedPage>{{0, 400}, {400, 900}}));
    EXPECT_EQ(Painted(), (std::vector<std::string>{"first", "first", "table"}));

    // Starting in the upper two thirds: cut.
    document->ClearDocument();
    AddPainted(300, "first");
    table = AddRoleBlock(*document, TBlockRole::Table);
    AddFixed(*table->ContentCell, 300, 0, "table");
    EXPECT_EQ(Print(), (std::vector<PrintedPage>{{0, 500}, {500, 1000}}));
    // A plain block in the lower third is cut too.
    document->ClearDocument();
    AddPainted(400, "first");
    TBlock* plain = AddBlock(*document, "div");
    AddFixed(*plain->ContentCell, 200, 0, "plain");
    EXPECT_EQ(Print(), (std::vector<PrintedPage>{{0, 500}, {500, 1000}}));
}

TEST_F(BlockPages, OnlyOneRuleIsLookedAt) {
    // page-break-before on a page that is not empty but where the block
    // starts the page: no break, and avoid-inside is not looked at.
    AddPainted(500, "first");
    TBlock* block =
        AddBlock(*document, "div", {{"page-break-before", "always"}, {"page-break-inside", "avoid"}});
    AddFixed(*block->ContentCell, 300, 0, "inside");
    TBlock* avoid =
        AddBlock(*document, "div", {{"page-break-inside", "avoid"}, {"page-break-after", "always"}});
    AddFixed(*avoid->ContentCell, 100, 0, "avoid");
    AddFixed(*document, 50, 0, "last");
    const auto pages = Print();
    // Page 1 ends at the first block (page-break-before). Page 2 starts with
    // it; the second block fits there (800..900), and its page-break-after
    // is not looked at because avoid-inside is set.
    EXPECT_EQ(pages, (std::vector<PrintedPage>{{0, 500}, {500, 1000}}));
}

TEST_F(BlockPages, RulesOnlyMoveThePageEndUp) {
    // An earlier element has ended the page at 150; the later requests (a
    // block ending at 300 with page-break-after, a table block and a block
    // that would be moved whole) all lie below it and change nothing.
    FixedElement* first = AddPainted(100, "first");
    first->onPaint = [this] {
        document->AtPageTop = false;
        if (document->PageBottom > 150) document->PageBottom = 150;
    };
    TBlock* after = AddBlock(*document, "div", {{"page-break-after", "always"}});
    AddFixed(*after->ContentCell, 200, 0, "after");
    TBlock* avoid = AddBlock(*document, "div", {{"page-break-inside", "avoid"}});
    AddFixed(*avoid->ContentCell, 300, 0, "avoid");
    TBlock* table = AddRoleBlock(*document, TBlockRole::Table);
    AddFixed(*table->ContentCell, 300, 0, "table");
    const int32_t height = LayoutDocument();
    document->SetScrollTop(-20);
    document->PaintItems(*canvas, TRect{0, 20, 600, 520}, 6000, 0, 0, 0, 0);
    EXPECT_EQ(document->PageBottom, 150);
    EXPECT_EQ(height, 900);
}

TEST_F(BlockPages, AbsoluteBlocksFollowNoPageRule) {
    AddPainted(100, "first");
    TBlock* block = AddBlock(*document, "div", {{"position", "absolute"}, {"page-break-before", "always"}});
    AddFixed(*block->ContentCell, 20, 0, "inside");
    AddFixed(*document, 50, 0, "last");
    EXPECT_EQ(Print(), (std::vector<PrintedPage>{{0, 500}}));
}

// ---- tiling ----------------------------------------------------------------

TEST(BackgroundOffsetTest, PerPlacementKind) {
    struct Case {
        BackgroundPosition::TKind kind;
        int32_t value;
        int32_t offset;
    } cases[] = {
        {BackgroundPosition::kTop, 0, 0},         {BackgroundPosition::kLeft, 0, 0},
        {BackgroundPosition::kCenter, 0, 35}, // 100 div 2 - 30 div 2
        {BackgroundPosition::kBottom, 0, 70},     {BackgroundPosition::kRight, 0, 70},
        {BackgroundPosition::kPercent, 50, 35},   {BackgroundPosition::kPercent, 33, 23}, // truncated
        {BackgroundPosition::kPercent, 150, 100}, // kept within the area
        {BackgroundPosition::kPixels, 20, 20},    {BackgroundPosition::kPixels, -50, -30},
        {BackgroundPosition::kPixels, 500, 100},
    };
    for (const Case& c : cases) {
        BackgroundPosition p;
        p.Kind = c.kind;
        p.Value = c.value;
        EXPECT_EQ(BackgroundOffset(p, 100, 30), c.offset) << int(c.kind) << " " << c.value;
    }
    BackgroundPosition center;
    center.Kind = BackgroundPosition::kCenter;
    EXPECT_EQ(BackgroundOffset(center, 11, 3), 4);
}

class Tiling : public BlockTest {
protected:
    BackgroundPosition placement[2];
    std::unique_ptr<TBitmap> tiled, mask;
    bool opaque = false;

    void Place(BackgroundPosition::TKind x, BackgroundPosition::TKind y, bool repeatX, bool repeatY) {
        placement[0].Kind = x;
        placement[1].Kind = y;
        placement[0].Repeat = repeatX;
        placement[1].Repeat = repeatY;
    }
    // The rows of the tiled part as text: R red, . black; a mask as W white,
    // # black.
    static std::string Picture(TBitmap& bitmap, bool isMask = false) {
        std::string out;
        for (int32_t y = 0; y < bitmap.Height(); ++y) {
            for (int32_t x = 0; x < bitmap.Width(); ++x) {
                const COLORREF c = At(bitmap, x, y);
                out += isMask ? (c == 0xFFFFFF ? 'W' : '#') : c == Red ? 'R' : c == 0 ? '.' : '?';
            }
            out += '\n';
        }
        return out;
    }
};

TEST_F(Tiling, NoRepeatCentrePlacesOnePicture) {
    auto red = Solid(3, 2, Red);
    Place(BackgroundPosition::kCenter, BackgroundPosition::kCenter, false, false);
    ASSERT_TRUE(
        TileBackgroundImage(*canvas, 8, 6, TRect{0, 0, 8, 6}, *red, nullptr, placement, tiled, mask, opaque));
    EXPECT_FALSE(opaque);
    EXPECT_EQ(Picture(*tiled), "........\n"
                               "........\n"
                               "...RRR..\n"
                               "...RRR..\n"
                               "........\n"
                               "........\n");
    ASSERT_TRUE(mask);
    EXPECT_EQ(Picture(*mask, true), "WWWWWWWW\n"
                                    "WWWWWWWW\n"
                                    "WWW###WW\n"
                                    "WWW###WW\n"
                                    "WWWWWWWW\n"
                                    "WWWWWWWW\n");
}

TEST_F(Tiling, RepeatModes) {
    auto red = Solid(2, 2, Red);
    struct Case {
        bool rx, ry;
        BackgroundPosition::TKind kx, ky;
        int32_t vx, vy;
        const char* picture;
    } cases[] = {
        {true, false, BackgroundPosition::kPixels, BackgroundPosition::kBottom, 0, 0,
         "......\n......\nRRRRRR\nRRRRRR\n"},
        {false, true, BackgroundPosition::kPixels, BackgroundPosition::kPixels, 3, 0,
         "...RR.\n...RR.\n...RR.\n...RR.\n"},
        {false, false, BackgroundPosition::kRight, BackgroundPosition::kTop, 0, 0,
         "....RR\n....RR\n......\n......\n"},
        // Repeated from an offset: the tiles reach back to the area's edge.
        {true, false, BackgroundPosition::kPixels, BackgroundPosition::kPixels, 1, 1,
         "......\nRRRRRR\nRRRRRR\n......\n"},
        {false, false, BackgroundPosition::kPixels, BackgroundPosition::kPixels, -1, 3,
         "......\n......\n......\nR.....\n"},
    };
    for (const Case& c : cases) {
        Place(c.kx, c.ky, c.rx, c.ry);
        placement[0].Value = c.vx;
        placement[1].Value = c.vy;
        ASSERT_TRUE(TileBackgroundImage(*canvas, 6, 4, TRect{0, 0, 6, 4}, *red, nullptr, placement, tiled,
                                        mask, opaque));
        EXPECT_EQ(Picture(*tiled), c.picture) << c.rx << c.ry << " " << c.vx << "," << c.vy;
        EXPECT_FALSE(opaque);
    }
    // Both ways without a mask: opaque, no mask made (an old one is freed).
    Place(BackgroundPosition::kPixels, BackgroundPosition::kPixels, true, true);
    placement[0].Value = placement[1].Value = 0;
    ASSERT_TRUE(
        TileBackgroundImage(*canvas, 6, 4, TRect{0, 0, 6, 4}, *red, nullptr, placement, tiled, mask, opaque));
    EXPECT_TRUE(opaque);
    EXPECT_FALSE(mask);
    EXPECT_EQ(Picture(*tiled), "RRRRRR\nRRRRRR\nRRRRRR\nRRRRRR\n");
}

TEST_F(Tiling, APartShowsTheSameTilesAsTheWholeArea) {
    auto red = Solid(3, 3, Red);
    red->SetPixel(0, 0, 0); // a mark to see the phase by
    Place(BackgroundPosition::kPixels, BackgroundPosition::kPixels, true, true);
    placement[0].Value = 1;
    placement[1].Value = 2;
    ASSERT_TRUE(TileBackgroundImage(*canvas, 10, 1000, TRect{0, 0, 10, 1000}, *red, nullptr, placement, tiled,
                                    mask, opaque));
    std::unique_ptr<TBitmap> part, partMask;
    bool partOpaque = false;
    ASSERT_TRUE(TileBackgroundImage(*canvas, 10, 1000, TRect{2, 700, 9, 720}, *red, nullptr, placement, part,
                                    partMask, partOpaque));
    ASSERT_EQ(part->Width(), 7);
    ASSERT_EQ(part->Height(), 20);
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 0; x < 7; ++x)
            ASSERT_EQ(At(*part, x, y), At(*tiled, x + 2, y + 700)) << x << "," << y;
    // A part outside the area builds nothing.
    EXPECT_FALSE(TileBackgroundImage(*canvas, 10, 1000, TRect{0, 1000, 10, 1200}, *red, nullptr, placement,
                                     part, partMask, partOpaque));
}

TEST_F(Tiling, MaskedOutPixelsAreBlackened) {
    // A picture whose pixels are red also where its mask says transparent
    // (as a mask made for another transparency code would leave them).
    auto red = Solid(4, 2, Red);
    auto clear = LeftClearMask(4, 2, 1);
    Place(BackgroundPosition::kPixels, BackgroundPosition::kPixels, true, true);
    ASSERT_TRUE(TileBackgroundImage(*canvas, 8, 2, TRect{0, 0, 8, 2}, *red, clear.get(), placement, tiled,
                                    mask, opaque));
    EXPECT_FALSE(opaque);
    EXPECT_EQ(Picture(*tiled), ".RRR.RRR\n.RRR.RRR\n");
    EXPECT_EQ(Picture(*mask, true), "W###W###\nW###W###\n");
}

TEST_F(Tiling, ThinStripsAreWidenedFirst) {
    auto strip = Solid(1, 3, Red);
    Place(BackgroundPosition::kPixels, BackgroundPosition::kPixels, true, false);
    ASSERT_TRUE(TileBackgroundImage(*canvas, 250, 5, TRect{0, 0, 250, 5}, *strip, nullptr, placement, tiled,
                                    mask, opaque));
    for (int32_t x = 0; x < 250; ++x) {
        ASSERT_EQ(At(*tiled, x, 0), Red) << x;
        ASSERT_EQ(At(*tiled, x, 3), 0u) << x;
    }
    // The strip's picture is left alone.
    EXPECT_EQ(strip->Width(), 1);
    // A picture without pixels is not tiled: everything stays transparent.
    TBitmap empty;
    ASSERT_TRUE(TileBackgroundImage(*canvas, 10, 10, TRect{0, 0, 10, 10}, empty, nullptr, placement, tiled,
                                    mask, opaque));
    EXPECT_EQ(At(*mask, 5, 5), 0xFFFFFFu);
}

// ---- backgrounds on screen and paper -------------------------------------------

class Backgrounds : public BlockTest {
protected:
    void SetUp() override {
        BlockTest::SetUp();
        document->ShowImages = true;
        pictures.Pictures["red.gif"] = {Solid(4, 4, Red), nullptr};
        pictures.Pictures["half.gif"] = {Solid(4, 4, Red), LeftClearMask(4, 4, 2)};
    }
    TBlock* AddPictureBlock(const std::string& url, CssList more = {}, int32_t height = 20) {
        more.emplace_back("background-image", "url(" + url + ")");
        TBlock* block = AddBlock(*document, "div", more);
        AddFixed(*block->ContentCell, height);
        return block;
    }
};

TEST_F(Backgrounds, OnScreenTheCanvasShowsThroughTransparentPixels) {
    TBlock* opaque = AddPictureBlock("red.gif");
    TBlock* half = AddPictureBlock("half.gif");
    LayoutDocument(100);
    TBitmap target(100, 40);
    target.Canvas().Brush().SetColor(Blue);
    target.Canvas().FillRect(TRect{0, 0, 100, 40});
    document->PaintItems(target.Canvas(), TRect{0, 0, 100, 40}, 6000, 0, 0, 0, 0);
    EXPECT_TRUE(opaque->Background->Tiles.Opaque);
    EXPECT_FALSE(half->Background->Tiles.Opaque);
    for (int32_t x = 0; x < 100; ++x) {
        EXPECT_EQ(At(target, x, 5), Red) << x;
        EXPECT_EQ(At(target, x, 25), x % 4 < 2 ? Blue : Red) << x;
    }
}

TEST_F(Backgrounds, APendingPictureShowsItsColourUntilItArrives) {
    pictures.States["late.gif"] = TPictureAccess::TFetchState::Pending;
    TBlock* block = AddPictureBlock("late.gif", {{"background-color", "#00ff00"}});
    LayoutDocument(100);
    TBitmap target(100, 20);
    document->PaintItems(target.Canvas(), TRect{0, 0, 100, 20}, 6000, 0, 0, 0, 0);
    EXPECT_TRUE(block->Background->Pending);
    EXPECT_FALSE(block->Background->Tiles.Bitmap);
    EXPECT_EQ(At(target, 50, 10), Green);

    pictures.made.back()->State = TPictureAccess::TFetchState::Ready;
    document->PaintItems(target.Canvas(), TRect{0, 0, 100, 20}, 6000, 0, 0, 0, 0);
    EXPECT_FALSE(block->Background->Pending);
    EXPECT_EQ(At(target, 50, 10), Red);
}

TEST_F(Backgrounds, TallBoxesTileOnlyWhatIsShown) {
    TBlock* block = AddPictureBlock("half.gif", {{"background-position", "3px 1px"}}, 200000);
    LayoutDocument(800);
    TBitmap target(800, 600);
    document->PaintItems(target.Canvas(), TRect{0, 0, 800, 600}, 6000, 0, 0, 0, 0);
    ASSERT_TRUE(block->Background->Tiles.Bitmap);
    EXPECT_LE(block->Background->Tiles.Bitmap->Width(), 800);
    EXPECT_LE(block->Background->Tiles.Bitmap->Height(), 3 * 602); // the band and one more above and below
    const TRect first = block->Background->Tiles.Part;

    // Scrolling a little reuses the tiles; far down they are built there.
    document->SetScrollTop(300);
    document->PaintItems(target.Canvas(), TRect{0, 0, 800, 600}, 6000, 0, 0, 0, 0);
    EXPECT_EQ(block->Background->Tiles.Part, first);
    document->SetScrollTop(150001);
    target.Canvas().Brush().SetColor(Blue);
    target.Canvas().FillRect(TRect{0, 0, 800, 600});
    document->PaintItems(target.Canvas(), TRect{0, 0, 800, 600}, 6000, 0, 0, 0, 0);
    EXPECT_LE(block->Background->Tiles.Bitmap->Height(), 3 * 602); // the band and one more above and below
    EXPECT_GT(block->Background->Tiles.Part.Top, 100000);
    // The picture keeps its phase: opaque columns are those 2 and 3 after
    // the offset of 3.
    for (int32_t x = 0; x < 16; ++x) EXPECT_EQ(At(target, x, 10), (x - 3 + 4) % 4 < 2 ? Blue : Red) << x;
}

TEST_F(Backgrounds, PictureThatCannotBeTiledIsDropped) {
    TBlock* block = AddPictureBlock("red.gif");
    LayoutDocument(100);
    TBitmap target(100, 20);
    const int64_t cap = MaxBitmapPixels();
    SetMaxBitmapPixels(10);
    log.clear();
    document->PaintItems(target.Canvas(), TRect{0, 0, 100, 20}, 6000, 0, 0, 0, 0);
    SetMaxBitmapPixels(cap);
    EXPECT_FALSE(block->BackgroundImage());
    EXPECT_FALSE(block->Background->Tiles.Bitmap);
    EXPECT_EQ(log, (EventLog{"paint "})); // the content still paints
}

class PrintedBackgrounds : public Backgrounds {
protected:
    std::unique_ptr<TSectionList> PrintCopy(bool printBackgrounds) {
        document->PrintBackgrounds = printBackgrounds;
        auto copy = TSectionList::CloneForPrinting(*document);
        copy->SetPrinting(true);
        int32_t n = 0, c = 0;
        copy->LayoutItems(*canvas, 0, 100, 400, 0, n, c);
        copy->SetScrollTop(-20);
        context->Clear();
        copy->PaintItems(*canvas, TRect{0, 20, 100, 520}, 6000, 0, 0, 0, 0);
        return copy;
    }
    static TBlock& BlockOf(TSectionList& copy, int i) { return *dynamic_cast<TBlock*>(copy.Items(i)); }
};

TEST_F(PrintedBackgrounds, TheThreePrintPaths) {
    AddPictureBlock("red.gif");                                     // opaque
    AddPictureBlock("half.gif", {{"background-color", "#00ff00"}}); // composed over its colour
    AddPictureBlock("half.gif");                                    // through its mask
    auto copy = PrintCopy(true);

    // Each draws its band of tiles as device-independent bits.
    EXPECT_EQ(ArgsOf(*context, "StretchDIBits"),
              (std::vector<std::string>{"0,20,100,20 from 0,0,100,20 rop=13369376",
                                        "0,40,100,20 from 0,0,100,20 rop=13369376",
                                        "0,60,100,20 from 0,0,100,20 rop=13369376"}));
    EXPECT_TRUE(BlockOf(*copy, 0).Background->Tiles.Opaque);
    EXPECT_EQ(BlockOf(*copy, 0).Background->Tiles.Bitmap->HandleType(), bmDIB);
    // With a colour the band is composed first: colour where transparent.
    TBitmap& composed = *BlockOf(*copy, 1).Background->WorkBitmap;
    for (int32_t x = 0; x < 8; ++x) EXPECT_EQ(At(composed, x, 3), x % 4 < 2 ? Green : Red) << x;
    // Without one the paper shows through: the clip is the opaque pixels.
    const auto clips = ArgsOf(*context, "ExtSelectClipRgn");
    ASSERT_EQ(clips.size(), 2u);
    EXPECT_NE(clips[0].find("rgn 2,60,4,80"), std::string::npos) << clips[0];
    EXPECT_EQ(clips[1], "null mode=5");
    // The tiles of a page are the page's band only.
    EXPECT_EQ(BlockOf(*copy, 2).Background->Tiles.Bitmap->Height(), 20);
}

TEST_F(PrintedBackgrounds, WithoutPrintedBackgroundsNothingOfTheBackgroundIsPrinted) {
    AddPictureBlock("red.gif", {{"background-color", "#00ff00"}});
    auto copy = PrintCopy(false);
    EXPECT_FALSE(BlockOf(*copy, 0).BackgroundImage());
    EXPECT_TRUE(context->Find("FillRect").empty());
    EXPECT_TRUE(context->Find("StretchDIBits").empty());
}

} // namespace
} // namespace orvane::test
