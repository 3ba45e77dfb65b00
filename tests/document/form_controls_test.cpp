// Form controls as they are made: windows, defaults and sizes (with a
// fixed-pitch font: 10 pixels a character, "A" 18 pixels high), attributes,
// CSS values, the text run's control list, tab order and ID map.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "core/id_name_list.h"
#include "form_test_support.h"
#include "platform/ui/buttons.h"
#include "platform/ui/edits.h"
#include "platform/ui/lists.h"
#include "platform/ui/messages.h"

namespace orvane::test {

namespace {

// Expected widths below are built from this: an edit is its character count times 10 plus 23, so
// the default 15 characters give 173, and a button is its caption's length times 10 plus 20, so
// "Submit" gives 80.
constexpr int32_t CharWidth = 10;
// Heights scale from this value: a button is 18 + 8 = 26 pixels high, and a list box showing 8
// rows has a client height of 144. Both constants hold only for the fixture's fixed-pitch font, so
// a change of font means changing them together.
constexpr int32_t HeightOfA = 18;

} // namespace

// Adds nothing to its base and only gives these tests a suite name of their own; the document,
// viewer, canvas and control-making helpers are inherited. GoogleTest builds a new fixture object
// for each test, which is why a test can expect exactly one control or three forms in its
// document.
class FormControlsTest : public FormsTest {};

// What each INPUT becomes before and after the document sizes it.
TEST_F(FormControlsTest, InputConstructionTable) {
    // One row describes one control. The control pointer is borrowed: controls belong to their
    // form's list, and deleting them there frees them.
    struct Case {
        const char* what;
        TFormControlObj* control;
        const char* windowClass; // "" for none
        std::string value;
        int vAlign;
        int width, height; // after sizing; -1 not checked
    };
    const int vscroll = GetSystemMetrics(SM_CXVSCROLL);
    (void)vscroll;
    // The controls of all rows are made while this table is initialised, so they live in one
    // document together and a single sizing pass covers them. In the SIZE rows the expected width
    // shows which count was taken: "5,3" gives 5 * 10 + 23 = 73, and "-4,2" is raised to 1 and
    // gives 33. The browse button is measured by its nine-character caption, 9 * 10 + 20 = 110,
    // and not by the VALUE it was given.
    Case cases[] = {
        {"text without SIZE", Edit({{symName, "q"}}), "TEdit", "", 4, CharWidth * 15 + 23, -1},
        {"SIZE=30", Edit({{symSize, "30"}}), "TEdit", "", 4, CharWidth * 30 + 23, -1},
        {"SIZE=,5 keeps 15", Edit({{symSize, ",5"}}), "TEdit", "", 4, CharWidth * 15 + 23, -1},
        {"SIZE=x 5 gives 20", Edit({{symSize, "x 5"}}), "TEdit", "", 4, CharWidth * 20 + 23, -1},
        {"SIZE=5,3 takes 5", Edit({{symSize, "5,3"}}), "TEdit", "", 4, CharWidth * 5 + 23, -1},
        {"SIZE=0 stays 15", Edit({{symSize, "0"}}), "TEdit", "", 4, CharWidth * 15 + 23, -1},
        {"SIZE=-4,2 is at least 1", Edit({{symSize, "-4,2"}}), "TEdit", "", 4, CharWidth * 1 + 23, -1},
        {"password", Edit({{symValue, "pw"}}, "password"), "TEdit", "pw", 4, CharWidth * 15 + 23, -1},
        {"unknown type", Edit({}, "colour"), "TEdit", "", 4, CharWidth * 15 + 23, -1},
        {"submit", Button("submit", {}), "TButton", "Submit", 4, 6 * CharWidth + 20, HeightOfA + 8},
        {"reset", Button("reset", {}), "TButton", "Reset", 4, 5 * CharWidth + 20, HeightOfA + 8},
        {"button", Button("button", {}), "TButton", "Button", 4, 6 * CharWidth + 20, HeightOfA + 8},
        {"submit with VALUE", Button("submit", {{symValue, "Go"}}), "TButton", "Go", 4, 2 * CharWidth + 20,
         HeightOfA + 8},
        {"browse button", Button("file", {{symValue, "x"}, {symName, "f"}}), "TButton", "", 4,
         9 * CharWidth + 20, HeightOfA + 8},
        {"checkbox", CheckBox({}), "TFormCheckBox", "on", 3, 13, 13},
        {"checkbox with VALUE", CheckBox({{symValue, "yes"}}), "TFormCheckBox", "yes", 3, 13, 13},
        {"radio", Radio({{symValue, "a"}}), "TFormRadioButton", "a", 3, 13, 14},
        {"hidden", Hidden({{symValue, "h"}}), "", "h", 4, -1, -1},
        {"image", ImageInput({}), "TButton", "", 4, 1, 1},
    };
    // Widths and heights are expected only after this pass, so it has to run before the loop reads
    // them.
    SizeControls();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TWinControl* window = c.control->GetControl();
        // A hidden input has no window. Its row must keep width and height at -1, because the size
        // checks at the end of the loop go through this pointer.
        if (*c.windowClass == 0) {
            EXPECT_EQ(window, nullptr);
        } else {
            // This has to be a fatal assertion, since the next lines dereference the window. A
            // failure here ends the whole test, so the rows after it are not checked.
            ASSERT_NE(window, nullptr);
            EXPECT_STREQ(window->ClassName(), c.windowClass);
            // Sizing alone does not place a control in the text: it still sits at the parked
            // position, as a child of the paint panel.
            EXPECT_EQ(window->Left(), FormControlParkedLeft);
            EXPECT_EQ(window->Parent(), viewer->panel.get());
        }
        EXPECT_EQ(c.control->Value, c.value);
        EXPECT_EQ(c.control->VAlign, c.vAlign);
        // The comparison is skipped for -1, which the edit rows use for their height and the
        // hidden row for both sizes.
        if (c.width >= 0) EXPECT_EQ(window->Width(), c.width);
        if (c.height >= 0) EXPECT_EQ(window->Height(), c.height);
    }
}

