// TRadioButtonFormControlObj: INPUT TYPE=radio, with its window class
// TFormRadioButton.
//
// A group is the set of radio buttons of one form with the same NAME,
// compared without regard to case; buttons without a NAME belong to no
// group, each stands alone.
#pragma once

#include <cstdint>
#include <string>

#include "document/form_control_obj.h"
#include "platform/ui/std_controls.h"

namespace orvane {

class TAttributeList;
class TCellBasic;

// A radio button that keeps its own checked state and its group's NAME,
// and keeps the arrow keys (the form moves the focus along the group).
// Setting Checked is ignored while the Tab key is held down, so that
// tabbing onto a button does not check it; a change takes the tab stop
// with it (only the checked button of a group is a tab stop) and a change
// to checked fires OnClick unless clicks are disabled.
class TFormRadioButton : public TRadioButton {
public:
    explicit TFormRadioButton(TComponent* owner) : TRadioButton(owner) { SetWantsArrows(true); }
    const char* ClassName() const override { return "TFormRadioButton"; }

    bool Checked() const { return CheckedState; }
    void SetChecked(bool checked);
    // A click by the user, or the keyboard focus arriving: checks.
    void Click() override;

    bool CheckedState = false;
    std::string GroupName;
};

class TRadioButtonFormControlObj : public TFormControlObj {
public:
    // cell is the cell whose text holds the button.
    TRadioButtonFormControlObj(TSectionList* document, TCellBasic* cell, TAttributeList* attributes,
                               int32_t textPos);

    TWinControl* GetControl() override;
    void CheckChange() override;
    void SaveForChange() override;
    void PaintForPrint(TCanvas& canvas, int32_t x, int32_t y) override;
    void ResetToInitial() override;
    bool GetNameValue(int index, std::string& s) override;
    void RestoreValue(int index, const std::string& s) override;

    // The window's OnClick: the rest of the group is unchecked, then the
    // host's click event.
    void RadioClick(TObject* sender);

    TFormRadioButton& RadioButton() const;
    bool Checked() const;
    void SetChecked(bool checked);
    // In the same group as other: same form, both named, same NAME without
    // regard to case.
    bool SameGroup(const TRadioButtonFormControlObj& other) const;

    // State saved at focus.
    bool WasChecked = false;
    // Initial state (CHECKED; a later checked button of the group takes it
    // away).
    bool IsChecked = false;
    // The cell whose text holds the button; the text painter uses it.
    TCellBasic* Cell = nullptr;
};

} // namespace orvane
