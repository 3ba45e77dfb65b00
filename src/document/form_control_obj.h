// TFormControlObj: one form control of a document (INPUT, SELECT,
// TEXTAREA), owned by its form.
//
// Only what the document and the forms call is here: the window control,
// the shown flag, the ticket in the document's tab order, and the virtual
// operations whose base bodies do nothing (in slot order; ApplyStyle, the
// fifth, has a real base body and comes with the forms). Construction from
// the tag's attributes, the focus, click and change handlers and every
// concrete control are built with the forms.
//
// A freed control leaves the document's FormControls and tab order.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/id_name_list.h"
#include "document/tab_order_list.h"
#include "platform/ui/control.h"

namespace orvane {

class TCanvas;
class ThtmlForm;
class TSectionList;

class TFormControlObj : public TIDObject {
public:
    TFormControlObj(TSectionList* document, ThtmlForm* form);
    ~TFormControlObj() override;
    TFormControlObj(const TFormControlObj&) = delete;
    TFormControlObj& operator=(const TFormControlObj&) = delete;

    // --- virtual operations, in slot order ---

    // YValue.
    int AnchorY() override { return YValue; }
    // Control.
    virtual TWinControl* GetControl() { return Control.get(); }
    virtual void CheckChange() {}
    virtual void SaveForChange() {}
    // (ApplyStyle comes here.)
    // A picture of the control at (x, y), its top-left corner.
    virtual void PaintForPrint(TCanvas&, int32_t /*x*/, int32_t /*y*/) {}
    virtual void ResetToInitial() {}
    // The index-th submission string; false when there is none.
    virtual bool GetNameValue(int /*index*/, std::string& /*s*/) { return false; }
    virtual void RestoreValue(int /*index*/, const std::string& /*s*/) {}
    virtual void ClearChecked() {}
    // Sizes the window control for canvas.
    virtual void SetSize(TCanvas&) {}

    // Document Y of the line that holds the control.
    int32_t YValue = 0;
    TSectionList* Document;
    ThtmlForm* Form;
    // The control's window (none for a hidden input). Made without an owner
    // component: the control object frees it.
    std::unique_ptr<TWinControl> Control;
    // Painted since the document last reset the flags.
    bool Shown = false;
    // The control's entry in the document's tab order (TABINDEX 1 or more).
    TTabOrderSlot TabOrderSlot;
};

} // namespace orvane