TEST_F(FormControlsTest, ButtonKindsAndTheBrowseButton) {
    auto* submit = Button("submit", {});
    auto* reset = Button("reset", {});
    auto* plain = Button("button", {});
    // VALUE, NAME and ID are all given here so that the checks below can show that the browse
    // button takes none of them over.
    auto* browse = Button("file", {{symValue, "v"}, {symName, "n"}, {symId, "F1"}});
    EXPECT_EQ(submit->Kind, TButtonFormControlObj::KindSubmit);
    EXPECT_EQ(reset->Kind, TButtonFormControlObj::KindReset);
    EXPECT_EQ(plain->Kind, TButtonFormControlObj::KindButton);
    EXPECT_EQ(browse->Kind, TButtonFormControlObj::KindBrowse);
    EXPECT_EQ(browse->Button().Caption(), "Browse...");
    // The name and ID stay empty although the attributes set both, so the browse button cannot be
    // found under either of them.
    EXPECT_EQ(browse->Name, "");
    EXPECT_EQ(browse->IdText, "");
    EXPECT_EQ(submit->Button().Caption(), "Submit");
}

TEST_F(FormControlsTest, EditWindowSettings) {
    auto* plain = Edit({{symValue, "abc"}, {symMaxlength, "8"}});
    auto* password = Edit({{symValue, "secret"}}, "password");
    // VALUE reaches the window's text as well as the control's Value field, and MAXLENGTH becomes
    // the window's own limit.
    EXPECT_EQ(plain->Edit().Text(), "abc");
    EXPECT_EQ(plain->Edit().MaxLength(), 8);
    // Zero means that the text is shown as typed; the password edit differs by having an asterisk
    // here.
    EXPECT_EQ(plain->Edit().PasswordChar(), 0);
    EXPECT_EQ(password->Edit().PasswordChar(), u'*');
    EXPECT_EQ(plain->Edit().BorderStyle(), bsSingle);
    EXPECT_EQ(plain->CharWidth, CharWidth);

    // The style is passed in when the edit is made, because the window's border is expected to be
    // decided by then; no ApplyStyle call follows.
    TProperties& bordered = Props();
    bordered.SetPropertyByName("border-style", "solid");
    auto* borderless = Edit(bordered, {});
    EXPECT_EQ(borderless->Edit().BorderStyle(), bsNone) << "the CSS border replaces the edit's own";

    // The attribute's presence is what counts: an empty value disables both the control object and
    // its window.
    auto* disabled = Edit({{symDisabled, ""}});
    EXPECT_TRUE(disabled->Disabled);
    EXPECT_FALSE(disabled->Edit().Enabled());
}

