// Table painting: the geometry of cell backgrounds, the 3-D frames and CSS
// borders of cells on the recording context, the clip of a cell's content
// (clamped after print scaling), which contents are painted near the clip,
// hit tests; and printing: the page rules of rows and a long table cut
// into pages with every row once, in order, none cut.
#include <gtest/gtest.h>

#include "document/table_block.h"
#include "table_test_support.h"

namespace orvane::test {
namespace {

class TablePaintTest : public TableTest {
protected:
    std::vector<std::string> Calls(const std::string& op) const {
        std::vector<std::string> out;
        for (const RecordedCall* call : context->Find(op)) out.push_back(call->Args);
        return out;
    }
    std::vector<std::string> Fills(TColor colour) const {
        std::vector<std::string> out;
        for (const RecordedCall* call : context->Find("FillRect"))
            if (call->BrushColor == (colour | PaletteRelative))
                out.push_back(call->Args.substr(0, call->Args.find(' ')));
        return out;
    }
};

TEST_F(TablePaintTest, CellBackgroundsFillTheInnerBox) {
    struct Case {
        const char* what;
        std::vector<TAttr> table;
        CssList css;
        int32_t room;
        std::vector<std::string> fills;
    };
    // Cells 40 wide and 20 high with padding 3 and spacing 2: columns of
    // 48 (+ borders), the box from X + 2 to X + the column width.
    const Case cases[] = {
        {"no border: the inner box", {}, {}, 98, {"2,2,48,28", "50,2,96,28"}},
        {"a table border: one more to the left and top",
         {{symBorder, "1"}},
         {},
         102,
         {"2,2,49,29", "52,2,99,29"}},
        {"a CSS border: one more to the right and bottom",
         {},
         {{"border-style", "solid"}, {"border-width", "2px"}, {"border-color", "black"}},
         106,
         {"4,4,51,31", "56,4,103,31"}},
    };
    for (const Case& c : cases) {
        std::vector<TAttr> attrs = c.table;
        attrs.push_back({symCellpadding, "3"});
        ThtmlTable* table = NewTable(attrs);
        TCellList* row = AddRow(*table);
        auto props = MakeProps("td", c.css);
        AddCell(*row, 20, 40, 40, {{symBgcolor, "red"}}, props.get());
        AddCell(*row, 20, 40, 40, {{symBgcolor, "red"}}, props.get());
        Adopt();
        LayoutDoc(c.room);
        context->Clear();
        Paint(*document);
        EXPECT_EQ(Fills(Colour("red")), c.fills) << c.what;
        document->ClearDocument();
    }
}

// The band painted is cut to the clip (two pixels above its top), and a
// cell that starts below the clip paints nothing.
TEST_F(TablePaintTest, BackgroundsAreCutToTheClip) {
    ThtmlTable* table = NewTable({{symCellpadding, "0"}});
    for (int r = 0; r < 3; ++r) AddCell(*AddRow(*table), 98, 40, 40, {{symBgcolor, "red"}});
    Adopt();
    LayoutDoc(44);
    context->Clear();
    Paint(*document, TRect{0, 150, 800, 210});
    // Rows of 100 from 0: the second (102 .. 200) from 148, the third
    // (202 .. 300) up to the clip's bottom; the first ends above the clip.
    EXPECT_EQ(Fills(Colour("red")), (std::vector<std::string>{"2,148,42,200", "2,202,42,210"}));
}

TEST_F(TablePaintTest, FramesAndBordersOfCells) {
    struct Case {
        const char* what;
        std::vector<TAttr> table;
        CssList css;
        bool content;
        std::vector<std::string> lines; // pen colour and LineTo target
    };
    // A cell box of (2, 2) .. (48, 28): padding 2, a border of 1.
    const Case cases[] = {
        // Sunken: dark on the left and top, light on the right and bottom.
        {"the table's colours",
         {{symBorder, "1"}, {symBordercolorlight, "red"}, {symBordercolordark, "blue"}},
         {},
         true,
         {"blue 2,2", "blue 47,2", "red 47,27", "red 2,27"}},
        {"no content, no frame", {{symBorder, "1"}, {symBordercolorlight, "red"}}, {}, false, {}},
        {"a solid one-pixel CSS border in one colour",
         {},
         {{"border-style", "solid"}, {"border-width", "1px"}, {"border-color", "green"}},
         true,
         {"green 2,2", "green 47,2", "green 47,27", "green 2,27"}},
        {"a CSS border wins over the table's frame",
         {{symBorder, "1"}, {symBordercolorlight, "red"}},
         {{"border-style", "solid"}, {"border-width", "1px"}, {"border-color", "green"}},
         true,
         {"green 2,2", "green 47,2", "green 47,27", "green 2,27"}},
    };
    for (const Case& c : cases) {
        std::vector<TAttr> attrs = c.table;
        attrs.push_back({symCellpadding, "2"});
        ThtmlTable* table = NewTable(attrs);
        auto props = MakeProps("td", c.css);
        TCellObj* cell = AddCell(*AddRow(*table), 20, 40, 40, {{symBgcolor, "yellow"}}, props.get());
        if (!c.content) {
            cell->Content->ClearAndFree();
            // An empty cell keeps its width from the table's room.
            table->SpecWidth = 50;
        }
        Adopt();
        LayoutDoc(50);
        context->Clear();
        Paint(*document);
        std::vector<std::string> lines;
        for (const RecordedCall* call : context->Find("LineTo")) {
            const COLORREF pen = call->PenColor;
            const char* name = pen == ColorToRGB(Colour("red"))     ? "red"
                               : pen == ColorToRGB(Colour("blue"))  ? "blue"
                               : pen == ColorToRGB(Colour("green")) ? "green"
                                                                    : "?";
            lines.push_back(std::string(name) + " " + call->Args);
        }
        EXPECT_EQ(lines, c.lines) << c.what;
        // The background colour is painted either way.
        EXPECT_EQ(Fills(Colour("yellow")).size(), 1u) << c.what;
        document->ClearDocument();
    }

    // Any other CSS border is painted as bands between the box and the
    // inner box.
    ThtmlTable* table = NewTable({{symCellpadding, "2"}});
    auto props =
        MakeProps("td", {{"border-style", "solid"}, {"border-width", "3px"}, {"border-color", "green"}});
    AddCell(*AddRow(*table), 20, 40, 40, {}, props.get());
    Adopt();
    LayoutDoc(60);
    context->Clear();
    Paint(*document);
    EXPECT_TRUE(context->Find("LineTo").empty());
    EXPECT_EQ(Calls("Polygon").size(), 4u);
}

TEST_F(TablePaintTest, TheDefaultFrameColoursAreTheButtonShades) {
    ThtmlTable* table = NewTable({{symBorder, "1"}, {symCellpadding, "2"}});
    AddCell(*AddRow(*table), 20, 40, 40);
    Adopt();
    LayoutDoc(50);
    context->Clear();
    Paint(*document);
    const auto lines = context->Find("LineTo");
    ASSERT_EQ(lines.size(), 4u);
    // Sunken: the shadow on the left and top.
    EXPECT_EQ(lines[0]->PenColor, ColorToRGB(clBtnShadow));
    EXPECT_NE(lines[2]->PenColor, ColorToRGB(clBtnShadow));
}

// Each cell's content paints inside the cell box, and the clip is put back
// after it, also when the content's paint fails.
TEST_F(TablePaintTest, ContentIsClippedToItsCell) {
    ThtmlTable* table = NewTable({{symCellpadding, "0"}});
    TCellList* row = AddRow(*table);
    std::vector<std::string> clips;
    for (int i = 0; i < 2; ++i) {
        FixedElement* e = AddFixed(*AddCell(*row)->Content, 20, 0, "cell" + std::to_string(i));
        e->minAnswer = e->maxAnswer = 40;
        e->onPaint = [&] {
            TRect box;
            canvas->Handle().GetClipBox(&box);
            clips.push_back(std::to_string(box.Left) + "," + std::to_string(box.Top) + "," +
                            std::to_string(box.Right) + "," + std::to_string(box.Bottom));
        };
        e->throwOnPaint = i == 0;
    }
    Adopt();
    LayoutDoc(86);
    log.clear();
    Paint(*document);
    // The first cell's content fails; the second still paints, in its box.
    EXPECT_EQ(log, (EventLog{"paint cell0", "paint cell1"}));
    EXPECT_EQ(clips, (std::vector<std::string>{"44,2,84,22"}));
    RegionObject clip;
    EXPECT_EQ(canvas->Handle().GetClipRgn(&clip), 0);
}

// While printing, the cell box is scaled to the device first and only then
// kept within 32000 device units up and down.
TEST_F(TablePaintTest, TheCellClipIsClampedAfterPrintScaling) {
    ThtmlTable* table = NewTable({{symCellpadding, "0"}});
    FixedElement* tall = AddFixed(*AddCell(*AddRow(*table))->Content, 30000, 0, "tall");
    tall->minAnswer = tall->maxAnswer = 40;
    Adopt();
    LayoutDoc(44);
    TDeviceContext& dc = canvas->Handle();
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExtEx(1, 1);
    dc.SetViewportExtEx(3, 3);
    document->SetPrinting(true);
    std::vector<TRect> clips;
    tall->onPaint = [&] {
        RegionObject clip;
        ASSERT_EQ(dc.GetClipRgn(&clip), 1);
        TRect box;
        GetRgnBox(&clip, &box);
        clips.push_back(box);
    };
    document->SetScrollTop(15000);
    document->PaintItems(*canvas, TRect{0, 0, 200, 200}, 6000, 0, 0, 0, 0);
    ASSERT_EQ(clips.size(), 1u);
    // Left 2 x 3 - 1, right 42 x 3 + 1; the top (2 - 15000) x 3 - 1 and the
    // bottom (30002 - 15000) x 3 lie beyond the limit and are cut to it.
    EXPECT_EQ(clips[0].Left, 5);
    EXPECT_EQ(clips[0].Right, 127);
    EXPECT_EQ(clips[0].Top, -32000);
    EXPECT_EQ(clips[0].Bottom, 32000);
    document->SetPrinting(false);
}

// Contents of cells more than 200 pixels above the clip's top are not
// painted, wherever the clip begins.
TEST_F(TablePaintTest, ContentFarAboveTheClipIsNotPainted) {
    ThtmlTable* table = NewTable({{symCellpadding, "0"}, {symCellspacing, "0"}});
    TCellList* row = AddRow(*table);
    // A tall cell spanning both rows keeps the first row in the clip; the
    // rows are 350 high.
    FixedElement* tall = AddFixed(*AddCell(*row, 0, 0, 0, {{symRowspan, "2"}})->Content, 700, 0, "tall");
    FixedElement* shortCell = AddFixed(*AddCell(*row)->Content, 50, 0, "short");
    FixedElement* below = AddFixed(*AddCell(*AddRow(*table))->Content, 50, 0, "below");
    for (FixedElement* e : {tall, shortCell, below}) e->minAnswer = e->maxAnswer = 40;
    Adopt();
    LayoutDoc(80);
    ASSERT_EQ(table->Heights, (std::vector<int32_t>{350, 350}));
    const TRect clip{0, 300, 800, 600};
    // The short cell's box ends 150 above the clip: painted.
    document->SetScrollTop(200);
    log.clear();
    Paint(*document, clip);
    EXPECT_EQ(log, (EventLog{"paint tall", "paint short", "paint below"}));
    // 250 above the clip (though below the window's top): not.
    document->SetScrollTop(300);
    log.clear();
    Paint(*document, clip);
    EXPECT_EQ(log, (EventLog{"paint tall", "paint below"}));
}

// A long table paints on screen from the clip's first row: at every scroll
// position it paints the cells that painting every row paints, a cell whose
// span reaches the clip from far above among them.
TEST_F(TablePaintTest, ALongTablePaintsTheCellsThatPaintingEveryRowPaints) {
    ThtmlTable* table = NewTable({{symCellpadding, "0"}, {symCellspacing, "0"}});
    for (int r = 0; r < 200; ++r) {
        TCellList* row = AddRow(*table);
        const std::string span = r == 20 ? "40" : r % 9 == 4 ? "2" : "";
        TCellObj* cell = AddCell(
            *row, 0, 0, 0, span.empty() ? std::vector<TAttr>{} : std::vector<TAttr>{{symRowspan, span}});
        FixedElement* e = AddFixed(*cell->Content, 20 + r % 5 * 7, 0, "c" + std::to_string(r));
        e->minAnswer = e->maxAnswer = 40;
    }
    Adopt();
    LayoutDoc(80);
    ASSERT_FALSE(table->RowReach.empty());
    const std::vector<ThtmlTable::TRowReach> reach = table->RowReach;
    const TRect clip{0, 40, 800, 240};
    for (int32_t scroll : {-100, 0, 30, 500, 777, 1500, 3000, 5200, 9000}) {
        SCOPED_TRACE("scroll " + std::to_string(scroll));
        document->SetScrollTop(scroll);
        log.clear();
        Paint(*document, clip);
        const EventLog fromTheClip = log;
        table->RowReach.clear();
        log.clear();
        Paint(*document, clip);
        EXPECT_EQ(fromTheClip, log);
        table->RowReach = reach;
        if (scroll == 777) EXPECT_NE(std::find(log.begin(), log.end(), "paint c20"), log.end());
    }
}

TEST_F(TablePaintTest, HitTestsFindTheCellUnderThePoint) {
    AddFixed(*document, 10, 0, "above");
    ThtmlTable* table = NewTable({{symCellpadding, "0"}, {symCellspacing, "4"}});
    TCellList* row = AddRow(*table);
    for (const char* name : {"a", "b"}) {
        FixedElement* e = AddFixed(*AddCell(*row)->Content, 20, 0, name);
        e->minAnswer = e->maxAnswer = 40;
        e->onLinkAtPoint = [](std::unique_ptr<TUrlTarget>& target, std::string&) {
            target = std::make_unique<TUrlTarget>();
            return LinkHitSet{HitLink};
        };
    }
    AddFixed(*AddCell(*AddRow(*table), 0, 0, 0, {{symColspan, "2"}})->Content, 20, 0, "c")->minAnswer = 10;
    Adopt();
    LayoutDoc(92);
    Paint(*document);
    ASSERT_EQ(table->PaintX, 0);
    ASSERT_EQ(table->TableWidth, 92);
    struct Case {
        int32_t x, y;
        const char* asked;
        LinkHitSet hit;
    };
    // Columns of 44 from 0 (the cells 0 .. 88); rows at 10 and 34, each 24
    // high with the content 4 below the row's top; the table ends at 62.
    const Case cases[] = {
        {20, 20, "link a", HitLink}, {1, 15, "link a", HitLink}, // the spacing belongs to the cell
        {50, 20, "link b", HitLink}, {87, 33, "link b", HitLink},
        {60, 40, "link c", 0},       {90, 20, nullptr, 0}, // the spacing right of the last column: no cell
        {92, 20, nullptr, 0},                              // the right edge: in the table, in no cell
        {20, 60, nullptr, 0},                              // the spacing below the last row
        {20, 9, nullptr, 0},         {20, 62, nullptr, 0},
        {-1, 20, nullptr, 0},        {93, 20, nullptr, 0},
    };
    for (const Case& c : cases) {
        log.clear();
        std::unique_ptr<TUrlTarget> target;
        TImageFormControlObj* control = nullptr;
        std::string title;
        EXPECT_EQ(table->LinkAtPoint(*canvas, c.x, c.y, target, control, title), c.hit) << c.x << "," << c.y;
        EXPECT_EQ(log, c.asked ? EventLog{c.asked} : EventLog{}) << c.x << "," << c.y;
        EXPECT_EQ(target != nullptr, c.hit == HitLink) << c.x << "," << c.y;
    }
    TObject* object = nullptr;
    int32_t ox = 0, oy = 0;
    EXPECT_FALSE(table->ObjectAtPoint(20, 20, object, ox, oy));
    int32_t cx = 0, cy = 0, ch = 0;
    bool inText = false;
    EXPECT_EQ(table->CaretIndexAtPoint(*canvas, 92, 20, cx, cy, ch, inText), -1);
    // Painted 100 further right, the cells move with the table.
    document->PaintItems(*canvas, TRect{0, 0, 800, 600}, 6000, 100, 0, 0, 0);
    ASSERT_EQ(table->PaintX, 100);
    log.clear();
    std::unique_ptr<TUrlTarget> target;
    TImageFormControlObj* control = nullptr;
    std::string title;
    EXPECT_EQ(table->LinkAtPoint(*canvas, 150, 20, target, control, title), HitLink);
    EXPECT_EQ(log, EventLog{"link b"});
}

// --- printing ----------------------------------------------------------------

class TablePrintTest : public TablePaintTest {
protected:
    // A table block of rows of one cell each holding one line of the height
    // given, with the CSS of each row; rows are 30 high with the default
    // padding and spacing when the line is 26.
    TTableBlock* Rows(const std::vector<std::pair<int32_t, CssList>>& rows, CssList tableCss = {}) {
        auto props = MakeProps("table", tableCss);
        auto table = std::make_unique<ThtmlTable>(document.get(), props.get(), nullptr);
        int n = 0;
        for (const auto& [height, css] : rows) {
            auto rowProps = MakeProps("tr", css);
            TCellList* row = AddRow(*table, {}, rowProps.get());
            auto line = std::make_unique<FakeLine>(document.get(), height, "r" + std::to_string(n++), &log);
            line->minAnswer = line->maxAnswer = 100;
            AddCell(*row)->Content->Add(std::move(line));
        }
        auto block = std::make_unique<TTableBlock>(document.get(), *props, document.get(), std::move(table),
                                                   nullptr, 1);
        TTableBlock* raw = block.get();
        document->Add(std::move(block));
        return raw;
    }
    // Prints pages of 300 from the document; each page's lines.
    std::vector<std::pair<int32_t, std::vector<std::string>>> Print(int32_t pageHeight = 300) {
        const int32_t height = LayoutDoc(600);
        document->SetPrinting(true);
        std::vector<std::pair<int32_t, std::vector<std::string>>> out;
        int32_t top = 0;
        const TRect clip{0, 20, 600, 20 + pageHeight};
        for (int n = 0; n < 100 && top < height; ++n) {
            log.clear();
            document->SetScrollTop(top - clip.Top);
            document->PaintItems(*canvas, clip, 6000, 0, 0, 0, 0);
            out.emplace_back(document->PageBottom, log);
            if (document->PageBottom <= top) break;
            top = document->PageBottom;
        }
        document->SetPrinting(false);
        return out;
    }
    using Pages = std::vector<std::pair<int32_t, std::vector<std::string>>>;
};

TEST_F(TablePrintTest, ARowWithPageBreakBeforeStartsTheNextPage) {
    Rows({{26, {}}, {26, {}}, {26, {{"page-break-before", "always"}}}, {26, {}}});
    // Rows at 0, 30, 60, 90 (each 30, the table's spacing 2 below); the
    // page ends at the third row's top plus half the spacing. On the next
    // page that row starts at the top and is painted.
    EXPECT_EQ(Print(), (Pages{{61, {"line r0 3", "line r1 33"}}, {361, {"line r2 63", "line r3 93"}}}));
}

TEST_F(TablePrintTest, ARowAvoidingBreaksMovesWholeWhenItFits) {
    Rows({{26, {}}, {26, {}}, {26, {}}, {56, {{"page-break-inside", "avoid"}}}, {26, {}}});
    // Page of 100: the fourth row (90 .. 150) would be cut at 100.
    EXPECT_EQ(Print(100),
              (Pages{{91, {"line r0 3", "line r1 33", "line r2 63"}}, {191, {"line r3 93", "line r4 153"}}}));
}

TEST_F(TablePrintTest, PageBreakAfterARowEndsThePageBelowIt) {
    Rows({{26, {{"page-break-after", "always"}}}, {26, {}}});
    // The next row starts above that end: it is painted there too, and its
    // line crossing the end is painted rather than moving the end again
    // (the print loop whitens what lies below it).
    EXPECT_EQ(Print(), (Pages{{31, {"line r0 3", "line r1 33"}}, {331, {"line r1 33"}}}));
}

// A row that starts in the lower third of the page and would be cut goes to
// the next page; one that starts higher is cut between its lines.
TEST_F(TablePrintTest, LowerThirdRowsMoveWholeHigherOnesAreCutBetweenLines) {
    Rows({{26, {}}, {26, {}}, {26, {}}, {26, {}}});
    // Page of 100: the fourth row starts at 90, in the lower third.
    EXPECT_EQ(Print(100), (Pages{{91, {"line r0 3", "line r1 33", "line r2 63"}}, {191, {"line r3 93"}}}));

    document->ClearDocument();
    Rows({{26, {}}, {86, {}}});
    // The second row (30 .. 120) starts in the upper two thirds: its line
    // (33 .. 119) moves the page end to its top.
    EXPECT_EQ(Print(100), (Pages{{33, {"line r0 3"}}, {133, {"line r1 33"}}}));
}

TEST_F(TablePrintTest, TheFirstRowMovesToItsOwnTopLaterOnesBelowHalfTheSpacing) {
    AddFixed(*document, 50);
    // The block starts in the upper part of the page; its padding puts the
    // first row (90 .. 120) in the lower third.
    Rows({{26, {}}}, {{"padding-top", "40px"}});
    EXPECT_EQ(Print(100).front().first, 90);

    // A table block that starts in the lower third moves whole.
    document->ClearDocument();
    AddFixed(*document, 80);
    Rows({{26, {}}});
    EXPECT_EQ(Print(100).front().first, 80);
}

// A long table: every row on exactly one page, in order, none cut.
TEST_F(TablePrintTest, TwoHundredRowsPaginateWithEveryRowOnceInOrderNoneCut) {
    std::vector<std::pair<int32_t, CssList>> rows(200, {26, {}});
    TTableBlock* block = Rows(rows);
    const int32_t height = LayoutDoc(600);
    auto copy = TSectionList::CloneForPrinting(*document);
    copy->SetPrinting(true);
    int32_t needed = 0, chars = 0;
    ASSERT_EQ(copy->LayoutItems(*canvas, 0, 600, 0, 0, needed, chars), height);
    std::vector<std::pair<int32_t, std::string>> printed; // page end, line
    int32_t top = 0;
    const TRect clip{0, 20, 600, 520};
    int pages = 0;
    while (top < height && pages < 100) {
        log.clear();
        copy->SetScrollTop(top - clip.Top);
        copy->PaintItems(*canvas, clip, 6000, 0, 0, 0, 0);
        for (const std::string& line : log) printed.emplace_back(copy->PageBottom, line);
        ASSERT_GT(copy->PageBottom, top);
        top = copy->PageBottom;
        ++pages;
    }
    ASSERT_EQ(printed.size(), 200u);
    int32_t pageTop = 0;
    int32_t lastEnd = -1;
    for (size_t i = 0; i < printed.size(); ++i) {
        const auto& [end, line] = printed[i];
        const int32_t y = 3 + 30 * static_cast<int32_t>(i);
        EXPECT_EQ(line, "line r" + std::to_string(i) + " " + std::to_string(y));
        if (end != lastEnd) {
            pageTop = lastEnd < 0 ? 0 : lastEnd;
            lastEnd = end;
        }
        // Wholly on its page.
        EXPECT_GE(y, pageTop) << i;
        EXPECT_LE(y + 26, end) << i;
    }
    EXPECT_GE(pages, 12);
    EXPECT_EQ(block->Table->Rows.Count(), 200);
}

} // namespace
} // namespace orvane::test

