#include "viewer/frm_status.h"

#include <string>

#include "platform/graphics/color.h"

namespace orvane {

TfrmStatus::TfrmStatus(TComponent* owner) : TForm(owner) {
    SetCaption("Print Status");
    SetBorderStyle(bsDialog);
    SetBorderIcons(0);
    SetPosition(poDesktopCenter);
    SetColor(clBtnFace);
    Font().SetName("MS Sans Serif");
    Font().SetHeight(-11);
    SetClientWidth(293);
    SetClientHeight(78);

    lblStatus_ = new TLabel(this);
    lblStatus_->SetParent(this);
    lblStatus_->SetAlignment(taCenter);
    lblStatus_->Font().SetName("Tahoma");
    lblStatus_->Font().SetHeight(-11);
    lblStatus_->Font().SetColor(clWindowText);
    lblStatus_->SetAutoSize(true);
    lblStatus_->SetLeft(4);
    lblStatus_->SetTop(19);
    lblStatus_->SetCaption("Reading File...");

    panel1_ = new TPanel(this);
    panel1_->SetParent(this);
    panel1_->SetBevelOuter(bvNone);
    panel1_->SetHeight(31);
    panel1_->SetAlign(alBottom);

    button1_ = new TButton(panel1_);
    button1_->SetParent(panel1_);
    button1_->SetBounds(109, 4, 75, 25);
    button1_->SetCaption("Cancel");
    button1_->Font().SetName("Tahoma");
    button1_->Font().SetHeight(-11);
    button1_->SetTabOrder(0);
    button1_->OnClick = [this](TObject* sender) { Button1Click(sender); };
}

void TfrmStatus::PageProgress(TObject*, int32_t numPage, bool& stopPrinting) {
    if (Cancelled)
        stopPrinting = true;
    else if (numPage == 0)
        lblStatus_->SetCaption("Formatting");
    else
        lblStatus_->SetCaption("Page Number " + std::to_string(numPage));
    // Seen now: the page loop keeps the thread busy until its next pump.
    // Only the label changed (its caption and bounds invalidate what they
    // covered), so the form repaints that area, not the whole window.
    lblStatus_->Repaint();
}

void TfrmStatus::Button1Click(TObject*) { Cancelled = true; }

void TfrmStatus::CloseRequest() { Cancelled = true; }

} // namespace orvane