// Values from the document never make a window wider than the window layer
// allows, and never overflow on the way.
TEST_F(FormControlsTest, HugeSizesAreClamped) {
    // The width formula would give 2147483647 * 10 + 23 = 21474836493, far beyond 32 bits, so a
    // product computed in int32_t would overflow before any clamp could act on it.
    auto* edit = Edit({{symSize, "2147483647"}, {symMaxlength, "2147483647"}});
    auto* area = TextArea({{symRows, "2147483647"}, {symCols, "2147483647"}}, "x");
    // The huge SIZE affects the height of a list box, while its width follows the single
    // one-character option. That is why only the height is compared with the limit below.
    auto* list = Select({{symMultiple, ""}, {symSize, "2147483647"}}, {{u"a"}});
    SizeControls();
    EXPECT_EQ(edit->Control->Width(), MaxControlCoordinate);
    EXPECT_LE(edit->Edit().MaxLength(), MaxControlCoordinate);
    EXPECT_EQ(area->Control->Width(), MaxControlCoordinate);
    EXPECT_EQ(area->Control->Height(), MaxControlCoordinate);
    EXPECT_EQ(list->Control->Height(), MaxControlCoordinate);

    TProperties& wide = Props();
    wide.SetPropertyByName("width", "99999999999px");
    wide.SetPropertyByName("height", "99999999999px");
    auto* styled = Edit({});
    // The style is applied after the first sizing pass and before the second, so the CSS values
    // are in place when this edit is first sized.
    styled->ApplyStyle(wide);
    SizeControls();
    EXPECT_LE(styled->SpecWidth, MaxControlCoordinate);
    // The clamp has to happen when the CSS value is stored: the window is then exactly as wide as
    // SpecWidth, not cut down separately.
    EXPECT_EQ(styled->Control->Width(), styled->SpecWidth);
    EXPECT_LE(styled->Control->Height(), MaxControlCoordinate);
}

TEST_F(FormControlsTest, SelectConstructionTable) {
    struct Case {
        const char* what;
        TListBoxFormControlObj* control;
        const char* windowClass;
        int rows; // after sizing
    };
    auto twelve = std::initializer_list<OptionSpec>{{u"1"}, {u"2"}, {u"3"}, {u"4"},  {u"5"},  {u"6"},
                                                    {u"7"}, {u"8"}, {u"9"}, {u"10"}, {u"11"}, {u"12"}};
    // MULTIPLE or a SIZE above 1 gives a list box, anything else here a drop-down list. Without
    // SIZE the row count follows the number of options, kept between 1 and 8: 12 options give 8
    // rows, 3 give 3, and none still gives 1.
    Case cases[] = {
        {"SIZE=1 without MULTIPLE", Select({{symSize, "1"}}, {{u"a"}}), "TComboBox", 1},
        {"no SIZE", Select({}, {{u"a"}, {u"b"}}), "TComboBox", 2},
        {"SIZE=2", Select({{symSize, "2"}}, {{u"a"}, {u"b"}, {u"c"}}), "TListBox", 2},
        {"MULTIPLE, 12 options", Select({{symMultiple, ""}}, twelve), "TListBox", 8},
        {"MULTIPLE, no options", Select({{symMultiple, ""}}, {}), "TListBox", 1},
        {"MULTIPLE, 3 options", Select({{symMultiple, ""}}, {{u"a"}, {u"b"}, {u"c"}}), "TListBox", 3},
    };
    SizeControls();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_STREQ(c.control->GetControl()->ClassName(), c.windowClass);
        EXPECT_EQ(c.control->Control->Left(), FormControlParkedLeft);
        // Row count and client height are compared for list boxes alone. For the twelve options
        // that is 8 rows and 18 * 8 = 144 pixels.
        if (std::string(c.windowClass) == "TListBox") {
            EXPECT_EQ(c.control->Rows, c.rows);
            EXPECT_EQ(c.control->Control->ClientHeight(), HeightOfA * c.rows);
        }
    }
    // Rows is fixed at the first sizing.
    SizeControls();
    // Index 3 is the row with twelve options; a row inserted above it in the table would move this
    // check to another control.
    EXPECT_EQ(cases[3].control->Rows, 8);
}

