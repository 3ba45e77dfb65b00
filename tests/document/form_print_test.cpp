// The pictures controls print in a print copy, on the recording context:
// the frames, texts with their clips, the tick, the radio dot, the rows of
// lists and text areas; the drawing calls are listed without the state
// changes between them.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "form_test_support.h"
#include "platform/base/code_page.h"
#include "platform/ui/buttons.h"
#include "platform/ui/edits.h"
#include "platform/ui/lists.h"

namespace orvane::test {

// Paints single controls at a fixed corner of a recording canvas and compares the calls that
// arrive there as text. Picture gives the shapes and texts with coordinates, colours and clips,
// while Texts keeps only the strings. Tests whose expectations depend on layout run SizeControls
// after creating the controls and before painting. Device capabilities and the document's
// black-print option choose between colour and monochrome drawing, and a change to them lasts for
// the rest of the test. Expected coordinates are the corner (100, 50) plus an offset inside the
// control.
class FormPrintTest : public FormsTest {
protected:
    // The drawing calls of painting control at (100, 50), one a line, with
    // the brush colour of the shapes.
    std::string Picture(TFormControlObj* control) {
        // The context goes on collecting, so it is emptied first and the result holds this one
        // painting alone.
        context->Clear();
        control->PaintForPrint(*canvas, 100, 50);
        // A call whose name is not in this set is dropped silently. When painting starts to use
        // another drawing function, add it here, or the pictures will not show it.
        static const std::set<std::string> drawing = {"ExtTextOutW", "MoveToEx", "LineTo",       "Ellipse",
                                                      "Arc",         "FillRect", "StretchDIBits"};
        std::string out;
        for (const RecordedCall& call : context->Calls()) {
            if (!drawing.count(call.Op)) continue;
            out += call.Op + "(" + call.Args + ")";
            if (call.Op == "ExtTextOutW") out += " \"" + WideToUtf8(call.Text) + "\"";
            // Colours are plain decimal numbers: 16777215 is 0xFFFFFF, 12632256 is 0xC0C0C0 and
            // 8421504 is 0x808080. FillRect already has its brush among its arguments. Pens are
            // written as colour/width.
            if (call.Op == "Ellipse") out += " brush=" + std::to_string(call.BrushColor);
            if (call.Op == "LineTo" || call.Op == "Arc")
                out += " pen=" + std::to_string(call.PenColor) + "/" + std::to_string(call.PenWidth);
            out += "\n";
        }
        return out;
    }
    // Every text the picture shows.
    std::string Texts(TFormControlObj* control) {
        context->Clear();
        control->PaintForPrint(*canvas, 100, 50);
        std::string out;
        // The bar ends each text, so "r4|r5|" is two calls and an empty result means that no text
        // was drawn.
        for (const std::u16string& t : context->Texts()) out += WideToUtf8(t) + "|";
        return out;
    }
    // One bit in one plane leaves two colours. The document option is needed as well: with the
    // capabilities alone, buttons are still printed as photographs.
    void MonochromePaper() {
        TDeviceCaps caps = context->DeviceCaps();
        caps.BitsPixel = 1;
        caps.Planes = 1;
        context->SetDeviceCaps(caps);
        document->SetPrintMonochromeBlack(true);
    }
};

// The sunken frame, then the text from 4 pixels in, clipped short of the
// right edge, centred on the font's height.
TEST_F(FormPrintTest, Edit) {
    // Far more letters than the five the edit is sized for, so the clip has work to do. The whole
    // string is still handed to the text call.
    auto* edit = Edit({{symValue, "abcdefghijklmnopqrstuvwxyz"}, {symSize, "5"}});
    SizeControls();
    ASSERT_EQ(edit->Control->Width(), 73);
    const int32_t h = edit->Control->Height();
    // The font is 16 high and the text sits one pixel above the exact middle. A height of 24, for
    // example, would give 50 + 4 - 1 = 53.
    const std::string textY = std::to_string(50 + (h - 16) / 2 - 1);
    const std::string bottom = std::to_string(50 + h);
    // The right side of the frame is at 172 = 100 + 73 - 1, and the text clip ends one pixel
    // before it. The frame runs from the bottom left up and across in the darker colour, then down
    // and back in the lighter one, which makes it look sunken. Option 4 is ETO_CLIPPED.
    EXPECT_EQ(Picture(edit), "FillRect(100,50,172," + std::to_string(50 + h - 1) +
                                 " brush=16777215)\n"
                                 "MoveToEx(100," +
                                 std::to_string(50 + h - 1) +
                                 ")\n"
                                 "LineTo(100,50) pen=8421504/2\n"
                                 "LineTo(172,50) pen=8421504/2\n"
                                 "LineTo(172," +
                                 std::to_string(50 + h - 1) +
                                 ") pen=12632256/2\n"
                                 "LineTo(100," +
                                 std::to_string(50 + h - 1) +
                                 ") pen=12632256/2\n"
                                 "ExtTextOutW(104," +
                                 textY + " opt=4 rect=104,50,171," + bottom +
                                 ") \"abcdefghijklmnopqrstuvwxyz\"\n");
}

TEST_F(FormPrintTest, EditWithoutBorder) {
    TProperties& p = Props();
    // With a border style of its own the control paints no sunken frame, and the text starts 2
    // pixels in instead of 4.
    p.SetPropertyByName("border-style", "solid");
    auto* edit = Edit(p, {{symValue, "ab"}});
    SizeControls();
    const std::string pic = Picture(edit);
    EXPECT_NE(pic.find("ExtTextOutW(102,"), std::string::npos) << pic;
    EXPECT_NE(pic.find("rect=102,50,272,"), std::string::npos) << pic;
    EXPECT_EQ(pic.find("LineTo"), std::string::npos) << "no frame";
}

// A password reaches neither screen nor paper: one "*" per character.
TEST_F(FormPrintTest, PasswordPrintsStars) {
    // The literal is split because a hex escape takes every hex digit that follows, and the "c"
    // would become part of it. The value has six characters, hence six stars.
    auto* password = Edit({{symValue, "s\xe9"
                                      "cret"}},
                          "password");
    SizeControls();
    EXPECT_EQ(Texts(password), "******|");
    MonochromePaper();
    // Monochrome printing must mask the text as well.
    EXPECT_EQ(Texts(password), "******|");
    password->Edit().SetText("typed");
    // Five stars for "typed": the picture follows the control's current text, not its initial
    // value.
    EXPECT_EQ(Texts(password), "*****|");
}

TEST_F(FormPrintTest, CheckBoxTick) {
    auto* checked = CheckBox({{symChecked, ""}});
    auto* unchecked = CheckBox({});
    // The first fill and the frame make the box. The tick is the second MoveToEx with its two
    // lines: down from (103,56) to (105,58), then up to (109,54), in a black pen one pixel wide.
    EXPECT_EQ(Picture(checked), "FillRect(100,50,112,62 brush=16777215)\n"
                                "MoveToEx(100,62)\n"
                                "LineTo(100,50) pen=8421504/2\n"
                                "LineTo(112,50) pen=8421504/2\n"
                                "LineTo(112,62) pen=12632256/2\n"
                                "LineTo(100,62) pen=12632256/2\n"
                                "MoveToEx(103,56)\n"
                                "LineTo(105,58) pen=0/1\n"
                                "LineTo(109,54) pen=0/1\n");
    EXPECT_EQ(Picture(unchecked).find("MoveToEx(103"), std::string::npos);
    auto* disabled = CheckBox({{symDisabled, ""}});
    const std::string face = Picture(disabled);
    // Only the first line is compared, the fill, which turns from white to grey when the box is
    // disabled.
    EXPECT_EQ(face.substr(0, face.find('\n')), "FillRect(100,50,112,62 brush=12632256)") << "button face";
}

TEST_F(FormPrintTest, RadioButtonDot) {
    // Different names keep the two buttons in separate groups.
    auto* checked = Radio({{symName, "a"}, {symChecked, ""}});
    auto* unchecked = Radio({{symName, "b"}});
    // Two arcs form the ring, split at the top right and bottom left corners. GDI draws arcs
    // counterclockwise by default, so the first covers the upper left half in the darker colour
    // and the second the lower right in the lighter. The dot reaches 2 pixels either way from the
    // centre (107,57).
    EXPECT_EQ(Picture(checked), "Ellipse(100,50,114,64) brush=16777215\n"
                                "Arc(100,50,114,64 114,50 100,64) pen=8421504/2\n"
                                "Arc(100,50,114,64 100,64 114,50) pen=12632256/2\n"
                                "Ellipse(105,55,109,59) brush=0\n");
    EXPECT_EQ(Picture(unchecked), "Ellipse(100,50,114,64) brush=16777215\n"
                                  "Arc(100,50,114,64 114,50 100,64) pen=8421504/2\n"
                                  "Arc(100,50,114,64 100,64 114,50) pen=12632256/2\n");
    // The canvas's pen and brush come back as they were.
    EXPECT_EQ(canvas->Pen().Style(), TPenStyle::psSolid);
    // Rings are drawn with a pen 2 wide, so a width of 1 shows that the earlier pen was put back.
    EXPECT_EQ(canvas->Pen().Width(), 1);
    EXPECT_EQ(canvas->Brush().Style(), TBrushStyle::bsSolid);
    MonochromePaper();
    auto* disabled = Radio({{symName, "c"}, {symDisabled, ""}});
    // In monochrome one black arc, one pixel wide, takes the place of the two shaded ones.
    EXPECT_EQ(Picture(disabled), "Ellipse(100,50,114,64) brush=16777215\n"
                                 "Arc(100,50,114,64 114,50 100,64) pen=0/1\n");
}

// Rows from the window's top index, at most Rows of them, one font height
// apart, inside the inset.
TEST_F(FormPrintTest, ListBoxRowsFromTopIndex) {
    auto* list = Select({{symSize, "3"}}, {{u"r0"}, {u"r1"}, {u"r2"}, {u"r3"}, {u"r4"}, {u"r5"}});
    SizeControls();
    list->ListBox().SetTopIndex(2);
    // Confirms that the window accepted the index, since the expected rows are counted from it.
    ASSERT_EQ(list->ListBox().TopIndex(), 2);
    const int32_t w = list->Control->Width(), h = list->Control->Height();
    // The clip starts 4 pixels inside the top left corner and stops 8 short of the right and
    // bottom edges.
    const std::string clip = "rect=104,54," + std::to_string(100 + w - 8) + "," + std::to_string(50 + h - 8);
    const std::string pic = Picture(list);
    // Drops the fill and frame ahead of the first text. With no text at all, substr would throw
    // and fail the test.
    const std::string texts = pic.substr(pic.find("ExtTextOutW"));
    // Three rows from index 2 are r2 to r4, at 54, 70 and 86, which is 16 pixels apart.
    EXPECT_EQ(texts, "ExtTextOutW(104,54 opt=4 " + clip +
                         ") \"r2\"\n"
                         "ExtTextOutW(104,70 opt=4 " +
                         clip +
                         ") \"r3\"\n"
                         "ExtTextOutW(104,86 opt=4 " +
                         clip + ") \"r4\"\n");
    // Near the end fewer rows are left.
    list->ListBox().SetTopIndex(4);
    ASSERT_EQ(list->ListBox().TopIndex(), 4);
    // Only two of the six options remain from index 4, so the third row is left out instead of
    // being drawn empty.
    EXPECT_EQ(Texts(list), "r4|r5|");
}

TEST_F(FormPrintTest, ListBoxWithoutBorderInsetsTwo) {
    TProperties& p = Props();
    p.SetPropertyByName("border-style", "solid");
    // Created directly with the prepared properties, so the option and the reset that follow are
    // done by hand.
    auto* list = CreateFormControl<TListBoxFormControlObj>(document.get(), p, Attrs({{symSize, "2"}}), 0);
    list->AddOption(u"only", false, 1252, nullptr);
    list->ResetToInitial();
    SizeControls();
    const std::string pic = Picture(list);
    // The inset of 2 applies downwards as well as sideways.
    EXPECT_NE(pic.find("ExtTextOutW(102,52 "), std::string::npos) << pic;
    EXPECT_EQ(pic.find("LineTo"), std::string::npos) << pic;
}

TEST_F(FormPrintTest, ComboShowsItsChoice) {
    auto* combo = Select({}, {{u"first"}, {u"second", true}});
    SizeControls();
    const int32_t w = combo->Control->Width(), h = combo->Control->Height();
    const std::string pic = Picture(combo);
    // The clip ends 3 pixels above the bottom edge, where list boxes and text areas leave 8.
    EXPECT_NE(pic.find("ExtTextOutW(104,54 opt=4 rect=104,54," + std::to_string(100 + w - 8) + "," +
                       std::to_string(50 + h - 3) + ") \"second\""),
              std::string::npos)
        << pic;
    EXPECT_EQ(Texts(combo), "second|");
}

// The first Rows of the lines as the window shows them.
TEST_F(FormPrintTest, TextAreaRows) {
    auto* area = TextArea({{symRows, "3"}}, "one\r\ntwo\r\nthree\r\nfour\r\nfive");
    auto* few = TextArea({{symRows, "3"}}, "only");
    SizeControls();
    const std::string pic = Picture(area);
    const std::string texts = pic.substr(pic.find("ExtTextOutW"));
    const int32_t w = area->Control->Width(), h = area->Control->Height();
    const std::string clip = "rect=104,54," + std::to_string(100 + w - 8) + "," + std::to_string(50 + h - 8);
    // Lines are 18 pixels apart here, against 16 in the list box, and the fourth and fifth are
    // beyond the three rows.
    EXPECT_EQ(texts, "ExtTextOutW(104,54 opt=4 " + clip +
                         ") \"one\"\n"
                         "ExtTextOutW(104,72 opt=4 " +
                         clip +
                         ") \"two\"\n"
                         "ExtTextOutW(104,90 opt=4 " +
                         clip + ") \"three\"\n");
    // A text shorter than its rows prints just the lines it has.
    EXPECT_EQ(Texts(few), "only|");
}

// On monochrome paper buttons are drawn, not photographed, and a browse
// button prints its caption too.
TEST_F(FormPrintTest, ButtonsOnMonochromePaper) {
    auto* submit = Button("submit", {});
    auto* browse = Button("file", {});
    SizeControls();
    MonochromePaper();
    const int32_t w = browse->Control->Width(), h = browse->Control->Height();
    const std::string pic = Picture(browse);
    // The caption's x is the middle of the button, not a left edge, and its y centres a height of
    // 18. The clip is the whole button.
    EXPECT_NE(pic.find("ExtTextOutW(" + std::to_string(100 + w / 2) + "," +
                       std::to_string(50 + (h - 18) / 2) + " opt=4 rect=100,50," + std::to_string(100 + w) +
                       "," + std::to_string(50 + h) + ") \"Browse...\""),
              std::string::npos)
        << pic;
    EXPECT_EQ(Texts(submit), "Submit|");
    // The drawn path makes no bitmap.
    EXPECT_EQ(submit->PrintPicture, nullptr);
}

TEST_F(FormPrintTest, ButtonsInColourArePhotographedOnce) {
    auto* submit = Button("submit", {});
    SizeControls();
    // Source and target are both 80 by 26, so the photograph is copied without scaling. The raster
    // operation 13369376 is SRCCOPY.
    EXPECT_EQ(Picture(submit), "StretchDIBits(100,50,80,26 from 0,0,80,26 rop=13369376)\n");
    // The control owns the bitmap. The bare pointer is kept only to show that a second painting
    // uses the same one again.
    TBitmap* kept = submit->PrintPicture.get();
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->Width(), 80);
    Picture(submit);
    EXPECT_EQ(submit->PrintPicture.get(), kept);
    // A monochrome page without the black-print option takes the photograph.
    TDeviceCaps caps = context->DeviceCaps();
    caps.BitsPixel = 1;
    context->SetDeviceCaps(caps);
    // No text call is made because the caption is part of the photograph.
    EXPECT_EQ(Texts(submit), "");
}

TEST_F(FormPrintTest, HiddenAndImageInputsPrintNothing) {
    auto* hidden = Hidden({{symValue, "x"}});
    auto* image = ImageInput({});
    // Empty means that not even a background or frame is drawn for these two kinds.
    EXPECT_EQ(Picture(hidden), "");
    EXPECT_EQ(Picture(image), "");
}

} // namespace orvane::test
