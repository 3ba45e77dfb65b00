// TITLE, BASE, META, LINK, BGSOUND, SCRIPT, STYLE, MAP, SELECT and TEXTAREA.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "core/map_item.h"
#include "core/property_stack.h"
#include "core/style_sheet.h"
#include "reader_fixture.h"

namespace orvane::test {
namespace {

class HeadTest : public ReaderTest {
protected:
    // The colour the style list's entry for key holds, or -1.
    int32_t RuleColour(const std::string& key) const {
        // FindEntry gives null when no rule was read for the key, so a missing rule and a rule
        // without a colour both come out as -1.
        const TProperties* entry = document->StyleSheet->FindEntry(key);
        return entry ? entry->Values[piColor].AsInteger(-1) : -1;
    }
    // Red sits in the lowest byte, so a colour is held with blue, green and red from high to low,
    // the reverse of the order in a CSS hex value.
    static constexpr int32_t kRed = 0x0000FF;
};

// The comment inside the title splits its text into "A & B" and " C", which must be joined without
// losing the space. A second TITLE replaces the first instead of adding to it, and a document
// without one must leave the title empty, not keep the last document's.
TEST_F(HeadTest, TitleConcatenatesItsTextRuns) {
    Read("<title>A &amp; B<!-- c --> C</title>x");
    EXPECT_EQ(ReaderTitle, "A & B C");
    Read("<title>first</title><title>second</title>");
    EXPECT_EQ(ReaderTitle, "second");
    Read("no title");
    EXPECT_EQ(ReaderTitle, "");
}

// Both values outlive the reading that set them, so the second document, which has no BASE, shows
// whether they are reset.
TEST_F(HeadTest, BaseAndItsTarget) {
    Read("<base href=\"http://h/d/\" target=_top>x");
    EXPECT_EQ(ReaderBase, "http://h/d/");
    EXPECT_EQ(ReaderBaseTarget, "_top");
    Read("x");
    EXPECT_EQ(ReaderBase, "") << "cleared at the next reading";
}

// The switch takes effect in the middle of a document: the byte before the META keeps its old
// meaning and the same byte after it is read in the new page, both within one run.
TEST_F(HeadTest, MetaCharsetSwitchesTheTextThatFollows) {
    std::vector<std::string> metas;
    TReaderEvents events;
    events.OnMeta = [&](const std::string& httpEquiv, const std::string& name, const std::string& content) {
        metas.push_back(httpEquiv + "|" + name + "|" + content);
    };
    // 0xE9 is U+00E9 in the default page, the Cyrillic letter U+0439 in 1251.
    EXPECT_EQ(
        Read("\xE9<meta http-equiv=Content-Type content=\"text/html; charset=windows-1251\">\xE9", events),
        "BODY\n  run indent \"\xC3\xA9\xD0\xB9\"\n");
    // The event fires once, with the attribute values as written and an empty string for the
    // missing NAME.
    EXPECT_EQ(metas, std::vector<std::string>{"Content-Type||text/html; charset=windows-1251"});
    // The name of the header is matched whatever its case. If the switch failed, the two bytes C3
    // A9 would come out as two characters instead of one.
    EXPECT_EQ(Read("<meta http-equiv=content-type content=\"text/html; charset=UTF-8\">\xC3\xA9"),
              "BODY\n  run indent \"\xC3\xA9\"\n");
    // The CHARSET attribute names the set alone.
    EXPECT_EQ(Read("<meta charset=\"utf-8\">\xC3\xA9"), "BODY\n  run indent \"\xC3\xA9\"\n");
    // The same byte E9 as above, now Cyrillic through the CHARSET attribute alone, with no content
    // type around the name.
    EXPECT_EQ(Read("<meta charset=windows-1251>\xE9"), "BODY\n  run indent \"\xD0\xB9\"\n");
    // Other META elements change nothing.
    EXPECT_EQ(Read("<meta name=charset content=windows-1251>\xE9"), "BODY\n  run indent \"\xC3\xA9\"\n");
}

// Sheets arrive wrapped in several ways, as an HTML comment or a CDATA section, bare or hidden in
// CSS comments. In each row the wrapping has to be skipped and the rule inside still read.
TEST_F(HeadTest, StyleElementsAreReadAsStyleSheets) {
    struct Case {
        const char* name;
        const char* html;
        // The selector under which the rule must be found afterwards.
        const char* key;
        const char* tree;
    } cases[] = {
        {"plain", "<style>p{color:red}</style>x", "p", "BODY\n  run indent \"x\"\n"},
        {"HTML comment", "<style><!-- p { color: red } --></style>x", "p", "BODY\n  run indent \"x\"\n"},
        {"XHTML CDATA in comments", "<style>/*<![CDATA[*/ p { color: red } /*]]>*/</style>z", "p",
         "BODY\n  run indent \"z\"\n"},
        {"bare CDATA", "<style><![CDATA[ p { color: red } ]]></style>z", "p", "BODY\n  run indent \"z\"\n"},
        {"end tag in capitals", "<STYLE>p{color:red}</STYLE >x", "p", "BODY\n  run indent \"x\"\n"},
        {"skipped inside a list", "<ul><style>p{color:red}</style><li>x</ul>", "p",
         "BODY\n  UL list\n    LI list=UL number=1 level=1\n      run indent \"x\"\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The tree shows that no part of the sheet leaked into the text and that the reader went
        // on right after the end tag.
        EXPECT_EQ(Read(c.html), c.tree);
        // Holds for the list row too: the element adds nothing to the UL, but its rule is still
        // read.
        EXPECT_EQ(RuleColour(c.key), kRed);
    }
    // An empty element reads nothing and eats nothing.
    EXPECT_EQ(Read("<style></style>x<p>y"), "BODY\n  run indent \"x\"\n  P\n    run indent \"y\"\n");
    // An element never closed takes the rest of the text as its sheet.
    EXPECT_EQ(Read("a<style>p{color:red}"), "BODY\n  run indent \"a\"\n");
}

TEST_F(HeadTest, ScriptsGoToTheHandlerOrAreDropped) {
    std::vector<std::string> scripts;
    document->OnScript = [&](TObject* sender, const std::string& name, const std::string& language,
                             const std::string& script) {
        EXPECT_EQ(sender, &viewer.owner);
        scripts.push_back(name + "|" + language + "|" + script);
    };
    // The handler belongs to the document, so it has to be set after Fresh and before the reading.
    Fresh();
    document->OnScript = [&](TObject*, const std::string& name, const std::string& language,
                             const std::string& script) {
        scripts.push_back(name + "|" + language + "|" + script);
    };
    // Calls the reader directly, because Read starts on a fresh document and would lose the
    // handler set above.
    ReadHtmlDocument("<script language=JavaScript name=s>a<!--\nb < c</b>\n</SCRIPT>after", *document,
                     *builder);
    // The text arrives unparsed: "<!--" and "</b>" are plain script text and only the end tag, in
    // any case, stops it. Each line end becomes CR LF.
    EXPECT_EQ(scripts, std::vector<std::string>{"s|JavaScript|a<!--\r\nb < c</b>\r\n"});
    EXPECT_EQ(Dump(), "BODY\n  run indent \"after\"\n");
    // Without a handler an unclosed comment opener ends at the end tag too.
    EXPECT_EQ(Read("<script>a<!-- b</script>after<!-- c -->d"), "BODY\n  run indent \"afterd\"\n");
    // A script that is never closed takes the rest of the source with it, so the body stays empty.
    EXPECT_EQ(Read("<script>never closed"), "BODY\n");
}

TEST_F(HeadTest, BgSoundFiresWithItsLoop) {
    std::vector<std::string> sounds;
    TReaderEvents events;
    events.OnSound = [&](const std::string& src, int32_t loop, bool terminate) {
        sounds.push_back(src + "|" + std::to_string(loop) + "|" + (terminate ? "stop" : "play"));
    };
    Read("<bgsound src=a.wav><bgsound src=b.wav loop=3><bgsound loop=2>", events);
    // LOOP defaults to 1, and the third element fires nothing because it has no SRC. The last
    // argument is false when a sound starts, shown here as "play".
    EXPECT_EQ(sounds, (std::vector<std::string>{"a.wav|1|play", "b.wav|3|play"}));
    // Reads the element once more with no sound handler set, which must pass without a call.
    Read("<bgsound src=a.wav>");
}

TEST_F(HeadTest, MapsAndTheirAreas) {
    Read("<map name=m><area shape=rect coords=0,0,1,1 href=a><area shape=rect coords=2,2,3,3></map>");
    ASSERT_EQ(document->MapList.Count(), 1);
    // The name is stored in capitals, so a lookup has to use capitals as well.
    EXPECT_EQ(document->MapList.Items(0)->MapName, "M");
    // The second area has no HREF and is counted all the same.
    EXPECT_EQ(document->MapList.Items(0)->AreaCount(), 2);
    // Without its end tag the map is dropped.
    Read("<map name=m><area shape=rect coords=0,0,1,1 href=a>");
    // An unclosed map is not kept half read, and the map of the previous reading is gone too.
    EXPECT_EQ(document->MapList.Count(), 0);
    // End tags of AREA do not count against the map.
    Read("<map name=m><area shape=rect coords=0,0,1,1></area><area shape=rect coords=0,0,1,1></area>"
         "<area shape=rect coords=0,0,1,1></area></map>x");
    ASSERT_EQ(document->MapList.Count(), 1);
    // Three areas with three end tags: if those end tags counted as foreign, the third would have
    // broken the map off.
    EXPECT_EQ(document->MapList.Items(0)->AreaCount(), 3);
    // Three other tags end it; the third is read as what it is.
    EXPECT_EQ(Read("<map name=m><b><i><u>x</map>"), "BODY\n  run indent \"{u}x\"\n");
    EXPECT_EQ(document->MapList.Count(), 0);
}

// An asterisk in the dump marks a selected option. The rows without an end tag matter most: the
// tag that ends the options has already been taken from the source, so it must be handed on, or
// the paragraph, control, cell or table end it stands for would be lost.
TEST_F(HeadTest, SelectOptions) {
    struct Case {
        const char* name;
        const char* html;
        const char* tree;
    } cases[] = {
        {"trimmed, with the selected flag", "<select><option selected> a <option>b</option></select>c",
         "BODY\n  run indent \"[select options=a*,b]c\"\n"},
        {"a P ends the options", "<select><option>a<p>b",
         "BODY\n  run indent \"[select options=a]\"\n  P\n    run indent \"b\"\n"},
        {"an INPUT after a missing end tag is kept", "<select><option>a<input type=checkbox>",
         "BODY\n  run indent \"[select options=a][input checkbox]\"\n"},
        {"the next cell after a missing end tag is kept", "<table><tr><td><select><option>a<td>b</table>c",
         "BODY\n  TABLEBLOCK level=1 justify=0\n    TABLE\n      TR\n        TD valign=2 align=left\n"
         "          run indent \"[select options=a]\"\n        TD valign=2 align=left\n          run indent "
         "\"b\"\n"
         "  run indent \"c\"\n"},
        {"the table end after a missing end tag is kept", "<table><tr><td><select><option>a</table>c",
         "BODY\n  TABLEBLOCK level=1 justify=0\n    TABLE\n      TR\n        TD valign=2 align=left\n"
         "          run indent \"[select options=a]\"\n  run indent \"c\"\n"},
        {"no options", "<select></select>x", "BODY\n  run indent \"[select]x\"\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Read(c.html), c.tree);
    }
}

// Tags inside the element are kept as text, but references are decoded, so "&amp;" becomes "&"
// while "<b>" stays. Line ends become CR LF, which the dump writes as escapes.
TEST_F(HeadTest, TextAreaContent) {
    EXPECT_EQ(Read("<textarea>line1\n<b>x</b> &amp;</textarea>after"),
              "BODY\n  run indent \"[textarea \"line1\\r\\n<b>x</b> &\"]after\"\n");
    EXPECT_EQ(Read("<textarea>a\n</TEXTAREA >b"), "BODY\n  run indent \"[textarea \"a\\r\\n\"]b\"\n");
    // Without an end tag the text up to the end of the source is kept, unlike a script, which is
    // dropped.
    EXPECT_EQ(Read("<textarea>open"), "BODY\n  run indent \"[textarea \"open\"]\"\n");
}

// Gives each test a directory of its own on disk for style sheets, with the viewer's folder
// pointing at it, and removes it afterwards.
class LinkedSheetTest : public HeadTest {
protected:
    void SetUp() override {
        HeadTest::SetUp();
        // A writable array, not a pointer to a literal, because mkdtemp replaces the X characters
        // in place with the name it chose.
        char pattern[] = "/tmp/orvane-sheets-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = std::string(pattern) + "/";
        // Relative names in LINK elements are looked up here, so "a.css" means the file the test
        // has written.
        viewer.folder = dir;
    }
    void TearDown() override {
        // The files go first, since rmdir removes only an empty directory. Anything a test creates
        // without adding it to the list would leave the directory behind.
        for (const std::string& f : files) std::remove(f.c_str());
        rmdir(dir.c_str());
        HeadTest::TearDown();
    }
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = dir + name;
        // Binary mode keeps the mix of CR and LF as given. The stream is a temporary, closed at
        // the end of the statement, so the file is complete before it is read.
        std::ofstream(path, std::ios::binary) << text;
        files.push_back(path);
        return path;
    }

    // Ends with a slash, so that file names can simply be appended.
    std::string dir;
    std::vector<std::string> files;
};

TEST_F(LinkedSheetTest, AFileNextToTheDocument) {
    // Uses CR LF, a lone LF and a lone CR as line ends in one sheet; the rule must survive all
    // three.
    Write("a.css", "p {\r\n color: red\n}\r");
    std::vector<std::string> links;
    TReaderEvents events;
    events.OnLink = [&](const std::string& rel, const std::string& rev, const std::string& href) {
        links.push_back(rel + "|" + rev + "|" + href);
    };
    Read("<link rel=StyleSheet href=a.css rev=r>x", events);
    EXPECT_EQ(RuleColour("p"), kRed);
    // REL and REV are passed on as written, but the HREF is the full path of the file. The sheet
    // was loaded although REL is in mixed case.
    EXPECT_EQ(links, std::vector<std::string>{"StyleSheet|r|" + dir + "a.css"});
}

// Loading the sheet and reporting the link are separate: a failed load must neither disturb the
// text nor hold back the event.
TEST_F(LinkedSheetTest, AMissingFileChangesNothingAndTheLinkStillFires) {
    int fired = 0;
    TReaderEvents events;
    events.OnLink = [&](const std::string&, const std::string&, const std::string&) { ++fired; };
    EXPECT_EQ(Read("<link rel=stylesheet href=missing.css>x", events), "BODY\n  run indent \"x\"\n");
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(RuleColour("p"), -1);
}

TEST_F(LinkedSheetTest, OnlyRegularFilesAndNoneTooLarge) {
    const std::string fifo = dir + "fifo.css";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Listed by hand because it was not made through Write; TearDown would otherwise find the
    // directory not empty.
    files.push_back(fifo);
    // Opening a FIFO would block reading for good; it is refused.
    EXPECT_EQ(Read("<link rel=stylesheet href=fifo.css>x"), "BODY\n  run indent \"x\"\n");
    // The rule is 12 bytes and the padding alone is as long as the limit, so the file is 12 bytes
    // over it. The rule stands in front, so reading only part of the file would show up as a red
    // P.
    Write("big.css", "p{color:red}" + std::string(static_cast<size_t>(MaxLinkedSheetBytes), ' '));
    Read("<link rel=stylesheet href=big.css>");
    EXPECT_EQ(RuleColour("p"), -1);
}

TEST_F(LinkedSheetTest, NamesAreExpandedWithThisDocumentsBase) {
    Read("<base href=\"" + dir + "sub/\"><link rel=stylesheet href=a.css>");
    // Calling back on an empty vector is undefined, so the test stops here if no name was
    // expanded.
    ASSERT_FALSE(viewer.expanded.empty());
    // Each entry is the name as written and the base that was in force for it.
    EXPECT_EQ(viewer.expanded.back(), std::make_pair(std::string("a.css"), dir + "sub/"));
    // The next document has no BASE: the previous one's is not used.
    Read("<link rel=stylesheet href=a.css>");
    EXPECT_EQ(viewer.expanded.back(), std::make_pair(std::string("a.css"), std::string()));
}

// When the host has a stream for the address, its text is used and the name is not expanded to a
// file at all.
TEST_F(LinkedSheetTest, TheHostsStreamComesFirst) {
    viewer.streams["http://h/s.css"] = "p{color:red}";
    Read("<link rel=stylesheet href=http://h/s.css>");
    EXPECT_EQ(viewer.requested, std::vector<std::string>{"http://h/s.css"});
    EXPECT_EQ(RuleColour("p"), kRed);
    EXPECT_TRUE(viewer.expanded.empty());
    // A link that is no style sheet loads nothing.
    Read("<link rel=next href=http://h/s.css>");
    // Still the one request of the first reading. The viewer's record is kept from one reading to
    // the next, so a load for this link would make it 2.
    EXPECT_EQ(viewer.requested.size(), 1u);
}

} // namespace
} // namespace orvane::test