TEST_F(FormControlsTest, SelectWidthFollowsTheWidestOption) {
    auto* list = Select({{symMultiple, ""}}, {{u"ab"}, {u"abcdef"}, {u""}});
    auto* combo = Select({}, {{u"abcd"}, {u"ab"}});
    // The widest caption is already known before any sizing pass. "abcdef" is 6 * 10 = 60 pixels,
    // and the empty caption counts as one space, so it cannot win.
    EXPECT_EQ(list->WidestOption, 6 * CharWidth);
    EXPECT_EQ(combo->WidestOption, 4 * CharWidth);
    // The drop-down list measures with its own window's font: the list box
    // its base made is gone.
    EXPECT_EQ(combo->ListFont, &combo->Control->Font());
    // Addresses are compared, not font contents: each control has to measure with the very font
    // object its window holds.
    EXPECT_EQ(list->ListFont, &list->Control->Font());
    SizeControls();
    const int vscroll = GetSystemMetrics(SM_CXVSCROLL);
    // Both kinds add the system's scroll bar width and 10 pixels to the widest caption, but the
    // list box is compared by its outer width and the drop-down list by its client width.
    EXPECT_EQ(list->Control->Width(), vscroll + 6 * CharWidth + 10);
    EXPECT_EQ(combo->Control->ClientWidth(), vscroll + 4 * CharWidth + 10);
    // An empty caption is one space; a missing VALUE is the caption.
    EXPECT_EQ(list->Options[2], " ");
    EXPECT_EQ(list->Options.GetValue(2), " ");
    EXPECT_EQ(list->Options.GetValue(1), "abcdef");
    // There are three options, so index 7 is past the end and -1 before the start. Both calls have
    // to answer with an empty result instead of reading outside the list.
    EXPECT_EQ(list->Options.GetValue(7), "") << "out of range";
    EXPECT_FALSE(list->Options.GetSelected(-1));
}

TEST_F(FormControlsTest, OptionCaptionsInTheElementsCodePage) {
    auto* combo = Select({}, {{u"caf\u00e9", false, ""}});
    // One character is stored in two forms: U+00E9 is the single byte E9 in the option list and
    // the two bytes C3 A9 in the window. Code that copies captions between the two has to convert
    // them.
    EXPECT_EQ(combo->Options[0], "caf\xe9") << "held in code page 1252";
    // The cast is valid because a SELECT with neither SIZE nor MULTIPLE becomes a drop-down list.
    EXPECT_EQ(static_cast<TComboFormControlObj*>(combo)->ComboBox().Items()[0], "caf\xc3\xa9")
        << "the window holds UTF-8";
    // The value comes out in the element's code page too, not in the window's UTF-8.
    EXPECT_EQ(combo->Options.GetValue(0), "caf\xe9");
}

TEST_F(FormControlsTest, TextAreaAttributes) {
    struct Case {
        const char* what;
        TTextAreaFormControlObj* area;
        int wrap;
        TScrollStyle bars;
        bool wordWrap;
        int rows, cols;
    };
    // Only OFF turns word wrap off, and it then needs both scroll bars. "hard" is told apart as
    // mode 2, while "physical" ends up in the default mode 1. A negative ROWS becomes 0 and not
    // the default 5.
    Case cases[] = {
        {"defaults", TextArea({}, ""), 1, ssVertical, true, 5, 30},
        {"ROWS, COLS", TextArea({{symRows, "3"}, {symCols, "12"}}, ""), 1, ssVertical, true, 3, 12},
        {"WRAP=OFF", TextArea({{symWrap, "OFF"}}, ""), 0, ssBoth, false, 5, 30},
        {"WRAP=hard", TextArea({{symWrap, "hard"}}, ""), 2, ssVertical, true, 5, 30},
        {"WRAP=physical", TextArea({{symWrap, "physical"}}, ""), 1, ssVertical, true, 5, 30},
        {"ROWS=-3", TextArea({{symRows, "-3"}}, ""), 1, ssVertical, true, 0, 30},
    };
    SizeControls();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.area->WrapMode, c.wrap);
        EXPECT_EQ(c.area->Memo().ScrollBars(), c.bars);
        EXPECT_EQ(c.area->Memo().WordWrap(), c.wordWrap);
        EXPECT_EQ(c.area->Rows, c.rows);
        EXPECT_EQ(c.area->Cols, c.cols);
        // The defaults give 18 * 5 + 5 = 95 by 10 * 30 + 5 = 305 pixels. With ROWS=-3 the height
        // is still 5, so it never turns negative.
        EXPECT_EQ(c.area->Control->ClientHeight(), HeightOfA * c.rows + 5);
        EXPECT_EQ(c.area->Control->ClientWidth(), CharWidth * c.cols + 5);
    }
}

