// ThtmlForm: one HTML form of a document, owning its controls.
//
// Only what the document calls is here: sizing the controls before a
// layout and gathering the form's data for the history. The attributes,
// submission, reset, radio groups and keys are built with the forms.
#pragma once

#include <memory>

#include "core/free_list.h"
#include "document/form_control_obj.h"
#include "platform/base/object.h"
#include "platform/base/string_list.h"

namespace orvane {

class TCanvas;
class TSectionList;

class ThtmlForm : public TObject {
public:
    explicit ThtmlForm(TSectionList* document) : Document(document) {}

    void AddControl(std::unique_ptr<TFormControlObj> control) { Controls.Add(std::move(control)); }
    // SetSize on every control.
    void SizeControls(TCanvas& canvas);
    // For every control in order (disabled ones included), every non-empty
    // string of GetNameValue for index 0, 1, ... until it answers false.
    std::unique_ptr<TStringList> GetFormData();

    TSectionList* Document;
    // In reading order.
    TFreeList<TFormControlObj> Controls;
};

} // namespace orvane
