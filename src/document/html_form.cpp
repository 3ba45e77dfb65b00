#include "document/html_form.h"

#include "core/attributes.h"
#include "document/section_list.h"
#include "document/viewer_access.h"
#include "platform/ui/edits.h"

namespace orvane {

ThtmlForm* CurrentForm = nullptr;

namespace {

constexpr size_t MaxMethodLength = 4;
constexpr char16_t KeyReturn = 13;

} // namespace

ThtmlForm::ThtmlForm(TSectionList* document, TAttributeList* attributes) : Document(document) {
    if (!attributes) return;
    for (const auto& attribute : *attributes) {
        if (!attribute) continue;
        switch (attribute->Sym) {
        case symMethod: FormMethod = attribute->Value.substr(0, MaxMethodLength); break;
        case symAction: FormAction = attribute->Value; break;
        case symTarget: FormTarget = attribute->Value; break;
        case symEnctype: FormEncType = attribute->Value; break;
        default: break;
        }
    }
}

ThtmlForm::~ThtmlForm() {
    if (CurrentForm == this) CurrentForm = nullptr;
}

ThtmlForm* ThtmlForm::Create(TSectionList* document, TAttributeList* attributes) {
    auto form = std::make_unique<ThtmlForm>(document, attributes);
    ThtmlForm* raw = form.get();
    document->Forms.Add(std::move(form));
    return raw;
}

void ThtmlForm::Submit(const std::string& extra) {
    if (!Document || !Document->OnSubmitForm) return;
    auto results = std::make_unique<TStringList>();
    for (const auto& control : Controls) {
        if (!control || control->Disabled) continue;
        std::string s;
        for (int index = 0; control->GetNameValue(index, s); ++index) {
            if (!s.empty()) results->Add(s);
            s.clear();
        }
    }
    if (!extra.empty()) results->Add(extra);
    TObject* sender = Document->Viewer ? Document->Viewer->EventSender() : nullptr;
    Document->OnSubmitForm(sender, FormAction, FormTarget, FormEncType, FormMethod, std::move(results));
}

void ThtmlForm::ResetAllControls() {
    for (const auto& control : Controls)
        if (control) control->ResetToInitial();
}

void ThtmlForm::EditKeyPress(TObject* sender, char16_t& key) {
    // A text area is a memo, not an edit: Enter there makes a new line.
    if (key == KeyReturn && dynamic_cast<TEdit*>(sender)) {
        Submit(std::string());
        key = 0;
    }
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

void ThtmlForm::SizeControls(TCanvas& canvas) {
    for (const auto& control : Controls)
        if (control) control->SetSize(canvas);
}

} // namespace orvane
