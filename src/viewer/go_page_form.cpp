/*
 * Builds the dialog's controls in code and wires the number field so that the keyboard is enough:
 * the field starts with the focus, and Enter there clicks OK, which carries the modal result mrOk.
 */
#include "viewer/go_page_form.h"

namespace orvane {

TGoPageForm::TGoPageForm(TComponent* owner) : TForm(owner) {
    SetCaption("Go to Page Number");
    SetBorderStyle(bsDialog);
    SetBorderIcons(biSystemMenu);
    SetPosition(poScreenCenter);
    SetColor(clBtnFace);
    Font().SetName("Tahoma");
    Font().SetSize(8);
    Font().SetStyle(TFontStyles{fsBold});
    SetClientWidth(231);
    SetClientHeight(116);

    bevel1_ = new TBevel(this);
    bevel1_->SetParent(this);
    bevel1_->SetShape(bsFrame);
    bevel1_->SetBounds(8, 8, 215, 57);

    pageNum_ = new TSpinEdit(this);
    pageNum_->SetParent(this);
    pageNum_->SetBounds(66, 24, 99, 24);
    pageNum_->SetMinValue(1);
    pageNum_->SetValue(1);
    pageNum_->OnEnter = [this](TObject* sender) { PageNumEnter(sender); };
    pageNum_->OnKeyDown = [this](TObject* sender, uint16_t& key, TShiftState shift) {
        PageNumKeyDown(sender, key, shift);
    };

    const auto plainButton = [this](const char* caption, TModalResult result, int32_t left) {
        auto* b = new TButton(this);
        b->SetParent(this);
        // The form's font is bold; the button leaves it so that the empty style below gives plain
        // text.
        b->SetParentFont(false);
        b->Font().SetName("Tahoma");
        b->Font().SetSize(8);
        b->Font().SetStyle(TFontStyles{});
        // Both buttons are 77 wide: with lefts of 29 and 125 the second ends at 202, which leaves
        // 29 of the 231 client width on the right too.
        b->SetBounds(left, 78, 77, 27);
        b->SetCaption(caption);
        b->SetModalResult(result);
        return b;
    };
    okBtn_ = plainButton("OK", mrOk, 29);
    cancelBtn_ = plainButton("Cancel", mrCancel, 125);
    cancelBtn_->SetCancel(true);

    SetActiveControl(pageNum_);
}

void TGoPageForm::PageNumEnter(TObject*) { pageNum_->SelectAll(); }

void TGoPageForm::PageNumKeyDown(TObject*, uint16_t& key, TShiftState) {
    if (key != VK_RETURN) return;
    // Cleared before the click, so the key already counts as handled while OK's click runs.
    key = 0;
    okBtn_->Click();
}

} // namespace orvane
