// Form submissions delivered through OnFormSubmit after the click that made
// them, each once with its own results; image inputs; the image click and
// over events; and the right-click parameters.
#include <gtest/gtest.h>

#include "core/engine_basics.h"
#include "document/button_form_control_obj.h"
#include "document/edit_form_control_obj.h"
#include "document/image_form_control_obj.h"
#include "interaction_test_support.h"
#include "platform/base/exceptions.h"
#include "platform/ui/buttons.h"
#include "platform/ui/edits.h"
#include "platform/ui/timer.h"

namespace orvane::test {
namespace {

// One call of OnFormSubmit copied into plain values, so a test can check it after the handler has
// returned and its results list is gone.
struct Delivered {
    TObject* Sender = nullptr;
    std::string Action, Target, EncType, Method;
    std::vector<std::string> Results;
};

// A results list that says when it is freed.
class WatchedList : public TStringList {
public:
    // The flag is held by reference, so the bool has to outlive the list. The tests declare it as
    // a local before they hand the list over.
    explicit WatchedList(bool& freed) : freed_(freed) {}
    ~WatchedList() override { freed_ = true; }

private:
    bool& freed_;
};

class FormSubmitTest : public InteractionTest {
protected:
    // The recorder goes in before the page is loaded, and the page has one form with a text field
    // and a submit button. Tests that load another page do not touch edit or go afterwards, since
    // both point to controls of form.htm.
    void SetUp() override {
        InteractionTest::SetUp();
        viewer->SetOnFormSubmit([this](TObject* sender, const std::string& action, const std::string& target,
                                       const std::string& encType, const std::string& method,
                                       std::unique_ptr<TStringList> results) {
            Delivered d{sender, action, target, encType, method, {}};
            // The strings are copied because the handler owns the list and frees it on return. A
            // null list gives an entry with no results.
            for (int i = 0; results && i < results->Count(); ++i) d.Results.push_back(results->Strings(i));
            delivered.push_back(std::move(d));
        });
        LoadPage("form.htm", [this](PageWriter& page) {
            page.Text(u"Find: ");
            page.Form({{symAction, "/find"}});
            // The cast gives null if the page made another kind of control. The asserts below then
            // fail in SetUp, and gtest skips the test body instead of running it on a null
            // pointer.
            edit = dynamic_cast<TEditFormControlObj*>(
                page.Input({{symType, "text"}, {symName, "q"}, {symValue, "a b&c"}}));
            page.Text(u" ");
            go = dynamic_cast<TButtonFormControlObj*>(
                page.Input({{symType, "submit"}, {symName, "go"}, {symValue, "Search"}}));
            page.EndForm().End();
        });
        ASSERT_NE(edit, nullptr);
        ASSERT_NE(go, nullptr);
    }
    using Strings = std::vector<std::string>;

