// The print dialog: the printer to print on (from the printer object's
// list), all pages or a range From-To within MinPage..MaxPage, OK and Cancel.
// On OK the chosen printer becomes the printer object's selection.
//
// Without a display and without a script it answers OK with the printer
// that is selected. Scripts name its form "TPrintDialogForm".
#pragma once

#include <cstdint>

#include "platform/ui/buttons.h"
#include "platform/ui/component.h"
#include "platform/ui/edits.h"
#include "platform/ui/form.h"
#include "platform/ui/lists.h"
#include "platform/ui/std_controls.h"

namespace orvane {

enum TPrintRange { prAllPages, prSelection, prPageNums };

using TPrintDialogOptions = uint32_t;
constexpr TPrintDialogOptions poPrintToFile = 0x01;
constexpr TPrintDialogOptions poPageNums = 0x02;
constexpr TPrintDialogOptions poSelection = 0x04;
constexpr TPrintDialogOptions poWarning = 0x08;
constexpr TPrintDialogOptions poHelp = 0x10;
constexpr TPrintDialogOptions poDisablePrintToFile = 0x20;

class TPrintDialogForm;

class TPrintDialog : public TComponent {
public:
    explicit TPrintDialog(TComponent* owner) : TComponent(owner) {}
    const char* ClassName() const override { return "TPrintDialog"; }

    int32_t FromPage = 0;
    int32_t ToPage = 0;
    int32_t MinPage = 0;
    int32_t MaxPage = 0;
    int32_t Copies = 1;
    // With poPageNums a range of pages can be chosen; the range fields are
    // disabled otherwise.
    TPrintDialogOptions Options = 0;
    TPrintRange PrintRange = prAllPages;

    // Runs the dialog modally; true on OK. Without any printer it raises
    // EPrinter "There is no default printer currently selected".
    bool Execute();
};

class TPrintDialogForm : public TForm {
public:
    TPrintDialogForm(TComponent* owner, const TPrintDialog& dialog);
    const char* ClassName() const override { return "TPrintDialogForm"; }
    TModalResult HeadlessDefaultAnswer() override { return mrOk; }

    TComboBox& PrinterBox() { return *printers_; }
    TRadioButton& AllPages() { return *all_; }
    TRadioButton& PageRange() { return *pages_; }
    TSpinEdit& FromEdit() { return *from_; }
    TSpinEdit& ToEdit() { return *to_; }
    TButton& OkButton() { return *ok_; }
    TButton& CancelButton() { return *cancel_; }

private:
    void UpdateRange();
    TComboBox* printers_ = nullptr;
    TRadioButton* all_ = nullptr;
    TRadioButton* pages_ = nullptr;
    TSpinEdit* from_ = nullptr;
    TSpinEdit* to_ = nullptr;
    TButton* ok_ = nullptr;
    TButton* cancel_ = nullptr;
};

} // namespace orvane
