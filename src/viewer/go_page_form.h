// TGoPageForm: the "Go to Page Number" dialog of the preview window, a page
// number with up and down arrows, OK and Cancel. The preview sets the
// number's range and reads the number back after OK.
#pragma once

#include "platform/ui/buttons.h"
#include "platform/ui/edits.h"
#include "platform/ui/form.h"
#include "platform/ui/std_controls.h"

namespace orvane {

class TGoPageForm : public TForm {
public:
    explicit TGoPageForm(TComponent* owner);
    const char* ClassName() const override { return "TGoPageForm"; }

    // Selects the whole number when the field gets the focus, so that
    // typing replaces it.
    void PageNumEnter(TObject* sender);
    // Enter in the field presses OK; the key goes no further.
    void PageNumKeyDown(TObject* sender, uint16_t& key, TShiftState shift);

    TSpinEdit& PageNum() { return *pageNum_; }
    TButton& OKBtn() { return *okBtn_; }
    TButton& CancelBtn() { return *cancelBtn_; }

private:
    TBevel* bevel1_ = nullptr;
    TSpinEdit* pageNum_ = nullptr;
    TButton* okBtn_ = nullptr;
    TButton* cancelBtn_ = nullptr;
};

} // namespace orvane
