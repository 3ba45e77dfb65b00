/*
 * Collects the submission strings of a form's controls for the host, resets and sizes the
 * controls, and runs radio groups. The work is done by walks over Controls in list order that skip
 * null entries. To gather data, a control is asked for strings at rising indexes until it answers
 * false. CurrentForm is shared with the control constructors, which attach new controls to it.
 */
#include "document/html_form.h"

#include <algorithm>
#include <vector>

#include "core/attributes.h"
#include "document/radio_button_form_control_obj.h"
#include "document/section_list.h"
#include "document/viewer_access.h"
#include "platform/base/strings.h"
#include "platform/ui/edits.h"
#include "platform/ui/form.h"
#include "platform/ui/messages.h"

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
        // Longer methods are cut to four characters, letter case kept: "post" fits, "delete"
        // becomes "dele".
        case symMethod: FormMethod = attribute->Value.substr(0, MaxMethodLength); break;
        case symAction: FormAction = attribute->Value; break;
        case symTarget: FormTarget = attribute->Value; break;
        case symEnctype: FormEncType = attribute->Value; break;
        default: break;
        }
    }
}

ThtmlForm::~ThtmlForm() {
    // Otherwise the next control made would attach itself to a freed form.
    if (CurrentForm == this) CurrentForm = nullptr;
}

ThtmlForm* ThtmlForm::Create(TSectionList* document, TAttributeList* attributes) {
    auto form = std::make_unique<ThtmlForm>(document, attributes);
    // Taken before the move empties form. The document's Forms owns the object from then on, so
    // callers must not delete the result.
    ThtmlForm* raw = form.get();
    document->Forms.Add(std::move(form));
    return raw;
}

void ThtmlForm::Submit(const std::string& extra) {
    // Without a handler the controls aren't even asked for their data.
    if (!Document || !Document->OnSubmitForm) return;
    auto results = std::make_unique<TStringList>();
    for (const auto& control : Controls) {
        if (!control || control->Disabled) continue;
        std::string s;
        for (int index = 0; control->GetNameValue(index, s); ++index) {
            // An empty string is left out but doesn't end the walk; only a false answer does.
            // Clearing s keeps one answer from leaking into the next.
            if (!s.empty()) results->Add(s);
            s.clear();
        }
    }
    if (!extra.empty()) results->Add(extra);
    TObject* sender = Document->Viewer ? Document->Viewer->EventSender() : nullptr;
    // The handler receives ownership of the list; extra, when given, is its last entry.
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
        // Zeroing the key consumes it, so the edit doesn't handle Enter as well.
        key = 0;
    }
}

void ThtmlForm::UncheckOthers(TFormControlObj* radio) {
    auto* clicked = dynamic_cast<TRadioButtonFormControlObj*>(radio);
    // A nameless button belongs to no group, so checking it unchecks nothing.
    if (!clicked || clicked->Name.empty()) return;
    for (const auto& control : Controls) {
        auto* other = dynamic_cast<TRadioButtonFormControlObj*>(control.get());
        if (!other || other == clicked || !clicked->SameGroup(*other)) continue;
        other->SetChecked(false);
        // Takes the unchecked buttons out of the Tab order. CheckChange comes last because it has
        // to see the new state.
        other->RadioButton().SetTabStop(false);
        other->CheckChange();
    }
}

void ThtmlForm::RadioKeyDown(TObject* sender, uint16_t& key, TShiftState shift) {
    auto* window = dynamic_cast<TFormRadioButton*>(sender);
    // The four arrow codes are consecutive: left, up, right, down. Other keys, and senders that
    // aren't form radio buttons, go to the viewer.
    if (key < VK_LEFT || key > VK_DOWN || !window) {
        if (Document && Document->Viewer) Document->Viewer->ViewerKeyDown(key, shift);
        return;
    }
    // A nameless button is a group of its own: the focus stays.
    if (window->GroupName.empty()) return;
    std::vector<TFormRadioButton*> group;
    for (const auto& control : Controls) {
        auto* radio = dynamic_cast<TRadioButtonFormControlObj*>(control.get());
        // Names are compared without regard to case, so "Size" and "size" form one group.
        if (!radio || radio->Name.empty() || !SameText(radio->Name, window->GroupName)) continue;
        group.push_back(&radio->RadioButton());
    }
    auto at = std::find(group.begin(), group.end(), window);
    if (at == group.end()) return;
    const bool back = key == VK_LEFT || key == VK_UP;
    // Movement stops at the ends instead of wrapping: in a group of three, Down on the third
    // leaves the iterator in place, and the test below returns.
    if (back && at != group.begin())
        --at;
    else if (!back && at + 1 != group.end())
        ++at;
    TFormRadioButton* target = *at;
    if (target == window || !target->CanFocus()) return;
    // An arrow is a keyboard move: the button it reaches is checked, as in
    // any radio group.
    if (TCustomForm* form = GetParentForm(target)) form->SetFocusedControl(target, true);
}

std::unique_ptr<TStringList> ThtmlForm::GetFormData() {
    auto data = std::make_unique<TStringList>();
    for (const auto& control : Controls) {
        // Unlike Submit, this includes disabled controls and needs no submit handler.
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
