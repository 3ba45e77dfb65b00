// The library's two entry points. Each call makes a status window of its own
// (owned by the application object) and an invisible viewer owned by it,
// and frees both before it returns: a host that prints thousands of files
// must not collect windows. Every failure is shown in an error box; nothing
// thrown inside ever reaches the host.
#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "platform/base/exceptions.h"
#include "platform/print/printer.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/print_dialog.h"
#include "viewer/doc_viewer.h"
#include "viewer/frm_status.h"
#include "viewer/orvane.h"
#include "viewer/preview_form.h"
#include "viewer/printable_viewer.h"

namespace orvane {

namespace {

// The text of the error box for a failure that carries no message.
constexpr const char* UnexpectedFailureText = "An unexpected failure occurred";

// Shows a failure's message in the error box. The box itself failing must
// not end the call either: the text then goes to standard error.
void Report(const char* text) noexcept {
    try {
        ShowMessage(text);
        return;
    } catch (...) {
    }
    std::fputs("orvane: ", stderr);
    std::fputs(text, stderr);
    std::fputs("\n", stderr);
}

// Call inside a catch block: reports the exception being handled. EAbort is
// the silent one and is not shown.
void ReportCurrentFailure() noexcept {
    try {
        throw;
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        Report(e.what());
    } catch (...) {
        Report(UnexpectedFailureText);
    }
}

int32_t PrintFile(const std::string& fileName, bool showDialog, int32_t printerIndex) {
    auto status = std::make_unique<TfrmStatus>(Application());
    // Owned by the status window, and freed before it.
    auto viewer = std::make_unique<TDocViewer>(status.get());
    int32_t result = printerIndex;
    try {
        if (showDialog) {
            auto dialog = std::make_unique<TPrintDialog>(status.get());
            if (dialog->Execute()) {
                status->Cancelled = false;
                result = Printer().PrinterIndex();
            } else {
                status->Cancelled = true;
            }
        } else {
            Printer().SetPrinterIndex(printerIndex);
        }
        if (!status->Cancelled) {
            status->Show();
            // "Reading File..." is seen while the file is read, which keeps
            // the thread busy.
            status->Update();
            viewer->SetParent(status.get());
            viewer->SetVisible(false);
            // Printed once and freed: the document itself is printed, with
            // no copy and no screen layout.
            viewer->PrintInPlace = true;
            viewer->OpenHTMLFile(fileName);
            TfrmStatus* window = status.get();
            viewer->OnPageProgress = [window](TObject* sender, int32_t numPage, bool& stopPrinting) {
                window->PageProgress(sender, numPage, stopPrinting);
            };
            viewer->PrintPages(1, LastPrintablePage); // every page
        }
    } catch (...) {
        // Shown while the status window is still up behind the box.
        ReportCurrentFailure();
    }
    const bool cancelled = status->Cancelled;
    status->Close();
    viewer.reset();
    status.reset();
    return cancelled ? -1 : result;
}

int32_t ViewFile(const std::string& fileName) {
    // Never shown: it parents the viewer and owns the preview window.
    auto status = std::make_unique<TfrmStatus>(Application());
    auto viewer = std::make_unique<TDocViewer>(status.get());
    viewer->SetParent(status.get());
    try {
        viewer->OpenHTMLFile(fileName);
        bool abort = false;
        std::unique_ptr<TPreviewForm> preview(TPreviewForm::CreateForViewer(status.get(), abort, *viewer));
        if (!abort) preview->ShowModal();
    } catch (...) {
        ReportCurrentFailure();
    }
    viewer.reset();
    status.reset();
    return 1;
}

// Runs an entry point's body; what it throws (which can only come from
// making or freeing its windows) is reported, and fallback answered.
template <class Body> int32_t Guarded(int32_t fallback, Body body) noexcept {
    try {
        return body();
    } catch (...) {
        ReportCurrentFailure();
    }
    return fallback;
}

} // namespace

} // namespace orvane

int32_t PrintIt(const char* fileName, uint8_t showDialog, int32_t printerIndex) noexcept {
    return orvane::Guarded(printerIndex, [&] {
        return orvane::PrintFile(fileName ? fileName : "", showDialog != 0, printerIndex);
    });
}

int32_t ViewIt(const char* fileName) noexcept {
    return orvane::Guarded(1, [&] { return orvane::ViewFile(fileName ? fileName : ""); });
}
