// The message box: a small modal form with the text and an OK button (and
// Cancel for MB_OKCANCEL). Without a display and without a script it answers
// OK at once after writing its text to standard error.
#pragma once

#include <string>

#include "platform/ui/buttons.h"
#include "platform/ui/form.h"
#include "platform/ui/messages.h"

namespace orvane {

class TMessageForm : public TForm {
public:
    TMessageForm(TComponent* owner, const std::string& text, const std::string& caption, UINT flags);
    const char* ClassName() const override { return "TMessageForm"; }

    const std::string& MessageText() const { return text_; }
    UINT Flags() const { return flags_; }
    TButton& OkButton() { return *ok_; }
    TButton* CancelButton() { return cancel_; }

    TModalResult HeadlessDefaultAnswer() override;

protected:
    void Paint(TUiCanvas& canvas) override;

private:
    std::string text_;
    UINT flags_;
    TButton* ok_ = nullptr;
    TButton* cancel_ = nullptr;
};

// Shows an error message box with OK (the form the engine uses for its
// errors).
void ShowMessage(const std::string& text);

} // namespace orvane
