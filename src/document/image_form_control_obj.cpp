#include "document/image_form_control_obj.h"

#include <algorithm>

#include "document/html_form.h"
#include "document/image_obj.h"
#include "platform/ui/buttons.h"

namespace orvane {

TImageFormControlObj::TImageFormControlObj(TSectionList* document, TAttributeList* attributes,
                                           int32_t textPos)
    : TFormControlObj(document, attributes, textPos) {
    auto button = std::make_unique<TButton>(nullptr);
    SetUpWindow(*button, false, false);
    button->SetBounds(FormControlParkedLeft, button->Top(), 1, 1);
    // The window's click is the keyboard's (a pointer click lands on the
    // picture, and the viewer calls ImageClick itself).
    button->OnClick = [this](TObject* sender) { KeyboardClick(sender); };
    Control = std::move(button);
}

void TImageFormControlObj::TieImage(TImageObj* image) {
    Image = image;
    if (image) image->FormControl = this;
}

void TImageFormControlObj::ApplyStyle(const TProperties& properties) {
    TFormControlObj::ApplyStyle(properties);
    if (!Image) return;
    if (SpecHeight > 0) {
        Image->SpecHeight = SpecHeight;
        Image->PercentHeight = false;
    }
    if (SpecWidth > 0) {
        Image->SpecWidth = SpecWidth;
        // A CSS width of 50% stays a share of the line for the picture too.
        Image->PercentWidth = WidthIsPercent;
    }
    Image->Align = VAlign;
}

void TImageFormControlObj::ImageClick(TObject* sender) {
    if (Control && Control->CanFocus()) Control->SetFocus();
    ControlClick(sender);
    XPos = std::max(ClickX, 0);
    YPos = std::max(ClickY, 0);
    if (!Disabled && Form) Form->Submit(std::string());
    // Whether or not a submission took them (none while the host has no
    // submit event), the offsets belong to this click only.
    XPos = -1;
}

void TImageFormControlObj::KeyboardClick(TObject* sender) {
    ClickX = 0;
    ClickY = 0;
    ImageClick(sender);
}

bool TImageFormControlObj::GetNameValue(int index, std::string& s) {
    if (XPos < 0 || index < 0 || index > 1) return false;
    const std::string prefix = Name.empty() ? std::string() : Name + ".";
    if (index == 0) {
        s = prefix + "x=" + std::to_string(XPos);
    } else {
        s = prefix + "y=" + std::to_string(YPos);
        XPos = -1;
    }
    return true;
}

} // namespace orvane
