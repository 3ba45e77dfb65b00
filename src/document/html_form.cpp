#include "document/html_form.h"

namespace orvane {

void ThtmlForm::SizeControls(TCanvas& canvas) {
    for (const auto& control : Controls)
        if (control) control->SetSize(canvas);
}

std::unique_ptr<TStringList> ThtmlForm::GetFormData() {
    auto data = std::make_unique<TStringList>();
    for (const auto& control : Controls) {
        if (!control) continue;
        std::string s;
        for (int index = 0; control->GetNameValue(index, s); ++index) {
            if (!s.empty()) data->Add(s);
            s.clear();
        }
    }
    return data;
}

} // namespace orvane
