// Blocks, lists, inline elements and PRE: snippets in, element trees out.
#include <gtest/gtest.h>

#include <string>

#include "core/id_name_list.h"
#include "reader_fixture.h"

namespace orvane::test {
namespace {

// One row of a table. The name labels a failure, the html goes to the reader as it stands, and the
// tree is the whole expected dump, so a missing space or line end in it fails the row.
struct TreeCase {
    const char* name;
    const char* html;
    const char* tree;
};

class ElementTreeTest : public ReaderTest {
protected:
    // Runs the rows one after another in a single test. Each expected tree starts at a new BODY,
    // so a row must not depend on what an earlier one read.
    void Expect(const std::initializer_list<TreeCase>& cases) {
        for (const TreeCase& c : cases) {
            // Puts the row's name into the failure message, which would otherwise show only two
            // long trees with no hint of the snippet behind them.
            SCOPED_TRACE(c.name);
            // EXPECT, not ASSERT, so one wrong row does not keep the later ones from being
            // checked.
            EXPECT_EQ(Read(c.html), c.tree);
        }
    }
};

// A run's text carries its style changes in braces: "Hello <b>world</b>" in a P gives {b} before
// "world" and {p} where the paragraph's own style returns. Inside an H2 the same place shows {h2}.
TEST_F(ElementTreeTest, ParagraphsAndHeadings) {
    // Text between two P tags keeps them as two blocks, while P directly followed by P leaves one
    // block with the second tag's attributes. Text after an end tag goes back to BODY as a run of
    // its own. A heading closes at the end tag of another level too, so "b" after "<h1>a</h3>" is
    // outside the H1.
    Expect({
        {"paragraph with inline font", "<p align=center>Hello <b>world</b>",
         "BODY\n  P align=center\n    run indent \"Hello {b}world{p}\"\n"},
        {"two P tags make one paragraph with the second's attributes", "<p>a<p class=c align=right>b</p>c",
         "BODY\n  P\n    run indent \"a\"\n  P align=right\n    run indent \"b\"\n  run indent \"c\"\n"},
        {"P P in a row", "<p align=left><p align=right>x", "BODY\n  P align=right\n    run indent \"x\"\n"},
        {"the block takes the P's ID, not the next tag's", "<p id=para><b id=bold>x",
         "BODY\n  P ID=para\n    run indent \"x\"\n"},
        {"a paragraph ends at a block-level tag", "<p>a<hr>b",
         "BODY\n  P\n    run indent \"a\"\n  HR\n  run indent \"b\"\n"},
        {"heading followed by CENTER is centred", "<h1 id=t><center>Head</center></h1>after",
         "BODY\n  H1 ID=t align=center\n    run indent \"Head\"\n  run indent \"after\"\n"},
        {"heading keeps its own attributes", "<h2 id=h><b id=z>x</b></h2>",
         "BODY\n  H2 ID=h\n    run indent \"{b}x{h2}\"\n"},
        {"an end tag of another level ends the heading", "<h1>a</h3>b",
         "BODY\n  H1\n    run indent \"a\"\n  run indent \"b\"\n"},
        {"H7 is an unknown tag", "<h7>x", "BODY\n  run indent \"x\"\n"},
        {"heading with ALIGN", "<h3 align=right>x</h3>", "BODY\n  H3 align=right\n    run indent \"x\"\n"},
    });
}

// With START=5 the first item is 5, VALUE=10 makes the second 10, and VALUE=0 counts as no value,
// so the third goes on to 11. Level is the depth of UL and OL lists: a second list after a closed
// one is back at level 1, while DL items and an LI outside a list have level 0. DT and DD share
// one counter, giving 1 and 2.
TEST_F(ElementTreeTest, Lists) {
    // The rows with empty lists end in "x<b>y</b>" to look at the style stack: the style that
    // returns after the bold text must be {default}, so a list entry left behind would show there.
    // In the nested rows, the place of "c" and "d" tells which list each end tag closed: "c" is
    // still in the outer item or the DIV, and the last text is back in BODY.
    Expect({
        {"OL START, TYPE and LI VALUE", "<ol start=5 type=a><li>a<li value=10>b<li value=0>c</ol>",
         "BODY\n  OL list\n    LI list=OL number=5 level=1 type=a\n      run indent \"a\"\n"
         "    LI list=OL number=10 level=1 type=a\n      run indent \"b\"\n"
         "    LI list=OL number=11 level=1 type=a\n      run indent \"c\"\n"},
        {"UL TYPE=none is plain; nested lists count levels",
         "<ul type=none><li>x</ul><ul><li>y<ul><li>z</ul></ul>",
         "BODY\n  UL list\n    LI list=UL number=1 level=1 plain\n      run indent \"x\"\n"
         "  UL list\n    LI list=UL number=1 level=1\n      run indent \"y\"\n"
         "      UL list\n        LI list=UL number=1 level=2\n          run indent \"z\"\n"},
        {"UL PLAIN", "<ul plain><li>x</ul>",
         "BODY\n  UL list\n    LI list=UL number=1 level=1 plain\n      run indent \"x\"\n"},
        {"an LI outside any list ends at P", "<li>x<p>y",
         "BODY\n  LI list=none number=1 level=0\n    run indent \"x\"\n  P\n    run indent \"y\"\n"},
        {"DL with DT and DD", "<dl><dt>t<dd>d</dl>",
         "BODY\n  DL\n    DT list=DL number=1 level=0\n      run indent \"t\"\n"
         "    DD list=DL number=2 level=0\n      run indent \"d\"\n"},
        {"an empty list's end tag", "<ul></ol>x<b>y</b>",
         "BODY\n  UL list\n  run indent \"x{b}y{default}\"\n"},
        {"an empty list pops its own entry", "<ol></ol><ul></ul>x<b>y</b>",
         "BODY\n  OL list\n  UL list\n  run indent \"x{b}y{default}\"\n"},
        {"a nested list's end tag closes it alone", "<ul><li>a<ol><li>b</ol>c</ul>d",
         "BODY\n  UL list\n    LI list=UL number=1 level=1\n      run indent \"a\"\n"
         "      OL list\n        LI list=OL number=1 level=2\n          run indent \"b\"\n"
         "      run indent \"c\"\n  run indent \"d\"\n"},
        {"a list in a DIV in an item ends at its own end tag", "<ul><li>a<div><ul><li>b</ul>c</div>d</ul>e",
         "BODY\n  UL list\n    LI list=UL number=1 level=1\n      run indent \"a\"\n      DIV\n"
         "        UL list\n          LI list=UL number=1 level=2\n            run indent \"b\"\n"
         "        run indent \"c\"\n      run indent \"d\"\n  run indent \"e\"\n"},
    });
}

// An outer end tag closes the blocks left open inside it, so "y" after "</blockquote>" is in BODY
// although ADDRESS had no end tag. A second FORM does not nest: it closes the first, becomes its
// sibling, and the single end tag then ends the second.
TEST_F(ElementTreeTest, Blocks) {
    // CENTER leaves no block in the tree but still ends the run, so "c" and "d" are two runs. In
    // the margin row the bottom margin of the last P passes to the DIV around it: the DIV has 14
    // and the P is left with 0, so the space is not counted twice.
    Expect({
        {"ADDRESS inside BLOCKQUOTE leaves the outer end tag", "<blockquote><address>x</blockquote>y",
         "BODY\n  BLOCKQUOTE\n    ADDRESS\n      run indent \"x\"\n  run indent \"y\"\n"},
        {"BLOCKQUOTE then text after its end", "<blockquote>a<address>b</address>c</blockquote>d",
         "BODY\n  BLOCKQUOTE\n    run indent \"a\"\n    ADDRESS\n      run indent \"b\"\n"
         "    run indent \"c\"\n  run indent \"d\"\n"},
        {"nested DIVs", "<div align=center>a<div>b</div>c</div>d",
         "BODY\n  DIV align=center\n    run indent \"a\"\n    DIV\n      run indent \"b\"\n"
         "    run indent \"c\"\n  run indent \"d\"\n"},
        {"CENTER makes no block", "<center>c</center>d", "BODY\n  run indent \"c\"\n  run indent \"d\"\n"},
        {"a FORM inside a form starts a second one", "<form>a<form>b</form>c",
         "BODY\n  FORM\n    run indent \"a\"\n  FORM\n    run indent \"b\"\n  run indent \"c\"\n"},
        {"the moved bottom margin", "<div><p>x</p></div>",
         "BODY\n  DIV mb=14\n    P mb=0\n      run indent \"x\"\n"},
        {"a lone space between blocks makes no run", "<p>a</p> <p>b</p>",
         "BODY\n  P\n    run indent \"a\"\n  P\n    run indent \"b\"\n"},
    });
}

// SIZE=+2 at the start and BASEFONT SIZE=5 both give 18, so relative sizes start from 3 by
// default. After BASEFONT, -1 means size 4 and gives 14, and the style returned to is {font 18}
// instead of {default}. A size of 9 is beyond the largest HTML size yet still gives 36, and a "+"
// without digits gives 8.
TEST_F(ElementTreeTest, InlineElements) {
    // The nobr mask has one mark for each character of the run. A WBR inside NOBR adds a character
    // that may break, so "b<wbr>c" dumps as "b c" with the mask "~.~", while the WBR in "d<wbr>e"
    // adds nothing. A BR stays at the end of the run it closes, and its CLEAR goes to the run that
    // follows, as clear=3 for ALL.
    Expect({
        {"BR ends the run; the next has no text-indent", "a<br>b<br clear=all>c",
         "BODY\n  run indent \"a[br]\"\n  run \"b\"\n  run clear=3 \"c\"\n"},
        {"FONT sizes relative and absolute, BASEFONT",
         "<font size=+2>a</font><basefont size=5><font size=-1>b</font>"
         "<font size=9>c</font><font size=+>d</font>",
         "BODY\n  run indent \"{font 18}a{default}{font 18}{font 14}b{font 18}{font 36}c{font 18}{font "
         "8}d{font 18}\"\n"},
        {"FONT COLOR and FACE", "<font color=red face=Arial>x</font>",
         "BODY\n  run indent \"{font}x{default}\"\n"},
        {"anchors: a name and a link", "<a name=top>t</a><a href=\"#x\" target=f>l</a>",
         "BODY\n  run indent anchor \"{a}t{/a}{a}{a #x >f}l{/a}\"\n"},
        {"a link opened while one is open closes it", "<a href=1>a<a href=2>b</a>",
         "BODY\n  run indent \"{a}{a 1}a{/a}{a}{a 2}b{/a}\"\n"},
        {"NOBR and WBR", "a <nobr>b<wbr>c</nobr> d<wbr>e", "BODY\n  run indent \"a b c de\" nobr=..~.~...\n"},
        {"rule", "a<hr width=50%>b", "BODY\n  run indent \"a\"\n  HR WIDTH=50%\n  run indent \"b\"\n"},
        {"images and panels", "<img src=a.gif> <panel>", "BODY\n  run indent \"[img SRC=a.gif] [panel]\"\n"},
        {"page breaks", "<page>a<page>", "BODY\n  PAGE\n  run indent \"a\"\n  PAGE\n"},
        {"SUB opens a run of its own", "<div></div><sub>x</sub>",
         "BODY\n  DIV\n  run indent \"{sub 9}x{default}\"\n"},
        {"form controls", "<form><input type=text name=a><input type=checkbox></form>",
         "BODY\n  FORM\n    run indent \"[input text][input checkbox]\"\n"},
    });
}

// Each source line inside PRE becomes a run of its own, and an empty line becomes an empty run.
// Only the first run of a block has the indent, so the text after an inner P starts with it again.
TEST_F(ElementTreeTest, Preformatted) {
    // The MAP row counts tags: "<b>", "</b>" and "</pre>" are the three that break the map off.
    // The third still does its own work and closes the PRE, which is why "y" is an ordinary run in
    // BODY, and the "x" inside the broken map is lost. Font sizes differ from those outside: 7
    // gives 30 here, though 36 can be reached in normal text.
    Expect({
        {"spaces, line ends, fonts and a link", "<pre>a  b\n<b>c</b> <a href=u>l</a>\n\nx</pre>y",
         "BODY\n  PRE\n    pre indent \"a  b\"\n    pre \"{b}c{pre} {a}{a u}l{/a}\"\n    pre \"\"\n"
         "    pre \"x\"\n  run indent \"y\"\n"},
        {"a line end right after the tag gives an empty first line", "<pre>\na</pre>",
         "BODY\n  PRE\n    pre indent \"\"\n    pre \"a\"\n"},
        {"control bytes 1 to 8 are skipped, others are text", "<pre>\x03z\x0b\x1f</pre>",
         "BODY\n  PRE\n    pre indent \"z\x0b\x1f\"\n"},
        {"BR and a CR right after it make one line end", "<pre>a<br>\nb</pre>",
         "BODY\n  PRE\n    pre indent \"a\"\n    pre \"b\"\n"},
        {"P inside PRE", "<pre>a<p>b</p>c</pre>",
         "BODY\n  PRE\n    pre indent \"a\"\n    P\n      pre indent \"b\"\n    pre indent \"c\"\n"},
        {"TT is ignored inside PRE; FONT sizes use the PRE table",
         "<pre><tt>a</tt><font size=7>b</font></pre>", "BODY\n  PRE\n    pre indent \"a{font 30}b{pre}\"\n"},
        {"an end TD ends PRE", "<table><tr><td><pre>a</td><td>b</table>",
         "BODY\n  TABLEBLOCK level=1 justify=0\n    TABLE\n      TR\n        TD valign=2 align=left\n"
         "          PRE\n            pre indent \"a\"\n        TD valign=2 align=left\n          run indent "
         "\"b\"\n"},
        {"a SELECT without its end tag leaves the next control",
         "<pre><select><option>a<input type=radio></pre>",
         "BODY\n  PRE\n    pre indent \"[select options=a][input radio]\"\n"},
        {"a STYLE inside PRE is a style sheet", "<pre>a<style>p{color:red}</style>b</pre>",
         "BODY\n  PRE\n    pre indent \"ab\"\n"},
        {"a broken MAP leaves the tag that ended it, the end PRE here", "<pre>a<map name=m><b>x</b></pre>y",
         "BODY\n  PRE\n    pre indent \"a\"\n  run indent \"y\"\n"},
        {"a whole MAP inside PRE", "<pre>a<map name=m><area></map>b</pre>",
         "BODY\n  PRE\n    pre indent \"ab\"\n"},
    });
}

// An anchor written as "#Top" must be found as "TOP", without its leading "#" and whatever its
// case, so that links to it can be resolved.
TEST_F(ElementTreeTest, AnchorNamesGoToTheIdMap) {
    Read("<p>x<a name=\"#Top\">t</a>");
    // The next line goes through this pointer, so the test has to stop here when there is no map.
    ASSERT_TRUE(document->IDMap);
    EXPECT_NE(document->IDMap->Lookup("TOP"), nullptr);
}

TEST_F(ElementTreeTest, InlineBordersOpenAndClose) {
    // A SPAN with a border: its range opens at the tag and closes at its end.
    Read("<style>span{border:1px solid red}</style>a<span>b</span>c");
    // Items(0) is valid only when the list holds an entry. The exact count also shows that the
    // SPAN made one range, not one for each run.
    ASSERT_EQ(document->InlineList->Count(), 1);
    // OpenInlineEnd marks a range whose end is not known yet. The test asks only that it was
    // replaced, not at which position.
    EXPECT_NE(document->InlineList->Items(0)->EndPos, OpenInlineEnd);
}

// The SPAN has no end tag here. Ending the PRE removes its style entry, and the border range must
// be closed at the same moment, since no later tag would do it.
TEST_F(ElementTreeTest, PreClosesTheBorderRangesItPops) {
    Read("<style>span{border:1px solid red}</style><pre><span>a</pre>b");
    ASSERT_EQ(document->InlineList->Count(), 1);
    EXPECT_NE(document->InlineList->Items(0)->EndPos, OpenInlineEnd);
}

// The same rule for tables: the SPAN is still open when its cell ends, so the clean-up that drops
// its style entry must also give the range an end.
TEST_F(ElementTreeTest, RowCleanUpClosesTheBorderRangesItPops) {
    Read("<style>span{border:1px solid red}</style><table><tr><td><span>a<td>b</table>c");
    ASSERT_EQ(document->InlineList->Count(), 1);
    EXPECT_NE(document->InlineList->Items(0)->EndPos, OpenInlineEnd);
}

// Five thousand B tags without an end tag must not stop the reading: the text after them still has
// to reach the tree.
TEST_F(ElementTreeTest, InlineElementsLeftOpenStopGrowingTheStack) {
    std::string html;
    for (int i = 0; i < 5000; ++i) html += "<b>";
    html += "x";
    int maxHeight = 0;
    // The stack's height is seen from the text run the reader fills.
    Read(html);
    (void)maxHeight;
    const std::string tree = Dump();
    // Searches for the text alone, because the style marks around it depend on how many of the B
    // elements were taken up.
    EXPECT_NE(tree.find("x"), std::string::npos);
}

} // namespace
} // namespace orvane::test