namespace orvane::test {
namespace {

// --- background pictures -----------------------------------------------------

class CellPictureTest : public TablePaintTest {
protected:
    void SetUp() override {
        TablePaintTest::SetUp();
        document->ShowImages = true;
    }
    std::vector<std::string> Made() const {
        std::vector<std::string> out;
        for (const FakePicture* p : pictures.made) out.push_back(p->Source());
        return out;
    }
};

TEST_F(CellPictureTest, CellsTakeTheirOwnPictureOrTheirRows) {
    ThtmlTable* table = NewTable({{symCellpadding, "0"}});
    TCellList* row = AddRow(*table, {{symBackground, "row.gif"}});
    TCellObj* own = AddCell(*row, 20, 40, 40, {{symBackground, "cell.gif"}});
    TCellObj* plain = AddCell(*row, 20, 40, 40);
    auto none = MakeProps("td", {{"background-image", "none"}});
    TCellObj* cleared = AddCell(*row, 20, 40, 40, {{symBackground, "x.gif"}}, none.get());
    auto css = MakeProps("td", {{"background-image", "url(css.gif)"}});
    TCellObj* styled = AddCell(*row, 20, 40, 40, {{symBackground, "x.gif"}}, css.get());
    EXPECT_EQ(Made(), (std::vector<std::string>{"cell.gif", "css.gif"}));
    Adopt();
    log.clear();
    LayoutDoc(170); // the columns' minima
    EXPECT_EQ(Made(), (std::vector<std::string>{"cell.gif", "css.gif", "row.gif", "row.gif"}));
    EXPECT_EQ(plain->BgImageUrl(), "row.gif");
    EXPECT_EQ(cleared->BgImageUrl(), "row.gif");
    for (TCellObj* cell : {own, plain, cleared, styled}) EXPECT_TRUE(cell->Background->Pending);
    // Fetched when placed: width basis 0, height basis 100, no font run.
    EXPECT_EQ(std::count(log.begin(), log.end(), "size row.gif doc=yes font=none basis=0,100"), 2);

    context->Clear();
    Paint(*document);
    // Opaque tiles are copied over each cell's inner box.
    EXPECT_EQ(Calls("StretchBltFrom"), (std::vector<std::string>{"2,2,40,20 from 0,0,40,20 rop=13369376",
                                                                 "44,2,40,20 from 0,0,40,20 rop=13369376",
                                                                 "86,2,40,20 from 0,0,40,20 rop=13369376",
                                                                 "128,2,40,20 from 0,0,40,20 rop=13369376"}));
    EXPECT_FALSE(own->Background->Pending);
    EXPECT_TRUE(own->Background->Tiles.Opaque);
}

TEST_F(CellPictureTest, AFailedPictureIsDroppedAndOneStillComingWaits) {
    pictures.States["missing.gif"] = TPictureAccess::TFetchState::Failed;
    pictures.States["later.gif"] = TPictureAccess::TFetchState::Pending;
    ThtmlTable* table = NewTable({{symCellpadding, "0"}});
    TCellList* row = AddRow(*table);
    TCellObj* missing = AddCell(*row, 20, 40, 40, {{symBackground, "missing.gif"}, {symBgcolor, "red"}});
    TCellObj* later = AddCell(*row, 20, 40, 40, {{symBackground, "later.gif"}, {symBgcolor, "red"}});
    Adopt();
    LayoutDoc(86);
    EXPECT_EQ(missing->BgImage(), nullptr);
    ASSERT_NE(later->BgImage(), nullptr);
    context->Clear();
    Paint(*document);
    // The colours only; the picture still coming is tiled when it is there.
    EXPECT_EQ(Fills(Colour("red")).size(), 2u);
    EXPECT_TRUE(Calls("StretchBltFrom").empty());
    EXPECT_TRUE(later->Background->Pending);
    static_cast<FakePicture*>(later->BgImage())->State = TPictureAccess::TFetchState::Ready;
    context->Clear();
    Paint(*document);
    EXPECT_EQ(Calls("StretchBltFrom").size(), 1u);

    // Without images shown nothing is fetched or painted.
    document->ClearDocument();
    document->ShowImages = false;
    table = NewTable({{symCellpadding, "0"}});
    TCellObj* cell = AddCell(*AddRow(*table), 20, 40, 40, {{symBackground, "cell.gif"}});
    Adopt();
    log.clear();
    LayoutDoc(44);
    EXPECT_TRUE(log.empty() || log.back().rfind("size", 0) != 0);
    EXPECT_FALSE(cell->Background->Pending);
    context->Clear();
    Paint(*document);
    EXPECT_TRUE(Calls("StretchBltFrom").empty());
}

TEST_F(CellPictureTest, ATransparentPictureIsComposedWithWhatIsUnderIt) {
    auto picture = std::make_shared<TBitmap>(4, 4);
    auto mask = std::make_shared<TBitmap>(4, 4);
    mask->SetMonochrome(true);
    pictures.Pictures["masked.gif"] = {picture, mask};
    ThtmlTable* table = NewTable({{symCellpadding, "0"}});
    TCellObj* cell = AddCell(*AddRow(*table), 20, 40, 40, {{symBackground, "masked.gif"}});
    Adopt();
    LayoutDoc(44);
    context->Clear();
    Paint(*document);
    EXPECT_FALSE(cell->Background->Tiles.Opaque);
    EXPECT_TRUE(Calls("StretchBltFrom").empty());
    EXPECT_EQ(Calls("BitBlt").size(), 1u);
    ASSERT_NE(cell->Background->WorkBitmap, nullptr);
}

// A tall cell tiles the part of it that is painted (on screen with some
// rows around it, on paper the page's band), never its whole height: a
// cell 200,000 rows high would otherwise cost its width times that.
TEST_F(CellPictureTest, TallCellsTileOnlyWhatIsShown) {
    ThtmlTable* table = NewTable({{symCellpadding, "0"}});
    TCellObj* cell = AddCell(*AddRow(*table), 200000, 40, 40, {{symBackground, "cell.gif"}});
    Adopt();
    LayoutDoc(44);
    Paint(*document);
    ASSERT_NE(cell->Background->Tiles.Bitmap, nullptr);
    EXPECT_LE(cell->Background->Tiles.Bitmap->Height(), 3 * 602);
    const TRect first = cell->Background->Tiles.Part;

    // Scrolling a little reuses the tiles; far down they are built there,
    // and the band copied comes from the rows of the part it shows.
    document->SetScrollTop(300);
    Paint(*document);
    EXPECT_EQ(cell->Background->Tiles.Part, first);
    document->SetScrollTop(150001);
    context->Clear();
    Paint(*document);
    EXPECT_LE(cell->Background->Tiles.Bitmap->Height(), 3 * 602);
    EXPECT_GT(cell->Background->Tiles.Part.Top, 100000);
    const int32_t srcY =
        150001 - 2 - 2 - cell->Background->Tiles.Part.Top; // the clip's top less 2, the inner top 2
    EXPECT_EQ(
        Calls("StretchBltFrom"),
        (std::vector<std::string>{"2,-2,40,602 from 0," + std::to_string(srcY) + ",40,602 rop=13369376"}));

    // On paper: the page's band only.
    document->PrintBackgrounds = true;
    auto copy = TSectionList::CloneForPrinting(*document);
    copy->SetPrinting(true);
    int32_t needed = 0, chars = 0;
    copy->LayoutItems(*canvas, 0, 44, 0, 0, needed, chars);
    copy->SetScrollTop(100000);
    copy->PaintItems(*canvas, TRect{0, 0, 44, 500}, 6000, 0, 0, 0, 0);
    TCellObj& printed = *(*dynamic_cast<ThtmlTable*>(copy->First())->Rows[0])[0];
    ASSERT_NE(printed.Background->Tiles.Bitmap, nullptr);
    EXPECT_EQ(printed.Background->Tiles.Bitmap->Height(), 502);
}

TEST_F(CellPictureTest, PrintCopiesKeepPicturesOnlyWhenBackgroundsArePrinted) {
    ThtmlTable* table = NewTable({{symCellpadding, "0"}});
    AddCell(*AddRow(*table), 20, 40, 40, {{symBackground, "cell.gif"}, {symBgcolor, "red"}});
    Adopt();
    LayoutDoc(44);
    for (bool printed : {false, true}) {
        document->PrintBackgrounds = printed;
        auto copy = TSectionList::CloneForPrinting(*document);
        auto* tableCopy = dynamic_cast<ThtmlTable*>(copy->First());
        TCellObj& cell = *(*tableCopy->Rows[0])[0];
        EXPECT_EQ(cell.BgImage() != nullptr, printed);
        EXPECT_EQ(cell.Content->HasBackground, printed);
        if (!printed) continue;
        EXPECT_TRUE(static_cast<FakePicture*>(cell.BgImage())->IsCopy);
        copy->SetPrinting(true);
        int32_t needed = 0, chars = 0;
        copy->LayoutItems(*canvas, 0, 44, 0, 0, needed, chars);
        context->Clear();
        copy->SetScrollTop(0);
        copy->PaintItems(*canvas, TRect{0, 0, 600, 400}, 6000, 0, 0, 0, 0);
        // On paper the colour goes under the picture in the scratch bitmap,
        // and the band goes out device independent.
        EXPECT_TRUE(Fills(Colour("red")).empty());
        EXPECT_EQ(context->Find("StretchDIBits").size(), 1u);
    }
}

} // namespace
} // namespace orvane::test
