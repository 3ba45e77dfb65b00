// Radio groups and arrow keys, the keys of check boxes, and the focus, click,
// change and mouse events that controls hand to the host.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "form_test_support.h"
#include "platform/ui/buttons.h"
#include "platform/ui/edits.h"
#include "platform/ui/lists.h"
#include "platform/ui/messages.h"

namespace orvane::test {

using Strings = std::vector<std::string>;

// Builds radio buttons, check boxes, edits and lists in a headless window system, acts on them,
// and compares what the controls and the host's handlers then report. Controls join the form that
// is current when they are created, so a test that needs a particular form calls OpenForm before
// creating them. Input reaches a control as keys, as clicks or by calling its methods directly.
// Results come back through handlers set on the document, through the keys and moves the viewer
// counts, and through States for radio groups. Handlers are set before the controls where a test
// must show that construction itself reports nothing.
class FormEventsTest : public FormsTest {
protected:
    // Replaces CurrentForm. Controls created earlier keep their old form, so two calls in one test
    // give two independent sets of controls.
    ThtmlForm* OpenForm() {
        CurrentForm = ThtmlForm::Create(document.get(), nullptr);
        return CurrentForm;
    }
    // The assertion inside ends only this helper when it fails; the calling test runs on and shows
    // further failures.
    void Focus(TFormControlObj* control) {
        control->Control->SetFocus();
        ASSERT_TRUE(control->Control->Focused());
    }
    // Pumps after every key, so the key's effects are in place before the next expectation or key.
    void KeyIn(uint16_t vk) {
        headless->Key(vk);
        Pump();
    }
    // Gives each button two characters and a space: "X" or "-" for checked, then "t" or "." for
    // tab stop. "-. Xt " is an unchecked button outside the tab order followed by a checked one
    // that Tab can reach. The trailing space belongs to the expected strings.
    static std::string States(std::initializer_list<TRadioButtonFormControlObj*> radios) {
        std::string s;
        for (auto* r : radios)
            s += std::string(r->Checked() ? "X" : "-") + (r->RadioButton().TabStop() ? "t" : ".") + " ";
        return s;
    }
};

TEST_F(FormEventsTest, TheLastCheckedButtonOfAGroupWins) {
    auto* a = Radio({{symName, "r"}, {symChecked, ""}});
    auto* b = Radio({{symName, "R"}, {symChecked, ""}});
    EXPECT_EQ(States({a, b}), "-. Xt ") << "names compare without case";
    EXPECT_FALSE(a->IsChecked) << "the earlier one's initial state is gone too";
    // A reset goes back to the initial states. Had a kept its own, both buttons would claim the
    // check here.
    b->Form->ResetAllControls();
    EXPECT_EQ(States({a, b}), "-. Xt ");
}

TEST_F(FormEventsTest, OnlyTheFirstUncheckedButtonIsATabStop) {
    auto* a = Radio({{symName, "r"}});
    auto* b = Radio({{symName, "r"}});
    auto* c = Radio({{symName, "r"}});
    // With nothing checked, the first button carries the tab stop, so that Tab can still enter the
    // group.
    EXPECT_EQ(States({a, b, c}), "-t -. -. ");
    auto* d = Radio({{symName, "s"}});
    auto* e = Radio({{symName, "s"}, {symChecked, ""}});
    auto* f = Radio({{symName, "s"}});
    // The checked e holds the stop although d comes first in the group.
    EXPECT_EQ(States({d, e, f}), "-. Xt -. ");
}

TEST_F(FormEventsTest, GroupsBelongToOneForm) {
    OpenForm();
    auto* a = Radio({{symName, "r"}, {symChecked, ""}});
    OpenForm();
    auto* b = Radio({{symName, "r"}, {symChecked, ""}});
    EXPECT_EQ(States({a, b}), "Xt Xt ");
    // Both are cleared so that the click on b is a real change. Clearing a button from code also
    // takes its tab stop, which is why a ends as "-." and not "-t".
    b->RadioButton().SetChecked(false);
    a->RadioButton().SetChecked(false);
    b->RadioButton().Click();
    EXPECT_EQ(States({a, b}), "-. Xt ");
}

// Buttons without a NAME stand alone: neither construction, nor a click,
// nor the arrow keys treat them as one group.
TEST_F(FormEventsTest, NamelessRadioButtonsFormNoGroup) {
    OpenForm();
    auto* a = Radio({{symValue, "1"}, {symChecked, ""}});
    auto* b = Radio({{symValue, "2"}, {symChecked, ""}});
    auto* c = Radio({{symValue, "3"}});
    // Each nameless button is its own tab stop: c has one although it is unchecked and follows two
    // others.
    EXPECT_EQ(States({a, b, c}), "Xt Xt -t ");
    c->RadioButton().Click();
    EXPECT_EQ(States({a, b, c}), "Xt Xt Xt ");
    a->Form->Submit("");
    // Nameless buttons still submit their values, with nothing before the equals sign.
    EXPECT_EQ(Results(), (Strings{"=1", "=2", "=3"}));

    Focus(a);
    KeyIn(VK_RIGHT);
    EXPECT_TRUE(a->Control->Focused()) << "no group to move along";
}

TEST_F(FormEventsTest, ClickingUnchecksTheRestOfTheGroup) {
    std::vector<std::pair<TObject*, std::string>> changes, clicks;
    document->OnObjectChange = [&](TObject*, TObject* obj, const std::string& text) {
        changes.emplace_back(obj, text);
    };
    document->OnObjectClick = [&](TObject*, TObject* obj, const std::string& text) {
        clicks.emplace_back(obj, text);
    };
    OpenForm();
    auto* a = Radio({{symName, "r"}, {symChecked, ""}, {symOnchange, "a changed"}});
    // Checked in another group of the same form; it must come through b's click untouched.
    auto* other = Radio({{symName, "s"}, {symChecked, ""}});
    auto* b = Radio({{symName, "r"}, {symOnclick, "b clicked"}});
    EXPECT_TRUE(clicks.empty()) << "construction is no click";
    // a keeps its state at focus; b's click takes the check from it.
    Focus(a);
    b->RadioButton().Click();
    EXPECT_EQ(States({a, other, b}), "-. Xt Xt ");
    ASSERT_EQ(changes.size(), 1u);
    // The change belongs to a, whose state differs from the one kept at focus, and carries the
    // text of a's own attribute. The click belongs to b.
    EXPECT_EQ(changes[0], (std::pair<TObject*, std::string>{a, "a changed"}));
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0], (std::pair<TObject*, std::string>{b, "b clicked"}));
    // A checked button clicked again stays as it is.
    b->RadioButton().Click();
    EXPECT_EQ(clicks.size(), 1u);
}

