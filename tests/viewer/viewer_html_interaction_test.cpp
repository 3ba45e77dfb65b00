// The interaction through real HTML, read by the library's reader into the
// document's own kinds: links to another file and to an anchor, a form
// submitted through OnFormSubmit, word selection, and image events.
#include <gtest/gtest.h>

#include "core/id_name_list.h"
#include "document/form_control_obj.h"
#include "document/image_obj.h"
#include "document/section.h"
#include "interaction_test_support.h"
#include "reader/document_element_builder.h"
#include "viewer/document_reader.h"

namespace orvane::test {
namespace {

// Paragraphs enough to scroll by.
std::string Filler(int paragraphs) {
    std::string out;
    for (int i = 0; i < paragraphs; ++i) out += "<p>filler line " + std::to_string(i) + "</p>\n";
    return out;
}

// The same viewer as in the other interaction tests, but pages are written as HTML text and go
// through the real reader. Since the tests hold no pointers from building a page, the helpers
// below look up anchors, controls and images in the loaded document.
class HtmlInteractionTest : public InteractionTest {
protected:
    void SetUp() override {
        InteractionTest::SetUp();
        // The reader is given a factory rather than a builder: it passes in the section list to
        // fill and gets back the builder that fills it.
        viewer->SetReader(std::make_unique<THtmlDocumentReader>(
            [](TSectionList& document) { return std::make_unique<TDocumentElementBuilder>(document); }));
        // Leaves room for the three entries that the link test collects.
        viewer->SetHistoryMaxCount(10);
        viewer->OnHistoryChange = [this](TObject*) { ++historyChanges; };
    }
    void TearDown() override {
        // Cleared before the base class takes the viewer down, so that no form of this test's page
        // stays current for the next test.
        CurrentForm = nullptr;
        InteractionTest::TearDown();
    }
    void OpenHtml(const std::string& name, const std::string& html) {
        WriteFile(name, html);
        Open(name);
    }
    int32_t AnchorOf(const std::string& name) {
        TIDObject* object = viewer->Document->IDMap->Lookup(name);
        // A fatal assert cannot be used in a function that returns a value. The failure is
        // recorded here, and -1 then lets the caller's comparison fail too instead of following a
        // null pointer.
        EXPECT_NE(object, nullptr) << name;
        return object ? object->AnchorY() : -1;
    }
    TFormControlObj* ControlNamed(const std::string& name) {
        for (TFormControlObj* control : *viewer->Document->FormControls)
            if (control->Name == name) return control;
        // The failure is recorded but the caller still gets null, so it has to check the result
        // before using it.
        ADD_FAILURE() << "no control " << name;
        return nullptr;
    }
    TImageObj* FirstImage() {
        // Walks the elements in list order, skips those that are not text runs, and returns the
        // first object in a run's images that really is an image.
        for (TSectionBase* element : *viewer->Document->FlatList)
            if (auto* run = dynamic_cast<TSection*>(element))
                for (const auto& obj : run->Images)
                    if (auto* image = dynamic_cast<TImageObj*>(obj.get())) return image;
        ADD_FAILURE() << "no image";
        return nullptr;
    }

