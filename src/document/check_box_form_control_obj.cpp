/*
 * Backs a check box form control with a real check box window. The constructor takes the value and
 * the initial state from the attributes and builds the window. From then on the window alone holds
 * the live state, and reset, restore, submission and printing all go through it. SaveForChange and
 * CheckChange work as a pair: the first records the state, the second fires the change event if
 * the state differs by then.
 */
#include "document/check_box_form_control_obj.h"

#include "core/attributes.h"
#include "core/property_set.h"
#include "document/form_control_paint.h"
#include "document/html_form.h"
#include "document/section_list.h"
#include "platform/base/strings.h"
#include "platform/graphics/canvas.h"

namespace orvane {

TCheckBoxFormControlObj::TCheckBoxFormControlObj(TSectionList* document, TProperties& properties,
                                                 TAttributeList* attributes, int32_t textPos)
    : TFormControlObj(document, attributes, textPos) {
    CodePage = properties.CodePage;
    // Without this, a box named "a" with no value would submit "a=" instead of "a=on".
    if (Value.empty()) Value = "on";
    VAlign = acBaseline;
    if (attributes && attributes->FindSymbol(symChecked)) IsChecked = true;

    auto box = std::make_unique<TFormCheckBox>(nullptr);
    // The click handler comes after the initial state: a check box fires
    // OnClick whenever its state is set, and loading is no click.
    SetUpWindow(*box, false, true);
    box->Font().Assign(*properties.CreateFontCopy());
    box->SetBounds(FormControlParkedLeft, box->Top(), 13, 13);
    // Form is tested at each key press, so a control without a form passes nothing on.
    box->OnKeyDown = [this](TObject* sender, uint16_t& key, TShiftState shift) {
        if (Form) Form->RadioKeyDown(sender, key, shift);
    };
    box->SetChecked(IsChecked);
    box->OnClick = [this](TObject* sender) { ControlClick(sender); };
    // CheckBox() casts Control without a test, so nothing but a TFormCheckBox may be stored here.
    Control = std::move(box);
}

TFormCheckBox& TCheckBoxFormControlObj::CheckBox() const { return static_cast<TFormCheckBox&>(*Control); }

bool TCheckBoxFormControlObj::Checked() const { return CheckBox().Checked(); }

void TCheckBoxFormControlObj::SetChecked(bool checked) { CheckBox().SetChecked(checked); }

void TCheckBoxFormControlObj::ResetToInitial() { SetChecked(IsChecked); }

void TCheckBoxFormControlObj::ClearChecked() { SetChecked(false); }

void TCheckBoxFormControlObj::RestoreValue(int, const std::string& s) {
    // A value that does not match leaves the state alone, so this can check the box but not
    // uncheck it; ClearChecked does that.
    if (SameText(s, Value)) SetChecked(true);
}

bool TCheckBoxFormControlObj::GetNameValue(int index, std::string& s) {
    // There is at most one pair, at index 0, and none while the box is unchecked.
    if (index != 0 || !Checked()) return false;
    s = Name + "=" + Value;
    return true;
}

void TCheckBoxFormControlObj::SaveForChange() { WasChecked = Checked(); }

void TCheckBoxFormControlObj::CheckChange() {
    if (Checked() != WasChecked) FireChange();
}

void TCheckBoxFormControlObj::PaintForPrint(TCanvas& canvas, int32_t x, int32_t y) {
    const int32_t w = Control->Width();
    const int32_t h = Control->Height();
    DrawFormControlFrame(canvas, x, y, x + w, y + h, false, Document && Document->PrintMonochromeBlack(),
                         Disabled);
    if (!Checked()) return;
    TPen& pen = canvas.Pen();
    // The canvas is the caller's, so the pen's colour, style and width are kept here and put back
    // after the tick.
    const TColor oldColor = pen.Color();
    const TPenStyle oldStyle = pen.Style();
    const int32_t oldWidth = pen.Width();
    pen.SetColor(clBlack);
    pen.SetStyle(TPenStyle::psSolid);
    pen.SetWidth(1);
    // The tick hangs on the vertical middle: for a 13 by 13 box at 0,0, m is 6 and the strokes run
    // from 3,6 through 5,8 to 9,4.
    const int32_t m = y + h / 2;
    canvas.MoveTo(x + 3, m);
    canvas.LineTo(x + 5, m + 2);
    canvas.LineTo(x + 9, m - 2);
    pen.SetColor(oldColor);
    pen.SetStyle(oldStyle);
    pen.SetWidth(oldWidth);
}

} // namespace orvane
