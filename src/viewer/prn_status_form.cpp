#include "viewer/prn_status_form.h"

#include <string>

#include "platform/ui/application.h"

namespace orvane {

TPrnStatusForm::TPrnStatusForm(TComponent* owner) : TForm(owner) {
    SetCaption("Preview Status");
    SetBorderStyle(bsDialog);
    SetBorderIcons(0);
    SetPosition(poScreenCenter);
    SetColor(clBtnFace);
    SetClientWidth(247);
    SetClientHeight(71);

    statusLabel_ = new TLabel(this);
    statusLabel_->SetParent(this);
    statusLabel_->SetAutoSize(false);
    statusLabel_->SetAlignment(taCenter);
    statusLabel_->Font().SetName("Tahoma");
    statusLabel_->Font().SetSize(8);
    statusLabel_->SetBounds(8, 12, 231, 16);
    statusLabel_->SetCaption("Status");

    cancelButton_ = new TButton(this);
    cancelButton_->SetParent(this);
    cancelButton_->SetBounds(86, 38, 75, 25);
    cancelButton_->SetCaption("Cancel");
    // Escape presses it; it only asks the page loop to stop, the window
    // stays until the loop has returned.
    cancelButton_->SetCancel(true);
    cancelButton_->OnClick = [this](TObject* sender) { CancelButtonClick(sender); };

    SetMessageHandler(WM_START_PREVIEW, [this](TMessage& m) { WMStartPreview(m); });
    SetMessageHandler(WM_START_PRINT, [this](TMessage& m) { WMStartPrint(m); });
}

void TPrnStatusForm::RunPreviewBuild(TPrintableViewer& viewer, TMetaFilePrinter& recorder, bool& aborted) {
    recorder_ = &recorder;
    Run(viewer, WM_START_PREVIEW, aborted);
}

void TPrnStatusForm::RunPrintJob(TPrintableViewer& viewer, int32_t fromPage, int32_t toPage, bool& aborted) {
    FromPage = fromPage;
    ToPage = toPage;
    Run(viewer, WM_START_PRINT, aborted);
}

void TPrnStatusForm::Run(TPrintableViewer& viewer, UINT startMessage, bool& aborted) {
    viewer_ = &viewer;
    failure_ = nullptr;
    viewer.OnPageProgress = [this](TObject* sender, int32_t numPage, bool& stop) {
        PageProgress(sender, numPage, stop);
    };
    // The callback points at this window: it goes whatever happens.
    struct ClearCallback {
        TPrintableViewer& viewer;
        ~ClearCallback() { viewer.OnPageProgress = nullptr; }
    } clear{viewer};
    PostMessage(Handle(), startMessage, 0, 0);
    aborted = ShowModal() == mrCancel;
    if (failure_) {
        std::exception_ptr failure = failure_;
        failure_ = nullptr;
        std::rethrow_exception(failure);
    }
}

template <class Work> void TPrnStatusForm::RunWork(Work work) {
    busy_ = true;
    try {
        work();
    } catch (...) {
        busy_ = false;
        // Kept for the caller of the run: the window must close first, and
        // the message loop would only show it in an error box.
        failure_ = std::current_exception();
        SetModalResult(mrCancel);
        return;
    }
    busy_ = false;
    SetModalResult(Cancelled ? mrCancel : mrOk);
}

void TPrnStatusForm::WMStartPreview(TMessage&) {
    RunWork([this] {
        if (viewer_ && recorder_) viewer_->RenderPreviewPages(*recorder_, false);
    });
}

void TPrnStatusForm::WMStartPrint(TMessage&) {
    RunWork([this] {
        if (viewer_) viewer_->PrintPages(FromPage, ToPage);
    });
}

void TPrnStatusForm::PageProgress(TObject*, int32_t numPage, bool& stopPrinting) {
    if (Cancelled)
        stopPrinting = true;
    else if (numPage == 0)
        statusLabel_->SetCaption("Formatting");
    else
        statusLabel_->SetCaption("Page Number " + std::to_string(numPage));
    // Seen now: the page loop keeps the thread busy until its next pump.
    Repaint();
}

void TPrnStatusForm::CancelButtonClick(TObject*) { Cancelled = true; }

void TPrnStatusForm::CloseRequest() {
    Cancelled = true;
    // With no page loop running there is nobody to stop: the run ends now.
    if (!busy_) TForm::CloseRequest();
}

} // namespace orvane
