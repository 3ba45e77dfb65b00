// Loads through the library's HTML reader and the document's own element
// kinds: the title and base found, the host's META, LINK, BGSOUND and
// include events with the viewer as sender, the refresh after the load, the
// image page's name reaching the host intact, broken HTML, linked sheets
// from the host's stream, anchors and places on a long page, visited links.
#include <gtest/gtest.h>

#include "document/block.h"
#include "document/block_cell.h"
#include "document/font_obj.h"
#include "document/section.h"
#include "platform/base/code_page.h"
#include "platform/base/streams.h"
#include "viewer_test_support.h"

namespace orvane::test {
namespace {

// Pages go from a file on disk through the real reader into the document, so these tests check
// what the host and the viewer see of actual HTML. The fixed 400 by 300 view gives the scrolling
// tests a known size to start from.
class RealHtmlTest : public ViewerTest {
protected:
    void SetUp() override {
        ViewerTest::SetUp();
        MakeViewer(400, 300);
        viewer->SetReader(CreateHtmlDocumentReader());
    }
    void TearDown() override {
        // Reset before the base teardown, so the next test does not begin with a form from this
        // one.
        CurrentForm = nullptr;
        ViewerTest::TearDown();
    }
    // The text of every run of the document, one run per line.
    std::string Text() const {
        std::string out;
        Collect(*viewer->Document, out);
        return out;
    }
    // Recurses through the document: a run adds its text, and a block that has a content cell is
    // entered in turn. Other elements, and blocks without a content cell, add nothing.
    static void Collect(const TCellBasic& cell, std::string& out) {
        for (const auto& element : cell) {
            if (const auto* run = dynamic_cast<const TSection*>(element.get()))
                out += WideToUtf8(run->Text) + "\n";
            else if (const auto* block = dynamic_cast<const TBlock*>(element.get()))
                if (block->ContentCell) Collect(*block->ContentCell, out);
        }
    }
    // Each paragraph is long enough to wrap, so the height of the page depends on the width of the
    // view.
    static std::string Paragraphs(int count) {
        std::string html;
        for (int i = 0; i < count; ++i)
            html += "<p>Paragraph " + std::to_string(i) +
                    " of the manual, with enough words to fill a line or two of the view.</p>\n";
        return html;
    }
};

TEST_F(RealHtmlTest, ALongPageScrollsToItsAnchorAndKeepsItsPlace) {
    const std::string path = WriteFile(
        "manual.htm", "<html><head><title>Manual</title></head><body>" + Paragraphs(40) +
                          "<h2><a name=\"middle\">Middle</a></h2>" + Paragraphs(40) + "</body></html>");
    viewer->OpenHTMLFile(path);
    EXPECT_EQ(viewer->DocumentTitle, "Manual");
    // With more than two views of text, the anchor in the middle can be scrolled right to the top
    // of the view.
    EXPECT_GT(viewer->DocHeight, 2 * viewer->PaintPanel()->Height());
    EXPECT_TRUE(viewer->VScrollBar->Visible());
    EXPECT_EQ(viewer->GetVScrollPos(), 0);

    viewer->OpenHTMLFile(path + "#middle");
    const int32_t middle = viewer->GetVScrollPos();
    // The exact place depends on the font, so only a range is checked. The heading has 40
    // paragraphs on each side: on a page 4000 high it has to lie between 1000 and 3000.
    EXPECT_GT(middle, viewer->DocHeight / 4);
    EXPECT_LT(middle, viewer->DocHeight * 3 / 4);
    EXPECT_EQ(viewer->Document->ScrollTop, middle);

    // Reloading the same file keeps the view where it is.
    viewer->ScrollToY(middle + 50);
    viewer->OpenHTMLFile(path);
    EXPECT_EQ(viewer->GetVScrollPos(), middle + 50);
    // A narrower view re-lays the page out, taller, at the same element.
    const int32_t height = viewer->DocHeight;
    // Going from 400 to 250 wraps the paragraphs into more lines. The position is only checked to
    // be past the top, because its value changes with the new layout.
    viewer->SetWidth(250);
    EXPECT_GT(viewer->DocHeight, height);
    EXPECT_GT(viewer->GetVScrollPos(), 0);
}

TEST_F(RealHtmlTest, VisitedLinksAreFlaggedOnTheRealRuns) {
    // The full path is remembered while the page links to plain "seen.htm", so the flag depends on
    // the link being resolved against the page's folder first.
    viewer->RememberVisited(dir + "/seen.htm");
    const std::string path =
        WriteFile("links.htm", "<p><a href=\"seen.htm\">seen</a> and <a href=\"new.htm\">new</a></p>");
    viewer->OpenHTMLFile(path);
    ASSERT_TRUE(viewer->Document->LinkFonts);
    // Counts the matches, because a loop that met no such run would otherwise pass without
    // checking anything.
    int seen = 0;
    for (TFontObj* run : *viewer->Document->LinkFonts) {
        if (run->GetLinkURL() == "seen.htm") {
            ++seen;
            EXPECT_TRUE(run->IsVisited());
        }
        if (run->GetLinkURL() == "new.htm") EXPECT_FALSE(run->IsVisited());
    }
    EXPECT_GT(seen, 0);
}

TEST_F(RealHtmlTest, AnImagePageOfABrokenPictureStillLoads) {
    // The name holds an ampersand and quotes, and the content is no image at all. The load must
    // still end with a page that has elements and a height.
    const std::string path = WriteFile("broken & \"odd\".gif", "not a picture");
    EXPECT_NO_THROW(viewer->OpenImageFile(path));
    EXPECT_EQ(viewer->DocType, TDocViewer::ImgType);
    EXPECT_GT(viewer->Document->Count(), 0);
    EXPECT_GT(viewer->DocHeight, 0);
}

TEST_F(RealHtmlTest, HeadElementsReachTheHostWithTheViewerAsSender) {
    std::vector<std::string> events;
    // Shared by all five handlers below, so each event is also checked for its sender.
    auto sender = [this](TObject* s) { EXPECT_EQ(s, viewer.get()); };
    viewer->OnMeta = [&](TObject* s, const std::string& httpEq, const std::string& name,
                         const std::string& content) {
        sender(s);
        events.push_back("meta " + httpEq + "|" + name + "|" + content);
    };
    viewer->OnMetaRefresh = [&](TObject* s, int32_t delay, const std::string& url) {
        sender(s);
        events.push_back("refresh " + std::to_string(delay) + " " + url);
    };
    viewer->OnLink = [&](TObject* s, const std::string& rel, const std::string& rev,
                         const std::string& href) {
        sender(s);
        events.push_back("link " + rel + "|" + rev + "|" + href);
    };
    viewer->OnSoundRequest = [&](TObject* s, const std::string& src, int32_t loop, bool terminate) {
        sender(s);
        events.push_back("sound '" + src + "' " + std::to_string(loop) + (terminate ? " stop" : ""));
    };
    viewer->OnInclude = [&](TObject* s, const std::string& command, TStringList&, std::string& text) {
        sender(s);
        events.push_back("include " + command);
        // What the handler puts in text takes the place of the directive in the page.
        text = "included";
    };
    const std::string path =
        WriteFile("page.htm", "<html><head><title>The manual</title>"
                              "<base href=\"file:///docs/\">"
                              "<meta http-equiv=\"refresh\" content=\"0; url=next.htm\">"
                              "<meta name=\"author\" content=\"me\">"
                              "<link rel=\"next\" href=\"b.htm\">"
                              "<bgsound src=\"tune.wav\" loop=2>"
                              "</head><body><p>Hi <!--#echo var=\"x\"--></p></body></html>");
    viewer->OpenHTMLFile(path);
    EXPECT_EQ(viewer->DocumentTitle, "The manual");
    EXPECT_EQ(viewer->Base, "file:///docs/");
    // The order is part of the check. A stop request with an empty name comes before anything of
    // the page. The head elements follow in page order, and the refresh is first passed on raw as
    // a META. The refresh event itself comes last, after the body, and its delay of 0 has become
    // 1.
    EXPECT_EQ(events, (std::vector<std::string>{
                          "sound '' 0 stop",
                          "meta refresh||0; url=next.htm",
                          "meta |author|me",
                          "link next||b.htm",
                          "sound 'tune.wav' 2",
                          "include echo",
                          "refresh 1 next.htm",
                      }));
    EXPECT_NE(Text().find("Hi included"), std::string::npos) << Text();
    // Names of the page now go against its BASE.
    EXPECT_EQ(viewer->ExpandLinkFileName("pic.gif"), "/docs/pic.gif");
}

TEST_F(RealHtmlTest, TheImagePagesNameReachesTheHostIntact) {
    std::vector<std::string> asked;
    viewer->SetOnImageRequest([&](TObject*, const std::string& src, TStream*& stream) {
        asked.push_back(src);
        // No stream is offered, so the test records only the name that was asked for.
        stream = nullptr;
    });
    // The name contains a quote, a tag and the literal text "&amp;". If any of it were read as
    // markup on the way, the host would be asked for a different name than the path on disk.
    const std::string path = WriteFile("we\"ird&amp;<b>name.gif", "GIF89a");
    viewer->OpenImageFile(path);
    EXPECT_EQ(viewer->DocType, TDocViewer::ImgType);
    EXPECT_EQ(asked, (std::vector<std::string>{path}));
}

TEST_F(RealHtmlTest, BrokenHtmlKeepsWhatWasRead) {
    // The paragraph, bold, table and comment are all left open when the input ends. The load has
    // to finish by itself and leave neither of its two busy flags set.
    const std::string path = WriteFile("broken.htm", "<p>one<b>two<table><tr><td>three<!-- open comment");
    EXPECT_NO_THROW(viewer->OpenHTMLFile(path));
    EXPECT_NE(Text().find("one"), std::string::npos) << Text();
    EXPECT_EQ(viewer->CurrentFile, path);
    EXPECT_FALSE(viewer->Processing);
    EXPECT_FALSE(viewer->LayingOut);
}

TEST_F(RealHtmlTest, TheHostsStreamServesLinkedSheets) {
    std::vector<std::string> asked;
    // The stream lives on the stack and the handler only lends its address, so the viewer must not
    // delete it. It is served twice, once by the load and once at the end, and the second reading
    // still has to give the whole text.
    TStringStream sheet("p { color: red }");
    viewer->OnhtStreamRequest = [&](TObject*, const std::string& src, TStream*& stream) {
        asked.push_back(src);
        stream = src == "style.css" ? &sheet : nullptr;
    };
    const std::string path =
        WriteFile("sheet.htm", "<html><head><link rel=\"stylesheet\" type=\"text/css\" href=\"style.css\">"
                               "</head><body><p>x</p></body></html>");
    viewer->OpenHTMLFile(path);
    // Without an expander the host is asked for the name just as the page writes it, not for a
    // full path.
    EXPECT_EQ(asked, (std::vector<std::string>{"style.css"}));

    // Without an answer the file is read; with the expander set there is
    // no file to fall back to.
    std::string content;
    // The handler leaves the stream null, and false tells the caller that the host had no answer.
    EXPECT_FALSE(viewer->RequestLinkedSheet("other.css", content));
    viewer->UrlExpander = [](TObject*, const std::string& url, std::string& expanded) {
        expanded = "http://host/" + url;
    };
    // The handler again gives no stream, but now the result is true with empty content: the
    // request counts as answered. The host is asked for the expanded address.
    EXPECT_TRUE(viewer->RequestLinkedSheet("other.css", content));
    EXPECT_TRUE(content.empty());
    EXPECT_EQ(asked.back(), "http://host/other.css");
    viewer->UrlExpander = nullptr;
    EXPECT_TRUE(viewer->RequestLinkedSheet("style.css", content));
    EXPECT_EQ(content, "p { color: red }");
}

} // namespace
} // namespace orvane::test
