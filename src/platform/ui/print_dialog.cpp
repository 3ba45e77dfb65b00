/*
 * Execute builds a TPrintDialogForm from the dialog's fields, runs it modally and copies the
 * answers back only when it closes with mrOk. The constructor fills the controls, and the two
 * radio handlers keep the range fields in step through UpdateRange. The printer box lists names in
 * the printer object's own order, so its item index serves directly as a printer index in both
 * directions.
 */
#include "platform/ui/print_dialog.h"

#include <algorithm>

#include "platform/print/printer.h"

namespace orvane {

namespace {

// The form is passed as owner even when the control sits inside another parent, while the bounds
// count from the parent: the panel lies at (12, 48), yet its first radio is placed at (10, 10).
template <class T>
T* Place(TCustomForm* form, TWinControl* parent, int32_t l, int32_t t, int32_t w, int32_t h) {
    auto* c = new T(form);
    c->SetParent(parent);
    c->SetBounds(l, t, w, h);
    return c;
}

} // namespace

TPrintDialogForm::TPrintDialogForm(TComponent* owner, const TPrintDialog& dialog) : TForm(owner) {
    SetCaption("Print");
    SetBorderStyle(bsDialog);
    SetBorderIcons(biSystemMenu);
    SetPosition(poScreenCenter);
    SetBounds(0, 0, 360, 200);

    auto* printerLabel = Place<TLabel>(this, this, 12, 16, 60, 14);
    printerLabel->SetCaption("&Printer:");
    printers_ = Place<TComboBox>(this, this, 80, 12, 268, 22);
    TPrinter& printer = Printer();
    std::vector<std::string> names;
    const TStringList& list = printer.Printers();
    for (int i = 0; i < list.Count(); ++i) names.push_back(list[i]);
    printers_->SetItems(names);
    if (!names.empty()) {
        // Without a default printer the first one is offered.
        try {
            printers_->SetItemIndex(printer.PrinterIndex());
        } catch (const EPrinter&) {
            printers_->SetItemIndex(0);
        }
    }
    printerLabel->FocusControl = printers_;

    auto* range = Place<TPanel>(this, this, 12, 48, 336, 92);
    range->SetBevelOuter(bvLowered);
    range->SetCaption("");
    all_ = Place<TRadioButton>(this, range, 10, 10, 120, 17);
    all_->SetCaption("&All");
    pages_ = Place<TRadioButton>(this, range, 10, 36, 120, 17);
    pages_->SetCaption("Pa&ges");
    auto* fromLabel = Place<TLabel>(this, range, 30, 62, 40, 14);
    fromLabel->SetCaption("&from:");
    from_ = Place<TSpinEdit>(this, range, 72, 58, 80, 22);
    auto* toLabel = Place<TLabel>(this, range, 164, 62, 24, 14);
    toLabel->SetCaption("&to:");
    to_ = Place<TSpinEdit>(this, range, 190, 58, 80, 22);
    fromLabel->FocusControl = from_;
    toLabel->FocusControl = to_;
    // Limits that contradict each other collapse to one page: MinPage 5 with MaxPage 2 gives 5 to
    // 5. A negative minimum becomes 0.
    int32_t minPage = std::max(0, dialog.MinPage);
    int32_t maxPage = std::max(minPage, dialog.MaxPage);
    for (TSpinEdit* e : {from_, to_}) {
        e->SetMinValue(minPage);
        e->SetMaxValue(maxPage);
    }
    from_->SetValue(dialog.FromPage);
    to_->SetValue(dialog.ToPage);
    // The radios are grouped here, by hand.
    bool pageNums = (dialog.Options & poPageNums) != 0;
    all_->ClicksDisabled = true;
    pages_->ClicksDisabled = true;
    // The two conditions are exact opposites, so one radio starts checked. prSelection has no
    // radio here and shows as All.
    all_->SetChecked(!pageNums || dialog.PrintRange != prPageNums);
    pages_->SetChecked(pageNums && dialog.PrintRange == prPageNums);
    all_->ClicksDisabled = false;
    pages_->ClicksDisabled = false;
    all_->OnClick = [this](TObject*) {
        pages_->SetChecked(false);
        UpdateRange();
    };
    pages_->OnClick = [this](TObject*) {
        all_->SetChecked(false);
        UpdateRange();
    };
    pages_->SetEnabled(pageNums);
    // No click has happened yet, so the starting state of the range fields has to be set by hand.
    UpdateRange();

    ok_ = Place<TButton>(this, this, 188, 160, 75, 25);
    ok_->SetCaption("OK");
    ok_->SetModalResult(mrOk);
    ok_->SetDefault(true);
    cancel_ = Place<TButton>(this, this, 273, 160, 75, 25);
    cancel_->SetCaption("Cancel");
    cancel_->SetModalResult(mrCancel);
    cancel_->SetCancel(true);
    SetActiveControl(printers_);
}

void TPrintDialogForm::UpdateRange() {
    bool on = pages_->Checked() && pages_->Enabled();
    from_->SetEnabled(on);
    to_->SetEnabled(on);
}

bool TPrintDialog::Execute() {
    // Nothing to choose from: the dialog cannot run at all.
    if (Printer().Count() == 0) throw EPrinter("There is no default printer currently selected");
    // The form has no owner and lives on the stack, so its controls must be read before this
    // function returns.
    TPrintDialogForm form(nullptr, *this);
    if (form.ShowModal() != mrOk) return false;
    int index = form.PrinterBox().ItemIndex();
    // With nothing chosen the index is -1 and the printer object keeps its selection.
    if (index >= 0) Printer().SetPrinterIndex(index);
    if (form.PageRange().Checked() && (Options & poPageNums)) {
        PrintRange = prPageNums;
        FromPage = form.FromEdit().Value();
        // A range given backwards prints the one page it starts with.
        ToPage = std::max(FromPage, form.ToEdit().Value());
    } else {
        // FromPage and ToPage keep their earlier values here, so callers should look at PrintRange
        // first.
        PrintRange = prAllPages;
    }
    return true;
}

} // namespace orvane
