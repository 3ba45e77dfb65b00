// TPrnStatusForm: the small modal "Preview Status" window that runs the
// viewer's page loop, building the preview pages or printing a page range,
// while it shows the page reached and offers a Cancel button.
//
// The work starts from a message the window posts to itself before its
// modal run, so it runs inside that run with the window on the screen. The
// page loop pumps messages between pages; Cancel (the button, the Escape key
// or a close request from the window manager) only sets Cancelled, and the
// next page callback tells the loop to stop. A failure of the loop ends the
// run and is raised to the caller once the window has closed.
#pragma once

#include <cstdint>
#include <exception>

#include "platform/ui/buttons.h"
#include "platform/ui/form.h"
#include "platform/ui/std_controls.h"
#include "viewer/meta_file_printer.h"
#include "viewer/printable_viewer.h"

namespace orvane {

class TPrnStatusForm : public TForm {
public:
    // The window's own start messages.
    static constexpr UINT WM_START_PREVIEW = WM_USER + 22;
    static constexpr UINT WM_START_PRINT = WM_USER + 23;

    explicit TPrnStatusForm(TComponent* owner);
    const char* ClassName() const override { return "TPrnStatusForm"; }

    // Records every page of viewer's document into recorder while the
    // window runs modally; aborted tells whether Cancel ended the build.
    void RunPreviewBuild(TPrintableViewer& viewer, TMetaFilePrinter& recorder, bool& aborted);
    // Prints pages fromPage..toPage (1-based) while the window runs modally.
    void RunPrintJob(TPrintableViewer& viewer, int32_t fromPage, int32_t toPage, bool& aborted);

    // The viewer's page callback while the window runs.
    void PageProgress(TObject* sender, int32_t numPage, bool& stopPrinting);
    void CancelButtonClick(TObject* sender);
    // The window has no close box: a close request is a Cancel.
    void CloseRequest() override;

    bool Cancelled = false;
    int32_t FromPage = 0;
    int32_t ToPage = 0;

    TLabel& StatusLabel() { return *statusLabel_; }
    TButton& CancelButton() { return *cancelButton_; }

private:
    void Run(TPrintableViewer& viewer, UINT startMessage, bool& aborted);
    void WMStartPreview(TMessage& message);
    void WMStartPrint(TMessage& message);
    // Runs the work of a start message and ends the modal run.
    template <class Work> void RunWork(Work work);

    TPrintableViewer* viewer_ = nullptr;
    TMetaFilePrinter* recorder_ = nullptr;
    std::exception_ptr failure_;
    // A start message's work is running.
    bool busy_ = false;
    TLabel* statusLabel_ = nullptr;
    TButton* cancelButton_ = nullptr;
};

} // namespace orvane
