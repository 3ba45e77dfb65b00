// How a text run makes the objects that stand in it: images, panels and
// form controls. The run decides what an element becomes (ChooseFormControl)
// and where it stands; a factory makes the object of that kind. A document
// without a factory of its own (TSectionList::ObjectFactory null) uses the
// standard one, which makes the real classes; tests give a document a
// factory of stand-ins.
//
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/symbols.h"

namespace orvane {

class TAttributeList;
class TCellBasic;
class TFormControlObj;
class TImageObj;
class TPanelObj;
class TProperties;
class TSectionList;

// The classes a form element can become.
enum class TControlKind : uint8_t {
    Edit,        // INPUT text, password, file, and any other or no TYPE
    Button,      // INPUT submit, reset, button
    RadioButton, // INPUT radio
    CheckBox,    // INPUT checkbox
    Hidden,      // INPUT hidden
    ImageInput,  // INPUT image
    ListBox,     // SELECT with MULTIPLE or SIZE above 1
    Combo,       // SELECT otherwise
    TextArea,    // TEXTAREA
};

struct TControlChoice {
    TControlKind Kind = TControlKind::Edit;
    // INPUT's TYPE lower-cased and cut to 20 characters ("" when absent).
    std::string Type;
};

// What element (symInput, symSelect, symTextarea; anything else counts as
// an INPUT) becomes with these attributes (may be null).
TControlChoice ChooseFormControl(Symb element, const TAttributeList* attributes);

class TInlineObjectFactory {
public:
    virtual ~TInlineObjectFactory() = default;

    // An IMG at character pos of its run.
    virtual std::unique_ptr<TImageObj> CreateImage(TSectionList* document, TAttributeList& attributes,
                                                   int32_t pos) = 0;
    // A PANEL at character pos.
    virtual std::unique_ptr<TPanelObj> CreatePanel(TSectionList* document, TCellBasic* cell,
                                                   TAttributeList& attributes, int32_t pos) = 0;
    // A control of the chosen kind at character pos, handed to its form
    // (which owns it). cell is the radio button's; picture the image of an
    // image input (tied to it), else null.
    virtual TFormControlObj* CreateControl(const TControlChoice& choice, TSectionList* document,
                                           TProperties& props, TCellBasic* cell, TAttributeList* attributes,
                                           int32_t pos, TImageObj* picture) = 0;
    // The browse button of a file input's edit, at character pos, tied to
    // the edit (whose value is emptied, also in its window); its form owns
    // it.
    virtual TFormControlObj* CreateBrowseButton(TFormControlObj& edit, TSectionList* document,
                                                TProperties& props, TAttributeList* attributes,
                                                int32_t pos) = 0;
};

// The factory of the real classes.
TInlineObjectFactory& StandardObjectFactory();

} // namespace orvane