    TEditFormControlObj* edit = nullptr;
    TButtonFormControlObj* go = nullptr;
    std::vector<Delivered> delivered;
};

TEST_F(FormSubmitTest, AClickOnTheSubmitButtonReachesOnFormSubmit) {
    // The click goes to the control's own window, so the button has to be showing for this to be
    // the path a user takes.
    ASSERT_TRUE(go->Control->Showing());
    headless->Click(*go->Control);
    Pump();
    ASSERT_EQ(delivered.size(), 1u);
    const Delivered& d = delivered[0];
    EXPECT_EQ(d.Sender, viewer.get());
    EXPECT_EQ(d.Action, "/find");
    // The form names no method, so this is the default, spelled exactly so.
    EXPECT_EQ(d.Method, "Get");
    // The pairs come in page order as name=value, and the values are raw: the space and the & of
    // "a b&c" are not encoded. The button that was clicked adds its own pair.
    EXPECT_EQ(d.Results, (Strings{"q=a b&c", "go=Search"}));
    EXPECT_TRUE(viewer->PendingSubmit.empty());
}

TEST_F(FormSubmitTest, ASubmissionIsDeliveredLaterFromTheViewersOwnMessage) {
    // The button is pressed without pumping messages, so the state between queueing and delivery
    // can be seen: one entry waits and the handler has not run. Delivery happens only in Pump.
    go->Button().Click();
    EXPECT_TRUE(delivered.empty());
    EXPECT_EQ(viewer->PendingSubmit.size(), 1u);
    Pump();
    EXPECT_EQ(delivered.size(), 1u);
    // Enter in the edit submits without a button string.
    edit->Edit().SetFocus();
    headless->Key(VK_RETURN, 0, u'\r');
    Pump();
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_EQ(delivered[1].Results, (Strings{"q=a b&c"}));
}

TEST_F(FormSubmitTest, TwoSubmissionsBeforeDeliveryAreEachDeliveredOnceWithTheirOwnResults) {
    go->Button().Click();
    // The field changes while the first submission still waits. Its results must have been
    // collected at the press, so it keeps "a b&c" and only the second one carries "second".
    edit->SetText("second");
    go->Button().Click();
    ASSERT_EQ(viewer->PendingSubmit.size(), 2u);
    Pump();
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_EQ(delivered[0].Results, (Strings{"q=a b&c", "go=Search"}));
    EXPECT_EQ(delivered[1].Results, (Strings{"q=second", "go=Search"}));
    // A stray delivery message finds nothing to deliver.
    viewer->DeliverFormSubmit();
    EXPECT_EQ(delivered.size(), 2u);
}

TEST_F(FormSubmitTest, APendingSubmissionIsFreedWithTheViewer) {
    bool freed = false;
    // Queued directly instead of through the button, so that the results can be a list that
    // reports its own end.
    viewer->QueueFormSubmit(viewer.get(), "/a", "", "", "Get", std::make_unique<WatchedList>(freed));
    ASSERT_EQ(viewer->PendingSubmit.size(), 1u);
    // The flag is checked before Pump, so it is the viewer's destruction that has to free the
    // waiting entry, not the message that arrives later.
    viewer.reset();
    EXPECT_TRUE(freed);
    // Its message finds no window and is dropped.
    Pump();
    EXPECT_TRUE(delivered.empty());
}

TEST_F(FormSubmitTest, ASubmissionWhoseHandlerWentMeanwhileIsFreedUndelivered) {
    bool freed = false;
    viewer->QueueFormSubmit(viewer.get(), "/a", "", "", "Get", std::make_unique<WatchedList>(freed));
    // The handler goes away after the entry was queued. By the end of Pump the entry must have
    // left the queue and its list must be freed, with nobody called.
    viewer->SetOnFormSubmit(nullptr);
    Pump();
    EXPECT_TRUE(freed);
    EXPECT_TRUE(delivered.empty());
    EXPECT_TRUE(viewer->PendingSubmit.empty());
    // Without a handler nothing is queued at all.
    go->Button().Click();
    EXPECT_TRUE(viewer->PendingSubmit.empty());
}

TEST_F(FormSubmitTest, TheResultsBelongToTheHandler) {
    std::unique_ptr<TStringList> kept;
    // This replaces the recorder of SetUp. The list comes as a unique_ptr by value, so moving it
    // out keeps it alive after the handler returns.
    viewer->SetOnFormSubmit([&](TObject*, const std::string&, const std::string&, const std::string&,
                                const std::string&,
                                std::unique_ptr<TStringList> results) { kept = std::move(results); });
    go->Button().Click();
    Pump();
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->Count(), 2);
    // The viewer keeps nothing of it; the next document does not touch it.
    viewer->ClearDocument();
    EXPECT_EQ(kept->Strings(0), "q=a b&c");
}

// Neither control is inside a form, and nothing around them has a title, so the second one shows
// the case where no title is found at all.
TEST_F(FormSubmitTest, AMoveOverAControlGivesItsTitleOrTheTitleAroundIt) {
    TFormControlObj* titled = nullptr;
    TFormControlObj* plain = nullptr;
    LoadPage("titles.htm", [&](PageWriter& page) {
        titled = page.Input({{symType, "text"}, {symName, "a"}, {symTitle, "Type here"}});
        page.Text(u" ");
        plain = page.Input({{symType, "text"}, {symName, "b"}});
        page.End();
    });
    ASSERT_NE(titled, nullptr);
    ASSERT_NE(plain, nullptr);
    std::vector<TPoint> moves;
    viewer->OnMouseMove = [&](TObject* sender, TShiftState, int x, int y) {
        EXPECT_EQ(sender, viewer.get());
        moves.push_back(TPoint{x, y});
    };
    headless->MouseMove(*titled->Control, TPoint{3, 4});
    Pump();
    EXPECT_EQ(viewer->HoverTitle, "Type here");
    ASSERT_EQ(moves.size(), 1u);
    // In the control's own coordinates.
    EXPECT_EQ(moves[0].X, 3);
    EXPECT_EQ(moves[0].Y, 4);
    headless->MouseMove(*plain->Control, TPoint{3, 4});
    Pump();
    // Going from the titled control to the plain one has to clear the title; otherwise "Type here"
    // would stay with a control it does not describe.
    EXPECT_EQ(viewer->HoverTitle, "");
    EXPECT_EQ(moves.size(), 2u);
}

class ImageTest : public InteractionTest {
protected:
    void SetUp() override {
        InteractionTest::SetUp();
        // The page puts an image, plain words and a link side by side, so one load serves clicks
        // on each of them. The width and height are given as attributes, so the layout has a 40 by
        // 30 image although the test writes no none.gif.
        LoadPage("img.htm", [this](PageWriter& page) {
            page.Text(u"see ");
            image = page.Image({{symSrc, "none.gif"}, {symWidth, "40"}, {symHeight, "30"}});
            page.Text(u" then ").Link("b.htm", u"linked words").Text(u" end").End();
        });
        ASSERT_NE(image, nullptr);
        ASSERT_EQ(image->ObjWidth, 40);
        ASSERT_EQ(image->ObjHeight, 30);
    }
    TImageObj* image = nullptr;
};

TEST_F(ImageTest, MovesAndClicksOverAnImageReportItAndWhereInIt) {
    struct Over {
        TObject* Obj;
        int32_t X, Y;
    };
    std::vector<Over> overs;
    std::vector<Over> clicks;
    std::vector<TMouseButton> buttons;
    viewer->OnImageOver = [&](TObject* sender, TObject* obj, TShiftState, int32_t x, int32_t y) {
        EXPECT_EQ(sender, viewer.get());
        overs.push_back({obj, x, y});
    };
    viewer->OnImageClick = [&](TObject* sender, TObject* obj, TMouseButton button, TShiftState, int32_t x,
                               int32_t y) {
        EXPECT_EQ(sender, viewer.get());
        clicks.push_back({obj, x, y});
        buttons.push_back(button);
    };
    MoveTo(ImagePoint(*image, 5, 6));
    // Checked before the click below, so the count is that of the single move. The offsets count
    // from the image's own corner, not from the panel's.
    ASSERT_EQ(overs.size(), 1u);
    EXPECT_EQ(overs[0].Obj, image);
    EXPECT_EQ(overs[0].X, 5);
    EXPECT_EQ(overs[0].Y, 6);
    // Over an image the cursor is the arrow, not the I-beam of text.
    EXPECT_EQ(panel->Cursor(), crArrow);

    Click(ImagePoint(*image, 12, 20));
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].Obj, image);
    EXPECT_EQ(clicks[0].X, 12);
    EXPECT_EQ(clicks[0].Y, 20);
    EXPECT_EQ(buttons[0], mbLeft);
    // Beside the image nothing is reported.
    Click(TextPoint(u"then", 1));
    EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(ImageTest, ARightClickTellsTheImageTheLinkAndTheWord) {
    std::vector<TRightClickParameters> seen;
    viewer->OnRightClick = [&](TObject* sender, TRightClickParameters& p) {
        EXPECT_EQ(sender, viewer.get());
        // The hover timer has to be stopped while the handler runs, since a host may open a menu
        // here. It is started again afterwards, as checked below.
        EXPECT_FALSE(viewer->HoverTimer->Enabled());
        // The parameters come by reference, so a copy is kept for the checks after the call.
        seen.push_back(p);
    };
    Click(ImagePoint(*image, 7, 9), mbRight);
    // The link reads "linked words", and the click is inside its second word. The word reported is
    // just "words", while the URL is that of the whole link.
    Click(TextPoint(u"words", 2), mbRight);
    Click(TextPoint(u"end", 1), mbRight);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].ClickedImage, image);
    EXPECT_EQ(seen[0].ImageOffsetX, 7);
    EXPECT_EQ(seen[0].ImageOffsetY, 9);
    EXPECT_EQ(seen[0].LinkURL, "");
    EXPECT_EQ(seen[1].ClickedImage, nullptr);
    EXPECT_EQ(seen[1].LinkURL, "b.htm");
    EXPECT_EQ(seen[1].WordAtClick, u"words");
    EXPECT_EQ(seen[2].LinkURL, "");
    EXPECT_EQ(seen[2].WordAtClick, u"end");
    // The hover timer runs again after each.
    EXPECT_TRUE(viewer->HoverTimer->Enabled());
    // A right click follows no link.
    EXPECT_EQ(viewer->CurrentFile, dir + "/img.htm");
}