// CSS sizes: a percentage above 100 is dropped, a percentage width is left
// to line layout (parked with a small width), pixels replace the computed
// size from 10 up.
TEST_F(FormControlsTest, CssSizes) {
    struct Case {
        const char* width;
        const char* height;
        int specWidth, specHeight;
        bool percent;
        int windowWidth;
    };
    // The 8px row separates the stored value from its use: SpecWidth keeps 8, yet the window gets
    // the computed 173, because 8 is below 10. A dropped 150% and "auto" both leave 0, which means
    // no CSS size.
    const Case cases[] = {
        {"50%", "", 50, 0, true, 10},
        {"150%", "", 0, 0, false, CharWidth * 15 + 23},
        {"200px", "40px", 200, 40, false, 200},
        {"8px", "", 8, 0, false, CharWidth * 15 + 23},
        {"auto", "auto", 0, 0, false, CharWidth * 15 + 23},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        TProperties& p = Props();
        // An empty string in the table means that the property is not set at all, which is a
        // different case from setting it to "auto".
        if (*c.width) p.SetPropertyByName("width", c.width);
        if (*c.height) p.SetPropertyByName("height", c.height);
        auto* edit = Edit({});
        edit->ApplyStyle(p);
        edit->SetSize(*canvas);
        EXPECT_EQ(edit->SpecWidth, c.specWidth);
        EXPECT_EQ(edit->SpecHeight, c.specHeight);
        EXPECT_EQ(edit->WidthIsPercent, c.percent);
        EXPECT_EQ(edit->Control->Width(), c.windowWidth);
        // A CSS height is expected to give at least 29 pixels; the 40px row gives 40. Rows without
        // a CSS height are left unchecked.
        if (c.specHeight > 0) EXPECT_EQ(edit->Control->Height(), std::max(c.specHeight, 29));
        if (c.percent) EXPECT_EQ(edit->Control->Left(), FormControlParkedLeft);
    }
}

TEST_F(FormControlsTest, CssSpacingAndAlignment) {
    TProperties& p = Props();
    p.SetPropertyByName("margin-left", "4px");
    p.SetPropertyByName("margin-right", "6px");
    p.SetPropertyByName("vertical-align", "middle");
    auto* plain = Edit({});
    plain->ApplyStyle(p);
    // Without a border the spaces beside the control are the margins alone.
    EXPECT_EQ(plain->HSpaceLeft, 4);
    EXPECT_EQ(plain->HSpaceRight, 6);
    EXPECT_EQ(plain->VAlign, acMiddle);

    TProperties& bordered = Props();
    bordered.SetPropertyByName("margin-left", "4px");
    bordered.SetPropertyByName("border-style", "solid");
    bordered.SetPropertyByName("border-left-width", "3px");
    bordered.SetPropertyByName("border-right-width", "3px");
    auto* framed = CheckBox({});
    framed->ApplyStyle(bordered);
    // The border is drawn outside the control's window, so its width is added to the margin: 4 + 3
    // = 7 on the left, and 0 + 3 = 3 on the right, where no margin is set.
    EXPECT_EQ(framed->HSpaceLeft, 7) << "margin plus border";
    EXPECT_EQ(framed->HSpaceRight, 3) << "border without a margin";
    EXPECT_EQ(framed->VAlign, acBaseline) << "no vertical-align: the check box's own";

    TProperties& odd = Props();
    odd.SetPropertyByName("margin-left", "-3px");
    odd.SetPropertyByName("margin-right", "99999999999px");
    auto* pulled = Edit({});
    pulled->ApplyStyle(odd);
    // The sign of a margin is kept, so code that uses these spaces must cope with negative values;
    // only the huge margin on the other side is cut to the limit.
    EXPECT_EQ(pulled->HSpaceLeft, -3) << "a negative margin pulls the control left";
    EXPECT_EQ(pulled->HSpaceRight, MaxControlCoordinate);
}

