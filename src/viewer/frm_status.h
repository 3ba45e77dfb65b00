// TfrmStatus: the "Print Status" window of a print started by the library's
// exported functions. It shows what the print is doing ("Reading File...",
// "Formatting", "Page Number " and the page) and offers Cancel; it also
// parents and owns the invisible viewer of the call.
//
// The window is not modal: printing pumps the message queue between pages,
// which is when a click on Cancel (or a close request from the window
// manager, which means the same) arrives; the next page callback then tells
// the page loop to stop.
#pragma once

#include <cstdint>

#include "platform/ui/buttons.h"
#include "platform/ui/form.h"
#include "platform/ui/std_controls.h"

namespace orvane {

class TfrmStatus : public TForm {
public:
    explicit TfrmStatus(TComponent* owner);
    const char* ClassName() const override { return "TfrmStatus"; }

    // The viewer's page callback while printing: stops the loop once Cancel
    // was pressed, else shows the stage reached, and repaints at once.
    void PageProgress(TObject* sender, int32_t numPage, bool& stopPrinting);
    void Button1Click(TObject* sender);
    // The window has no close box: a close request is a Cancel.
    void CloseRequest() override;

    // Cancel was pressed, or the print dialog was cancelled.
    bool Cancelled = false;

    TLabel& lblStatus() { return *lblStatus_; }
    TPanel& Panel1() { return *panel1_; }
    TButton& Button1() { return *button1_; }

private:
    TLabel* lblStatus_ = nullptr;
    TPanel* panel1_ = nullptr;
    TButton* button1_ = nullptr;
};

} // namespace orvane
