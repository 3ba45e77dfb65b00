/*
 * Puts a one-line edit window behind a text control and converts text between the document's code
 * page and the window. The constructor reads SIZE as a character count and takes the average
 * character width from the font; SetSize later makes pixels of the two unless a specified width
 * takes over. Value remains the initial text for a reset, while the live text is in the window,
 * reached through Text and SetText. SaveForChange keeps a copy of it for CheckChange to compare.
 */
#include "document/edit_form_control_obj.h"

#include <algorithm>
#include <cstdlib>

#include "core/attributes.h"
#include "core/font_info.h"
#include "core/property_set.h"
#include "document/form_control_paint.h"
#include "document/html_form.h"
#include "document/section_list.h"
#include "platform/base/code_page.h"
#include "platform/graphics/canvas.h"
#include "platform/ui/edits.h"

namespace orvane {

namespace {

// The Size field starts at the same 15 for controls without a SIZE attribute, so the two must
// change together.
constexpr int32_t DefaultEditSize = 15;
// A SIZE such as "x 5", whose first part is no number.
constexpr int32_t UnreadableEditSize = 20;
constexpr int32_t EditBorderExtra = 23;

// A whole decimal integer, optionally signed and surrounded by spaces.
bool ParseInteger(const std::string& text, int64_t& value) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    // Either sign is stepped over, but only a minus sets the flag.
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    const size_t digitsStart = i;
    int64_t v = 0;
    // The value stops growing at 1 << 40 instead of overflowing, so a very long row of digits
    // still counts as a number and is left for the caller to clamp.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        v = std::min<int64_t>(v * 10 + (text[i] - '0'), int64_t{1} << 40);
    // Rejects empty text and a sign with no digits after it.
    if (i == digitsStart) return false;
    while (i < text.size() && text[i] == ' ') ++i;
    // Anything left over, as in "5x", makes the whole text no number. The caller's value is
    // written only on success.
    if (i != text.size()) return false;
    value = negative ? -v : v;
    return true;
}

} // namespace

int32_t EditSizeFromAttribute(int32_t number, const std::string& text) {
    int64_t size = DefaultEditSize;
    if (number >= 1) {
        size = number;
    } else {
        // With number below 1, "40,5" gives 40, "x 5" gives 20, and "abc", which has no separator,
        // keeps 15.
        const size_t separator = text.find_first_of(", ");
        if (separator != std::string::npos) {
            const std::string part = text.substr(0, separator);
            int64_t value = 0;
            // ",5" has nothing before its comma: the default stands.
            if (part.empty())
                size = DefaultEditSize;
            else
                size = ParseInteger(part, value) ? value : UnreadableEditSize;
        }
    }
    // A parsed part may be zero, negative or huge; "-3,1" ends as 1.
    return static_cast<int32_t>(std::clamp<int64_t>(size, 1, MaxControlCoordinate));
}

TEditFormControlObj::TEditFormControlObj(TSectionList* document, TProperties& properties,
                                         const std::string& typeText, TAttributeList* attributes,
                                         int32_t textPos)
    : TFormControlObj(document, attributes, textPos) {
    CodePage = properties.CodePage;
    if (attributes)
        if (TAttribute* size = attributes->FindSymbol(symSize))
            Size = EditSizeFromAttribute(size->Number, size->Value);
    std::unique_ptr<TMyFont> font = properties.CreateFontCopy();
    // Taken now because the font copy is gone when the constructor ends, while SetSize needs the
    // width later.
    CharWidth = std::clamp(font->tmAveCharWidth, 0, MaxControlCoordinate);

    auto edit = std::make_unique<TEdit>(nullptr);
    SetUpWindow(*edit, true, true);
    edit->Font().Assign(*font);
    // The width of 120 lasts only until SetSize, where each branch sets another.
    edit->SetBounds(FormControlParkedLeft, edit->Top(), 120, 20);
    // An element with a border style of its own does without the window's border. PaintForPrint
    // reads this setting back to choose the printed box.
    if (properties.BorderStyleKind() != 0) edit->SetBorderStyle(bsNone);
    edit->SetText(ToWindowText(Value));
    if (attributes)
        if (TAttribute* maxLength = attributes->FindSymbol(symMaxlength))
            edit->SetMaxLength(std::clamp(maxLength->Number, 0, MaxControlCoordinate));
    // The comparison is exact, so typeText must arrive in lower case or the text would be shown in
    // clear.
    if (typeText == "password") edit->SetPasswordChar(u'*');
    edit->OnKeyPress = [this](TObject* sender, char16_t& key) {
        if (Form) Form->EditKeyPress(sender, key);
    };
    Control = std::move(edit);
}