// Arrows move the focus along the group in form order, checking the button
// they reach; at the ends the focus stays.
TEST_F(FormEventsTest, ArrowKeysMoveAlongTheGroup) {
    OpenForm();
    auto* r1 = Radio({{symName, "r"}, {symValue, "1"}, {symChecked, ""}});
    // Stands between r1 and r2 in form order, so a step along the group has to pass over buttons
    // of other names.
    auto* stranger = Radio({{symName, "s"}});
    auto* r2 = Radio({{symName, "r"}, {symValue, "2"}});
    auto* r3 = Radio({{symName, "r"}, {symValue, "3"}});
    Focus(r1);
    KeyIn(VK_RIGHT);
    EXPECT_TRUE(r2->Control->Focused());
    EXPECT_EQ(States({r1, r2, r3}), "-. Xt -. ");
    KeyIn(VK_DOWN);
    EXPECT_TRUE(r3->Control->Focused());
    KeyIn(VK_RIGHT);
    EXPECT_TRUE(r3->Control->Focused()) << "the last keeps the focus";
    EXPECT_EQ(States({r1, r2, r3}), "-. -. Xt ");
    KeyIn(VK_LEFT);
    EXPECT_TRUE(r2->Control->Focused());
    // The first Up goes from r2 to r1, the second finds no earlier button and changes nothing.
    KeyIn(VK_UP);
    KeyIn(VK_UP);
    EXPECT_TRUE(r1->Control->Focused()) << "the first keeps the focus";
    EXPECT_EQ(States({r1, r2, r3}), "Xt -. -. ");
    EXPECT_FALSE(stranger->Checked());
    // Even the arrows that could not move at either end were not passed on.
    EXPECT_TRUE(viewer->keys.empty()) << "arrows in a group stay with the group";
}

