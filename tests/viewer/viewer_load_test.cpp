// Loading a file: the missing-file message, the order of events and
// progress, the host rewriting the source, anchors, the same file keeping
// its place, the image page's source, failures of reading, refresh META,
// the refusals while processing (printing included), clearing, history and
// visited links, and the expansion of names from documents.
#include <gtest/gtest.h>

#include "core/id_name_list.h"
#include "document/font_obj.h"
#include "images/image_cache.h"
#include "platform/base/exceptions.h"
#include "platform/base/paths.h"
#include "platform/ui/application.h"
#include "viewer_test_support.h"

namespace orvane::test {
namespace {

class LoadTest : public ViewerTest {
protected:
    void SetUp() override {
        ViewerTest::SetUp();
        MakeViewer(300, 200);
        viewer->OnProcessing = [this](TObject* sender, bool on) {
            EXPECT_EQ(sender, viewer.get());
            events.push_back(on ? "processing on" : "processing off");
        };
        viewer->OnProgress = [this](TObject*, TProgressStage stage, int32_t percent) {
            static const char* names[] = {"starting", "running", "ending"};
            events.push_back(std::string(names[stage]) + " " + std::to_string(percent));
        };
        reader->log = &events;
    }
    // A document whose element number `at` (of count, each 100 high) is
    // named `name` in the ID map.
    FakeReader::Builder Named(int count, int at, const std::string& name) {
        return [count, at, name](TSectionList& document, TDocViewer&) {
            for (int i = 0; i < count; ++i) {
                TSectionBase* e = document.Add(std::make_unique<BandElement>(&document, 100));
                if (i == at) document.IDMap->AddEntry(name, e);
            }
        };
    }
    std::vector<std::string> events;
};

TEST_F(LoadTest, AMissingFileRaisesAndLeavesThePreviousDocument) {
    Load("first.htm", Bands({100, 100}));
    const std::string first = viewer->CurrentFile;
    events.clear();
    try {
        viewer->OpenHTMLFile(dir + "/none.htm#part");
        FAIL() << "no failure";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.Message(), "Can't locate file: " + dir + "/none.htm");
    }
    EXPECT_EQ(viewer->CurrentFile, first);
    EXPECT_EQ(viewer->Document->Count(), 2);
    EXPECT_FALSE(viewer->Processing);
    EXPECT_EQ(events, (std::vector<std::string>{"processing on", "ending 100", "processing off"}));
    EXPECT_EQ(Screen()->Cursor(), crDefault);
}

TEST_F(LoadTest, EventsComeInTheirOrder) {
    viewer->OnParseBegin = [this](TObject* sender, std::string& source) {
        EXPECT_EQ(sender, viewer.get());
        events.push_back("parse begin: " + source);
        source = "<p>rewritten</p>";
    };
    viewer->OnParseEnd = [this](TObject*) {
        events.push_back("parse end, title " + viewer->DocumentTitle);
        EXPECT_TRUE(viewer->LayingOut);
    };
    viewer->OnSoundRequest = [this](TObject*, const std::string& src, int32_t loop, bool terminate) {
        events.push_back("sound '" + src + "' " + std::to_string(loop) + (terminate ? " stop" : ""));
    };
    reader->title = "The title";
    Load("a.htm", [](TSectionList& document, TDocViewer& v) {
        // The reader reports its own progress through the viewer.
        v.NotifyProgress(40);
        document.Add(std::make_unique<BandElement>(&document, 30));
    });
    EXPECT_EQ(events, (std::vector<std::string>{
                          "processing on", "starting 0", "parse begin: <p>x</p>", "sound '' 0 stop", "read",
                          "running 40", "parse end, title The title", "ending 100", "processing off"}));
    ASSERT_EQ(reader->sources.size(), 1u);
    EXPECT_EQ(reader->sources[0], "<p>rewritten</p>");
    EXPECT_TRUE(reader->hostEvents[0]);
    EXPECT_EQ(viewer->DocumentSource, "<p>rewritten</p>");
    EXPECT_EQ(viewer->GetDocumentTitle(), "The title");
    EXPECT_EQ(viewer->CurrentFile, dir + "/a.htm");
    EXPECT_EQ(viewer->DocType, TDocViewer::HTMLType);
    EXPECT_FALSE(viewer->LayingOut);
    EXPECT_EQ(viewer->Document->ProgressStart, 75);
    // The first load made the image cache, with the viewer's age limit.
    ASSERT_NE(viewer->Document->ImageCache, nullptr);
    EXPECT_TRUE(viewer->OwnsImageCache);
    EXPECT_EQ(viewer->Document->ImageCache->AgeLimit(), 5);
    EXPECT_EQ(viewer->DocHeight, 30);
}

TEST_F(LoadTest, LayoutProgressRunsFromSeventyFiveOnEveryLoad) {
    // Text runs report every 50 runs of the layout.
    auto runs = [](TSectionList& document, TDocViewer&) {
        for (int i = 0; i < 100; ++i) document.Add(std::make_unique<ProgressRun>(&document, 1));
    };
    for (const char* name : {"runs.htm", "again.htm"}) {
        events.clear();
        Load(name, runs);
        std::vector<std::string> running;
        for (const std::string& e : events)
            if (e.rfind("running", 0) == 0) running.push_back(e);
        EXPECT_EQ(running, (std::vector<std::string>{"running 87", "running 100"})) << name;
    }
}

TEST_F(LoadTest, AnAnchorScrollsToItsElement) {
    Load("long.htm", Named(20, 8, "PART"));
    EXPECT_EQ(viewer->GetVScrollPos(), 0);
    reader->build = Named(20, 8, "PART");
    viewer->OpenHTMLFile(dir + "/long.htm#part");
    EXPECT_EQ(viewer->GetVScrollPos(), 800);
    EXPECT_EQ(viewer->Document->ScrollTop, 800);
    // Reaching the anchor makes it visited.
    ASSERT_GT(viewer->VisitedList.Count(), 0);
    EXPECT_EQ(viewer->VisitedList[0], dir + "/long.htm#part");

    // An anchor the document lacks: a new file starts at the top.
    WriteFile("other.htm", "<p>y</p>");
    reader->build = Named(20, 8, "PART");
    viewer->OpenHTMLFile(dir + "/other.htm#nothing");
    EXPECT_EQ(viewer->GetVScrollPos(), 0);
}

TEST_F(LoadTest, TheSameFileKeepsItsPlaceAnotherStartsAtTheTop) {
    Load("a.htm", Bands(std::vector<int32_t>(20, 100)));
    viewer->ScrollToY(500);
    reader->build = Bands(std::vector<int32_t>(20, 100));
    viewer->OpenHTMLFile(dir + "/a.htm");
    EXPECT_EQ(viewer->GetVScrollPos(), 500);
    Load("b.htm", Bands(std::vector<int32_t>(20, 100)));
    EXPECT_EQ(viewer->GetVScrollPos(), 0);
    EXPECT_EQ(viewer->Document->ScrollTop, 0);
}

// The file changed on disk and became shorter than the place the view had:
// the view and its bar both go to the new end, so the view does not show
// the space below the document.
TEST_F(LoadTest, AReloadedFileThatBecameShorterIsShownToItsEnd) {
    Load("a.htm", Bands(std::vector<int32_t>(20, 100)));
    viewer->ScrollToY(1500);
    Load("a.htm", Bands(std::vector<int32_t>(5, 100)));
    const int32_t end = viewer->DocHeight - viewer->PaintPanel()->Height();
    ASSERT_GT(end, 0);
    EXPECT_EQ(viewer->GetVScrollPos(), end);
    EXPECT_EQ(viewer->Document->ScrollTop, end);
}

TEST_F(LoadTest, TheImagePageEscapesTheFileName) {
    const std::string path = WriteFile("a\"b&c<d>.gif", "GIF89a");
    viewer->OpenImageFile(path);
    ASSERT_EQ(reader->sources.size(), 1u);
    EXPECT_EQ(reader->sources[0], "<img src=\"" + dir + "/a&quot;b&amp;c&lt;d&gt;.gif\">");
    EXPECT_FALSE(reader->hostEvents[0]);
    EXPECT_EQ(viewer->DocType, TDocViewer::ImgType);
    EXPECT_TRUE(viewer->DocumentSource.empty());
}

TEST_F(LoadTest, AReadingFailureComesAfterTheLayout) {
    viewer->SetHistoryMaxCount(5);
    Load("a.htm", Bands({100}));
    bool refreshed = false;
    viewer->OnMetaRefresh = [&](TObject*, int32_t, const std::string&) { refreshed = true; };
    reader->failure = std::make_exception_ptr(EReadError("broken"));
    EXPECT_THROW(Load("b.htm",
                      [](TSectionList& document, TDocViewer& v) {
                          document.Add(std::make_unique<BandElement>(&document, 70));
                          v.HandleMeta(&v, "refresh", "", "5");
                      }),
                 EReadError);
    // The emptied and partly read document was laid out all the same.
    EXPECT_EQ(viewer->CurrentFile, dir + "/b.htm");
    EXPECT_EQ(viewer->DocHeight, 70);
    EXPECT_FALSE(viewer->LayingOut);
    EXPECT_FALSE(viewer->Processing);
    EXPECT_FALSE(refreshed);
    EXPECT_EQ(viewer->History.Count(), 1);
}

TEST_F(LoadTest, WithoutAReaderTheLoadSaysSo) {
    viewer->SetReader(nullptr);
    WriteFile("a.htm", "<p>x</p>");
    try {
        viewer->OpenHTMLFile(dir + "/a.htm");
        FAIL() << "no failure";
    } catch (const EInvalidOperation& e) {
        EXPECT_EQ(e.Message(), "No HTML reader");
    }
    EXPECT_FALSE(viewer->Processing);
    EXPECT_FALSE(viewer->LayingOut);
}

TEST_F(LoadTest, ARefreshMetaFiresAfterTheLoad) {
    std::vector<std::string> metas;
    viewer->OnMeta = [&](TObject* sender, const std::string& httpEq, const std::string& name,
                         const std::string& content) {
        EXPECT_EQ(sender, viewer.get());
        metas.push_back(httpEq + "|" + name + "|" + content);
    };
    int32_t delay = -1;
    std::string url;
    viewer->OnMetaRefresh = [&](TObject*, int32_t d, const std::string& u) {
        EXPECT_FALSE(viewer->Processing);
        delay = d;
        url = u;
    };
    Load("a.htm", [](TSectionList&, TDocViewer& v) { v.HandleMeta(&v, "Refresh", "", "0;URL=next.htm"); });
    EXPECT_EQ(delay, 1);
    EXPECT_EQ(url, "next.htm");
    EXPECT_EQ(metas, (std::vector<std::string>{"Refresh||0;URL=next.htm"}));

    delay = -1;
    Load("b.htm", [](TSectionList&, TDocViewer& v) {
        v.HandleMeta(&v, "refresh", "", "soon; url=x.htm");
        v.HandleMeta(&v, "expires", "", "5");
    });
    EXPECT_EQ(delay, -1);
}

TEST_F(LoadTest, LoadsClearsAndRelayoutsAreRefusedWhileProcessing) {
    Load("a.htm", Bands({100, 100}));
    WriteFile("b.htm", "<p>b</p>");
    viewer->OnParseBegin = [this](TObject*, std::string&) {
        // From inside a load: refused without a word.
        viewer->OpenHTMLFile(dir + "/b.htm");
        viewer->ClearDocument();
    };
    Load("c.htm", Bands({40}));
    EXPECT_EQ(viewer->CurrentFile, dir + "/c.htm");
    EXPECT_EQ(reader->sources.size(), 2u);
    EXPECT_EQ(viewer->Document->Count(), 1);
}

// The reader reads the viewer's source where it stands: a load asked for
// while it reads (by a host event) leaves that source alone.
TEST_F(LoadTest, ALoadFromInsideTheReadingLeavesTheSourceBeingRead) {
    WriteFile("b.htm", "<p>other</p>");
    bool asked = false;
    Load(
        "a.htm",
        [&](TSectionList& document, TDocViewer& v) {
            v.LoadDocumentFile(dir + "/b.htm", TDocViewer::HTMLType);
            asked = true;
            document.Add(std::make_unique<BandElement>(&document, 40));
        },
        "<p>first</p>");
    EXPECT_TRUE(asked);
    EXPECT_EQ(viewer->DocumentSource, "<p>first</p>");
    EXPECT_EQ(viewer->CurrentFile, dir + "/a.htm");
    EXPECT_EQ(reader->sources, (std::vector<std::string>{"<p>first</p>"}));
    EXPECT_EQ(viewer->Document->Count(), 1);
}

TEST_F(LoadTest, AMessagePumpedDuringAPageLoopCannotReloadOrClear) {
    Load("a.htm", Bands({100, 100, 100}));
    WriteFile("b.htm", "<p>b</p>");
    constexpr UINT probe = WM_USER + 300;
    viewer->SetMessageHandler(probe, [this](TMessage&) {
        viewer->OpenHTMLFile(dir + "/b.htm");
        viewer->ClearDocument();
        viewer->Relayout();
        viewer->SetDefBackground(clRed);
        viewer->SetViewImages(false);
    });
    widths.clear();
    {
        // What the page loops of printing and the preview hold while they
        // pump messages between pages.
        TDocViewer::TProcessingScope printing(*viewer);
        PostMessage(viewer->Handle(), probe);
        Application()->ProcessMessages();
        // A size change only arranges the bars.
        viewer->SetWidth(280);
    }
    EXPECT_EQ(viewer->CurrentFile, dir + "/a.htm");
    EXPECT_EQ(viewer->Document->Count(), 3);
    EXPECT_TRUE(widths.empty());
    EXPECT_EQ(viewer->DefBackground(), clBtnFace);
    EXPECT_TRUE(viewer->ViewImages());
    EXPECT_EQ(events.back(), "processing off");
    // Once the loop is over the same message does its work.
    PostMessage(viewer->Handle(), probe);
    Application()->ProcessMessages();
    EXPECT_EQ(viewer->Document->Count(), 0);
}

// Nothing loaded: neither loop touches a printer or the recorder.
TEST_F(LoadTest, ThePageLoopsOfAnEmptyViewerStartNothing) {
    TMetaFilePrinter recorder(nullptr);
    EXPECT_EQ(viewer->RenderPreviewPages(recorder, false), 0);
    EXPECT_EQ(recorder.PixelsPerInchX(), 0);
    EXPECT_NO_THROW(viewer->PrintPages(1, 9999));
    EXPECT_EQ(viewer->PageNumber, 0);
}

TEST_F(LoadTest, ClearingEmptiesTheViewerButKeepsItsFile) {
    viewer->OnSoundRequest = [this](TObject*, const std::string& src, int32_t, bool terminate) {
        events.push_back("sound '" + src + "'" + (terminate ? " stop" : ""));
    };
    reader->title = "T";
    Load("a.htm", Bands(std::vector<int32_t>(10, 100)));
    viewer->Document->ImageCache->AddObject("pic", nullptr);
    ASSERT_TRUE(viewer->VScrollBar->Visible());
    events.clear();
    viewer->ClearDocument();
    EXPECT_EQ(viewer->Document->Count(), 0);
    EXPECT_TRUE(viewer->DocumentTitle.empty());
    EXPECT_EQ(viewer->CurrentFile, dir + "/a.htm");
    EXPECT_EQ(viewer->DocumentSource, "<p>x</p>");
    EXPECT_EQ(viewer->Document->ImageCache->Count(), 0);
    EXPECT_FALSE(viewer->VScrollBar->Visible());
    EXPECT_FALSE(viewer->HScrollBar->Visible());
    EXPECT_EQ(viewer->SelectionAnchor, -1);
    EXPECT_EQ(events, (std::vector<std::string>{"sound '' stop"}));
    // The defaults are back: the built-in sheet and the background.
    EXPECT_EQ(viewer->Document->BackgroundColor, clBtnFace);
}

TEST_F(LoadTest, EachNewPageIsRecordedInTheHistory) {
    viewer->SetHistoryMaxCount(2);
    int changes = 0;
    viewer->OnHistoryChange = [&](TObject*) { ++changes; };
    reader->title = "A";
    Load("a.htm", Bands(std::vector<int32_t>(10, 100)));
    EXPECT_EQ(changes, 1);
    viewer->ScrollToY(300);
    reader->title = "B";
    Load("b.htm", Bands({100}));
    ASSERT_EQ(viewer->History.Count(), 2);
    EXPECT_EQ(viewer->History[0], dir + "/b.htm");
    EXPECT_EQ(viewer->History[1], dir + "/a.htm");
    EXPECT_EQ(viewer->TitleHistory[0], "B");
    EXPECT_EQ(viewer->TitleHistory[1], "A");
    // The page left keeps where it was: element 3 from its top.
    EXPECT_EQ(viewer->PositionHistory[1]->ScrollAnchor, EncodeScrollAnchor(3, 0));
    EXPECT_EQ(changes, 2);

    // The same page again is no new entry; a third page pushes the oldest out.
    reader->build = Bands({100});
    viewer->OpenHTMLFile(dir + "/b.htm");
    EXPECT_EQ(viewer->History.Count(), 2);
    Load("c.htm", Bands({100}));
    EXPECT_EQ(viewer->History.Count(), 2);
    EXPECT_EQ(viewer->History[1], dir + "/b.htm");

    viewer->SetHistoryMaxCount(1);
    EXPECT_EQ(viewer->History.Count(), 0);
    EXPECT_EQ(viewer->PositionHistory.Count(), 0);
}

TEST_F(LoadTest, VisitedLinksAreFlaggedAfterEveryLoad) {
    std::vector<TFontObj*> runs;
    auto build = [&](TSectionList& document, TDocViewer&) {
        runs.clear();
        auto run = std::make_unique<ProgressRun>(&document, 3);
        runs.push_back(run->AddLinkRun(1, "b.htm"));
        runs.push_back(run->AddLinkRun(2, "#part"));
        runs.push_back(run->AddLinkRun(3, "other.htm"));
        document.Add(std::move(run));
    };
    viewer->RememberVisited(dir + "/B.HTM");
    viewer->RememberVisited(dir + "/a.htm#part");
    Load("a.htm", build);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_TRUE(runs[0]->IsVisited());
    EXPECT_TRUE(runs[1]->IsVisited());
    EXPECT_FALSE(runs[2]->IsVisited());

    // Remembering a URL flags its runs at once and puts it first.
    viewer->RememberVisited(dir + "/other.htm");
    EXPECT_TRUE(runs[2]->IsVisited());
    EXPECT_EQ(viewer->VisitedList[0], dir + "/other.htm");

    // A maximum of 0 forgets them all.
    viewer->SetVisitedMaxCount(0);
    EXPECT_EQ(viewer->VisitedList.Count(), 0);
    EXPECT_FALSE(runs[0]->IsVisited());
}

TEST_F(LoadTest, TheVisitedListKeepsTheMostRecent) {
    viewer->SetVisitedMaxCount(2);
    viewer->RememberVisited("one");
    viewer->RememberVisited("two");
    viewer->RememberVisited("three");
    ASSERT_EQ(viewer->VisitedList.Count(), 2);
    EXPECT_EQ(viewer->VisitedList[0], "three");
    EXPECT_EQ(viewer->VisitedList[1], "two");
    viewer->RememberVisited("TWO");
    EXPECT_EQ(viewer->VisitedList[0], "TWO");
    EXPECT_EQ(viewer->VisitedList.Count(), 2);
}

TEST_F(LoadTest, NamesFromADocumentAreLocalPaths) {
    Load("page.htm", Bands({10}));
    struct Case {
        const char* name;
        std::string expanded;
    };
    const std::vector<Case> cases = {
        {"http://example.com/a.gif", "http://example.com/a.gif"},
        {"img.gif", dir + "/img.gif"},
        {" pics\\img.gif ", dir + "/pics/img.gif"},
        {"../up.gif", ExtractFileDir(dir) + "/up.gif"},
        // Drive letters and backslashes as the base layer reads them, and a
        // UNC name is a rooted local path, never a network share.
        {"C:\\pics\\a.gif", "/pics/a.gif"},
        {"\\\\server\\share\\a.gif", "/server/share/a.gif"},
        {"//server/share/a.gif", "/server/share/a.gif"},
        // A file URL names a rooted path here, with or without a drive.
        {"file:///tmp/a%20b.gif", "/tmp/a b.gif"},
        {"FILE:///C:/pics/a.gif", "/pics/a.gif"},
        {"file://c|/tmp/x.gif", "/tmp/x.gif"},
    };
    for (const Case& c : cases) EXPECT_EQ(viewer->ExpandLinkFileName(c.name), c.expanded) << c.name;

    // Root-relative names go under the server root.
    viewer->SetServerRoot("/srv/www\\");
    EXPECT_EQ(viewer->ExpandLinkFileName("\\pics\\a.gif"), "/srv/www/pics/a.gif");
    // A BASE of the document names the folder instead of the file's.
    viewer->Base = "file:///base/dir/index.htm";
    EXPECT_EQ(viewer->ExpandLinkFileName("img.gif"), "/base/dir/img.gif");
    viewer->Base = "DosPath";
    EXPECT_EQ(viewer->ExpandLinkFileName("sub\\img.gif"), "sub/img.gif");
}

TEST_F(LoadTest, ViewImagesReLaysOutKeepingThePlace) {
    Load("a.htm", Bands(std::vector<int32_t>(10, 100)));
    viewer->ScrollToY(350);
    widths.clear();
    events.clear();
    viewer->SetViewImages(false);
    EXPECT_FALSE(viewer->Document->ShowImages);
    EXPECT_FALSE(widths.empty());
    EXPECT_EQ(viewer->GetVScrollPos(), 350);
    EXPECT_EQ(events, (std::vector<std::string>{"processing on", "processing off"}));
}

} // namespace
} // namespace orvane::test