// An image input's picture takes the room in the line: the CSS size and
// alignment go to it.
TEST_F(FormControlsTest, ImageInputStyleGoesToItsPicture) {
    auto* input = ImageInput({{symName, "map"}});
    FakeImage picture("map");
    picture.SpecWidth = 30;
    picture.SpecHeight = 20;
    // The tie goes both ways, with plain pointers: the picture knows its control and the control
    // its picture. The picture is a local object here, so neither pointer owns the other side.
    input->TieImage(&picture);
    EXPECT_EQ(picture.FormControl, input);
    EXPECT_EQ(input->Image, &picture);

    TProperties& none = Props();
    input->ApplyStyle(none);
    EXPECT_EQ(picture.SpecWidth, 30) << "no CSS size: the picture keeps its own";
    EXPECT_EQ(picture.SpecHeight, 20);
    // With no vertical-align the picture is aligned to the bottom. This is checked before the
    // second ApplyStyle call, which replaces it.
    EXPECT_EQ(picture.Align, acBottom);

    TProperties& p = Props();
    p.SetPropertyByName("width", "50%");
    p.SetPropertyByName("height", "40px");
    p.SetPropertyByName("vertical-align", "top");
    input->ApplyStyle(p);
    // A percentage is stored as its bare number, 50, so SpecWidth has no meaning without
    // PercentWidth. The flags are separate for each direction, as the pixel height shows.
    EXPECT_EQ(picture.SpecWidth, 50);
    EXPECT_TRUE(picture.PercentWidth);
    EXPECT_EQ(picture.SpecHeight, 40);
    EXPECT_FALSE(picture.PercentHeight);
    EXPECT_EQ(picture.Align, acTop);
    EXPECT_EQ(input->Control->Width(), 1) << "the focus button stays one pixel";
}

TEST_F(FormControlsTest, BaseAttributes) {
    auto* edit = Edit({{symTitle, "t"},
                       {symName, "n"},
                       {symValue, "v"},
                       {symOnclick, "c()"},
                       {symId, "MyId"},
                       {symOnfocus, "f()"},
                       {symOnblur, "b()"},
                       {symOnchange, "ch()"}});
    EXPECT_EQ(edit->Title, "t");
    EXPECT_EQ(edit->Name, "n");
    EXPECT_EQ(edit->Value, "v");
    EXPECT_EQ(edit->OnClickText, "c()");
    EXPECT_EQ(edit->IdText, "MyId");
    EXPECT_EQ(edit->OnFocusText, "f()");
    EXPECT_EQ(edit->OnBlurText, "b()");
    EXPECT_EQ(edit->OnChangeText, "ch()");
    EXPECT_FALSE(edit->Disabled);
    // A control starts at position 0; its place in the text is set separately, as the text run
    // test below does.
    EXPECT_EQ(edit->TextPos, 0);
    // The lookup ignores case: "MyId" is found as "myid", while IdText keeps the spelling of the
    // attribute.
    EXPECT_EQ(document->IDMap->Lookup("myid"), edit);
    ASSERT_EQ(document->FormControls->size(), 1u);
    EXPECT_EQ((*document->FormControls)[0], edit);
    // No form was made in this test, yet the control belongs to the document's first one, and the
    // two refer to each other.
    EXPECT_EQ(edit->Form, document->Forms[0]);
    EXPECT_EQ(edit->Form->Controls[0], edit);
}

// Freed controls leave the document's lists: the ID map, FormControls and
// the tab order never point at a freed control.
TEST_F(FormControlsTest, AFreedControlLeavesTheDocument) {
    auto* edit = Edit({{symId, "gone"}, {symTabindex, "3"}, {symOnblur, "b"}, {symOnchange, "c"}});
    // The form is fetched first because edit must not be used once its form has deleted it.
    ThtmlForm* form = edit->Form;
    int blurs = 0;
    document->OnObjectBlur = [&](TObject*, TObject*, const std::string&) { ++blurs; };
    // The control has to be active when it is freed. Without the focus there would be no blur to
    // hold back, and the count at the end would prove nothing.
    edit->Control->SetFocus();
    ASSERT_TRUE(edit->Active);
    EXPECT_EQ(document->TabOrderList->Count(), 1);
    // Removing the entry frees the control, so from here on only the document, the panel and the
    // counter are examined.
    form->Controls.Delete(0);
    EXPECT_EQ(document->IDMap->Lookup("gone"), nullptr);
    EXPECT_TRUE(document->FormControls->empty());
    EXPECT_EQ(document->TabOrderList->Count(), 0);
    EXPECT_EQ(viewer->panel->ControlCount(), 0) << "the window left the paint panel";
    EXPECT_EQ(blurs, 0) << "a control being freed reports nothing";
}

