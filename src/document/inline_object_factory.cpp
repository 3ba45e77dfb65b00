/*
 * Turns a form element into an object in two steps: ChooseFormControl reads the element's symbol
 * and attributes into a TControlChoice, and a factory's CreateControl switches on that choice. The
 * choice carries the TYPE text along with the kind, because buttons and edits are told which
 * variety they are. Images and panels skip the choice and are returned to the caller as owning
 * pointers, while controls come back as plain pointers. CreateBrowseButton runs after the edit it
 * belongs to has been made, since it takes that edit by reference.
 */
#include "document/inline_object_factory.h"

#include "core/attributes.h"
#include "document/button_form_control_obj.h"
#include "document/check_box_form_control_obj.h"
#include "document/combo_form_control_obj.h"
#include "document/edit_form_control_obj.h"
#include "document/hidden_form_control_obj.h"
#include "document/html_form.h"
#include "document/image_form_control_obj.h"
#include "document/image_obj.h"
#include "document/list_box_form_control_obj.h"
#include "document/panel_obj.h"
#include "document/radio_button_form_control_obj.h"
#include "document/text_area_form_control_obj.h"

namespace orvane {

// TEXTAREA and SELECT return before TYPE is looked at, so their Type stays "". Null attributes
// give a Combo for a SELECT and an Edit for an input.
TControlChoice ChooseFormControl(Symb element, const TAttributeList* attributes) {
    TControlChoice choice;
    if (element == symTextarea) {
        choice.Kind = TControlKind::TextArea;
        return choice;
    }
    if (element == symSelect) {
        const TAttribute* size = attributes ? attributes->FindSymbol(symSize) : nullptr;
        const bool multiple = attributes && attributes->FindSymbol(symMultiple);
        // MULTIPLE counts by its presence, whatever its value. Without it SIZE decides: SIZE=4
        // gives a ListBox, SIZE=1 or no SIZE a Combo.
        choice.Kind = multiple || (size && size->Number > 1) ? TControlKind::ListBox : TControlKind::Combo;
        return choice;
    }
    // The cut cannot turn a longer word into a known one: what remains is 20 characters, and the
    // longest name compared below, "checkbox", has 8.
    if (const TAttribute* type = attributes ? attributes->FindSymbol(symType) : nullptr)
        choice.Type = LowerAsciiLetters(type->Value.substr(0, 20));
    const std::string& t = choice.Type;
    if (t == "submit" || t == "reset" || t == "button")
        choice.Kind = TControlKind::Button;
    else if (t == "radio")
        choice.Kind = TControlKind::RadioButton;
    else if (t == "checkbox")
        choice.Kind = TControlKind::CheckBox;
    else if (t == "hidden")
        choice.Kind = TControlKind::Hidden;
    else if (t == "image")
        choice.Kind = TControlKind::ImageInput;
    else
        choice.Kind = TControlKind::Edit; // text, password, file and anything else
    return choice;
}

namespace {

// Holds no state of its own, so one instance can serve several documents.
class TStandardObjectFactory : public TInlineObjectFactory {
public:
    std::unique_ptr<TImageObj> CreateImage(TSectionList* document, TAttributeList& attributes,
                                           int32_t pos) override {
        return std::make_unique<TImageObj>(document, attributes, pos);
    }
    std::unique_ptr<TPanelObj> CreatePanel(TSectionList* document, TCellBasic* cell,
                                           TAttributeList& attributes, int32_t pos) override {
        return std::make_unique<TPanelObj>(document, cell, attributes, pos);
    }
    TFormControlObj* CreateControl(const TControlChoice& choice, TSectionList* document, TProperties& props,
                                   TCellBasic* cell, TAttributeList* attributes, int32_t pos,
                                   TImageObj* picture) override {
        // The classes take different arguments: choice.Type goes to buttons and edits, cell to
        // radio buttons, and picture to image inputs.
        switch (choice.Kind) {
        case TControlKind::Button:
            return CreateFormControl<TButtonFormControlObj>(document, props, choice.Type, attributes, pos);
        case TControlKind::RadioButton:
            return CreateFormControl<TRadioButtonFormControlObj>(document, cell, attributes, pos);
        case TControlKind::CheckBox:
            return CreateFormControl<TCheckBoxFormControlObj>(document, props, attributes, pos);
        case TControlKind::Hidden: return CreateFormControl<THiddenFormControlObj>(document, attributes, pos);
        case TControlKind::ImageInput: {
            auto* control = CreateFormControl<TImageFormControlObj>(document, attributes, pos);
            control->Image = picture;
            return control;
        }
        case TControlKind::ListBox:
            return CreateFormControl<TListBoxFormControlObj>(document, props, attributes, pos);
        case TControlKind::Combo:
            return CreateFormControl<TComboFormControlObj>(document, props, attributes, pos);
        case TControlKind::TextArea:
            return CreateFormControl<TTextAreaFormControlObj>(document, props, attributes, pos);
        // Leaves the switch for the return at the end, which would also catch a value outside the
        // enumeration.
        case TControlKind::Edit: break;
        }
        return CreateFormControl<TEditFormControlObj>(document, props, choice.Type, attributes, pos);
    }
    TFormControlObj* CreateBrowseButton(TFormControlObj& edit, TSectionList* document, TProperties& props,
                                        TAttributeList* attributes, int32_t pos) override {
        auto* button = CreateFormControl<TButtonFormControlObj>(document, props, "file", attributes, pos);
        button->LinkedEdit = &edit;
        edit.Value.clear();
        // The parameter is the base class, so the cast finds out whether there is an edit whose
        // text can be set; another class has just its Value emptied.
        if (auto* text = dynamic_cast<TEditFormControlObj*>(&edit)) text->SetText("");
        return button;
    }
};

} // namespace

// The factory is built at the first call and lives until the program ends; callers must not delete
// it.
TInlineObjectFactory& StandardObjectFactory() {
    static TStandardObjectFactory factory;
    return factory;
}

} // namespace orvane
