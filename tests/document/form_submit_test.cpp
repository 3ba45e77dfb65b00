// Submission strings, the methods and targets handed over, the implicit form
// of stray controls, image input coordinates, Enter in edits, reset, the
// history's form data, and the current form across document clears.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "form_test_support.h"
#include "platform/ui/buttons.h"
#include "platform/ui/edits.h"
#include "platform/ui/lists.h"

namespace orvane::test {

using Strings = std::vector<std::string>;

// Builds forms and controls through the fixture's helpers, drives them by clicks, keys or direct
// calls, and compares the name=value strings that reach the document's submit event. The handler
// installed by FormsTest appends to submissions and senders, so a test reads its results in the
// order of submission. CurrentForm is global state shared by the helpers: a control joins the
// document's form found there, or makes one when it is null, so OpenForm has to run before the
// controls meant for it. Checks that depend on hard wrapping also need SizeControls before the
// text is read.
class FormSubmitTest : public FormsTest {
protected:
    // A key typed into a window, as the form hands it on.
    static void Press(TWinControl& window, char16_t& key) { window.KeyPress(key); }
    // Stray controls go to the form made for them; a FORM element makes the
    // current form as the reader does.
    ThtmlForm* OpenForm(std::initializer_list<AttrSpec> specs = {}) {
        // The form has to be stored here because controls made afterwards look for their form in
        // CurrentForm. A second call leaves the earlier form in the document and just redirects
        // the controls that follow.
        CurrentForm = ThtmlForm::Create(document.get(), Attrs(specs));
        return CurrentForm;
    }
};

// One form with one control of every kind, in this order; the pressed
// submit button's string comes last; strings stay exactly as held.
TEST_F(FormSubmitTest, EveryKindOfControl) {
    // METHOD is absent, which is why the submission below reports the default "Get".
    OpenForm({{symAction, "/find"}, {symTarget, "_top"}, {symEnctype, "text/plain"}});
    Edit({{symName, "q"}, {symValue, "a b&c"}});
    Hidden({{symName, "h"}, {symValue, "x=y"}});
    // A checked box without a VALUE submits "on"; the unchecked c2 leaves no string at all, not
    // even an empty one.
    CheckBox({{symName, "c1"}, {symChecked, ""}});
    CheckBox({{symName, "c2"}, {symValue, "two"}});
    Radio({{symName, "r"}, {symValue, "1"}});
    Radio({{symName, "r"}, {symValue, "2"}, {symChecked, ""}});
    // An option without a VALUE submits its caption, so "one" gives m=one while "three" gives m=3.
    // A multiple list can therefore add several strings under one name.
    Select({{symName, "m"}, {symMultiple, ""}},
           {{u"one", true, ""}, {u"two", false, ""}, {u"three", true, "3"}});
    Select({{symName, "d"}}, {{u"x", false, "vx"}, {u"y", true, "vy"}});
    auto* area = TextArea({{symName, "t"}, {symWrap, "hard"}, {symCols, "5"}}, "");
    // An empty NAME does not drop an edit; its string simply starts with the equals sign.
    Edit({{symName, ""}, {symValue, "nameless"}});
    auto* go = Button("submit", {{symName, "go"}, {symValue, "Search"}});
    SizeControls();
    // Five columns of "s", so the memo wraps this into three lines.
    area->Memo().SetText("aaaa bbbb cccc");
    // The expected t string contains the memo's own line breaks, so with another wrap the
    // comparison below would say nothing about submitting.
    ASSERT_EQ(area->Memo().LineCount(), 3);

    go->Button().Click();
    ASSERT_EQ(submissions.size(), 1u);
    const Submission& s = submissions[0];
    EXPECT_EQ(s.Action, "/find");
    EXPECT_EQ(s.Target, "_top");
    EXPECT_EQ(s.EncType, "text/plain");
    EXPECT_EQ(s.Method, "Get");
    // The strings follow the order in which the controls were made. A wrapped line keeps its
    // trailing blank before the inserted CR LF, hence "aaaa \r\n".
    EXPECT_EQ(s.Results, (Strings{"q=a b&c", "h=x=y", "c1=on", "r=2", "m=one", "m=3", "d=vy",
                                  "t=aaaa \r\nbbbb \r\ncccc", "=nameless", "go=Search"}));
    EXPECT_EQ(senders[0], viewer->EventSender());
}

TEST_F(FormSubmitTest, TextAreaSubmitsItsTextUnlessWrapIsHard) {
    auto* soft = TextArea({{symName, "s"}, {symCols, "5"}}, "");
    auto* hard = TextArea({{symName, "h"}, {symCols, "5"}, {symWrap, "hard"}}, "");
    auto* off = TextArea({{symName, "o"}, {symCols, "5"}, {symWrap, "off"}}, "");
    SizeControls();
    // The text has one break of its own and one place where five columns force a wrap, so the two
    // kinds of break can be told apart in the results.
    for (auto* area : {soft, hard, off}) area->Memo().SetText("aaaa bbbb\r\ncc");
    std::string s;
    ASSERT_TRUE(soft->GetNameValue(0, s));
    EXPECT_EQ(s, "s=aaaa bbbb\r\ncc");
    ASSERT_TRUE(hard->GetNameValue(0, s));
    // The wrap after "aaaa " becomes a CR LF, while the break already in the text after "bbbb" is
    // passed on once and not doubled.
    EXPECT_EQ(s, "h=aaaa \r\nbbbb\r\ncc");
    ASSERT_TRUE(off->GetNameValue(0, s));
    EXPECT_EQ(s, "o=aaaa bbbb\r\ncc");
    // A text area has a single string, at index 0; false tells the caller that there are no more.
    EXPECT_FALSE(soft->GetNameValue(1, s));
}

TEST_F(FormSubmitTest, MethodsAsHandedOver) {
    // Pairs of METHOD and the value handed over: longer values are cut to four characters
    // ("delete" gives "dele"), case is kept, and an empty METHOD stays empty instead of becoming
    // "Get".
    const std::pair<const char*, const char*> cases[] = {
        {"post", "post"}, {"delete", "dele"}, {"", ""}, {"GET", "GET"}};
    for (const auto& [method, handed] : cases) {
        SCOPED_TRACE(method);
        // Index 0 must be this round's submission, not one left from the case before.
        submissions.clear();
        OpenForm({{symMethod, method}})->Submit("");
        ASSERT_EQ(submissions.size(), 1u);
        EXPECT_EQ(submissions[0].Method, handed);
    }
    submissions.clear();
    OpenForm()->Submit("");
    EXPECT_EQ(submissions[0].Method, "Get") << "no METHOD";
}

TEST_F(FormSubmitTest, DisabledControlsAreLeftOutButListedInFormData) {
    OpenForm();
    // The box is both checked and disabled, so its missing string can come only from the
    // disabling.
    auto* box = CheckBox({{symName, "off"}, {symChecked, ""}, {symDisabled, ""}});
    Edit({{symName, "on"}, {symValue, "1"}});
    EXPECT_TRUE(box->Checked());
    box->Form->Submit("");
    EXPECT_EQ(Results(), (Strings{"on=1"}));
    // The form data is for restoring the page later, so it keeps the disabled box; the list's text
    // ends each entry with CR LF.
    EXPECT_EQ(box->Form->GetFormData()->Text(), "off=on\r\non=1\r\n");
    auto data = document->CollectFormData();
    ASSERT_NE(data, nullptr);
    // The collected data has one entry for the form, not one for each of its two controls.
    ASSERT_EQ(data->Count(), 1);
}

TEST_F(FormSubmitTest, StrayControlsShareAnImplicitForm) {
    // With a form already current, the first edit would join it and no implicit form would be
    // made.
    ASSERT_EQ(CurrentForm, nullptr);
    auto* a = Edit({{symName, "a"}, {symValue, "1"}});
    ASSERT_NE(CurrentForm, nullptr);
    auto* b = Edit({{symName, "b"}, {symValue, "2"}});
    EXPECT_EQ(a->Form, b->Form);
    EXPECT_EQ(document->Forms.Count(), 1);
    EXPECT_EQ(a->Form->FormMethod, "Get");
    // Enter in one submits the other's string too.
    char16_t key = 13;
    // The key is passed by reference: the control sets it to 0 once it has handled Enter, so the
    // window does nothing further with it.
    Press(a->Edit(), key);
    EXPECT_EQ(key, 0) << "Enter is swallowed";
    EXPECT_EQ(Results(), (Strings{"a=1", "b=2"}));

    // A FORM starts a new one; its end leaves the next stray control to a
    // new implicit form.
    auto* inForm = OpenForm();
    auto* c = Edit({{symName, "c"}});
    EXPECT_EQ(c->Form, inForm);
    // Stands in for the end tag of the FORM, after which no form is current.
    CurrentForm = nullptr;
    auto* d = Edit({{symName, "d"}});
    EXPECT_NE(d->Form, inForm);
    EXPECT_NE(d->Form, a->Form);
    // The three are the implicit form of a and b, the FORM holding c, and the implicit form of d;
    // the first implicit form is not taken up again.
    EXPECT_EQ(document->Forms.Count(), 3);
}

TEST_F(FormSubmitTest, EnterSubmitsFromAnEditOnlyWithoutButtonString) {
    OpenForm();
    auto* edit = Edit({{symName, "q"}, {symValue, "x"}});
    auto* area = TextArea({{symName, "t"}}, "ab");
    Button("submit", {{symName, "go"}});
    // The caret position decides where Enter splits the text: after one character, "ab" becomes
    // "a\r\nb".
    area->Memo().SetSelStart(1);
    char16_t key = 13;
    Press(area->Memo(), key);
    EXPECT_TRUE(submissions.empty()) << "a text area takes Enter as a line break";
    EXPECT_EQ(area->Memo().Text(), "a\r\nb");
    edit->Edit().SetSelStart(1);
    // An ordinary character goes into the edit at the caret, so "x" becomes "xa" and nothing is
    // sent.
    key = u'a';
    Press(edit->Edit(), key);
    EXPECT_TRUE(submissions.empty());
    // The variable is set again because a key handler may have changed it through the reference.
    key = 13;
    Press(edit->Edit(), key);
    ASSERT_EQ(submissions.size(), 1u);
    // The form has a submit button, but go=Submit is missing because Enter in the edit passes no
    // button string.
    EXPECT_EQ(Results(), (Strings{"q=xa", "t=a\r\nb"}));
}

TEST_F(FormSubmitTest, SubmitButtons) {
    OpenForm();
    // Without a VALUE the button submits its default caption, which gives go=Submit.
    auto* named = Button("submit", {{symName, "go"}});
    auto* nameless = Button("submit", {{symValue, "Send"}});
    auto* reset = Button("reset", {{symName, "r"}});
    auto* plain = Button("button", {{symName, "b"}});
    named->Button().Click();
    nameless->Button().Click();
    reset->Button().Click();
    plain->Button().Click();
    ASSERT_EQ(submissions.size(), 2u) << "only submit buttons submit";
    EXPECT_EQ(Results(0), (Strings{"go=Submit"}));
    // An empty list proves that the nameless button did submit, since Results gives "(no
    // submission)" for an index that does not exist.
    EXPECT_EQ(Results(1), Strings{});
}

TEST_F(FormSubmitTest, NothingWithoutASubmitEvent) {
    // Removes the handler that SetUp installed; both clicks below must cope with a document that
    // has no submit event.
    document->OnSubmitForm = nullptr;
    OpenForm();
    auto* image = ImageInput({{symName, "map"}});
    image->ClickX = 3;
    image->ImageClick(nullptr);
    Button("submit", {})->Button().Click();
    EXPECT_TRUE(submissions.empty());
    std::string s;
    EXPECT_FALSE(image->GetNameValue(0, s)) << "the click's offsets were not kept for later";
}

// map.x and map.y travel with the one submission the click started.
TEST_F(FormSubmitTest, ImageInputCoordinates) {
    OpenForm();
    auto* edit = Edit({{symName, "q"}, {symValue, "v"}});
    auto* image = ImageInput({{symName, "map"}});
    auto* nameless = ImageInput({});
    // The offsets are set by hand here, in place of the pointer's hit test, and ImageClick then
    // takes them into the submission.
    image->ClickX = 12;
    image->ClickY = 7;
    image->ImageClick(nullptr);
    char16_t enter = 13;
    // An Enter between the two image clicks shows that the first click's coordinates were dropped
    // once they were sent.
    Press(edit->Edit(), enter);
    nameless->ClickX = 1;
    nameless->ClickY = 2;
    nameless->ImageClick(nullptr);
    ASSERT_EQ(submissions.size(), 3u);
    EXPECT_EQ(Results(0), (Strings{"q=v", "map.x=12", "map.y=7"}));
    EXPECT_EQ(Results(1), (Strings{"q=v"})) << "a second submission carries no coordinates";
    // With no NAME the strings are plain x and y, without a leading dot. The named image adds
    // nothing, as it was not the one clicked.
    EXPECT_EQ(Results(2), (Strings{"q=v", "x=1", "y=2"}));
}

// The focus button pressed from the keyboard submits (0, 0), never the
// offsets of an earlier pointer hit test.
TEST_F(FormSubmitTest, KeyboardActivationOfAnImageInput) {
    OpenForm();
    auto* image = ImageInput({{symName, "map"}});
    image->ClickX = 40; // a hover's hit test left these
    image->ClickY = 30;
    // This goes through the button control instead of ImageClick, so the stored 40 and 30 must be
    // replaced by zeros.
    image->Control->Click();
    ASSERT_EQ(submissions.size(), 1u);
    EXPECT_EQ(Results(), (Strings{"map.x=0", "map.y=0"}));
}

TEST_F(FormSubmitTest, DisabledImageInputClicksButDoesNotSubmit) {
    std::vector<std::string> clicks;
    document->OnObjectClick = [&](TObject*, TObject*, const std::string& onClick) {
        clicks.push_back(onClick);
    };
    OpenForm();
    auto* image = ImageInput({{symName, "map"}, {symDisabled, ""}, {symOnclick, "go()"}});
    image->ClickX = 5;
    image->ImageClick(nullptr);
    // Disabling holds back the submission but not the click event, which still receives the
    // ONCLICK text.
    EXPECT_EQ(clicks, (Strings{"go()"}));
    EXPECT_TRUE(submissions.empty());
    std::string s;
    EXPECT_FALSE(image->GetNameValue(0, s));
}

TEST_F(FormSubmitTest, ListSubmissions) {
    OpenForm();
    auto* none = Select({{symName, "single"}, {symSize, "3"}}, {{u"a", false, "1"}, {u"b"}});
    // A single-selection list can keep just one of two options marked as selected, and the later
    // one, b, stays.
    auto* lastWins = Select({{symName, "last"}, {symSize, "3"}}, {{u"a", true}, {u"b", true}});
    auto* multi = Select({{symName, "multi"}, {symMultiple, ""}}, {{u"a"}, {u"b"}});
    auto* empty = Select({{symName, "empty"}}, {});
    auto* combo = Select({{symName, "combo"}}, {{u"p"}, {u"q"}});
    none->Form->Submit("");
    // An unselected single list shows and submits its first option; an
    // unselected multiple list and an empty drop-down list submit nothing.
    EXPECT_EQ(Results(), (Strings{"single=1", "last=b", "combo=p"}));
    std::string s;
    // True with an empty string means that the index exists but has nothing to submit, and such
    // strings are left out of the results. False marks the end of the indexes.
    EXPECT_TRUE(empty->GetNameValue(0, s));
    EXPECT_EQ(s, "");
    EXPECT_FALSE(empty->GetNameValue(1, s));
    // A multiple list has one index for each option: index 1 is the unselected "b", so it gives
    // true and an empty string, and index 2 lies past the end.
    EXPECT_TRUE(multi->GetNameValue(1, s));
    EXPECT_EQ(s, "");
    EXPECT_FALSE(multi->GetNameValue(2, s));
    (void)lastWins;
    (void)combo;
}

// Reset puts back every initial value, disabled controls included.
TEST_F(FormSubmitTest, ResetRestoresTheInitialValues) {
    OpenForm();
    auto* edit = Edit({{symName, "q"}, {symValue, "start"}});
    auto* box = CheckBox({{symName, "c"}, {symChecked, ""}, {symDisabled, ""}});
    auto* r1 = Radio({{symName, "r"}, {symValue, "1"}, {symChecked, ""}});
    auto* r2 = Radio({{symName, "r"}, {symValue, "2"}});
    auto* list = Select({{symName, "m"}, {symMultiple, ""}}, {{u"a", true}, {u"b"}});
    auto* combo = Select({{symName, "d"}}, {{u"x"}, {u"y", true}});
    auto* area = TextArea({{symName, "t"}}, "line one\r\nline two");
    auto* reset = Button("reset", {});

    edit->Edit().SetText("changed");
    box->SetChecked(false);
    // Checking r2 clears r1 because both have the name r in the same form; the check below
    // confirms this before the reset.
    r2->RadioButton().Click();
    list->ListBox().SetSelected(0, false);
    list->ListBox().SetSelected(1, true);
    // The cast is valid because Select makes a TComboFormControlObj when there is neither MULTIPLE
    // nor a SIZE above 1.
    static_cast<TComboFormControlObj*>(combo)->ComboBox().SetItemIndex(0);
    area->Memo().SetText("other");
    EXPECT_FALSE(r1->Checked());

    reset->Button().Click();
    EXPECT_EQ(edit->Edit().Text(), "start");
    EXPECT_TRUE(box->Checked());
    EXPECT_TRUE(r1->Checked());
    EXPECT_FALSE(r2->Checked());
    EXPECT_TRUE(list->ListBox().Selected(0));
    EXPECT_FALSE(list->ListBox().Selected(1));
    EXPECT_EQ(static_cast<TComboFormControlObj*>(combo)->ComboBox().ItemIndex(), 1);
    EXPECT_EQ(area->Memo().Text(), "line one\r\nline two");
    // Setting the text again must also leave the caret at the start with nothing selected.
    EXPECT_EQ(area->Memo().SelStart(), 0);
    EXPECT_EQ(area->Memo().SelLength(), 0);
}

// RestoreValue and ClearChecked, which put saved history data back.
TEST_F(FormSubmitTest, RestoreValues) {
    auto* edit = Edit({{symName, "q"}});
    auto* box = CheckBox({{symName, "c"}, {symValue, "Yes"}});
    auto* hidden = Hidden({{symName, "h"}, {symValue, "old"}});
    auto* list = Select({{symName, "m"}, {symMultiple, ""}}, {{u"a", true}, {u"b"}, {u"c"}});
    auto* combo = Select({{symName, "d"}}, {{u"x"}, {u"y"}, {u"X"}});
    auto* area = TextArea({{symName, "t"}}, "");
    edit->RestoreValue(0, "typed");
    // The saved value is compared without regard to case, so "yes" checks the box whose VALUE is
    // "Yes".
    box->RestoreValue(0, "yes");
    hidden->RestoreValue(0, "new");
    // Index 0 has to be restored before the others, because it drops the initial selection;
    // restoring it last would lose the options already put back.
    list->RestoreValue(0, "B");
    list->RestoreValue(1, "c");
    // Both "x" and "X" match when case is ignored, so the selection ends on index 2 and not on
    // index 0.
    combo->RestoreValue(0, "x");
    area->RestoreValue(0, "text");
    EXPECT_EQ(edit->Edit().Text(), "typed");
    EXPECT_TRUE(box->Checked());
    EXPECT_EQ(hidden->Value, "new");
    EXPECT_FALSE(list->ListBox().Selected(0)) << "index 0 clears the selection first";
    EXPECT_TRUE(list->ListBox().Selected(1));
    EXPECT_TRUE(list->ListBox().Selected(2));
    EXPECT_EQ(static_cast<TComboFormControlObj*>(combo)->ComboBox().ItemIndex(), 2) << "the last match wins";
    EXPECT_EQ(area->Memo().Text(), "text");
    box->ClearChecked();
    EXPECT_FALSE(box->Checked());
}

TEST_F(FormSubmitTest, CodePageTextRoundTrips) {
    // The byte E9 is e with an acute accent in code page 1252, which Props sets. It becomes two
    // bytes in the window and must come back as one.
    auto* edit = Edit({{symName, "n"}, {symValue, "caf\xe9"}});
    EXPECT_EQ(edit->Edit().Text(), "caf\xc3\xa9") << "the window holds UTF-8";
    std::string s;
    ASSERT_TRUE(edit->GetNameValue(0, s));
    EXPECT_EQ(s, "n=caf\xe9") << "submitted in the document's code page";
}

TEST_F(FormSubmitTest, ClearingTheDocumentClearsTheCurrentForm) {
    OpenForm();
    Edit({{symName, "a"}});
    // Clearing frees the forms, so a CurrentForm left as it was would point to freed memory.
    document->ClearDocument();
    EXPECT_EQ(CurrentForm, nullptr);
    // A control read next makes a form of the cleared document, not one
    // freed with the old contents.
    auto* again = Edit({{symName, "b"}});
    EXPECT_EQ(document->Forms.Count(), 1);
    EXPECT_EQ(again->Form, document->Forms[0]);
}

TEST_F(FormSubmitTest, AFormOfAnotherDocumentIsNotJoined) {
    TSectionList other(viewer.get());
    // The other document shares the viewer, and CurrentForm does not belong to one document, so a
    // control has to compare the form's document with its own before joining.
    CurrentForm = ThtmlForm::Create(&other, nullptr);
    ThtmlForm* foreign = CurrentForm;
    auto* edit = Edit({{symName, "a"}});
    EXPECT_NE(edit->Form, foreign);
    EXPECT_EQ(edit->Form->Document, document.get());
    EXPECT_TRUE(foreign->Controls.Empty());
}

} // namespace orvane::test