TEST_F(FormControlsTest, TabIndexKeys) {
    auto* a = Edit({{symTabindex, "2"}});
    auto* b = Edit({{symTabindex, "1"}});
    auto* c = Edit({{symTabindex, "2"}});
    Edit({{symTabindex, "0"}});
    Edit({{symTabindex, "-1"}});
    // Lower numbers come first and equal ones keep the order in which they were made: b with 1,
    // then a and c, both with 2.
    const auto order = document->TabOrderList->InTabOrder();
    ASSERT_EQ(order.size(), 3u) << "TABINDEX below 1 is ignored";
    EXPECT_EQ(order[0].Control, b);
    EXPECT_EQ(order[1].Control, a);
    EXPECT_EQ(order[2].Control, c);
}

TEST_F(FormControlsTest, ControlListOfATextRun) {
    TFormControlList list;
    // 9999 is the answer when no control lies ahead, both for an empty list and for a position
    // after the last control.
    EXPECT_EQ(list.CharsToNextControl(0), 9999);
    EXPECT_EQ(list.ControlAt(0), nullptr);
    auto* first = CheckBox({});
    auto* second = Edit({});
    first->TextPos = 3;
    second->TextPos = 8;
    second->HSpaceLeft = 2;
    second->HSpaceRight = 5;
    second->VAlign = acTop;
    list.Add(first);
    list.Add(second);
    SizeControls();

    EXPECT_EQ(list.ControlAt(8), second);
    EXPECT_EQ(list.ControlAt(4), nullptr);
    uint8_t vAlign = 0;
    // A position without a control gives -1 for height and width, so callers must test for that
    // before using the alignment or the side spaces.
    EXPECT_EQ(list.HeightAt(3, vAlign), 13);
    EXPECT_EQ(vAlign, acBaseline);
    EXPECT_EQ(list.HeightAt(5, vAlign), -1);
    int32_t left = 0, right = 0;
    EXPECT_EQ(list.WidthAt(8, left, right), CharWidth * 15 + 23);
    EXPECT_EQ(left, 2);
    EXPECT_EQ(right, 5);
    EXPECT_EQ(list.WidthAt(0, left, right), -1);
    EXPECT_EQ(list.CharsToNextControl(0), 3);
    // The distance is counted from the given position: from 4 to the control at 8 is 4, and from 9
    // nothing is left.
    EXPECT_EQ(list.CharsToNextControl(4), 4);
    EXPECT_EQ(list.CharsToNextControl(9), 9999);
    // Deleting a character shifts the later controls, 8 to 7, so this comes after the checks that
    // use the original positions.
    list.RemoveCharAt(3);
    EXPECT_EQ(first->TextPos, 3) << "only controls after the deleted character move";
    EXPECT_EQ(second->TextPos, 7);
}

TEST_F(FormControlsTest, FormAttributes) {
    struct Case {
        std::initializer_list<AttrSpec> attributes;
        const char* method;
    };
    auto* post = ThtmlForm::Create(document.get(), Attrs({{symMethod, "post"},
                                                          {symAction, "/cgi"},
                                                          {symTarget, "frame"},
                                                          {symEnctype, "multipart/form-data"}}));
    auto* dele = ThtmlForm::Create(document.get(), Attrs({{symMethod, "delete"}}));
    auto* plain = ThtmlForm::Create(document.get(), nullptr);
    EXPECT_EQ(post->FormMethod, "post");
    EXPECT_EQ(post->FormAction, "/cgi");
    EXPECT_EQ(post->FormTarget, "frame");
    EXPECT_EQ(post->FormEncType, "multipart/form-data");
    // The method is cut to four characters, so "delete" becomes "dele", while "post" fits whole.
    // The other attributes are kept at full length.
    EXPECT_EQ(dele->FormMethod, "dele");
    // A form made with no attribute list at all is valid and falls back to "Get".
    EXPECT_EQ(plain->FormMethod, "Get");
    // Creating a form is enough to register it with the document, in order of creation. The count
    // is a fatal assertion because the next line reads index 2.
    ASSERT_EQ(document->Forms.Count(), 3);
    EXPECT_EQ(document->Forms[2], plain);
}

} // namespace orvane::test
