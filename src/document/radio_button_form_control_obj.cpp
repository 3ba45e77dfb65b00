/*
 * Creates a radio button's window and keeps its check, group and tab stop in step. A click, a
 * reset or a restored value goes through TFormRadioButton::SetChecked; the platform may then fire
 * OnClick, which reaches RadioClick and has the form uncheck the rest of the group. IsChecked
 * holds the initial state and WasChecked the state at focus, both apart from the live state in the
 * window.
 */
#include "document/radio_button_form_control_obj.h"

#include "core/attributes.h"
#include "core/css_values.h"
#include "document/form_control_paint.h"
#include "document/html_form.h"
#include "document/section_list.h"
#include "platform/base/strings.h"
#include "platform/graphics/canvas.h"
#include "platform/ui/messages.h"
#include "platform/ui/screen.h"

namespace orvane {

void TFormRadioButton::SetChecked(bool checked) {
    if (GetKeyState(VK_TAB) < 0 || checked == CheckedState) return;
    // Stored before the platform call, so that an OnClick fired inside it already reads the new
    // state.
    CheckedState = checked;
    SetTabStop(checked);
    // The platform's state follows; becoming checked fires OnClick there
    // unless clicks are disabled.
    TRadioButton::SetChecked(checked);
}

// The platform's own click is not called: clicking a checked button changes nothing and fires no
// second OnClick.
void TFormRadioButton::Click() { SetChecked(true); }

TRadioButtonFormControlObj::TRadioButtonFormControlObj(TSectionList* document, TCellBasic* cell,
                                                       TAttributeList* attributes, int32_t textPos)
    : TFormControlObj(document, attributes, textPos), Cell(cell) {
    VAlign = acBaseline;
    if (attributes && attributes->FindSymbol(symChecked)) IsChecked = true;

    auto radio = std::make_unique<TFormRadioButton>(nullptr);
    SetUpWindow(*radio, false, true);
    if (Screen()->PixelsPerInch() <= 100)
        radio->SetBounds(FormControlParkedLeft, radio->Top(), 13, 14);
    else
        radio->SetBounds(FormControlParkedLeft, radio->Top(), 16, 16);
    radio->GroupName = Name;
    radio->OnKeyDown = [this](TObject* sender, uint16_t& key, TShiftState shift) {
        if (Form) Form->RadioKeyDown(sender, key, shift);
    };
    // RadioButton() dereferences Control, so the window must be stored before the group is worked
    // out below.
    Control = std::move(radio);

    // Only the buttons made before this one are in the form yet: a checked
    // button takes the check from every earlier one of its group; an
    // unchecked one is the group's tab stop only when it comes first.
    bool earlierInGroup = false;
    if (!Name.empty() && Form) {
        for (const auto& control : Form->Controls) {
            auto* other = dynamic_cast<TRadioButtonFormControlObj*>(control.get());
            if (!other || other == this || !SameGroup(*other)) continue;
            earlierInGroup = true;
            if (!IsChecked) break;
            // The initial state goes too, or a form reset would check both buttons again.
            other->IsChecked = false;
            other->SetChecked(false);
            // Needed even when SetChecked(false) returned early: with an unchecked first button A
            // and a checked B, A was already unchecked but still holds the tab stop it got for
            // coming first.
            other->RadioButton().SetTabStop(false);
        }
    }
    if (!IsChecked) RadioButton().SetTabStop(!earlierInGroup);
    // For an unchecked button this returns early, so the tab stop chosen above survives.
    SetChecked(IsChecked);
    // Connected last, so the initial check does not run RadioClick.
    RadioButton().OnClick = [this](TObject* sender) { RadioClick(sender); };
}

TFormRadioButton& TRadioButtonFormControlObj::RadioButton() const {
    return static_cast<TFormRadioButton&>(*Control);
}

TWinControl* TRadioButtonFormControlObj::GetControl() { return Control.get(); }

bool TRadioButtonFormControlObj::Checked() const { return RadioButton().Checked(); }

void TRadioButtonFormControlObj::SetChecked(bool checked) { RadioButton().SetChecked(checked); }

bool TRadioButtonFormControlObj::SameGroup(const TRadioButtonFormControlObj& other) const {
    return Form == other.Form && !Name.empty() && !other.Name.empty() && SameText(Name, other.Name);
}

void TRadioButtonFormControlObj::RadioClick(TObject* sender) {
    if (Form) Form->UncheckOthers(this);
    ControlClick(sender);
}

void TRadioButtonFormControlObj::ResetToInitial() { SetChecked(IsChecked); }

// Checks on a match but never unchecks; another value leaves the button as it is.
void TRadioButtonFormControlObj::RestoreValue(int, const std::string& s) {
    if (SameText(s, Value)) SetChecked(true);
}

bool TRadioButtonFormControlObj::GetNameValue(int index, std::string& s) {
    if (index != 0 || !Checked()) return false;
    s = Name + "=" + Value;
    return true;
}

void TRadioButtonFormControlObj::SaveForChange() { WasChecked = Checked(); }

// Compares end states, so a check that was changed and changed back since focus fires nothing.
void TRadioButtonFormControlObj::CheckChange() {
    if (Checked() != WasChecked) FireChange();
}

void TRadioButtonFormControlObj::PaintForPrint(TCanvas& canvas, int32_t x, int32_t y) {
    const bool mono = Document && Document->PrintMonochromeBlack() && IsMonochromeCanvas(canvas);
    TPen& pen = canvas.Pen();
    TBrush& brush = canvas.Brush();
    const TPenStyle oldPenStyle = pen.Style();
    const int32_t oldPenWidth = pen.Width();
    const TBrushStyle oldBrushStyle = brush.Style();
    const TColor oldBrushColor = brush.Color();

    brush.SetColor(Disabled && !mono ? clBtnFace : clWhite);
    pen.SetColor(clWhite);
    canvas.Ellipse(x, y, x + 14, y + 14);
    pen.SetStyle(TPenStyle::psInsideFrame);
    if (mono) {
        pen.SetWidth(1);
        pen.SetColor(clBlack);
    } else {
        pen.SetWidth(2);
        pen.SetColor(clBtnShadow);
    }
    // The upper-left half in shadow, the lower-right half in silver.
    canvas.Arc(x, y, x + 14, y + 14, x + 14, y, x, y + 14);
    if (!mono) {
        pen.SetColor(clSilver);
        // The arc runs counter-clockwise from its first point to its second; swapping them draws
        // the opposite half.
        canvas.Arc(x, y, x + 14, y + 14, x, y + 14, x + 14, y);
    }
    if (Checked()) {
        pen.SetColor(clBlack);
        brush.SetColor(clBlack);
        brush.SetStyle(TBrushStyle::bsSolid);
        // A dot 4 units wide, centred: 5 units remain on either side of the 14.
        canvas.Ellipse(x + 5, y + 5, x + 9, y + 9);
    }
    pen.SetStyle(oldPenStyle);
    pen.SetWidth(oldPenWidth);
    brush.SetColor(oldBrushColor);
    brush.SetStyle(oldBrushStyle);
}

} // namespace orvane
