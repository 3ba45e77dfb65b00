// Test support for forms and form controls: attribute lists written as
// text, an element property set in a fixed-pitch font (Courier New 12 pt,
// 16 pixels, 10 pixels a character), the controls made as the text run
// makes them, a paint panel on a shown form (so that the focus moves), and
// the submissions the document hands to its viewer.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/attributes.h"
#include "core/property_set.h"
#include "core/symbols.h"
#include "document/button_form_control_obj.h"
#include "document/check_box_form_control_obj.h"
#include "document/combo_form_control_obj.h"
#include "document/edit_form_control_obj.h"
#include "document/hidden_form_control_obj.h"
#include "document/html_form.h"
#include "document/image_form_control_obj.h"
#include "document/list_box_form_control_obj.h"
#include "document/radio_button_form_control_obj.h"
#include "document/text_area_form_control_obj.h"
#include "document_test_support.h"

namespace orvane::test {

struct AttrSpec {
    Symb Sym;
    std::string Value;
};

// The number the reader computes for a value: a whole decimal integer, else
// 0.
inline int32_t AttributeNumber(const std::string& value) {
    if (value.empty()) return 0;
    size_t i = 0;
    bool negative = false;
    if (value[0] == '-' || value[0] == '+') negative = value[i++] == '-';
    if (i == value.size()) return 0;
    int64_t v = 0;
    for (; i < value.size(); ++i) {
        if (value[i] < '0' || value[i] > '9') return 0;
        v = std::min<int64_t>(v * 10 + (value[i] - '0'), INT32_MAX);
    }
    return static_cast<int32_t>(negative ? -v : v);
}

// An attribute list kept alive for the test.
inline std::unique_ptr<TAttributeList> MakeAttributes(std::initializer_list<AttrSpec> specs) {
    auto list = std::make_unique<TAttributeList>();
    for (const AttrSpec& spec : specs)
        list->Add(std::make_unique<TAttribute>(spec.Sym, AttributeNumber(spec.Value), "", spec.Value));
    return list;
}

struct Submission {
    std::string Action, Target, EncType, Method;
    std::vector<std::string> Results;
};

class FormsTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        CurrentForm = nullptr;
        TForm& form = NewForm();
        window = &form;
        viewer->panel->SetParent(&form);
        viewer->panel->SetBounds(0, 0, 400, 300);
        form.Show();
        document->OnSubmitForm = [this](TObject* sender, const std::string& action, const std::string& target,
                                        const std::string& encType, const std::string& method,
                                        std::unique_ptr<TStringList> results) {
            Submission s{action, target, encType, method, {}};
            for (int i = 0; i < results->Count(); ++i) s.Results.push_back(results->Strings(i));
            submissions.push_back(std::move(s));
            senders.push_back(sender);
        };
    }
    void TearDown() override {
        DocumentTest::TearDown();
        EXPECT_EQ(CurrentForm, nullptr) << "a freed form stayed current";
        CurrentForm = nullptr;
    }

    // A fresh element property set in Courier New 12 pt (16 pixels), code
    // page 1252.
    TProperties& Props() {
        props.push_back(std::make_unique<TProperties>());
        TProperties& p = *props.back();
        p.Values[piFontFamily] = "Courier New";
        p.Values[piFontSize] = 12.0;
        p.Values[piColor] = static_cast<int32_t>(clBlack);
        p.CodePage = 1252;
        return p;
    }
    TAttributeList* Attrs(std::initializer_list<AttrSpec> specs) {
        attributes.push_back(MakeAttributes(specs));
        return attributes.back().get();
    }

    TEditFormControlObj* Edit(std::initializer_list<AttrSpec> specs, const std::string& type = "text") {
        return CreateFormControl<TEditFormControlObj>(document.get(), Props(), type, Attrs(specs), nextPos++);
    }
    TEditFormControlObj* Edit(TProperties& p, std::initializer_list<AttrSpec> specs) {
        return CreateFormControl<TEditFormControlObj>(document.get(), p, "text", Attrs(specs), nextPos++);
    }
    TButtonFormControlObj* Button(const std::string& type, std::initializer_list<AttrSpec> specs) {
        return CreateFormControl<TButtonFormControlObj>(document.get(), Props(), type, Attrs(specs),
                                                        nextPos++);
    }
    TCheckBoxFormControlObj* CheckBox(std::initializer_list<AttrSpec> specs) {
        return CreateFormControl<TCheckBoxFormControlObj>(document.get(), Props(), Attrs(specs), nextPos++);
    }
    TRadioButtonFormControlObj* Radio(std::initializer_list<AttrSpec> specs) {
        return CreateFormControl<TRadioButtonFormControlObj>(document.get(), document.get(), Attrs(specs),
                                                             nextPos++);
    }
    THiddenFormControlObj* Hidden(std::initializer_list<AttrSpec> specs) {
        return CreateFormControl<THiddenFormControlObj>(document.get(), Attrs(specs), nextPos++);
    }
    TImageFormControlObj* ImageInput(std::initializer_list<AttrSpec> specs) {
        return CreateFormControl<TImageFormControlObj>(document.get(), Attrs(specs), nextPos++);
    }
    // A select as the text run chooses it: a list box with MULTIPLE or a
    // SIZE above 1, else a drop-down list; the options given as (caption,
    // selected, VALUE or none), then filled as the reader does.
    struct OptionSpec {
        std::u16string Caption;
        bool Selected = false;
        std::string Value;
    };
    TListBoxFormControlObj* Select(std::initializer_list<AttrSpec> specs,
                                   std::initializer_list<OptionSpec> options) {
        TAttributeList* list = Attrs(specs);
        TAttribute* size = list->FindSymbol(symSize);
        TListBoxFormControlObj* select = nullptr;
        if (list->FindSymbol(symMultiple) || (size && size->Number > 1))
            select = CreateFormControl<TListBoxFormControlObj>(document.get(), Props(), list, nextPos++);
        else
            select = CreateFormControl<TComboFormControlObj>(document.get(), Props(), list, nextPos++);
        for (const OptionSpec& option : options) {
            std::unique_ptr<TStringList> optionAttributes;
            if (!option.Value.empty()) {
                optionAttributes = std::make_unique<TStringList>();
                optionAttributes->Add("value=" + option.Value);
            }
            select->AddOption(option.Caption, option.Selected, 1252, std::move(optionAttributes));
        }
        select->ResetToInitial();
        return select;
    }
    TTextAreaFormControlObj* TextArea(std::initializer_list<AttrSpec> specs, const std::string& content) {
        auto* area =
            CreateFormControl<TTextAreaFormControlObj>(document.get(), Props(), Attrs(specs), nextPos++);
        area->AppendText(content);
        area->ResetToInitial();
        return area;
    }

    // Sizes the controls as the document's layout does.
    void SizeControls() {
        for (const auto& form : document->Forms) form->SizeControls(*canvas);
    }
    std::vector<std::string> Results(size_t i = 0) const {
        return i < submissions.size() ? submissions[i].Results : std::vector<std::string>{"(no submission)"};
    }

    TForm* window = nullptr;
    std::vector<std::unique_ptr<TProperties>> props;
    std::vector<std::unique_ptr<TAttributeList>> attributes;
    std::vector<Submission> submissions;
    std::vector<TObject*> senders;
    int32_t nextPos = 0;
};

} // namespace orvane::test