TEST_F(ImageTest, ARightClickAfterAnImageClickThatLoadedAnotherPageTellsTheNewPage) {
    // OnImageClick runs before OnRightClick for the same press, so this handler replaces the page
    // between the two. The image found first belongs to the old page and must not reach the second
    // handler.
    viewer->OnImageClick = [this](TObject*, TObject*, TMouseButton, TShiftState, int32_t, int32_t) {
        LoadPage("text.htm", [](PageWriter& page) { page.Text(u"no pictures here").End(); });
    };
    std::vector<TRightClickParameters> seen;
    viewer->OnRightClick = [&](TObject*, TRightClickParameters& p) { seen.push_back(p); };
    // The point is worked out before the press, while the image still belongs to the loaded page.
    // After this line the test no longer uses the image.
    Click(ImagePoint(*image, 7, 9), mbRight);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(viewer->CurrentFile, dir + "/text.htm");
    EXPECT_EQ(seen[0].ClickedImage, nullptr);
}

TEST_F(ImageTest, ARightClickHandlerThatFailsStillLeavesTheHoverTimerRunning) {
    // The exception does not leave Click. It ends in a message box whose text gets a full stop,
    // "no menu" becoming "no menu.", and the timer has to be started again on this path too.
    viewer->OnRightClick = [](TObject*, TRightClickParameters&) { throw Exception("no menu"); };
    Click(TextPoint(u"end", 1), mbRight);
    ASSERT_FALSE(headless->MessageBoxTexts.empty());
    EXPECT_EQ(headless->MessageBoxTexts.back(), "no menu.");
    EXPECT_TRUE(viewer->HoverTimer->Enabled());
}