    int historyChanges = 0;
};

TEST_F(HtmlInteractionTest, ClickingLinksToAnotherFileAndToAnAnchor) {
    // The target file has to exist before its link is clicked. The filler after the anchor matters
    // as much as that before it: without it the view could not scroll far enough to bring the
    // anchor to the top.
    WriteFile("b.htm", "<html><head><title>B</title></head><body>" + Filler(40) +
                           "<p id=\"part\">The part</p>" + Filler(40) + "</body></html>");
    OpenHtml("a.htm", "<html><head><title>A</title></head><body>"
                      "<p>Go <a href=\"#sec\">down</a> or <a href=\"b.htm#part\">there</a>.</p>" +
                          Filler(60) + "<p><a name=\"sec\">Section</a> text</p>" + Filler(20) +
                          "</body></html>");
    ASSERT_EQ(viewer->DocumentTitle, "A");
    EXPECT_EQ(historyChanges, 1);

    // An anchor of the same file.
    Click(TextPoint(u"down", 1));
    EXPECT_EQ(viewer->CurrentFile, dir + "/a.htm");
    // The page writes the name as "sec" and the lookup finds it as "SEC", so the case of an anchor
    // name does not matter here.
    EXPECT_EQ(ScrollPos(), AnchorOf("SEC"));
    EXPECT_GT(ScrollPos(), 1000);
    // The visited list keeps the anchor with the path, while the history below holds the path
    // alone.
    EXPECT_EQ(viewer->VisitedList[0], dir + "/a.htm#sec");
    ASSERT_EQ(viewer->History.Count(), 2);
    EXPECT_EQ(viewer->History[1], dir + "/a.htm");
    EXPECT_EQ(historyChanges, 2);

    // Back at the top, the link to the other file.
    viewer->ScrollToY(0);
    Pump();
    Click(TextPoint(u"there", 1));
    EXPECT_EQ(viewer->CurrentFile, dir + "/b.htm");
    EXPECT_EQ(viewer->DocumentTitle, "B");
    EXPECT_EQ(ScrollPos(), AnchorOf("PART"));
    EXPECT_GT(ScrollPos(), 500);
    EXPECT_EQ(viewer->VisitedList[0], dir + "/b.htm#part");
    // Newest first, the entries are now b.htm, a.htm at the anchor and a.htm at its top. Titles
    // are kept under the same index as the paths.
    ASSERT_EQ(viewer->History.Count(), 3);
    EXPECT_EQ(viewer->History[0], dir + "/b.htm");
    EXPECT_EQ(viewer->TitleHistory[0], "B");
    EXPECT_EQ(viewer->History[1], dir + "/a.htm");
    EXPECT_EQ(viewer->TitleHistory[1], "A");
    EXPECT_EQ(historyChanges, 3);
}

TEST_F(HtmlInteractionTest, AFormIsSubmittedThroughOnFormSubmit) {
    struct Got {
        std::string Action, Method;
        std::vector<std::string> Results;
    };
    std::vector<Got> got;
    viewer->SetOnFormSubmit([&](TObject* sender, const std::string& action, const std::string&,
                                const std::string&, const std::string& method,
                                std::unique_ptr<TStringList> results) {
        EXPECT_EQ(sender, viewer.get());
        Got g{action, method, {}};
        for (int i = 0; i < results->Count(); ++i) g.Results.push_back(results->Strings(i));
        got.push_back(std::move(g));
    });
    // The attribute holds "a b&amp;c". The reader turns the entity into a plain &, and the results
    // give it as it is, without encoding it again.
    OpenHtml("form.htm", "<html><body><form action=\"/find\">Find: <input name=q value=\"a b&amp;c\"> "
                         "<input type=submit name=go value=Search></form></body></html>");
    TFormControlObj* go = ControlNamed("go");
    ASSERT_NE(go, nullptr);
    ASSERT_TRUE(go->Control->Showing());
    headless->Click(*go->Control);
    Pump();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].Action, "/find");
    EXPECT_EQ(got[0].Method, "Get");
    EXPECT_EQ(got[0].Results, (std::vector<std::string>{"q=a b&c", "go=Search"}));
}

TEST_F(HtmlInteractionTest, DragAndDoubleClickSelectText) {
    OpenHtml("text.htm", "<html><body><p>alpha beta gamma</p><p>delta</p></body></html>");
    const int32_t beta = IndexOf(u"beta");
    // Two clicks at one point with no wait between them count as a double click, which selects the
    // whole word: four characters from the start of "beta".
    Click(CharPoint(beta + 1));
    Click(CharPoint(beta + 1));
    EXPECT_EQ(Selection(), std::make_pair(beta, beta + 4));

    // Lets the double-click time run out, so the next press starts a drag instead of continuing
    // the clicks above.
    Wait(1000);
    const int32_t alpha = IndexOf(u"alpha");
    const int32_t delta = IndexOf(u"delta");
    headless->MouseDown(*panel, mbLeft, CharPoint(alpha + 2));
    headless->MouseMove(*panel, CharPoint(delta + 3));
    headless->MouseUp(*panel, mbLeft, CharPoint(delta + 3));
    Pump();
    // The selection runs across the paragraph break, from the third letter of "alpha" up to, but
    // not including, the fourth of "delta".
    EXPECT_EQ(Selection(), std::make_pair(alpha + 2, delta + 3));
}

TEST_F(HtmlInteractionTest, AnImageReportsMovesAndClicks) {
    std::vector<std::string> events;
    viewer->OnImageOver = [&](TObject*, TObject* obj, TShiftState, int32_t x, int32_t y) {
        events.push_back("over " + std::to_string(x) + "," + std::to_string(y) + (obj ? "" : " none"));
    };
    viewer->OnImageClick = [&](TObject*, TObject*, TMouseButton, TShiftState, int32_t x, int32_t y) {
        events.push_back("click " + std::to_string(x) + "," + std::to_string(y));
    };
    OpenHtml("img.htm",
             "<html><body><p>see <img src=\"none.gif\" width=40 height=30> then</p></body></html>");
    TImageObj* image = FirstImage();
    ASSERT_NE(image, nullptr);
    Click(ImagePoint(*image, 10, 12));
    // A single click gives exactly one over event and then the click, both with the offset inside
    // the image. A missing object would show as " none" in the first string.
    EXPECT_EQ(events, (std::vector<std::string>{"over 10,12", "click 10,12"}));
}

} // namespace
} // namespace orvane::test
