// Tables: rows, cells, captions, column specifications, nesting; the cell
// manager.
#include <gtest/gtest.h>

#include <string>

#include "reader/cell_manager.h"
#include "reader_fixture.h"

namespace orvane::test {
namespace {

// Each case reads a whole document and compares the full dump, so a block that is misplaced,
// missing or extra fails as well as a wrong attribute.
class TableTest : public ReaderTest {
protected:
    void Expect(const char* name, const std::string& html, const std::string& tree) {
        // The cases share one EXPECT line, so the name is what tells in a failure which of them it
        // was.
        SCOPED_TRACE(name);
        EXPECT_EQ(Read(html), tree);
    }
};

// The dump of a cell without settings of its own or from its row or column. In these dumps valign
// is 1 for top, 2 for the default and 4 for bottom.
constexpr const char* kTd = "TD valign=2 align=left";

TEST_F(TableTest, RowsCellsAndDefaults) {
    Expect(
        "TH centred, TD left, the cell's ALIGN",
        "<table border id=t><tr><td>a<td align=right>b</tr><tr><th>c</table>after",
        "BODY\n  TABLEBLOCK level=1 justify=0\n    TABLE ID=t BORDER=\n      TR\n        TD valign=2 "
        "align=left\n"
        "          run indent \"a\"\n        TD valign=2 align=right\n          run indent \"b\"\n      TR\n"
        "        TH valign=2 align=center\n          run indent \"c\"\n  run indent \"after\"\n");
    Expect(
        "a TD without TR makes an implicit row", "<table><td>a</table>",
        "BODY\n  TABLEBLOCK level=1 justify=0\n    TABLE\n      TR implicit\n        TD valign=2 align=left\n"
        "          run indent \"a\"\n");
    // The first cell takes 1 from its row, while the second has its own VALIGN and shows 4.
    Expect("VALIGN of the row and of the cell", "<table><tr valign=top><td>a<td valign=bottom>b</table>",
           "BODY\n  TABLEBLOCK level=1 justify=0\n    TABLE\n      TR\n        TD valign=1 align=left\n"
           "          run indent \"a\"\n        TD valign=4 align=left\n          run indent \"b\"\n");
    Expect("the row's ALIGN reaches its cells", "<table><tr align=center><td>a</table>",
           "BODY\n  TABLEBLOCK level=1 justify=0\n    TABLE\n      TR align=center\n        TD valign=2 "
           "align=center\n"
           "          run indent \"a\"\n");
    // The text does not end the table: both rows stay in one TABLE, and the run stands before the
    // block although it came after the first row in the source.
    Expect("text between rows goes above the table", "<table><tr><td>a</tr>between<tr><td>b</table>",
           "BODY\n  run indent \"between\"\n  TABLEBLOCK level=1 justify=0\n    TABLE\n      TR\n        " +
               std::string(kTd) + "\n          run indent \"a\"\n      TR\n        " + kTd +
               "\n          run indent \"b\"\n");
    // The centring goes to the block as justify=2 and stops there, so the text in the cell is
    // still aligned left.
    Expect("a table in centred text is centred", "<center><table><tr><td>x</table></center>",
           "BODY\n  TABLEBLOCK level=1 justify=2\n    TABLE\n      TR\n        " + std::string(kTd) +
               "\n          run indent \"x\"\n");
    Expect("an end CAPTION outside a caption ends the table", "<table><tr><td>a</caption>b",
           "BODY\n  TABLEBLOCK level=1 justify=0\n    TABLE\n      TR\n        " + std::string(kTd) +
               "\n          run indent \"a\"\n  run indent \"b\"\n");
    // WIDTH=100 cancels NOWRAP for the first cell. A width in percent does not, so b is kept
    // unbroken just like c, which has no width.
    Expect("NOWRAP holds only without a width in pixels",
           "<table><tr><td nowrap width=100>a<td nowrap width=50%>b<td nowrap>c</table>",
           "BODY\n  TABLEBLOCK level=1 justify=0\n    TABLE\n      TR\n        " + std::string(kTd) +
               "\n          run indent \"a\"\n        " + kTd +
               "\n          run indent \"b\" nobr=~\n        " + kTd +
               "\n          run indent \"c\" nobr=~\n");
}

TEST_F(TableTest, Captions) {
    // ALIGN=bottom decides the place, not the order in the source: the caption is read first but
    // stands after the table block.
    Expect("a caption below", "<table><caption align=bottom>cap</caption><tr><td>a</table>",
           "BODY\n  CAPTIONED bottom\n    TABLEBLOCK level=1 justify=0\n      TABLE\n        TR\n          " +
               std::string(kTd) +
               "\n            run indent \"a\"\n    CAPTION align=center\n      run indent \"cap\"\n");
    // The second caption arrives while a cell is open. It joins the first above the table, in
    // source order, and the cell keeps just its own text.
    Expect("a caption on top; two captions share one block",
           "<table><caption>one</caption><tr><td>a<caption>two</caption></table>",
           "BODY\n  CAPTIONED top\n    CAPTION align=center\n      run indent \"one\"\n      run indent "
           "\"two\"\n"
           "    TABLEBLOCK level=1 justify=0\n      TABLE\n        TR\n          " +
               std::string(kTd) + "\n            run indent \"a\"\n");
    Read("<table id=t><tr><td>a</table>");
    EXPECT_EQ(builder->TableIds, 1) << "a table without caption names its table block";
}

TEST_F(TableTest, ColumnSpecifications) {
    // Each column is dumped as width/align/valign, with 50% shown as 500%. The second COL has no
    // width, so its two columns take the group's. Cell a fills the first column, which leaves two
    // of three for b: COLSPAN=5 becomes 2, and b takes their right alignment. No column is left
    // for c, so it has the defaults.
    Expect("COLGROUP WIDTH=50% then COL WIDTH=100 is 100 pixels; COL ALIGN aligns its column",
           "<table><colgroup width=50%><col width=100><col align=right span=2><tr><td>a<td "
           "colspan=5>b<td>c</table>",
           "BODY\n  TABLEBLOCK level=1 justify=0\n    TABLE cols=100//0 500%/right/0 500%/right/0\n      "
           "TR\n        " +
               std::string(kTd) +
               "\n          run indent \"a\"\n        TD valign=2 align=right span=1x2\n"
               "          run indent \"b\"\n        " +
               kTd + "\n          run indent \"c\"\n");
    Expect("three COLs shorten COLSPAN=5 to 3", "<table><col><col><col><tr><td colspan=5>b</table>",
           "BODY\n  TABLEBLOCK level=1 justify=0\n    TABLE cols=0//0 0//0 0//0\n      TR\n"
           "        TD valign=2 align=left span=1x3\n          run indent \"b\"\n");
    // With no COLs there is no column count to hold the span to.
    Expect(
        "without COLs COLSPAN stays", "<table><tr><td colspan=5>b</table>",
        "BODY\n  TABLEBLOCK level=1 justify=0\n    TABLE\n      TR\n        TD valign=2 align=left span=1x5\n"
        "          run indent \"b\"\n");
    // One column is specified, but b is still kept as a second cell. The empty row stays in the
    // tree too, and does not use up the column for the row after it.
    Expect("an empty TR before cells with COLs", "<table><col><tr></tr><tr><td>a<td>b</table>",
           "BODY\n  TABLEBLOCK level=1 justify=0\n    TABLE cols=0//0\n      TR\n      TR\n        " +
               std::string(kTd) + "\n          run indent \"a\"\n        " + kTd +
               "\n          run indent \"b\"\n");
    Expect("the cell's own ALIGN and VALIGN win over its column's",
           "<table><col align=center valign=top><tr><td align=right valign=bottom>a</table>",
           "BODY\n  TABLEBLOCK level=1 justify=0\n    TABLE cols=0/center/1\n      TR\n"
           "        TD valign=4 align=right\n          run indent \"a\"\n");
    // The missing cols= in the dump shows that the late COL left no trace.
    Expect("COLs after the first cell are ignored", "<table><tr><td>a<col width=5></table>",
           "BODY\n  TABLEBLOCK level=1 justify=0\n    TABLE\n      TR\n        " + std::string(kTd) +
               "\n          run indent \"a\"\n");
    // A SPAN is repeated at most 100 times.
    Read("<table><col span=100000><tr><td>a</table>");
    // The leading " cols=" and the closing line end fix both ends of the match, so 99 or 101
    // columns would fail.
    EXPECT_NE(Dump().find(" cols=" +
                          [] {
                              std::string s;
                              for (int i = 0; i < 100; ++i) s += (i ? " " : "") + std::string("0//0");
                              return s;
                          }() +
                          "\n"),
              std::string::npos);
}

TEST_F(TableTest, TerminatorsReturnedByNestedElementsReachTheTable) {
    // The second TD is met four elements deep, inside LI, OL, LI and UL. Each of them has to end
    // and pass the tag up until the row can open a new cell; if one swallowed it, z would land in
    // the list.
    Expect("a list in a list in a cell", "<table><tr><td><ul><li><ol><li>b<td>z</table>",
           "BODY\n  TABLEBLOCK level=1 justify=0\n    TABLE\n      TR\n        " + std::string(kTd) +
               "\n          UL list\n            LI list=UL number=1 level=1\n              OL list\n"
               "                LI list=OL number=1 level=2\n                  run indent \"b\"\n        " +
               kTd + "\n          run indent \"z\"\n");
    // Here the tag passes through a DIV and a heading, which end in the same way. The end TABLE
    // must then still be seen, or c would not stand directly in the body.
    Expect("a DIV inside a heading in a cell", "<table><tr><td><h1><div>a<td>b</table>c",
           "BODY\n  TABLEBLOCK level=1 justify=0\n    TABLE\n      TR\n        " + std::string(kTd) +
               "\n          H1\n            DIV\n              run indent \"a\"\n        " + kTd +
               "\n          run indent \"b\"\n  run indent \"c\"\n");
}

TEST_F(TableTest, TablesNestTenDeep) {
    // Twelve tables: the eleventh and twelfth keep their content in the
    // tenth's cell, which their cell tags do not split; the table after the
    // nest is read normally.
    std::string html;
    for (int level = 1; level <= 12; ++level)
        html += "<table><tr><td>" + std::to_string(level) + (level == 11 ? "<td>11b" : "");
    // The y follows the end tag of the eleventh table. It must still land in the tenth's cell,
    // which shows that the end tags of tables too deep do not close a real one.
    for (int level = 12; level >= 1; --level) html += "</table>" + std::string(level == 11 ? "y" : "");
    html += "<table><tr><td>after</table>";
    const std::string tree = Read(html);
    std::string expected = "BODY\n";
    std::string indent = "  ";
    for (int level = 1; level <= 10; ++level) {
        expected += indent + "TABLEBLOCK level=" + std::to_string(level) + " justify=0\n" + indent +
                    "  TABLE\n" + indent + "    TR\n" + indent + "      " + kTd + "\n";
        // Each level adds four nested lines, block, table, row and cell, at two blanks each.
        indent += "        ";
        // The tenth cell collects "10", "11", "11b", "12" and "y" as one run, since the tags
        // between them build nothing.
        expected += indent + "run indent \"" + (level == 10 ? "101111b12y" : std::to_string(level)) + "\"\n";
    }
    // Level 1 again shows that the depth count came back to its start, with the two tables too
    // deep counted out as well as in.
    expected += "  TABLEBLOCK level=1 justify=0\n    TABLE\n      TR\n        " + std::string(kTd) +
                "\n          run indent \"after\"\n";
    EXPECT_EQ(tree, expected);
    // Ten nested tables and the one after them; the two too deep are not built.
    EXPECT_EQ(builder->Tables, 11);
}

TEST_F(TableTest, PreInsideATableTooDeepKeepsItsText) {
    std::string html;
    // The eleventh table is one past the limit, so the PRE is read as content of the tenth's cell.
    for (int level = 1; level <= 11; ++level) html += "<table><tr><td>";
    html += "<pre>a<td>b  c</pre>";
    const std::string tree = Read(html);
    // The TD must neither end the PRE nor split its run, and the two blanks must survive. The rest
    // of the tree is not at issue, so the test just searches for this line.
    EXPECT_NE(tree.find("pre indent \"ab  c\"\n"), std::string::npos) << tree;
}

TEST(CellManager, FindsFreeColumnsAndShortensSpans) {
    // Declared before the cells that point to it, so it is destroyed after them.
    TSectionList document(nullptr);
    TCellManager manager(3);
    EXPECT_EQ(manager.FindColNum(0), 0);
    // The two numbers are rows and columns. In the row strings below, x is a taken column and o a
    // free one.
    FakeCell wide(&document, "", 2, 2);
    manager.AddCell(0, wide);
    EXPECT_EQ(manager.Row(0), "xxo");
    EXPECT_EQ(manager.Row(1), "xxo");
    EXPECT_EQ(manager.FindColNum(0), 2);
    // The cell spans down into row 1, so the search there has to skip the first two columns as
    // well.
    EXPECT_EQ(manager.FindColNum(1), 2);
    FakeCell tooWide(&document, "", 1, 5);
    manager.AddCell(1, tooWide);
    EXPECT_EQ(tooWide.Cols, 1) << "only one column was free";
    // -1 means that the row is full: column 2, the last free one, has just been taken.
    EXPECT_EQ(manager.FindColNum(1), -1);
    EXPECT_EQ(manager.FindColNum(4), 0) << "rows are added as they are asked for";
}

TEST(CellManager, HugeSpansAreCappedBeforeRowsAreMade) {
    TSectionList document(nullptr);
    TCellManager manager(2);
    FakeCell huge(&document, "", 99999999, 99999999);
    // AddCell marks a row for each row spanned, so an uncapped span from a page would ask for
    // about a hundred million of them. Starting at row 0, the row count equals the cap.
    manager.AddCell(0, huge);
    EXPECT_EQ(manager.RowCount(), TCellManager::MaxRowSpan);
    // The span is shortened in the cell itself, which is passed by reference, so later users of
    // the cell see 2.
    EXPECT_EQ(huge.Cols, 2);
}

} // namespace
} // namespace orvane::test