// Built on the form fixture for its recorder; the test loads its own page over form.htm.
class ImageInputTest : public FormSubmitTest {};

TEST_F(ImageInputTest, AClickOnAnImageInputSubmitsWhereItWasClicked) {
    TImageFormControlObj* input = nullptr;
    LoadPage("map.htm", [&](PageWriter& page) {
        page.Form({{symAction, "/map"}});
        page.Input({{symType, "hidden"}, {symName, "h"}, {symValue, "1"}});
        input = dynamic_cast<TImageFormControlObj*>(page.Input({{symType, "image"},
                                                                {symName, "pt"},
                                                                {symSrc, "none.gif"},
                                                                {symWidth, "50"},
                                                                {symHeight, "40"}}));
        page.EndForm().End();
    });
    ASSERT_NE(input, nullptr);
    ASSERT_NE(input->Image, nullptr);
    Click(ImagePoint(*input->Image, 11, 22));
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].Action, "/map");
    // The hidden field comes first, then the image gives two pairs made from its name and the
    // click's offset inside it: a click at 11,22 on "pt" gives pt.x=11 and pt.y=22.
    EXPECT_EQ(delivered[0].Results, (Strings{"h=1", "pt.x=11", "pt.y=22"}));
    // Moving over it shows the hand.
    MoveTo(ImagePoint(*input->Image, 3, 3));
    EXPECT_EQ(panel->Cursor(), HandCursor);
}

} // namespace
} // namespace orvane::test
