// The reader's entries and passes, the body loop, BODY, plain text, nesting
// limits and one reading at a time.
#include <gtest/gtest.h>

#include <string>

#include "core/id_name_list.h"
#include "core/property_stack.h"
#include "core/style_sheet.h"
#include "platform/base/string_list.h"
#include "reader/tokenizer.h"
#include "reader_fixture.h"

namespace orvane::test {
namespace {

// The depth of the deepest element below cell.
int Depth(const TCellBasic& cell) {
    // An empty cell gives 0; otherwise an element counts 1 plus whatever lies below it. BODY
    // holding P holding a run gives 3.
    int deepest = 0;
    for (const auto& element : cell) {
        int depth = 1;
        if (const auto* block = dynamic_cast<const TBlock*>(element.get()))
            if (block->ContentCell) depth += Depth(*block->ContentCell);
        // A table adds one level for itself and goes on into its cells; rows and cells add none.
        // With the block around it, a nested table therefore costs two levels.
        if (const auto* table = dynamic_cast<const FakeTable*>(element.get()))
            for (const auto& row : table->Rows)
                for (const auto& c : row->Cells) depth = std::max(depth, 1 + Depth(c->Cell));
        deepest = std::max(deepest, depth);
    }
    return deepest;
}

std::string Repeat(const std::string& text, int count) {
    std::string out;
    out.reserve(text.size() * static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) out += text;
    return out;
}

// No margins are printed, since the fake body lists them only when it is given attributes, and
// here there is no BODY tag.
TEST_F(ReaderTest, AnEmptySourceGivesOneEmptyBody) { EXPECT_EQ(Read(""), "BODY\n"); }

// Colours are numbers with red in the low byte: red is 33554687, which is 0x020000FF, and #00ff00
// is 33619712, which is 0x0200FF00. A MARGINWIDTH of 500 is cut to 200 for left and right, and a
// TOPMARGIN of -5 is raised to 0 for top and bottom.
TEST_F(ReaderTest, TheBodyElement) {
    struct Case {
        const char* name;
        const char* html;
        const char* tree;
    } cases[] = {
        {"text before BODY is dropped", "dropped<body>kept",
         "BODY margins=10px,10px,5px,5px\n  run indent \"kept\"\n"},
        {"a BODY after content adds nothing", "<p>x</p><body bgcolor=red>y",
         "BODY\n  P\n    run indent \"x\"\n  run indent \"y\"\n"},
        {"colours, background and margins clamped to 0..200",
         "<body bgcolor=red text=#00ff00 marginwidth=500 topmargin=-5 bgproperties=FIXED background=b.gif>y",
         "BODY margins=200px,200px,0px,0px color=33619712 background-color=33554687 "
         "background-image=url(b.gif) "
         "background-attachment=fixed\n  run indent \"y\"\n"},
        {"LEFTMARGIN and MARGINHEIGHT", "<body leftmargin=7 marginheight=3>",
         "BODY margins=7px,7px,3px,3px\n"},
        {"BODY inside a table is ignored", "<table><tr><td><body bgcolor=red>x</table>",
         "BODY\n  TABLEBLOCK level=1 justify=0\n    TABLE\n      TR\n        TD valign=2 align=left\n"
         "          run indent \"x\"\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Read(c.html), c.tree);
    }
}

TEST_F(ReaderTest, BodyLinkColoursGoToTheStateEntries) {
    Read("<body link=red vlink=#00ff00 olink=blue>");
    TStyleList& styles = *document->StyleSheet;
    // Stops the test here if the entry is absent, since the next line would follow a null pointer.
    ASSERT_NE(styles.FindEntry("::link"), nullptr);
    EXPECT_EQ(styles.FindEntry("::link")->Values[piColor].AsInteger(), int32_t{0x020000FF});
    EXPECT_EQ(styles.FindEntry("::visited")->Values[piColor].AsInteger(), int32_t{0x0200FF00});
    EXPECT_EQ(styles.FindEntry("::hover")->Values[piColor].AsInteger(), int32_t{0x02FF0000});
    EXPECT_TRUE(document->LinksActive());
}

TEST_F(ReaderTest, MoreThan400LinksLeaveNoLinkTabStops) {
    // Exactly 400 links still keep the tab stops; one link more turns them off. Each Read makes a
    // new document, so the flag starts afresh.
    Read(Repeat("<a href=x>l</a>", 400));
    EXPECT_FALSE(document->NoLinkTabStops);
    Read(Repeat("<a href=x>l</a>", 401));
    EXPECT_TRUE(document->NoLinkTabStops);
    // Named anchors are no links.
    Read(Repeat("<a name=x>l</a>", 401));
    EXPECT_FALSE(document->NoLinkTabStops);
}

TEST_F(ReaderTest, OnlyTheBuildingPassReportsProgressAndFiresEvents) {
    std::vector<std::string> metas;
    int includes = 0;
    TReaderEvents events;
    events.OnMeta = [&](const std::string&, const std::string& name, const std::string&) {
        metas.push_back(name);
    };
    events.OnInclude = [&](const std::string&, TStringList&, std::string& text) {
        ++includes;
        text = "<b>i</b>";
    };
    viewer.progress.clear();
    // Set on the document that SetUp made. Read() is not used here because it would replace the
    // document and lose this value.
    document->ProgressStart = 75;
    ReadHtmlDocument("<meta name=m><!--#x-->" + std::string(10000, 'x'), *document, *builder, events);
    EXPECT_EQ(metas, std::vector<std::string>{"m"});
    // A count of 2 would mean that another pass fired the events too.
    EXPECT_EQ(includes, 1);
    EXPECT_EQ(Dump(), "BODY\n  run indent \"{b}i{default}" + std::string(10000, 'x') + "\"\n");
    // 4096 and 8192 of 10022 bytes, once each.
    EXPECT_EQ(viewer.progress, (std::vector<int32_t>{30, 61}));
}

// In each case the tree holds what came before the failure and nothing after it, and Read returns
// normally instead of throwing.
TEST_F(ReaderTest, AFailureEndsReadingQuietlyWithWhatWasBuilt) {
    struct Case {
        const char* name;
        std::string html;
        const char* tree;
    } cases[] = {
        {"a control byte", "<p>before\x01 after<p>more", "BODY\n  P\n    run indent \"before\"\n"},
        {"a comment open at the end", "<div>a</div>b<!-- c",
         "BODY\n  DIV\n    run indent \"a\"\n  run indent \"b\"\n"},
        {"a comment open at the end of a run", "<p>one <b>two</b> three<!-- c",
         "BODY\n  P\n    run indent \"one {b}two{p} three\"\n"},
        {"a declaration open at the end", "x<!y", "BODY\n  run indent \"x\"\n"},
        {"inside a table, which keeps its cells", "<table><tr><td>a<td>b\x02",
         "BODY\n  TABLEBLOCK level=1 justify=0\n    TABLE\n      TR\n        TD valign=2 align=left\n"
         "          run indent \"a\"\n        TD valign=2 align=left\n          run indent \"b\"\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Read(c.html), c.tree);
    }
}

TEST_F(ReaderTest, NestingBeyondTheLimitKeepsTheContent) {
    // minDepth: what the nesting reaches (CENTER makes no block; a FORM
    // inside a form ends it). The tags beyond the limit are passed over;
    // the text inside them and after them is still read.
    struct Case {
        const char* name;
        std::string open;
        int minDepth;
        int extra = 0; // levels of table structure beside the nested elements
    } cases[] = {
        {"DIV", "<div>", MaxNestingDepth},
        {"UL with items", "<ul><li>", MaxNestingDepth},
        {"BLOCKQUOTE", "<blockquote>", MaxNestingDepth},
        {"CENTER", "<center>", 1},
        {"FORM in DIV", "<div><form>", 1},
        {"headings in DIVs", "<h1><div>", MaxNestingDepth},
        {"implicit items", "<li><div>", MaxNestingDepth},
        {"tables", "<table><tr><td><div>", MaxNestingDepth, 2 * MaxTableLevel},
        {"DL items", "<dl><dd>", MaxNestingDepth},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        // There are 50000 opening groups and no end tags, so the text comes at the deepest point
        // and the stack has to be emptied by the end of the reading, not by closing tags.
        ReadHtmlDocument(Repeat(c.open, 50000) + "inner", *document, *builder);
        // Depth also counts the body and the innermost text run, which is the 2 in the upper
        // bound; extra covers the block and the table that each table level adds.
        const int depth = Depth(*document);
        EXPECT_GE(depth, c.minDepth);
        // The body block plus at most MaxNestingDepth nested elements.
        EXPECT_LE(depth, MaxNestingDepth + 2 + c.extra);
        EXPECT_EQ(PropStackTopIndex(), -1) << "the stack is emptied after reading";
        EXPECT_NE(Dump().find("inner"), std::string::npos);
    }
    // Closed again, the document goes on after the deep part.
    Fresh();
    // Not all of the 50000 DIVs can become blocks, yet all their end tags arrive; "last" must
    // still be found after the surplus.
    ReadHtmlDocument("<p>first" + Repeat("<div>", 50000) + "deep" + Repeat("</div>", 50000) + "<p>last",
                     *document, *builder);
    const std::string tree = Dump();
    EXPECT_NE(tree.find("first"), std::string::npos);
    EXPECT_NE(tree.find("deep"), std::string::npos);
    EXPECT_NE(tree.find("last"), std::string::npos);
    // Nesting below the limit reads whole.
    ReadHtmlDocument(Repeat("<div>", 400) + "x" + Repeat("</div>", 400) + "after", *document, *builder);
    EXPECT_NE(Dump().find("after"), std::string::npos);
}

TEST_F(ReaderTest, InlineElementsLeftOpenStopGrowingTheStack) {
    // Every B stays open; the stack stops at its cap and reading goes on.
    int highest = 0;
    class Watch : public TFakeBuilder {
    public:
        Watch(TSectionList& document, int& highest) : TFakeBuilder(document), highest_(highest) {}
        void SwitchFont(TSection& run, TProperties& props) override {
            // Samples the stack during the reading, at each font switch; once the reading is over
            // the stack is empty and would show nothing.
            highest_ = std::max(highest_, PropStackTopIndex());
            TFakeBuilder::SwitchFont(run, props);
        }
        // Refers to the local variable of the test, which checks the maximum after the reading.
        int& highest_;
    } watch(*document, highest);
    ReadHtmlDocument("x" + Repeat("<b>", 10000) + "y", *document, watch);
    EXPECT_LE(highest, MaxOpenEntries);
    // An empty stack has the top index -1, so a stack of MaxOpenEntries entries has the top index
    // MaxOpenEntries - 1.
    EXPECT_GE(highest, MaxOpenEntries - 1);
}

TEST_F(ReaderTest, AReadingStartedDuringAReadingIsRefused) {
    std::string inner;
    TReaderEvents events;
    events.OnInclude = [&](const std::string&, TStringList&, std::string& text) {
        TSectionList other(&viewer);
        TFakeBuilder otherBuilder(other);
        try {
            ReadHtmlDocument("<p>inner", other, otherBuilder);
        } catch (const EReaderBusy& e) {
            // Caught inside the handler, so the outer reading never sees the exception and goes on
            // with the text set below. Without an exception, inner stays empty and the comparison
            // further down fails.
            inner = e.what();
        }
        text = "<b>included</b>";
    };
    EXPECT_EQ(Read("a<!--#x-->b", events), "BODY\n  run indent \"a{b}included{default}b\"\n");
    EXPECT_EQ(inner, "A document is already being read");
    // Reading works again afterwards.
    EXPECT_EQ(Read("c"), "BODY\n  run indent \"c\"\n");
}

TEST_F(ReaderTest, IdAttributesReachTheIdMap) {
    // One id is on a block and one on an inline element; both must be found.
    Read("<p id=first>a</p><span id=second>b</span>");
    EXPECT_NE(document->IDMap->Lookup("first"), nullptr);
    EXPECT_NE(document->IDMap->Lookup("second"), nullptr);
}

TEST_F(ReaderTest, PlainTextKeepsEveryLineAsOnePreformattedLine) {
    Fresh();
    // The byte E9 comes out as two UTF-8 bytes, the tab as one space, and tags and comments stay
    // plain characters. Both CR LF and a lone LF end a line.
    ReadTextDocument("a <b>x</b> <!-- c -->\r\nline 2\n\xE9\tz", *document, *builder);
    EXPECT_EQ(Dump(), "BODY\n  pre \"a <b>x</b> <!-- c -->\"\n  pre \"line 2\"\n  pre \"\xC3\xA9 z\"\n");
}

TEST_F(ReaderTest, PlainTextFailuresReachTheCaller) {
    Fresh();
    class Failing : public TFakeBuilder {
    public:
        using TFakeBuilder::TFakeBuilder;
        void AppendToken(TSection&, const TokenObj&) override { throw Exception("append failed"); }
    } failing(*document);
    // A plain text reading lets the exception out, unlike an HTML reading, which swallows it, as
    // the last step of this test shows.
    EXPECT_THROW(ReadTextDocument("abc", *document, failing), Exception);
    // The reading was ended: another one starts, and the stack is empty.
    EXPECT_EQ(PropStackTopIndex(), -1);
    ReadTextDocument("d", *document, *builder);
    // A source too large to prepare fails the same way, after ending the reading.
    class FailingBody : public TFakeBuilder {
    public:
        using TFakeBuilder::TFakeBuilder;
        std::unique_ptr<TBlock> NewBody(TProperties&, TCellBasic&, TAttributeList*) override {
            throw Exception("no body");
        }
    } failingBody(*document);
    EXPECT_THROW(ReadTextDocument("e", *document, failingBody), Exception);
    EXPECT_EQ(PropStackTopIndex(), -1);
    // The tokenizer must be given back even though the reading threw.
    EXPECT_FALSE(ReaderTokenizer().Claimed());
    // An HTML reading with the same failure ends quietly.
    ReadHtmlDocument("f", *document, failingBody);
    EXPECT_EQ(PropStackTopIndex(), -1);
}

TEST_F(ReaderTest, StrayTagsAreSkipped) {
    // A single run comes out because none of these tags, not even the stray end of P, splits the
    // text between a and b.
    EXPECT_EQ(Read("<html><head></head>a</p></ul></table><td><caption><col><button>b</body></html>"),
              "BODY\n  run indent \"ab\"\n");
}

} // namespace
} // namespace orvane::test