TEST_F(FormEventsTest, OtherKeysGoToTheViewer) {
    OpenForm();
    auto* radio = Radio({{symName, "r"}});
    auto* box = CheckBox({{symName, "c"}});
    Focus(radio);
    KeyIn(VK_NEXT);
    Focus(box);
    KeyIn(VK_DOWN);
    KeyIn(VK_HOME);
    EXPECT_EQ(viewer->keys, (std::vector<uint16_t>{VK_NEXT, VK_DOWN, VK_HOME}));
    EXPECT_TRUE(box->Control->Focused()) << "arrows in a check box scroll the view";
    // Both kinds ask for the arrow keys, or dialog navigation would take them first: the check box
    // to pass them to the viewer, the radio button to walk its group. The mask leaves other dialog
    // code bits out of the comparison.
    EXPECT_EQ(box->CheckBox().GetDialogCode() & DLGC_WANTARROWS, static_cast<uint32_t>(DLGC_WANTARROWS));
    EXPECT_EQ(radio->RadioButton().GetDialogCode() & DLGC_WANTARROWS, static_cast<uint32_t>(DLGC_WANTARROWS));
}

TEST_F(FormEventsTest, TabbingOntoARadioButtonDoesNotCheckIt) {
    OpenForm();
    auto* edit = Edit({{symName, "q"}});
    auto* radio = Radio({{symName, "r"}});
    Focus(edit);
    KeyIn(VK_TAB);
    // Without this the next check would pass even if the focus had never arrived.
    ASSERT_TRUE(radio->Control->Focused());
    EXPECT_FALSE(radio->Checked());
}

// A check box fires OnClick whenever its state is set: the initial state
// is set before the click handler comes, so loading clicks nothing.
TEST_F(FormEventsTest, ACheckedCheckBoxIsNoClickWhileLoading) {
    std::vector<TObject*> clicks;
    document->OnObjectClick = [&](TObject*, TObject* obj, const std::string&) { clicks.push_back(obj); };
    auto* box = CheckBox({{symName, "c"}, {symChecked, ""}});
    EXPECT_TRUE(box->Checked());
    EXPECT_TRUE(clicks.empty());
    box->Control->SetLeft(10);
    headless->Click(*box->Control, TPoint{5, 5});
    Pump();
    EXPECT_FALSE(box->Checked());
    // One user click gives one report, even though it clears the box rather than checking it.
    EXPECT_EQ(clicks, (std::vector<TObject*>{box}));
}

TEST_F(FormEventsTest, FocusAndChangeEvents) {
    Strings events;
    document->OnControlEnter = [&](TObject* sender) {
        events.push_back(std::string("enter ") + (sender ? "control" : "none"));
    };
    document->OnObjectFocus = [&](TObject*, TObject*, const std::string& t) {
        events.push_back("focus " + t);
    };
    document->OnObjectBlur = [&](TObject*, TObject*, const std::string& t) { events.push_back("blur " + t); };
    document->OnObjectChange = [&](TObject*, TObject*, const std::string& t) {
        events.push_back("change " + t);
    };
    auto* watched = Edit({{symOnfocus, "F"}, {symOnblur, "B"}, {symOnchange, "C"}});
    auto* silent = Edit({});
    // Taken before the focus moves, as gaining it must invalidate the panel.
    const int before = viewer->panel->invalidations;
    Focus(watched);
    EXPECT_TRUE(watched->Active);
    EXPECT_GT(viewer->panel->invalidations, before);
    // The text is compared when the focus leaves, not while it is being set, so "change C" appears
    // only after the move to silent.
    watched->Edit().SetText("typed");
    Focus(silent);
    EXPECT_FALSE(watched->Active);
    Focus(watched);
    Focus(silent); // unchanged this time: no change event
    // The first visit to watched ends with the change before the blur. The second starts from
    // "typed" and leaves it alone, so only the blur comes. The silent edit has no event attributes
    // and shows up just as "enter control".
    EXPECT_EQ(events, (Strings{"enter control", "focus F", "change C", "blur B", "enter control",
                               "enter control", "focus F", "blur B", "enter control"}));
}

