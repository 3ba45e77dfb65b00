// TCheckBoxFormControlObj: INPUT TYPE=checkbox, with its window class
// TFormCheckBox.
#pragma once

#include <cstdint>
#include <string>

#include "document/form_control_obj.h"
#include "platform/ui/std_controls.h"

namespace orvane {

class TAttributeList;
class TProperties;

// A check box that keeps the arrow keys (its key-down handler passes them
// to the viewer, so the view scrolls while it has the focus).
class TFormCheckBox : public TCheckBox {
public:
    explicit TFormCheckBox(TComponent* owner) : TCheckBox(owner) { SetWantsArrows(true); }
    const char* ClassName() const override { return "TFormCheckBox"; }
};

class TCheckBoxFormControlObj : public TFormControlObj {
public:
    TCheckBoxFormControlObj(TSectionList* document, TProperties& properties, TAttributeList* attributes,
                            int32_t textPos);

    void CheckChange() override;
    void SaveForChange() override;
    void PaintForPrint(TCanvas& canvas, int32_t x, int32_t y) override;
    void ResetToInitial() override;
    bool GetNameValue(int index, std::string& s) override;
    void RestoreValue(int index, const std::string& s) override;
    void ClearChecked() override;

    TFormCheckBox& CheckBox() const;
    bool Checked() const;
    void SetChecked(bool checked);

    // State saved at focus.
    bool WasChecked = false;
    // Initial state (CHECKED).
    bool IsChecked = false;
};

} // namespace orvane
