// TComboFormControlObj: SELECT without MULTIPLE and with a SIZE of 1 or
// none, a drop-down list whose text cannot be edited. It shares the list
// box's options; its ListFont is the combo window's own font.
#pragma once

#include <cstdint>
#include <string>

#include "document/list_box_form_control_obj.h"

namespace orvane {

class TComboBox;

class TComboFormControlObj : public TListBoxFormControlObj {
public:
    TComboFormControlObj(TSectionList* document, TProperties& properties, TAttributeList* attributes,
                         int32_t textPos);

    void CheckChange() override;
    void SaveForChange() override;
    void PaintForPrint(TCanvas& canvas, int32_t x, int32_t y) override;
    void ResetToInitial() override;
    bool GetNameValue(int index, std::string& s) override;
    void RestoreValue(int index, const std::string& s) override;
    void SetSize(TCanvas& canvas) override;

    TComboBox& ComboBox() const;

    // Selected index saved at focus.
    int32_t SavedIndex = -1;
};

} // namespace orvane
