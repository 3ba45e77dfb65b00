// TButtonFormControlObj: INPUT TYPE=submit, reset and button, and the
// browse button that follows the edit of a file input.
#pragma once

#include <cstdint>
#include <string>

#include "document/form_control_obj.h"

namespace orvane {

class TAttributeList;
class TButton;
class TEditFormControlObj;
class TProperties;

class TButtonFormControlObj : public TFormControlObj {
public:
    enum : uint8_t { KindSubmit = 0, KindReset = 1, KindButton = 2, KindBrowse = 3 };

    // typeText (lower-cased) chooses the kind: "submit", "reset", "file" (a
    // browse button: Value, Name and IdText emptied), anything else a plain
    // button. An empty VALUE becomes "Submit", "Reset" or "Button".
    TButtonFormControlObj(TSectionList* document, TProperties& properties, const std::string& typeText,
                          TAttributeList* attributes, int32_t textPos);

    void PaintForPrint(TCanvas& canvas, int32_t x, int32_t y) override;
    void SetSize(TCanvas& canvas) override;

    // The window's OnClick: the host's click event, then reset, submit (with
    // NAME=VALUE when named) or the host's file browser, by kind.
    void ButtonClick(TObject* sender);

    TButton& Button() const;
    // Ties a browse button to the edit of its file input; the element's ID
    // (which the edit was entered under) names the edit again.
    void LinkTo(TEditFormControlObj* edit);

    // 0 submit, 1 reset, 2 plain button, 3 browse button.
    uint8_t Kind = KindButton;
    // For a browse button: the edit of the same file input (set by the text
    // run that makes the pair).
    TFormControlObj* LinkedEdit = nullptr;
};

} // namespace orvane
