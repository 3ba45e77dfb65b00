// ThtmlForm: one HTML form of a document, owning its controls; and
// CurrentForm, the form whose controls are being read.
//
// Submission strings. ThtmlForm::Submit hands the host, through the
// document's OnSubmitForm and the viewer's OnFormSubmit, one string per
// value in control order, each NAME=VALUE with the name and value exactly
// as the document and the user gave them: nothing is escaped or encoded
// (no URL encoding, "&", "=" and line breaks stay as they are), and the
// text is in the document's code page. A host that sends them over HTTP
// must encode them itself. Disabled controls are left out; the pressed
// submit button's string comes last.
//
// The document owns its forms (TSectionList::Forms); a form owns its
// controls. A form freed while it is the current form clears CurrentForm,
// so clearing the document never leaves the reader a freed form.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "core/free_list.h"
#include "document/form_control_obj.h"
#include "platform/base/object.h"
#include "platform/base/string_list.h"
#include "platform/ui/control.h"

namespace orvane {

class TAttributeList;
class TCanvas;
class TSectionList;

class ThtmlForm : public TObject {
public:
    // A form of the document with the tag's attributes (which may be null);
    // not yet in the document's Forms (Create puts it there).
    explicit ThtmlForm(TSectionList* document, TAttributeList* attributes = nullptr);
    ~ThtmlForm() override;
    ThtmlForm(const ThtmlForm&) = delete;
    ThtmlForm& operator=(const ThtmlForm&) = delete;

    // A new form appended to the document's Forms (which owns it); document
    // must not be null.
    static ThtmlForm* Create(TSectionList* document, TAttributeList* attributes);

    void AddControl(std::unique_ptr<TFormControlObj> control) { Controls.Add(std::move(control)); }
    // Builds the results and hands them to the document's OnSubmitForm;
    // extra (the pressed submit button's string) comes last when not empty.
    // Nothing happens while OnSubmitForm is not assigned.
    void Submit(const std::string& extra);
    // ResetToInitial on every control, disabled ones too.
    void ResetAllControls();
    // Key-press handler of single-line edits and text areas: Enter in a
    // single-line edit submits (without a button string) and is swallowed.
    void EditKeyPress(TObject* sender, char16_t& key);
    // Key-down handler of check boxes and radio buttons: arrow keys move the
    // focus along a radio group; other keys go to the viewer.
    void RadioKeyDown(TObject* sender, uint16_t& key, TShiftState shift);
    // A radio button was clicked: the other buttons of its group (same
    // NAME, without regard to case; nameless buttons form no group) are
    // unchecked and lose their tab stop.
    void UncheckOthers(TFormControlObj* radio);
    // For every control in order (disabled ones included), every non-empty
    // string of GetNameValue for index 0, 1, ... until it answers false.
    std::unique_ptr<TStringList> GetFormData();
    // SetSize on every control.
    void SizeControls(TCanvas& canvas);

    // --- fields, in the design's order ---

    TSectionList* Document;
    // METHOD as written, cut to its first 4 characters; "Get" when absent.
    std::string FormMethod = "Get";
    std::string FormAction;
    std::string FormTarget;
    std::string FormEncType;
    // In reading order.
    TFreeList<TFormControlObj> Controls;
};

// The form whose controls are being read: set by the reader at FORM and
// cleared at end FORM and at document start; a control made while it is
// empty makes a form without attributes and sets it. Not owned.
extern ThtmlForm* CurrentForm;

// Makes a control (its constructor attaches it to its form) and hands it to
// that form; the form owns it.
template <class T, class... Args> T* CreateFormControl(Args&&... args) {
    auto control = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = control.get();
    ThtmlForm* form = raw->Form;
    form->AddControl(std::move(control));
    return raw;
}

} // namespace orvane