TEdit& TEditFormControlObj::Edit() const { return static_cast<TEdit&>(*Control); }

std::string TEditFormControlObj::Text() const { return FromWindowText(Edit().Text()); }

void TEditFormControlObj::SetText(const std::string& bytes) { Edit().SetText(ToWindowText(bytes)); }

void TEditFormControlObj::ResetToInitial() { SetText(Value); }

void TEditFormControlObj::RestoreValue(int, const std::string& s) { SetText(s); }

bool TEditFormControlObj::GetNameValue(int index, std::string& s) {
    // There is one pair, at index 0; unlike an unchecked check box, an empty edit still submits
    // "name=".
    if (index != 0) return false;
    s = Name + "=" + Text();
    return true;
}

void TEditFormControlObj::SaveForChange() { SavedText = Text(); }

void TEditFormControlObj::CheckChange() {
    // The contents are compared, so text that was edited and then typed back as it was fires
    // nothing.
    if (Text() != SavedText) FireChange();
}

void TEditFormControlObj::SetSize(TCanvas& canvas) {
    TEdit& edit = Edit();
    canvas.Font().Assign(edit.Font());
    if (WidthIsPercent) {
        // Line layout gives it its share of the line.
        edit.SetBounds(FormControlParkedLeft, edit.Top(), 10, edit.Height());
    } else if (SpecWidth >= 10) {
        edit.SetWidth(SpecWidth);
    } else {
        // For 15 characters of 8 pixels this is 8 * 15 + 23 = 143. Both factors are 32-bit values,
        // so the 64-bit product cannot overflow before it is limited.
        const int64_t width = int64_t{CharWidth} * Size + EditBorderExtra;
        edit.SetWidth(static_cast<int32_t>(std::min<int64_t>(width, MaxControlCoordinate)));
    }
    if (SpecHeight > edit.Height()) {
        // A taller CSS height wins over the height of the font.
        edit.SetAutoSize(false);
        // Automatic sizing has to be off by now, or the edit could return to the height of its
        // font.
        edit.SetHeight(SpecHeight);
    }
}

void TEditFormControlObj::PaintForPrint(TCanvas& canvas, int32_t x, int32_t y) {
    TEdit& edit = Edit();
    const int32_t w = edit.Width();
    const int32_t h = edit.Height();
    const int32_t inset = PrintTextControlBox(canvas, x, y, w, h, edit.BorderStyle() == bsSingle,
                                              Document && Document->PrintMonochromeBlack());
    canvas.Font().Assign(edit.Font());
    canvas.Handle().SetTextAlign(TA_LEFT | TA_TOP);
    canvas.Brush().SetStyle(TBrushStyle::bsClear);
    // A password never reaches the paper: one "*" per character.
    const std::u16string text = edit.PasswordChar() != 0
                                    ? std::u16string(static_cast<size_t>(edit.TextLength()), u'*')
                                    : Utf8ToWide(edit.Text());
    // Centres the line in the box, then lifts it by one pixel: a height of 20 and a font height of
    // -13 give (20 - 13) / 2 - 1 = 2. The absolute value is needed because a font height may be
    // negative.
    const int32_t textY = y + (h - std::abs(edit.Font().Height())) / 2 - 1;
    canvas.TextRect(TRect{x + inset, y, x + w - inset / 2, y + h}, x + inset, textY, text);
}

} // namespace orvane
