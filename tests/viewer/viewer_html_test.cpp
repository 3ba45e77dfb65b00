// Loads through the library's HTML reader (over the reader tests' builder of
// fake elements): the title and base it found, the host's META, LINK,
// BGSOUND and include events with the viewer as sender, the refresh after
// the load, the image page's name read back intact, and broken HTML.
#include <gtest/gtest.h>

#include "reader/reader_fixture.h"
#include "viewer_test_support.h"

namespace orvane::test {
namespace {

class HtmlLoadTest : public ViewerTest {
protected:
    void SetUp() override {
        ViewerTest::SetUp();
        MakeViewer(300, 200);
        viewer->SetReader(std::make_unique<THtmlDocumentReader>(
            [](TSectionList& document) { return std::make_unique<TFakeBuilder>(document); }));
    }
    void TearDown() override {
        CurrentForm = nullptr;
        ViewerTest::TearDown();
    }
    std::string Tree() const {
        TReaderDump dump;
        return dump.Dump(*viewer->Document);
    }
};

TEST_F(HtmlLoadTest, HeadElementsReachTheHostWithTheViewerAsSender) {
    std::vector<std::string> events;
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
    EXPECT_EQ(events, (std::vector<std::string>{
                          "sound '' 0 stop",
                          "meta refresh||0; url=next.htm",
                          "meta |author|me",
                          "link next||b.htm",
                          "sound 'tune.wav' 2",
                          "include echo",
                          "refresh 1 next.htm",
                      }));
    EXPECT_NE(Tree().find("Hi included"), std::string::npos) << Tree();
    // Names of the page now go against its BASE.
    EXPECT_EQ(viewer->ExpandLinkFileName("pic.gif"), "/docs/pic.gif");
}

TEST_F(HtmlLoadTest, TheImagePagesNameIsReadBackIntact) {
    const std::string path = WriteFile("we\"ird&amp;<b>name.gif", "GIF89a");
    viewer->OpenImageFile(path);
    EXPECT_EQ(viewer->DocType, TDocViewer::ImgType);
    EXPECT_NE(Tree().find("[img SRC=" + path + "]"), std::string::npos) << Tree();
}

TEST_F(HtmlLoadTest, BrokenHtmlKeepsWhatWasRead) {
    const std::string path = WriteFile("broken.htm", "<p>one<b>two<table><tr><td>three<!-- open comment");
    EXPECT_NO_THROW(viewer->OpenHTMLFile(path));
    EXPECT_NE(Tree().find("one"), std::string::npos) << Tree();
    EXPECT_EQ(viewer->CurrentFile, path);
    EXPECT_FALSE(viewer->Processing);
}

TEST_F(HtmlLoadTest, TheHostsStreamServesLinkedSheets) {
    std::vector<std::string> asked;
    TStringStream sheet("p { color: red }");
    viewer->OnhtStreamRequest = [&](TObject*, const std::string& src, TStream*& stream) {
        asked.push_back(src);
        stream = src == "style.css" ? &sheet : nullptr;
    };
    const std::string path =
        WriteFile("sheet.htm", "<html><head><link rel=\"stylesheet\" type=\"text/css\" href=\"style.css\">"
                               "</head><body><p>x</p></body></html>");
    viewer->OpenHTMLFile(path);
    EXPECT_EQ(asked, (std::vector<std::string>{"style.css"}));

    // Without an answer the file is read; with the expander set there is
    // no file to fall back to.
    std::string content;
    EXPECT_FALSE(viewer->RequestLinkedSheet("other.css", content));
    viewer->UrlExpander = [](TObject*, const std::string& url, std::string& expanded) {
        expanded = "http://host/" + url;
    };
    EXPECT_TRUE(viewer->RequestLinkedSheet("other.css", content));
    EXPECT_TRUE(content.empty());
    EXPECT_EQ(asked.back(), "http://host/other.css");
    viewer->UrlExpander = nullptr;
    EXPECT_TRUE(viewer->RequestLinkedSheet("style.css", content));
    EXPECT_EQ(content, "p { color: red }");
}

} // namespace
} // namespace orvane::test