// A print copy only asks its controls for pictures: focus reports nothing.
TEST_F(FormEventsTest, NoFocusEventsInAPrintCopy) {
    auto copy = TSectionList::CloneForPrinting(*document);
    int entered = 0;
    copy->OnControlEnter = [&](TObject*) { ++entered; };
    CurrentForm = ThtmlForm::Create(copy.get(), nullptr);
    auto* edit = CreateFormControl<TEditFormControlObj>(copy.get(), Props(), "text", Attrs({}), 0);
    // Calls the focus handler directly, as if the control's window had gained the focus.
    edit->FocusEnter(edit->Control.get());
    EXPECT_FALSE(edit->Active);
    EXPECT_EQ(entered, 0);
    // Destroying the copy takes its form along, so CurrentForm must be cleared or it would dangle.
    // The edit is not to be used after this.
    copy.reset();
    EXPECT_EQ(CurrentForm, nullptr);
}

TEST_F(FormEventsTest, ListAndTextAreaChanges) {
    Strings changes;
    document->OnObjectChange = [&](TObject*, TObject*, const std::string& t) { changes.push_back(t); };
    auto* list = Select({{symMultiple, ""}, {symOnchange, "list"}}, {{u"a"}, {u"b"}});
    auto* combo = Select({{symOnchange, "combo"}}, {{u"a"}, {u"b"}});
    auto* area = TextArea({{symOnchange, "area"}}, "x");
    auto* box = CheckBox({{symOnchange, "box"}});
    // Saving and checking are called by hand, so no control needs the focus. The first round
    // proves that an untouched control stays quiet, the second that each kind notices its own sort
    // of change.
    for (TFormControlObj* c : std::initializer_list<TFormControlObj*>{list, combo, area, box})
        c->SaveForChange();
    for (TFormControlObj* c : std::initializer_list<TFormControlObj*>{list, combo, area, box})
        c->CheckChange();
    EXPECT_TRUE(changes.empty());
    list->ListBox().SetSelected(1, true);
    // The cast holds because a Select with neither a multiple nor a size attribute makes a combo.
    static_cast<TComboFormControlObj*>(combo)->ComboBox().SetItemIndex(1);
    area->Memo().SetText("y");
    box->SetChecked(true);
    for (TFormControlObj* c : std::initializer_list<TFormControlObj*>{list, combo, area, box})
        c->CheckChange();
    EXPECT_EQ(changes, (Strings{"list", "combo", "area", "box"}));
}

TEST_F(FormEventsTest, MouseMovesReachTheViewer) {
    auto* edit = Edit({});
    auto* image = ImageInput({});
    auto* combo = Select({}, {{u"a"}});
    // An assertion, because the handler is called on the next line and must be set.
    ASSERT_TRUE(edit->Control->OnMouseMove);
    edit->Control->OnMouseMove(edit->Control.get(), 0, 1, 2);
    EXPECT_EQ(viewer->mouseMoves, 1);
    EXPECT_FALSE(image->Control->OnMouseMove) << "the focus button is never under the pointer";
    EXPECT_FALSE(combo->Control->OnMouseMove);
}

TEST_F(FormEventsTest, TheBrowseButtonAsksTheHost) {
    std::vector<TObject*> asked;
    // The name comes by reference: the host edits it in place, and "dir" becomes "dir/chosen" in
    // the edit.
    document->OnFileBrowse = [&](TObject*, TObject* obj, std::string& name) {
        asked.push_back(obj);
        name += "/chosen";
    };
    auto* edit = Edit({{symName, "f"}, {symId, "File"}}, "file");
    auto* browse = Button("file", {{symName, "f"}, {symId, "File"}});
    // Both controls carry the same id, yet neither is registered until LinkTo settles that it
    // means the edit. The lookup ignores case.
    EXPECT_EQ(document->IDMap->Lookup("file"), nullptr) << "not the browse button's";
    browse->Button().Click();
    EXPECT_TRUE(asked.empty()) << "not tied to an edit yet";
    browse->LinkTo(edit);
    EXPECT_EQ(browse->LinkedEdit, edit);
    EXPECT_EQ(document->IDMap->Lookup("file"), edit);
    edit->Edit().SetText("dir");
    browse->Button().Click();
    // The host is given the edit, not the button that was clicked, and only for the click after
    // linking.
    EXPECT_EQ(asked, (std::vector<TObject*>{edit}));
    EXPECT_EQ(edit->Edit().Text(), "dir/chosen");
}

} // namespace orvane::test
